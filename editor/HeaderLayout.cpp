/*
 * Computes the header's rectangles by cutting fixed sizes off a shrinking row, and the logo's
 * boxes by advancing a cursor through the logo area. The order of the cuts is the priority when
 * space is short: presets and logo come first, then the right-hand group from bypass inwards, and
 * the preset browser gets what is left.
 */
#include "editor/HeaderLayout.h"

namespace dorven::header
{
namespace
{
// A row being cut into slices from both ends; every cut is limited by what remains.
struct Row
{
    // left never passes right, as each cut takes at most what remains. With 20 px left, a cut of
    // 36 yields 20 and later ones yield empty ranges.
    int left;
    int right;

    int remaining() const { return right - left; }
    juce::Range<int> fromLeft(int size)
    {
        const int s = juce::jmin(remaining(), size);
        left += s;
        return { left - s, left };
    }
    juce::Range<int> fromRight(int size)
    {
        const int s = juce::jmin(remaining(), size);
        right -= s;
        return { right, right + s };
    }
};

// A square button of this side centred in a slice, vertically centred in the bar.
juce::Rectangle<int> button(juce::Range<int> slice, int side, int height)
{
    return { slice.getStart() + (slice.getLength() - side) / 2, (height - side) / 2, side, side };
}
} // namespace

HeaderSlices computeHeaderSlices(int width, int height)
{
    const int h = juce::jmax(height, 0);
    Row row { 16, 16 + juce::jmax(width - 32, 0) };
    HeaderSlices out;

    out.presets = button(row.fromLeft(36), 36, h);
    row.fromLeft(14);
    // A third of what is left after the presets button, at most 440. At width 1200 the row is 16
    // to 1184, 1118 px remain here, and the logo gets 372.
    const auto logo = row.fromLeft(juce::jmin(row.remaining() / 3, 440));
    out.logoArea = { logo.getStart(), 0, logo.getLength(), h };

    out.bypass = button(row.fromRight(36), 36, h);
    row.fromRight(8);
    out.help = button(row.fromRight(36), 36, h);
    row.fromRight(8);
    out.settings = button(row.fromRight(36), 36, h);
    row.fromRight(20);
    const auto ab = row.fromRight(150);
    out.abArea = { ab.getStart(), 0, ab.getLength(), h };
    row.fromRight(20);
    out.init = button(row.fromRight(36), 36, h);
    row.fromRight(6);
    out.redo = button(row.fromRight(36), 36, h);
    row.fromRight(6);
    out.undo = button(row.fromRight(36), 36, h);
    row.fromRight(20);

    // The 150 px block splits into 110 for the A/B control, a gap of 6 and 34 for copy.
    Row abRow { ab.getStart(), ab.getEnd() };
    const auto copy = abRow.fromRight(34);
    out.copy = { copy.getStart(), (h - 34) / 2, copy.getLength(), 34 };
    abRow.fromRight(6);
    out.abControl = { abRow.left, (h - 34) / 2, abRow.remaining(), 34 };

    // Centred between logo and undo, not in the bar. At width 1200 that gap is 438 to 730, so the
    // browser fills all 292 px.
    const int browserWidth = juce::jmin(row.remaining(), 420);
    out.presetBrowser = { row.left + (row.remaining() - browserWidth) / 2, (h - 40) / 2, browserWidth, 40 };
    return out;
}

LogoBoxes computeLogoBoxes(juce::Rectangle<int> logoArea, float markSize, bool subtitleBelow, float wordmarkWidth,
                           float subtitleWidth)
{
    LogoBoxes out;
    auto x = (float) logoArea.getX();
    const auto y = (float) logoArea.getY();
    auto w = (float) logoArea.getWidth();
    const auto h = (float) logoArea.getHeight();

    // The mark's column is 46 wide whatever markSize is, so a 40 px mark has 3 px on either side
    // and the text starts at the same x.
    const float slice = juce::jmin(w, 46.0f);
    out.mark = juce::Rectangle<float>(markSize, markSize)
                   .withCentre({ x + slice * 0.5f, y + h * 0.5f });
    const float afterMark = slice + juce::jmin(w - slice, 14.0f);
    x += afterMark;
    w -= afterMark;

    if (subtitleBelow)
    {
        // 42 is the stacked height: word mark 28, gap 3, subtitle 11.
        const float top = y + (h - 42.0f) * 0.5f;
        out.wordmark = { x, top, juce::jmin(150.0f, w), 28.0f };
        out.subtitle = { x, top + 28.0f + 3.0f, juce::jmax(wordmarkWidth + 4.0f, 0.0f), 11.0f };
        return out;
    }

    out.wordmark = { x, y + (h - 40.0f) * 0.5f, juce::jmin(190.0f, w * 0.5f), 40.0f };
    const float used = juce::jmin(w, wordmarkWidth);
    x += used;
    w -= used;
    // The 32 covers the two 16 px steps around the separator. With 180 px left, a subtitle of 140
    // fits (172), but one of 150 (182) is dropped with its separator.
    if (w < subtitleWidth + 32.0f)
        return out;

    auto step = [&] {
        const float s = juce::jmin(w, 16.0f);
        x += s;
        w -= s;
    };
    step();
    out.separator = { x, y + h * 0.5f - 10.0f, 1.0f, 20.0f };
    step();
    out.subtitle = { x, y, w, h };
    return out;
}

float subtitleKerning(float wordmarkWidth, float plainWidth, float widthAtKerningOne)
{
    // Widths 145, 100 and 280 give 45 / 180 = 0.25. The floor of 1 prevents division by zero, and
    // a word mark narrower than the plain text gives 0.
    return juce::jlimit(0.0f, 1.0f,
                        (wordmarkWidth - plainWidth) / juce::jmax(widthAtKerningOne - plainWidth, 1.0f));
}
} // namespace dorven::header
