/*
 * Paints the theme's shared pieces (backdrop, panels, titles, logo, message icons) straight into a
 * Graphics and supplies the fonts, colours and text shaping they use. The painters read
 * currentPalette or currentSkin() on each call and keep no skin state of their own, so a skin
 * switch shows with the next repaint. Layers go from back to front, mostly as translucent fills,
 * which makes the order of the calls part of the picture. The logo painters try an embedded image
 * when the skin asks for one and fall back to vector drawing or text when that image is invalid.
 * Section titles are measured and drawn through one font and one text conversion, so both agree.
 */
#include "editor/theme/DrawingHelpers.h"

#include "editor/theme/Palette.h"
#include "state/Translations.h"

#if DORVEN_HAS_RESOURCES
 #include "DorvenBinaryData.h"
#endif

#include <array>
#include <vector>

namespace dorven::theme
{
namespace
{
// Fixed on all skins. The length 8 is repeated as a plain number in bandColour, so the two must
// change together.
constexpr std::array<juce::uint32, 8> bandColours {
    0xffc65cffu, 0xff3d9bffu, 0xff2fe0c0u, 0xffffc23du, 0xffff5c7au, 0xff8c6bffu, 0xff2ee6ffu, 0xffb6e34au
};

// Holds the name as a pointer to a string literal, which lets the whole table be constexpr and
// need no construction at startup.
struct CategoryColour
{
    // Compared case-sensitively with the untranslated category name.
    const char* name;
    juce::uint32 argb;
};

// In lookup order.
constexpr std::array<CategoryColour, 23> categoryColours { {
    { "Init", 0xff2ee6ffu },      { "Vocals", 0xffc65cffu },   { "Drums", 0xffff8a3du },
    { "Bass", 0xffff4d6au },      { "Guitar", 0xffffa940u },   { "Piano & Keys", 0xffffd84au },
    { "Synths", 0xffe05cffu },    { "Mix Bus", 0xff3ee08fu },  { "Mastering", 0xff3d8bffu },
    { "Cleaning", 0xff2fe0c0u },  { "Creative", 0xffff6ad5u }, { "TV & Film", 0xff8c7bffu },
    { "Favorites", 0xffff5c8au }, { "Rap", 0xffff5252u },      { "Hip Hop", 0xffffb020u },
    { "Trap", 0xffb388ffu },      { "R&B", 0xffff7eb3u },      { "Lo-fi", 0xffc8a27au },
    { "Ambient", 0xff64d8cbu },   { "Jazz", 0xffe6c35cu },     { "Rock", 0xffff6e40u },
    { "Pop", 0xff40c4ffu },       { "EDM", 0xff69f0aeu },
} };

// Literal white for glints, sheens and stars. It does not follow the palette, unlike Role::white.
const juce::Colour white { 0xffffffffu };

// Looks an embedded picture up by its resource name. An unknown name, an empty resource or a build
// without resources gives an invalid image, which drawLogoMark and drawWordmark take as the signal
// to draw their fallback.
juce::Image resourceImage(const char* resourceName)
{
#if DORVEN_HAS_RESOURCES
    int size = 0;
    // The image cache hands back the decoded picture while it still holds it, so repaints need not
    // decode the data again.
    if (const char* data = DorvenBinaryData::getNamedResource(resourceName, size); data != nullptr && size > 0)
        return juce::ImageCache::getFromMemory(data, size);
#else
    juce::ignoreUnused(resourceName);
#endif
    return {};
}

// A radial gradient takes its radius from the distance between its two points, so the second point
// is simply moved right by the radius. The 0.001 minimum keeps the points apart when the radius is
// zero.
juce::ColourGradient radial(juce::Colour inner, juce::Point<float> centre, juce::Colour outer, float radius)
{
    return juce::ColourGradient(inner, centre, outer, centre.translated(juce::jmax(radius, 0.001f), 0.0f), true);
}

// Draws the emblem around (cx, cy) for a square of side m, with all sizes derived from it: m = 100
// gives R = 50 and a ring radius h of 35. Y grows downwards, so adding to cy moves towards the
// bottom.
void drawVectorEmblem(juce::Graphics& g, float cx, float cy, float m)
{
    const auto& pal = currentPalette;
    const float R = m / 2.0f;
    const float h = 0.7f * R;

    // Outer glow.
    {
        // The glow's centre is shifted to the lower left, which makes that side the brightest. The
        // middle stop holds some accent colour before the fade to nothing.
        auto gradient = radial(pal[Role::blue].withAlpha(0.55f), { cx - 0.25f * h, cy + 0.2f * h },
                               pal[Role::accent].withAlpha(0.0f), R);
        gradient.addColour(0.55, pal[Role::accent].withAlpha(0.28f));
        g.setGradientFill(gradient);
        // The circle is 15% larger than R, so for m = 100 it reaches 57.5 from the centre, 7.5
        // past the square. Callers that clip to the square cut this rim off.
        const float grown = R + 0.15f * R;
        g.fillEllipse(cx - grown, cy - grown, 2.0f * grown, 2.0f * grown);
    }

    // Inner disc; these two colours stay the same on every skin.
    {
        // Only the distance from this point to the next one matters: it becomes the gradient
        // radius, about 1.91 h. The farthest point of the disc is 1.5 h away, so its edge stays a
        // little lighter than the end colour.
        const juce::Point<float> from { cx - 0.4f * h, cy + 0.3f * h };
        const juce::Point<float> to { cx + h, cy - h };
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xff1a1d46u), from, juce::Colour(0xff04040cu),
                                               from.translated(from.getDistanceFrom(to), 0.0f), true));
        g.fillEllipse(cx - h, cy - h, 2.0f * h, 2.0f * h);
    }

    // Ring with its glow.
    {
        juce::Path ring;
        // JUCE measures arc angles clockwise from twelve o'clock, so 150 to 330 degrees is the
        // half ring from five o'clock through the left side to eleven o'clock.
        ring.addCentredArc(cx, cy, h, h, 0.0f, juce::degreesToRadians(150.0f), juce::degreesToRadians(330.0f), true);
        const float alphas[] = { 0.12f, 0.24f, 0.36f };
        const float widths[] = { 0.35f * R, 0.25f * R, 0.15f * R };
        // From wide and faint to narrow and stronger. The passes overlap along the middle of the
        // ring, where they add up to about 57% opacity (1 - 0.88 * 0.76 * 0.64), and thin out
        // towards the sides.
        for (int i = 0; i < 3; ++i)
        {
            g.setColour(pal[Role::cyan].withAlpha(alphas[i]));
            g.strokePath(ring, juce::PathStrokeType(widths[i], juce::PathStrokeType::curved,
                                                    juce::PathStrokeType::rounded));
        }
        // Runs diagonally from the lower left to the upper right, so the ring starts white near
        // the glint and fades out at its far end.
        juce::ColourGradient gradient(white, cx - h, cy + h, pal[Role::accent].withAlpha(0.2f), cx + h, cy - h, false);
        gradient.addColour(0.35, pal[Role::cyan]);
        g.setGradientFill(gradient);
        // The 1.2 minimum takes over when R is below about 17, keeping the ring visible in small
        // logos.
        g.strokePath(ring, juce::PathStrokeType(juce::jmax(0.07f * R, 1.2f), juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
    }

    // Glint.
    {
        // The offsets 0.72 h and 0.7 h put the centre about 1.004 h away, which is on the ring
        // itself. Changing one offset alone moves the glint off the line.
        const juce::Point<float> centre { cx - 0.72f * h, cy + 0.7f * h };
        const float radius = 0.3f * R;
        g.setGradientFill(radial(white, centre, white.withAlpha(0.0f), radius));
        g.fillEllipse(centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
    }
}

// Draws the name as text, for skins without the image style or when the image is invalid. It
// returns the width of the area, whatever width the letters take, whereas the image branch of
// drawWordmark returns the scaled image width.
float drawTextWordmark(juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto& pal = currentPalette;
    const juce::String text("DORVEN");

    // The extra kerning is a fraction of the font height, so the text width grows in proportion to
    // the height. The shrinking below relies on that.
    auto font = themeFont(0.66f * area.getHeight()).withExtraKerningFactor(0.42f);
    const float textWidth = font.getStringWidthFloat(text);
    // Scales the height by available over measured width: a 19.8 high font measuring 120 in an
    // area 100 wide becomes 16.5. The lower limit keeps the height positive when the area has no
    // width.
    if (textWidth > area.getWidth() && textWidth > 0.0f)
        font = font.withHeight(juce::jlimit(0.1f, 10000.0f, area.getWidth() * font.getHeight() / textWidth));
    g.setFont(font);

    // The glow is weaker on light skins. Its four shifted copies must come before the letters, or
    // they would tint them.
    const auto glow = pal[Role::accent].withAlpha(currentSkin().isLight ? 0.1f : 0.16f);
    g.setColour(glow);
    const juce::Point<float> offsets[] = { { 0.0f, 1.5f }, { 0.0f, -1.0f }, { 1.2f, 0.0f }, { -1.2f, 0.0f } };
    for (auto offset : offsets)
        g.drawText(text, area.translated(offset.x, offset.y), juce::Justification::centredLeft, false);

    // The gradient spans the area rather than the text, so a short text in a wide area shows only
    // the first part of the colour range.
    g.setGradientFill(juce::ColourGradient(pal[Role::logoStart], area.getTopLeft(), pal[Role::logoEnd],
                                           area.getBottomRight(), false));
    g.drawText(text, area, juce::Justification::centredLeft, false);
    // A second copy 0.4 pixels to the right thickens the strokes without needing a bold face.
    g.drawText(text, area.translated(0.4f, 0.0f), juce::Justification::centredLeft, false);
    return area.getWidth();
}
} // namespace

juce::Font themeFont(float height, int styleFlags) { return juce::Font(height, styleFlags); }

juce::Colour bandColour(int band)
{
    // The remainder is taken before the sign is dropped, so even the smallest int cannot overflow.
    // Band -3 gives -3 % 8 = -3, then index 3; band 10 gives index 2.
    const int index = (band < 0 ? -(band % 8) : band % 8);
    return juce::Colour(bandColours[(size_t) index]);
}

juce::Colour categoryColour(const juce::String& category)
{
    // A linear search in which the first match wins. A translated name would miss the table and
    // get the fallback colour.
    for (const auto& row : categoryColours)
        if (category == row.name)
            return juce::Colour(row.argb);
    // The fallback comes from the current palette and so changes with the skin, while the colours
    // in the table do not. "User Presets" ends up here.
    return colourOf(Role::accent).brighter(0.2f);
}

void strokeWithGlow(juce::Graphics& g, const juce::Path& path, juce::Colour colour, float thickness, float glow)
{
    // Leaves before the costly part, since stroking has to build an outline for each of the four
    // passes.
    if (path.isEmpty() || g.getClipBounds().isEmpty())
        return;

    const auto type = [](float width) {
        return juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    };
    // Widest and faintest first. With thickness 2 and glow 6 the widths are 8, 6 and 4 at 7%, 14%
    // and 21% of the colour's own alpha, so a translucent colour gets a fainter glow too.
    for (int k = 1; k <= 3; ++k)
    {
        g.setColour(colour.withMultipliedAlpha(0.07f * (float) k));
        g.strokePath(path, type(thickness + (float) (4 - k) * glow / 3.0f));
    }
    g.setColour(colour);
    g.strokePath(path, type(thickness));
}

// Maps code point by code point, so the result has as many characters as the input. Letters whose
// capital is more than one character, such as the German sharp s, stay as they are.
juce::String toDisplayUpperCase(const juce::String& text)
{
    std::vector<juce::juce_wchar> out;
    out.reserve((size_t) text.length() + 1);

    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        auto c = p.getAndAdvance();
        // The capitals lie 0x20 lower in both ranges: 0xe9 becomes 0xc9 and Cyrillic 0x430 becomes
        // 0x410. 0xf7 is left out because it is the division sign and would turn into the
        // multiplication sign. 0xff stays lower case, as its capital is not in Latin-1.
        if ((c >= 0x00e0 && c <= 0x00fe && c != 0x00f7) || (c >= 0x0430 && c <= 0x044f))
            c -= 0x20;
        else if (c >= 0x0450 && c <= 0x045f)
            c -= 0x50;
        else if (c >= 'a' && c <= 'z')
            c -= 'a' - 'A';
        // Everything else, including code points above U+FFFF, passes through unchanged: this
        // is what the C-locale mapping does, without depending on the process locale.
        out.push_back(c);
    }
    // The UTF-32 pointer has no length and is read up to a zero, so this terminator must be in
    // place before the string is built. The reserve above counts it.
    out.push_back(0);
    return juce::String(juce::CharPointer_UTF32(reinterpret_cast<const juce::CharPointer_UTF32::CharType*>(out.data())));
}

// Returns the text untouched when it fits. If not even the ellipsis fits, the ellipsis alone still
// comes back, so the result can be wider than asked for.
juce::String middleElided(const juce::String& text, const juce::Font& font, float width)
{
    if (font.getStringWidthFloat(text) <= width)
        return text;
    const juce::String ellipsis = juce::String::charToString((juce::juce_wchar) 0x2026);
    // Keeps n characters in total, the odd one at the start: for "abcdefg" and n = 5 the result is
    // "abc", the ellipsis and "fg".
    const auto keep = [&](int n) {
        return text.substring(0, (n + 1) / 2) + ellipsis + text.substring(text.length() - n / 2);
    };
    // The most characters that still fit; the width grows with n, so a binary search finds it.
    int low = 0, high = text.length() - 1;
    // The search starts at one less than the full length, because the whole text has just failed
    // to fit. low is a count that fits or zero, and counts above high are ruled out.
    while (low < high)
    {
        // Rounds up so that the range shrinks each time. With low 3 and high 4 it tries 4;
        // rounding down would try 3 again and never end.
        const int n = (low + high + 1) / 2;
        if (font.getStringWidthFloat(keep(n)) <= width)
            low = n;
        else
            high = n - 1;
    }
    return keep(low);
}

namespace
{
// One place for the title font, so that sectionTitleWidth measures with what drawSectionTitle
// draws with.
juce::Font sectionTitleFont()
{
    return themeFont(11.5f, juce::Font::bold).withExtraKerningFactor(0.14f);
}
} // namespace

float sectionTitleWidth(const juce::String& title)
{
    // Translation comes before upper-casing, as in drawSectionTitle. If the order or the font
    // differed between the two, layouts would reserve the wrong width.
    return sectionTitleFont().getStringWidthFloat(toDisplayUpperCase(i18n::tr(title)));
}

void drawSectionTitle(juce::Graphics& g, const juce::String& title, juce::Rectangle<float> area, juce::Colour colour)
{
    g.setFont(sectionTitleFont());
    g.setColour(colour);
    // Fitted text takes whole pixels, so the area is rounded first. The 1 is the number of lines:
    // a long title is squeezed and then cut, but not wrapped.
    g.drawFittedText(toDisplayUpperCase(i18n::tr(title)), area.toNearestInt(), juce::Justification::centredLeft, 1,
                     minimumTextScale);
}

// One path serves the shadows, the fill, the sheen and the border, so their edges coincide. The
// shadows come first because the translucent body has to lie over them.
void drawGlassPanel(juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, float shadowAmount,
                    juce::Colour accent)
{
    const auto& pal = currentPalette;
    juce::Path panel;
    panel.addRoundedRectangle(area, cornerRadius);

    if (shadowAmount > 0.0f)
    {
        // A shadowAmount above 1 strengthens the shadow up to full opacity: 2 on a dark skin gives
        // 1.1, limited to 1, and on a light skin 0.56.
        const float shadowAlpha = (currentSkin().isLight ? 0.28f : 0.55f) * shadowAmount;
        juce::DropShadow(pal[Role::black].withAlpha(juce::jlimit(0.0f, 1.0f, shadowAlpha)), 26, { 0, 10 })
            .drawForPath(g, panel);
        // With no offset and a larger blur this reads as a halo in the accent colour, unlike the
        // black shadow, which falls 10 pixels down.
        juce::DropShadow(accent.withAlpha(juce::jlimit(0.0f, 1.0f, 0.13f * shadowAmount)), 34, { 0, 0 })
            .drawForPath(g, panel);
    }

    g.setGradientFill(
        juce::ColourGradient::vertical(pal[Role::glassTop], area.getY(), pal[Role::glassBottom], area.getBottom()));
    g.fillPath(panel);

    // The sheen covers the top 45% of the panel but at most 90 pixels: 45 for a height of 100, 90
    // for a height of 300. Below that the gradient stays transparent, so the whole path can be
    // filled.
    const float sheenDepth = juce::jmin(0.45f * area.getHeight(), 90.0f);
    g.setGradientFill(juce::ColourGradient::vertical(white.withAlpha((juce::uint8) 0x0b), area.getY(),
                                                     white.withAlpha(0.0f), area.getY() + juce::jmax(sheenDepth, 0.001f)));
    g.fillPath(panel);

    // Diagonal, from the palette's border colour at the top left through faint white to the accent
    // at the bottom right.
    juce::ColourGradient border(pal[Role::glassBorder].withAlpha((juce::uint8) 0x61), area.getTopLeft(),
                                accent.withAlpha((juce::uint8) 0x6b), area.getBottomRight(), false);
    border.addColour(0.5, white.withAlpha((juce::uint8) 0x1a));
    g.setGradientFill(border);
    // The stroke is centred on the edge, so half a pixel of it lies outside the area.
    g.strokePath(panel, juce::PathStrokeType(1.0f));

    // The highlight runs only along the straight part of the top edge: a panel from 0 to 100 with
    // radius 12 gets it from 12 to 88. A panel no wider than two radii gets none.
    const float left = area.getX() + cornerRadius;
    const float right = area.getRight() - cornerRadius;
    if (right > left)
    {
        // Gradient points are absolute coordinates. Equal y values make it run purely sideways,
        // and both ends fade out so the line has no hard stops.
        juce::ColourGradient highlight(white.withAlpha(0.0f), left, 0.0f, white.withAlpha(0.0f), right, 0.0f, false);
        highlight.addColour(0.3, white.withAlpha((juce::uint8) 0x38));
        highlight.addColour(0.7, white.withAlpha((juce::uint8) 0x1a));
        g.setGradientFill(highlight);
        g.fillRect(juce::Rectangle<float>(left, area.getY() + 0.5f, right - left, 1.0f));
    }
}

void drawBackdrop(juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto& pal = currentPalette;
    const auto& skin = currentSkin();
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    // This fill comes first because the glows and stars are translucent and need a base to blend
    // with.
    g.setGradientFill(
        juce::ColourGradient::vertical(pal[Role::backdropTop], y, pal[Role::background], area.getBottom()));
    g.fillRect(area);

    // Placement in fractions, so the glows scale with the window: k is the opacity, fx and fy the
    // centre within width and height, fr the radius as a fraction of the width. For an area of
    // 1000 by 600 at the origin, the first glow sits at (620, 12) with radius 550.
    struct Glow
    {
        Role role;
        float k, fx, fy, fr;
    };
    const Glow glows[] = {
        { Role::accent, 0.16f, 0.62f, 0.02f, 0.55f },
        { Role::blue, 0.12f, 0.08f, 0.95f, 0.45f },
        { Role::magenta, 0.07f, 0.98f, 0.75f, 0.35f },
        { Role::cyan, 0.05f, 0.45f, 0.45f, 0.4f },
    };
    for (const auto& glow : glows)
    {
        const auto colour = pal[glow.role];
        // The skin scales the strength, and the upper limit keeps the alpha valid for large
        // amounts.
        const float alpha = juce::jmin(glow.k * skin.glowAmount, 1.0f);
        g.setGradientFill(radial(colour.withAlpha(alpha), { x + glow.fx * w, y + glow.fy * h },
                                 colour.withAlpha(0.0f), glow.fr * w));
        // Past its radius the gradient is transparent, so filling the whole area is enough and
        // also cuts the glow off at the area's edge.
        g.fillRect(area);
    }

    if (skin.starfield)
    {
        // The fixed seed gives the same stars on each repaint; a varying one would make them jump.
        // On resizing they keep their relative places.
        juce::Random random(1987);
        for (int i = 0; i < 220; ++i)
        {
            // Six numbers per star, drawn in this order. Adding, removing or swapping a draw would
            // rearrange the whole sky.
            const float f1 = random.nextFloat(), f2 = random.nextFloat(), f3 = random.nextFloat();
            const float f4 = random.nextFloat(), f5 = random.nextFloat(), f6 = random.nextFloat();
            // The product of two random numbers favours small values: diameters go from 0.6 to 2.4
            // but average about 1.05. The opacity below uses the same trick, so bright stars are
            // rare.
            const float diameter = 0.6f + 1.8f * f3 * f4;
            g.setColour(white.withAlpha(0.08f + 0.35f * f5 * f6));
            g.fillEllipse(juce::Rectangle<float>(diameter, diameter).withCentre({ x + f2 * w, y + f1 * h }));
        }
    }
}

void drawLogoMark(juce::Graphics& g, juce::Rectangle<float> area)
{
    const float m = juce::jmin(area.getWidth(), area.getHeight());
    if (m <= 0.0f)
        return;
    const auto square = juce::Rectangle<float>(m, m).withCentre(area.getCentre());
    const float cx = square.getCentreX(), cy = square.getCentreY();

    // Only style 1 uses the picture. When it is invalid, control falls through to the vector
    // emblem, so a logo is still drawn.
    if (currentSkin().logoStyle == 1)
    {
        const auto image = logoEmblemImage();
        if (image.isValid())
        {
            if (currentSkin().isLight)
            {
                const auto halo = colourOf(Role::text);
                // The gradient radius of 0.62 m matches the ellipse below, which is half the
                // square plus 0.12 m, so the halo reaches zero exactly at its rim.
                g.setGradientFill(radial(halo.withAlpha(0.28f), { cx, cy }, halo.withAlpha(0.0f), 0.62f * m));
                g.fillEllipse(square.expanded(0.12f * m));
            }
            g.setOpacity(1.0f); // images take the opacity of the current colour
            g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
            // Drawn 12% larger than the square in all, so a 100 pixel mark spreads over 112 pixels
            // and may be clipped by a tight component.
            g.drawImage(image, square.expanded(0.06f * m), juce::RectanglePlacement::centred);
            return;
        }
    }
    drawVectorEmblem(g, cx, cy, m);
}

float drawWordmark(juce::Graphics& g, juce::Rectangle<float> area)
{
    if (currentSkin().logoStyle == 1)
    {
        const auto image = logoWordmarkImage();
        if (image.isValid())
        {
            const float aspect = (float) image.getWidth() / (float) juce::jmax(image.getHeight(), 1);
            // The height is limited by both the width and 80% of the area height. A 400 by 100
            // image in an area of 200 by 40 could be 50 high by width, but is held to 32, so it
            // becomes 128 wide and 128 is returned.
            const float height = juce::jmin(area.getWidth() / aspect, 0.8f * area.getHeight());
            const float width = aspect * height;
            g.setOpacity(1.0f); // images take the opacity of the current colour
            g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
            // The target already has the image's proportions, so stretching to fit does not
            // distort it.
            g.drawImage(image, juce::Rectangle<float>(area.getX(), area.getCentreY() - height / 2.0f, width, height),
                        juce::RectanglePlacement::stretchToFit);
            return width;
        }
    }
    return drawTextWordmark(g, area);
}

juce::Image logoEmblemImage() { return resourceImage("logo_emblem_png"); }

juce::Image logoWordmarkImage() { return resourceImage("logo_wordmark_png"); }
void drawMessageIcon(juce::Graphics& g, juce::MessageBoxIconType type, juce::Rectangle<float> area)
{
    if (type == juce::MessageBoxIconType::NoIcon)
        return;
    const float side = juce::jmin(area.getWidth(), area.getHeight());
    if (side <= 0.0f)
        return;
    const auto box = area.withSizeKeepingCentre(side, side);
    const bool warning = type == juce::MessageBoxIconType::WarningIcon;
    const auto colour = colourOf(warning ? Role::amber : Role::accent);

    juce::Path shape;
    // The one pixel inset leaves room for the outline, which is centred on the shape's edge.
    if (warning)
        shape.addTriangle(box.getCentreX(), box.getY() + 1.0f, box.getRight() - 1.0f, box.getBottom() - 1.0f,
                          box.getX() + 1.0f, box.getBottom() - 1.0f);
    else
        shape.addEllipse(box.reduced(1.0f));
    if (warning)
        shape = shape.createPathWithRoundedCorners(0.1f * side);
    // A faint tint of the same colour fills the shape before the outline and the mark go on top.
    g.setColour(colour.withAlpha(0.16f));
    g.fillPath(shape);
    g.setColour(colour);
    g.strokePath(shape, juce::PathStrokeType(juce::jmax(1.0f, 0.04f * side)));

    // The mark sits lower in the triangle, where it is wide.
    const auto markArea = warning ? box.withTrimmedTop(0.3f * side).withTrimmedBottom(0.04f * side) : box;
    g.setFont(themeFont((warning ? 0.5f : 0.58f) * side, juce::Font::bold));
    // The question mark is the catch-all for types that are neither a warning nor information.
    g.drawText(warning ? "!" : (type == juce::MessageBoxIconType::InfoIcon ? "i" : "?"), markArea,
               juce::Justification::centred, false);
}
} // namespace dorven::theme
