#pragma once

#include "engine/Biquad.h"

#include <complex>
#include <vector>

namespace dorven
{
// A fixed set of angular frequencies with e^-jw and e^-2jw worked out once, so that cascades can be
// evaluated on it without trigonometry (the exponentials do not depend on the band).
class ResponseGrid
{
public:
    ResponseGrid() = default;

    // Sizes the grid to count points, all at 0 rad; allocates, so not on the audio thread.
    void resize(int count);
    // Point i at w radians per sample. Any thread that owns the grid.
    void setAngularFrequency(int index, double w) noexcept;
    int size() const noexcept { return (int) z1.size(); }

    // The cascade's complex response at point i (as BiquadCascade::response). Any thread.
    std::complex<double> response(const BiquadCascade& cascade, int index) const noexcept;
    // |H|^2 at point i, without complex division. Any thread.
    double power(const BiquadCascade& cascade, int index) const noexcept;

private:
    std::vector<std::complex<double>> z1, z2;
};
} // namespace dorven
