#include "engine/AnalysisGrid.h"

#include <algorithm>
#include <cmath>

namespace dorven
{
double gridFrequency(int k)
{
    return 20.0 * std::exp2((double) k / 24.0);
}

int gridIndex(double frequencyHz)
{
    if (! (frequencyHz >= 1.0)) // also catches NaN
        frequencyHz = 1.0;
    const double position = 24.0 * std::log2(frequencyHz / 20.0);
    // nearbyint rounds halves to even in the default rounding mode.
    const double rounded = std::nearbyint(std::clamp(position, 0.0, (double) (gridSize - 1)));
    return (int) rounded;
}
} // namespace dorven
