/*
 * Cuts the stand-alone bar into rectangles and holds stateless helpers for time text, extension
 * matching and seeking. layoutBar passes one shrinking rectangle to takeLeft and takeRight, so the
 * call order decides which item gets space first. The status area is the remainder.
 */
#include "standalone/BarLayout.h"

#include <cmath>

namespace dorven
{
namespace
{
// Takes min(width, what is left) from the left or right of area, and then a gap.
juce::Rectangle<int> takeLeft(juce::Rectangle<int>& area, int width, int gap)
{
    auto taken = area.removeFromLeft(juce::jmin(width, area.getWidth()));
    area.removeFromLeft(juce::jmin(gap, area.getWidth()));
    return taken;
}

juce::Rectangle<int> takeRight(juce::Rectangle<int>& area, int width, int gap)
{
    auto taken = area.removeFromRight(juce::jmin(width, area.getWidth()));
    area.removeFromRight(juce::jmin(gap, area.getWidth()));
    return taken;
}
} // namespace

BarLayout layoutBar(juce::Rectangle<int> bounds)
{
    BarLayout l;
    // Capping the margins at half the size keeps a tiny bar's area from going negative.
    auto area = bounds.reduced(juce::jmin(16, bounds.getWidth() / 2), juce::jmin(10, bounds.getHeight() / 2));

    l.sourceBox = takeLeft(area, 118, 10);
    l.openButton = takeLeft(area, 32, 4);
    l.playButton = takeLeft(area, 32, 4);
    l.stopButton = takeLeft(area, 32, 4);
    l.loopButton = takeLeft(area, 32, 4 + 8);
    l.referenceButton = takeLeft(area, 60, 4);
    l.mixRefControl = takeLeft(area, 100, 8);

    l.audioSettingsButton = takeRight(area, 116, 8);

    // A third of what is left here, at most 280: an 800 px wide bar has 192 left, so this takes 64
    // and the status area ends up 80 wide.
    l.deviceArea = takeRight(area, juce::jmin(area.getWidth() / 3, 280), 8);
    l.exportButton = takeRight(area, 32, 8);
    l.statusArea = area;
    return l;
}

juce::String formatTime(double seconds)
{
    // Minutes never roll over into hours: 3725 s gives 62:05.
    const long long t = std::isfinite(seconds) && seconds > 0.0 ? (long long) std::floor(seconds) : 0;
    return juce::String(t / 60) + ":" + juce::String(t % 60).paddedLeft('0', 2);
}

bool extensionInWildcard(const juce::File& file, const juce::String& wildcard)
{
    const auto extension = file.getFileExtension().toLowerCase(); // ".wav", or empty
    if (extension.length() < 2)
        return false;
    // Whole entries are compared, so ".aif" does not match "*.aiff".
    for (auto token : juce::StringArray::fromTokens(wildcard.toLowerCase(), ";,", ""))
        if (token.trim() == "*" + extension)
            return true;
    return false;
}

double seekRatio(juce::Rectangle<int> statusArea, float x)
{
    // Without this test a NaN would pass through jlimit unchanged.
    if (statusArea.getWidth() <= 0 || ! std::isfinite(x))
        return 0.0;
    return juce::jlimit(0.0, 1.0, ((double) x - statusArea.getX()) / statusArea.getWidth());
}
} // namespace dorven
