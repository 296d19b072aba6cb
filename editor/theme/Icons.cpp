/*
 * Builds the vector icons as paths and draws them in one colour, chosen either by number or by
 * preset category name. A draw call takes the largest centred square of its area, lets an IconPen
 * turn unit coordinates into pixels, and collects the shape in two paths, one to be stroked and
 * one to be filled. The builders only add geometry and report whether they know the icon; colour
 * and line width are applied afterwards. A category without an icon of its own falls back to a
 * numbered one.
 */
#include "editor/theme/Icons.h"

#include <cmath>
#include <initializer_list>

namespace dorven::theme
{
namespace
{
constexpr float degrees(float d) { return d * juce::MathConstants<float>::pi / 180.0f; }

// Builds icon paths in the unit square of an icon: every coordinate is a fraction of the side d.
struct IconPen
{
    // Only the width is read as the side, so the rectangle must already be square, as iconSquare
    // makes it.
    IconPen(juce::Rectangle<float> square) : x0(square.getX()), y0(square.getY()), d(square.getWidth()) {}

    // The single step from unit to pixel coordinates: in a square of side 20 at (10, 10), the
    // point (0.5, 0.25) becomes (20, 15).
    juce::Point<float> p(float a, float b) const { return { x0 + a * d, y0 + b * d }; }

    // Points are unit coordinates. The first one opens a new sub-path, so shapes added to the same
    // path are not joined to each other.
    void polyline(juce::Path& path, std::initializer_list<juce::Point<float>> points, bool closed = false) const
    {
        bool first = true;
        for (auto pt : points)
        {
            const auto q = p(pt.x, pt.y);
            if (first)
                path.startNewSubPath(q);
            else
                path.lineTo(q);
            first = false;
        }
        if (closed)
            path.closeSubPath();
    }

    void line(juce::Path& path, float a1, float b1, float a2, float b2) const { polyline(path, { { a1, b1 }, { a2, b2 } }); }

    // Angles run clockwise from twelve o'clock, 90 being three o'clock. The arc runs from the
    // first angle to the second without wrapping, so an arc across the top needs a negative start
    // or an end beyond 360.
    void arc(juce::Path& path, float cx, float cy, float rx, float ry, float fromDeg, float toDeg) const
    {
        const auto c = p(cx, cy);
        path.addCentredArc(c.x, c.y, rx * d, ry * d, 0.0f, degrees(fromDeg), degrees(toDeg), true);
    }

    void roundedRect(juce::Path& path, float x, float y, float w, float h, float corner) const
    {
        path.addRoundedRectangle(x0 + x * d, y0 + y * d, w * d, h * d, corner * d);
    }

    void ellipse(juce::Path& path, float x, float y, float w, float h) const
    {
        path.addEllipse(x0 + x * d, y0 + y * d, w * d, h * d);
    }

    // Takes the centre and the diameter, not the radius.
    void circleAt(juce::Path& path, float cx, float cy, float diameter) const
    {
        ellipse(path, cx - diameter / 2, cy - diameter / 2, diameter, diameter);
    }

    float x0, y0, d;
};

// Starts at the bottom tip, goes up the left lobe to the dip at (0.5, 0.34) and back down the
// right one. The right half mirrors the left around x = 0.5, so a changed point needs its partner
// changed too. The outline is closed and serves for both stroking (icon 19) and filling (icon 20).
void heartOutline(const IconPen& pen, juce::Path& path)
{
    auto q = [&](float a, float b) { return pen.p(a, b); };
    path.startNewSubPath(q(0.5f, 0.84f));
    path.cubicTo(q(0.1f, 0.58f), q(0.08f, 0.3f), q(0.26f, 0.22f));
    path.cubicTo(q(0.38f, 0.17f), q(0.48f, 0.24f), q(0.5f, 0.34f));
    path.cubicTo(q(0.52f, 0.24f), q(0.62f, 0.17f), q(0.74f, 0.22f));
    path.cubicTo(q(0.92f, 0.3f), q(0.9f, 0.58f), q(0.5f, 0.84f));
    path.closeSubPath();
}

void undoArrow(const IconPen& pen, juce::Path& stroke)
{
    // Sweeps from just above nine o'clock over the top to a little below three o'clock. The corner
    // of the arrowhead, at (0.22, 0.5), sits by the start of the arc.
    pen.arc(stroke, 0.5f, 0.58f, 0.3f, 0.26f, -80.0f, 110.0f);
    pen.polyline(stroke, { { 0.12f, 0.3f }, { 0.22f, 0.5f }, { 0.38f, 0.33f } });
}

// Fills the stroked and filled parts of icon id; false for an unknown id.
bool buildIcon(int id, const IconPen& pen, juce::Path& stroke, juce::Path& fill)
{
    // The numbers are what callers pass in, so existing cases must keep theirs; drawCategoryIcon
    // depends on 20. A new case is reached only if iconCount covers it, because drawIcon turns
    // higher ids away first.
    switch (id)
    {
        case 0: undoArrow(pen, stroke); break;
        case 1:
        {
            undoArrow(pen, stroke);
            const float centreX = pen.x0 + 0.5f * pen.d;
            // Mirrors the arrow around the vertical centre line, so x = 0.12 lands on 0.88. The
            // transform applies to the whole path, so anything that should not be flipped must be
            // added after it.
            stroke.applyTransform(juce::AffineTransform::scale(-1.0f, 1.0f, centreX, 0.0f));
            break;
        }
        case 2:
            // Leaves a gap of 70 degrees at the top, which the vertical line passes through.
            pen.arc(stroke, 0.5f, 0.54f, 0.32f, 0.32f, 35.0f, 325.0f);
            pen.line(stroke, 0.5f, 0.12f, 0.5f, 0.46f);
            break;
        case 3:
            pen.polyline(stroke, { { 0.18f, 0.38f }, { 0.36f, 0.38f }, { 0.58f, 0.18f }, { 0.58f, 0.82f },
                                   { 0.36f, 0.62f }, { 0.18f, 0.62f } }, true);
            // A quarter arc around three o'clock, bulging to the right of the closed outline.
            pen.arc(stroke, 0.62f, 0.5f, 0.2f, 0.2f, 45.0f, 135.0f);
            break;
        case 4:
            pen.line(stroke, 0.25f, 0.25f, 0.75f, 0.75f);
            pen.line(stroke, 0.75f, 0.25f, 0.25f, 0.75f);
            break;
        case 5: pen.polyline(stroke, { { 0.62f, 0.2f }, { 0.34f, 0.5f }, { 0.62f, 0.8f } }); break;
        case 6: pen.polyline(stroke, { { 0.38f, 0.2f }, { 0.66f, 0.5f }, { 0.38f, 0.8f } }); break;
        case 7:
            pen.roundedRect(stroke, 0.18f, 0.18f, 0.64f, 0.64f, 0.08f);
            pen.polyline(stroke, { { 0.36f, 0.2f }, { 0.36f, 0.4f }, { 0.64f, 0.4f }, { 0.64f, 0.2f } });
            break;
        case 8:
            for (float y : { 0.3f, 0.5f, 0.7f })
                pen.line(stroke, 0.22f, y, 0.78f, y);
            break;
        case 9:
            // Both outlines are drawn in full, so the lines of one show through the other where
            // they overlap.
            pen.roundedRect(stroke, 0.18f, 0.3f, 0.42f, 0.5f, 0.06f);
            pen.roundedRect(stroke, 0.4f, 0.16f, 0.42f, 0.5f, 0.06f);
            break;
        case 10: pen.polyline(fill, { { 0.3f, 0.18f }, { 0.82f, 0.5f }, { 0.3f, 0.82f } }, true); break;
        case 11:
            pen.roundedRect(fill, 0.26f, 0.2f, 0.16f, 0.6f, 0.03f);
            pen.roundedRect(fill, 0.58f, 0.2f, 0.16f, 0.6f, 0.03f);
            break;
        case 12: pen.roundedRect(fill, 0.24f, 0.24f, 0.52f, 0.52f, 0.06f); break;
        case 13:
            // Ends at 430, which is 70 degrees one turn later, for a sweep of 330 degrees with a
            // small gap on the right. Writing 70 instead would draw only the short piece between
            // 70 and 100.
            pen.arc(stroke, 0.5f, 0.5f, 0.3f, 0.22f, 100.0f, 430.0f);
            pen.polyline(stroke, { { 0.38f, 0.16f }, { 0.5f, 0.28f }, { 0.38f, 0.4f } });
            break;
        case 14:
            pen.polyline(stroke, { { 0.14f, 0.3f }, { 0.4f, 0.3f }, { 0.48f, 0.38f }, { 0.86f, 0.38f },
                                   { 0.86f, 0.76f }, { 0.14f, 0.76f } }, true);
            break;
        case 15:
            for (int k = 0; k < 8; ++k)
            {
                // Eight rays, 45 degrees apart and clockwise from the top, hence sine for x and
                // minus cosine for y. For k = 2 the ray goes from (0.76, 0.5) to (0.9, 0.5).
                const float a = degrees(45.0f * (float) k);
                const float s = std::sin(a), c = std::cos(a);
                pen.line(stroke, 0.5f + 0.26f * s, 0.5f - 0.26f * c, 0.5f + 0.4f * s, 0.5f - 0.4f * c);
            }
            // Radius 0.23, just inside the inner ends of the rays at 0.26.
            pen.circleAt(stroke, 0.5f, 0.5f, 0.46f);
            break;
        case 16:
            pen.line(stroke, 0.5f, 0.14f, 0.5f, 0.6f);
            pen.polyline(stroke, { { 0.32f, 0.44f }, { 0.5f, 0.62f }, { 0.68f, 0.44f } });
            pen.polyline(stroke, { { 0.18f, 0.66f }, { 0.18f, 0.84f }, { 0.82f, 0.84f }, { 0.82f, 0.66f } });
            break;
        case 17:
            pen.circleAt(stroke, 0.5f, 0.5f, 0.5f);
            pen.line(stroke, 0.24f, 0.8f, 0.76f, 0.2f);
            break;
        case 18:
        {
            pen.ellipse(stroke, 0.1f, 0.1f, 0.8f, 0.8f);
            auto q = [&](float a, float b) { return pen.p(a, b); };
            stroke.startNewSubPath(q(0.38f, 0.4f));
            stroke.cubicTo(q(0.38f, 0.22f), q(0.64f, 0.22f), q(0.63f, 0.38f));
            stroke.cubicTo(q(0.62f, 0.5f), q(0.5f, 0.5f), q(0.5f, 0.6f));
            // The dot is filled while the curve above it is stroked, which is why this icon uses
            // both paths.
            pen.circleAt(fill, 0.5f, 0.74f, 0.1f);
            break;
        }
        case 19: heartOutline(pen, stroke); break;
        case 20: heartOutline(pen, fill); break;
        case 21:
            pen.ellipse(stroke, 0.14f, 0.14f, 0.52f, 0.52f);
            pen.line(stroke, 0.58f, 0.58f, 0.86f, 0.86f);
            break;
        case 22:
            pen.line(stroke, 0.5f, 0.2f, 0.5f, 0.8f);
            pen.line(stroke, 0.2f, 0.5f, 0.8f, 0.5f);
            break;
        case 23: pen.line(stroke, 0.2f, 0.5f, 0.8f, 0.5f); break;
        case 24:
            for (float x : { 0.22f, 0.5f, 0.78f })
                pen.circleAt(fill, x, 0.5f, 0.13f);
            break;
        // Four separate corners, each an open polyline, so no lines join them.
        case 25:
            pen.polyline(stroke, { { 0.18f, 0.4f }, { 0.18f, 0.18f }, { 0.4f, 0.18f } });
            pen.polyline(stroke, { { 0.6f, 0.18f }, { 0.82f, 0.18f }, { 0.82f, 0.4f } });
            pen.polyline(stroke, { { 0.82f, 0.6f }, { 0.82f, 0.82f }, { 0.6f, 0.82f } });
            pen.polyline(stroke, { { 0.4f, 0.82f }, { 0.18f, 0.82f }, { 0.18f, 0.6f } });
            break;
        case 26:
            // The upper half of an ellipse, from nine o'clock over the top to three o'clock; its
            // ends run down into the two filled blocks.
            pen.arc(stroke, 0.5f, 0.56f, 0.34f, 0.36f, -90.0f, 90.0f);
            pen.roundedRect(fill, 0.12f, 0.52f, 0.18f, 0.3f, 0.05f);
            pen.roundedRect(fill, 0.7f, 0.52f, 0.18f, 0.3f, 0.05f);
            break;
        case 27:
            pen.roundedRect(stroke, 0.14f, 0.2f, 0.72f, 0.6f, 0.06f);
            pen.line(stroke, 0.4f, 0.2f, 0.4f, 0.8f);
            break;
        case 28: pen.polyline(stroke, { { 0.26f, 0.38f }, { 0.5f, 0.62f }, { 0.74f, 0.38f } }); break;
        case 29: pen.polyline(stroke, { { 0.26f, 0.62f }, { 0.5f, 0.38f }, { 0.74f, 0.62f } }); break;
        case 30: pen.polyline(stroke, { { 0.38f, 0.26f }, { 0.62f, 0.5f }, { 0.38f, 0.74f } }); break;
        case 31:
            pen.arc(stroke, 0.5f, 0.5f, 0.3f, 0.3f, -40.0f, 270.0f);
            pen.polyline(stroke, { { 0.16f, 0.2f }, { 0.2f, 0.42f }, { 0.42f, 0.36f } });
            break;
        // Nothing has been added to either path at this point, so the caller can simply skip
        // drawing.
        default: return false;
    }
    return true;
}

// The note shared by the genre categories. The subtractions turn the centre of each head into the
// corner that ellipse expects.
void beamedNotes(const IconPen& pen, juce::Path& stroke, juce::Path& fill)
{
    pen.ellipse(fill, 0.26f - 0.14f, 0.78f - 0.11f, 0.28f, 0.22f);
    pen.ellipse(fill, 0.74f - 0.14f, 0.7f - 0.11f, 0.28f, 0.22f);
    // The stems stand at 0.38 and 0.86, 0.02 inside the right edges of the heads (0.26 + 0.14 and
    // 0.74 + 0.14), so they overlap the heads without a gap.
    pen.polyline(stroke, { { 0.38f, 0.76f }, { 0.38f, 0.18f }, { 0.86f, 0.1f }, { 0.86f, 0.68f } });
    pen.line(stroke, 0.38f, 0.32f, 0.86f, 0.24f);
}

// Fills the paths of a category icon; false when the name has no icon of its own.
bool buildCategoryIcon(const juce::String& category, const IconPen& pen, juce::Path& stroke, juce::Path& fill)
{
    // Names are compared exactly and case-sensitively with the English ones, so a translated name
    // finds no icon. Paths are touched only after a match, which leaves them empty when the result
    // is false.
    if (category == "Init")
    {
        pen.ellipse(stroke, 0.14f, 0.14f, 0.72f, 0.72f);
        pen.circleAt(fill, 0.5f, 0.5f, 0.26f);
    }
    else if (category == "Vocals")
    {
        pen.roundedRect(stroke, 0.36f, 0.08f, 0.28f, 0.48f, 0.14f);
        // Almost the lower half of an ellipse, from just below three o'clock through the bottom to
        // just below nine, so it cradles the capsule above.
        pen.arc(stroke, 0.5f, 0.4f, 0.26f, 0.24f, 95.0f, 265.0f);
        pen.line(stroke, 0.5f, 0.66f, 0.5f, 0.88f);
        pen.line(stroke, 0.34f, 0.9f, 0.66f, 0.9f);
    }
    else if (category == "Drums")
    {
        pen.ellipse(stroke, 0.12f, 0.22f, 0.76f, 0.24f);
        pen.line(stroke, 0.12f, 0.34f, 0.12f, 0.7f);
        pen.line(stroke, 0.88f, 0.34f, 0.88f, 0.7f);
        // From 90 to 270 degrees passes through the bottom, so only the front edge of the lower
        // rim is drawn, between the two side lines.
        pen.arc(stroke, 0.5f, 0.7f, 0.38f, 0.12f, 90.0f, 270.0f);
        pen.line(stroke, 0.3f, 0.1f, 0.62f, 0.3f);
    }
    else if (category == "Bass")
    {
        stroke.startNewSubPath(pen.p(0.08f, 0.5f));
        // One full sine period in 24 straight pieces. The minus sign makes it rise first, as y
        // grows downwards: at k = 6 the point is (0.29, 0.22), the crest.
        for (int k = 1; k <= 24; ++k)
        {
            const float t = (float) k / 24.0f;
            stroke.lineTo(pen.p(0.08f + 0.84f * t, 0.5f - 0.28f * std::sin(juce::MathConstants<float>::twoPi * t)));
        }
    }
    else if (category == "Synths")
    {
        pen.polyline(stroke, { { 0.08f, 0.68f }, { 0.08f, 0.3f }, { 0.36f, 0.3f }, { 0.36f, 0.7f },
                               { 0.64f, 0.7f }, { 0.64f, 0.3f }, { 0.92f, 0.3f } });
    }
    else if (category == "Guitar")
    {
        pen.ellipse(stroke, 0.1f, 0.46f, 0.42f, 0.42f);
        pen.ellipse(stroke, 0.2f, 0.3f, 0.3f, 0.3f);
        pen.line(stroke, 0.42f, 0.56f, 0.88f, 0.1f);
    }
    else if (category == "Piano & Keys")
    {
        pen.roundedRect(stroke, 0.1f, 0.2f, 0.8f, 0.6f, 0.06f);
        for (float x : { 0.33f, 0.5f, 0.67f })
            pen.line(stroke, x, 0.2f, x, 0.8f);
    }
    else if (category == "Mix Bus")
    {
        // Positions of the three tracks and heights of their caps, matched by index. Each cap is
        // centred on its track.
        const float xs[] = { 0.24f, 0.5f, 0.76f };
        const float caps[] = { 0.36f, 0.62f, 0.3f };
        for (int i = 0; i < 3; ++i)
        {
            pen.line(stroke, xs[i], 0.12f, xs[i], 0.88f);
            pen.roundedRect(fill, xs[i] - 0.1f, caps[i] - 0.06f, 0.2f, 0.12f, 0.04f);
        }
    }
    else if (category == "Mastering")
    {
        pen.polyline(stroke, { { 0.5f, 0.08f }, { 0.9f, 0.5f }, { 0.5f, 0.92f }, { 0.1f, 0.5f } }, true);
        pen.line(stroke, 0.1f, 0.5f, 0.9f, 0.5f);
        pen.polyline(stroke, { { 0.5f, 0.08f }, { 0.38f, 0.5f }, { 0.5f, 0.92f } });
    }
    else if (category == "Cleaning")
    {
        pen.polyline(stroke, { { 0.1f, 0.18f }, { 0.9f, 0.18f }, { 0.58f, 0.52f }, { 0.58f, 0.86f },
                               { 0.42f, 0.78f }, { 0.42f, 0.52f } }, true);
    }
    else if (category == "Creative")
    {
        auto q = [&](float a, float b) { return pen.p(a, b); };
        fill.startNewSubPath(q(0.5f, 0.06f));
        // The control points lie close to the centre, which pulls the sides inwards between the
        // four tips.
        fill.quadraticTo(q(0.56f, 0.44f), q(0.94f, 0.5f));
        fill.quadraticTo(q(0.56f, 0.56f), q(0.5f, 0.94f));
        fill.quadraticTo(q(0.44f, 0.56f), q(0.06f, 0.5f));
        fill.quadraticTo(q(0.44f, 0.44f), q(0.5f, 0.06f));
        fill.closeSubPath();
    }
    else if (category == "User Presets" || category == "User")
    {
        pen.ellipse(stroke, 0.32f, 0.1f, 0.36f, 0.36f);
        // The centre lies near the bottom edge and only the upper half is drawn, so the arc forms
        // shoulders under the circle.
        pen.arc(stroke, 0.5f, 0.92f, 0.36f, 0.36f, -90.0f, 90.0f);
    }
    else if (category == "TV & Film")
    {
        pen.roundedRect(stroke, 0.1f, 0.36f, 0.8f, 0.5f, 0.06f);
        pen.line(stroke, 0.1f, 0.24f, 0.86f, 0.12f);
        pen.line(stroke, 0.36f, 0.2f, 0.3f, 0.36f);
        pen.line(stroke, 0.62f, 0.16f, 0.56f, 0.36f);
    }
    else
    {
        // Built once, on the first call that gets this far. These names share one picture and are
        // told apart by the colours that categoryColour gives them.
        static const juce::StringArray genres { "Rap", "Hip Hop", "Trap", "R&B", "Lo-fi",
                                                "Ambient", "Jazz", "Rock", "Pop", "EDM" };
        // The false turns off case folding, in line with the comparisons above.
        if (!genres.contains(category, false))
            return false;
        beamedNotes(pen, stroke, fill);
    }
    return true;
}

// Strokes first, then fills, in the same colour. With a translucent colour the places where the
// two overlap come out denser.
void drawPaths(juce::Graphics& g, const juce::Path& stroke, const juce::Path& fill, float width, juce::Colour colour)
{
    g.setColour(colour);
    if (!stroke.isEmpty())
        g.strokePath(stroke, juce::PathStrokeType(width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    if (!fill.isEmpty())
        g.fillPath(fill);
}
} // namespace

juce::Rectangle<float> iconSquare(juce::Rectangle<float> area)
{
    // A negative size counts as zero, so callers see an empty square and draw nothing.
    const float d = juce::jmax(0.0f, juce::jmin(area.getWidth(), area.getHeight()));
    return juce::Rectangle<float>(d, d).withCentre(area.getCentre());
}

// 11% of the side, so 2.64 for a 24 pixel icon. Below about 11 pixels the minimum of 1.2 takes
// over and keeps the lines readable.
float iconStrokeWidth(float d) { return juce::jmax(0.11f * d, 1.2f); }

void drawIcon(juce::Graphics& g, int id, juce::Rectangle<float> area, juce::Colour colour)
{
    const auto square = iconSquare(area);
    // Unknown ids and empty areas are ignored quietly, so an owner may hold an id that stands for
    // no icon.
    if (id < 0 || id >= iconCount || square.isEmpty())
        return;

    const IconPen pen(square);
    juce::Path stroke, fill;
    if (buildIcon(id, pen, stroke, fill))
        drawPaths(g, stroke, fill, iconStrokeWidth(square.getWidth()), colour);
}

void drawCategoryIcon(juce::Graphics& g, const juce::String& category, juce::Rectangle<float> area,
                      juce::Colour colour)
{
    const auto square = iconSquare(area);
    if (square.isEmpty())
        return;

    const IconPen pen(square);
    juce::Path stroke, fill;
    if (!buildCategoryIcon(category, pen, stroke, fill))
    {
        // The filled heart stands in for unknown names, "Favorites" among them. It is given the
        // original area, from which drawIcon works out the same square again.
        drawIcon(g, 20, area, colour);
        return;
    }
    // Slightly thinner than the numbered icons: 3.0 instead of 3.3 at 30 pixels, with a minimum of
    // 1.3 that applies below 13 pixels.
    drawPaths(g, stroke, fill, juce::jmax(0.1f * square.getWidth(), 1.3f), colour);
}
} // namespace dorven::theme
