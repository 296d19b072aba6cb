/*
 * Reads back the text a component draws by painting it with a software renderer that records
 * glyphs. RecordingContext turns each glyph number into a character through charactersOf and joins
 * glyphs that follow each other on one baseline into runs, guessing spaces from the gaps. Its only
 * memory between glyphs is the last one noted, which other drawing calls clear to end the run.
 * drawnText does this for a single component without its children, and drawnTextOfTree walks the
 * visible tree and reports ink in the root's coordinates.
 */
#include "support/DrawnText.h"

#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace dorven::test
{
namespace
{
// Character of each glyph number of a typeface, for the characters an interface text can hold.
const std::map<int, juce::juce_wchar>& charactersOf(juce::Typeface& typeface)
{
    static std::map<juce::Typeface*, std::map<int, juce::juce_wchar>> cache;
    // The table is built only on the first request for a typeface. Adding entries to a std::map
    // leaves references to the others valid, so callers may hold the returned one.
    auto [entry, added] = cache.try_emplace(&typeface);
    if (added)
    {
        juce::String all;
        const auto addRange = [&all](juce::juce_wchar from, juce::juce_wchar to) {
            for (auto c = from; c <= to; ++c)
                all += juce::String::charToString(c);
        };
        // Starts after the space, which needs no entry: spaces are worked out from gaps.
        addRange(33, 126);
        addRange(0xa1, 0xff);
        addRange(0x400, 0x4ff);
        addRange(0x2010, 0x2044);
        addRange(0x2190, 0x21ff);
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface.getGlyphPositions(all, glyphs, offsets);
        auto p = all.getCharPointer();
        // Pairs glyphs and characters by position, which relies on one glyph for each character.
        // When several characters share a glyph the first one stays, so a Cyrillic letter drawn
        // with a Latin letter's glyph reads back as the Latin one.
        for (int i = 0; i < glyphs.size() && ! p.isEmpty(); ++i)
            entry->second.try_emplace(glyphs[i], p.getAndAdvance());
    }
    return entry->second;
}

// Fonts that differ at most in their horizontal scale: fitted text squeezes the glyphs of a line
// but draws its ellipsis with the font it was given.
bool sameFace(const juce::Font& a, const juce::Font& b)
{
    return a.getTypefaceName() == b.getTypefaceName() && a.getTypefaceStyle() == b.getTypefaceStyle()
           && a.getHeight() == b.getHeight() && a.getExtraKerningFactor() == b.getExtraKerningFactor();
}

// A software renderer that also notes every glyph it draws, in runs: a run ends at any other
// drawing call (a text's glyph loop only saves the state and sets fonts), a font change, a new
// baseline, a step backwards or a gap wider than a few spaces.
class RecordingContext : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    explicit RecordingContext(const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer(image) {}

    std::vector<DrawnRun> runs;

    void drawGlyph(int glyphNumber, const juce::AffineTransform& t) override
    {
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph(glyphNumber, t);
        note(glyphNumber, t);
    }

    // Here and in the overrides below, the run is ended before the call is passed on, so the image
    // is still drawn as usual.
    void setFill(const juce::FillType& f) override { breakRun(), juce::LowLevelGraphicsSoftwareRenderer::setFill(f); }
    void setOpacity(float o) override { breakRun(), juce::LowLevelGraphicsSoftwareRenderer::setOpacity(o); }
    void fillRect(const juce::Rectangle<int>& r, bool replace) override
    {
        breakRun(), juce::LowLevelGraphicsSoftwareRenderer::fillRect(r, replace);
    }
    void fillRect(const juce::Rectangle<float>& r) override
    {
        breakRun(), juce::LowLevelGraphicsSoftwareRenderer::fillRect(r);
    }
    void fillRectList(const juce::RectangleList<float>& r) override
    {
        breakRun(), juce::LowLevelGraphicsSoftwareRenderer::fillRectList(r);
    }
    void fillPath(const juce::Path& p, const juce::AffineTransform& t) override
    {
        breakRun(), juce::LowLevelGraphicsSoftwareRenderer::fillPath(p, t);
    }
    void drawImage(const juce::Image& i, const juce::AffineTransform& t) override
    {
        breakRun(), juce::LowLevelGraphicsSoftwareRenderer::drawImage(i, t);
    }
    void drawLine(const juce::Line<float>& l) override
    {
        breakRun(), juce::LowLevelGraphicsSoftwareRenderer::drawLine(l);
    }
    void setOrigin(juce::Point<int> o) override { breakRun(), juce::LowLevelGraphicsSoftwareRenderer::setOrigin(o); }
    void addTransform(const juce::AffineTransform& t) override
    {
        breakRun(), juce::LowLevelGraphicsSoftwareRenderer::addTransform(t);
    }

private:
    struct Last
    {
        juce::Point<float> origin, direction; // baseline start and unit direction, device pixels
        // Both in device pixels, like the origin.
        float advance = 0.0f, space = 0.0f;
        juce::Font font;
    };
    std::optional<Last> last;

    // Finished runs stay in the list; forgetting the last glyph is enough to make the next one
    // open a new run.
    void breakRun() { last.reset(); }

    void note(int glyphNumber, const juce::AffineTransform& glyphTransform)
    {
        const auto& font = getFont();
        auto typeface = font.getTypefacePtr();
        if (typeface == nullptr)
            return;

        // Mapping (0, 0) and (1, 0) to the device gives the baseline's start, direction and scale.
        // With the context scaled by 2 and the glyph placed at (10, 20) they become (20, 40) and
        // (22, 40): direction (1, 0), scale 2.
        const auto device = stack->transform.getTransformWith(glyphTransform);
        juce::Point<float> origin(0.0f, 0.0f), unit(1.0f, 0.0f);
        device.transformPoint(origin.x, origin.y);
        device.transformPoint(unit.x, unit.y);
        auto direction = unit - origin;
        const float length = direction.getDistanceFromOrigin();
        // A transform that collapses the baseline leaves no direction to divide by, so the glyph
        // is not recorded.
        if (length <= 0.0f)
            return;
        direction /= length;

        const auto& characters = charactersOf(*typeface);
        const auto found = characters.find(glyphNumber);
        // A glyph outside the table still appears in the text, as a question mark, and is measured
        // as one.
        const juce::juce_wchar c = found != characters.end() ? found->second : (juce::juce_wchar) '?';
        const float scale = length; // device pixels per logical unit along the baseline
        const float advance = font.getStringWidthFloat(juce::String::charToString(c)) * scale;
        const float space = font.getStringWidthFloat(" ") * scale;

        juce::Path outline;
        typeface->getOutlineForGlyph(glyphNumber, outline);
        // Typeface outlines have a height of 1, so the font's height and horizontal scale bring
        // them to the size drawn.
        const auto toLogical =
            juce::AffineTransform::scale(font.getHeight() * font.getHorizontalScale(), font.getHeight())
                .followedBy(glyphTransform);
        const auto logicalInk = outline.getBoundsTransformed(toLogical);
        const auto deviceInk = outline.getBoundsTransformed(toLogical.followedBy(stack->transform.getTransform()));
        // Compared in logical units because getClipBounds answers in those. One unit of slack
        // absorbs rounding at the edges, and a glyph without ink is never clipped.
        const bool clipped = ! logicalInk.isEmpty() && ! getClipBounds().toFloat().expanded(1.0f).contains(logicalInk);

        bool continues = false;
        int spaces = 0;
        if (last.has_value() && sameFace(last->font, font) && last->direction.getDistanceFrom(direction) < 0.01f)
        {
            // Splits the step from the last glyph into its part along the baseline (dot product)
            // and its distance from it (cross product).
            const auto step = origin - last->origin;
            const float along = step.x * direction.x + step.y * direction.y;
            const float across = std::abs(step.x * direction.y - step.y * direction.x);
            const float gap = along - last->advance;
            // Small steps backwards are allowed, as kerning can pull glyphs together. With a space
            // of 4 pixels, a gap of 1 adds no space, 5 adds one, 9 adds two, and 14 or more starts
            // a new run.
            if (across < 0.5f && gap > -0.25f * font.getHeight() * scale && gap < 3.5f * last->space)
            {
                continues = true;
                spaces = gap > 0.5f * last->space ? juce::jmax(1, juce::roundToInt(gap / last->space)) : 0;
            }
        }

        if (! continues)
        {
            runs.push_back({});
            runs.back().height = font.getHeight();
            runs.back().horizontalScale = font.getHorizontalScale();
        }
        auto& run = runs.back();
        run.text += juce::String::repeatedString(" ", spaces) + juce::String::charToString(c);
        // Keeps the tightest squeeze in the run, as an ellipsis drawn at full width would
        // otherwise hide it.
        run.horizontalScale = juce::jmin(run.horizontalScale, font.getHorizontalScale());
        // Blank glyphs are left out so that they do not stretch the ink.
        if (! deviceInk.isEmpty())
            run.ink = run.ink.isEmpty() ? deviceInk : run.ink.getUnion(deviceInk);
        run.clipped = run.clipped || clipped;
        // Stored for each recorded glyph, whether it continued a run or began one.
        last = Last { origin, direction, advance, space, font };
    }
};
} // namespace

std::vector<DrawnRun> drawnText(juce::Component& component, const juce::Component* within)
{
    // An image needs at least one pixel each way, even for a component without size.
    const int w = juce::jmax(1, component.getWidth()), h = juce::jmax(1, component.getHeight());
    juce::Image image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    RecordingContext context(image);
    {
        juce::Graphics g(context);
        // Calling paint directly leaves the children out; their text comes from their own
        // drawnText call.
        component.paint(g);
    }
    {
        juce::Graphics g(context);
        component.paintOverChildren(g);
    }

    auto runs = std::move(context.runs);
    for (auto& run : runs)
    {
        // A plain pointer, valid only while the component lives.
        run.component = &component;
        // The image is drawn at scale 1, so the ink is already in the component's coordinates and
        // needs converting only for another component.
        if (within != nullptr && within != &component)
            run.ink = within->getLocalArea(&component, run.ink);
    }
    return runs;
}

std::vector<DrawnRun> drawnTextOfTree(juce::Component& root)
{
    std::vector<DrawnRun> all;
    // A std::function, so that the lambda can call itself.
    std::function<void(juce::Component&)> walk = [&](juce::Component& c) {
        // The root is read even while hidden, but a hidden or empty child drops out with
        // everything below it.
        if ((&c != &root && ! c.isVisible()) || c.getWidth() <= 0 || c.getHeight() <= 0)
            return;
        // A parent's runs come before its children's. The clipped flag reflects clipping within c,
        // not text cut off by the edges of its parents.
        auto runs = drawnText(c, &root);
        all.insert(all.end(), runs.begin(), runs.end());
        for (auto* child : c.getChildren())
            walk(*child);
    };
    walk(root);
    return all;
}

bool hasEllipsis(const juce::String& text)
{
    // Two dots in a row are enough, so "a..b" counts as well as three dots or the single ellipsis
    // character.
    return text.contains("..") || text.containsChar((juce::juce_wchar) 0x2026);
}
} // namespace dorven::test
