/*
 * Turns the preset library into a flat vector of rows and handles painting, hovering and clicks on
 * it. buildRows() derives the rows from the tab, the query and the open sections, and rebuild()
 * stores them and sets the component's height. Positions are not stored: painting and hit testing
 * each add up rowHeight() from the top, so they agree as long as both use it. Preset rows hold ids
 * rather than indices, and each use looks the index up again, because the library can change
 * between rebuilds. After changing the filter, query or open sections, rebuild() must run before
 * the rows are used.
 */
#include "panels/PresetSidebarList.h"

#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Icons.h"
#include "editor/theme/Palette.h"
#include "panels/PresetActions.h"
#include "panels/PresetThumbnail.h"
#include "state/FactoryPresets.h"
#include "state/PresetLibrary.h"

namespace dorven
{
using i18n::tr;
using theme::Role;
using theme::colourOf;
using theme::themeFont;

namespace
{
// Used only to decide where the "GENRES" label goes; the order of the sections comes from
// getPresetCategories().
const juce::StringArray& genreCategories()
{
    static const juce::StringArray genres { "Rap", "Hip Hop", "Trap", "R&B", "Lo-fi", "Ambient", "Jazz", "Rock", "Pop", "EDM" };
    return genres;
}

// Lower case for searching: JUCE's toLowerCase follows the C locale, which changes only ASCII
// letters, so Latin-1 and Cyrillic capitals (translated categories and descriptions) are folded here.
juce::String foldCase(const juce::String& text)
{
    juce::String folded;
    folded.preallocateBytes(text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();
        // Each range is moved by its distance to the small letters: A, 65, becomes 97, and
        // Cyrillic 0x410 becomes 0x430. The range from 0x400 lies 80 below its small letters, so
        // 0x401 becomes 0x451. 0xd7 is left alone because it is the multiplication sign, not a
        // letter.
        if (c >= 'A' && c <= 'Z')
            c += 32;
        else if (c >= 0xc0 && c <= 0xde && c != 0xd7)
            c += 32;
        else if (c >= 0x410 && c <= 0x42f)
            c += 32;
        else if (c >= 0x400 && c <= 0x40f)
            c += 80;
        folded += juce::String::charToString(c);
    }
    return folded;
}

juce::Colour byteAlpha(Role role, int alpha) { return colourOf(role).withAlpha((juce::uint8) alpha); }
} // namespace

PresetSidebar::List::List(PresetLibrary& lib, PresetActions& a) : library(lib), actions(a) {}

PresetSidebar::List::~List() = default;

// The one source of row heights for the total height, hit testing and painting. The paint methods
// use fixed sizes that fit these values, so both have to change together. The default is the
// message row.
int PresetSidebar::List::rowHeight(int kind) noexcept
{
    switch (kind)
    {
        case sectionRow: return 36;
        case presetRow: return 46;
        case groupRow: return 30;
        default: return 70;
    }
}

// User presets share one section except on the user tab, where they are split by their own
// category.
juce::String PresetSidebar::List::sectionKey(const PresetEntry& entry, int tab)
{
    if (entry.isFactory)
        return entry.category;
    return tab == 2 ? entry.category : juce::String("User Presets");
}

// The tab is tested first, so the search text is not put together for entries the tab already
// leaves out.
bool PresetSidebar::List::matches(const PresetLibrary& lib, const PresetEntry& entry, int tab,
                                  const juce::StringArray& terms)
{
    if (tab == 1 && ! lib.isFavorite(entry.id))
        return false;
    if (tab == 2 && entry.isFactory)
        return false;
    if (terms.isEmpty())
        return true;

    // Holds both the original and the translated wording, so a search works in either language.
    // The terms contain no spaces, so a match cannot run across two joined fields.
    const auto text = foldCase(juce::StringArray { entry.name, entry.category, tr(entry.category), entry.description,
                                                   tr(entry.description), entry.features.joinIntoString(" "),
                                                   PresetSidebar::featureText(entry) }
                                   .joinIntoString(" "));
    // Every term must occur, in any order and also inside a word: "rock voc" finds an entry with
    // "Rock" as its category and "vocal" among its features.
    for (const auto& term : terms)
        if (! text.contains(term))
            return false;
    return true;
}

// Works only from its arguments and changes no list state. It first gathers a section key and a
// pass flag per entry, then goes through the sections in display order.
std::vector<PresetSidebar::List::Row> PresetSidebar::List::buildRows(const PresetLibrary& lib, int tab,
                                                                      const juce::String& searchText,
                                                                      const std::set<juce::String>& open)
{
    // Folded in the same way as the entry text in matches(); otherwise capitals in the query would
    // find nothing.
    const auto terms = searchText.isEmpty() ? juce::StringArray()
                                            : juce::StringArray::fromTokens(foldCase(searchText), " ", "");

    const int n = lib.getNumEntries();
    juce::StringArray keys;
    // Factory categories come first in their fixed order. Other keys, such as "User Presets", are
    // appended in the order they are first met.
    juce::StringArray sections = getPresetCategories();
    juce::Array<bool> passing;
    for (int i = 0; i < n; ++i)
    {
        const auto entry = lib.getEntry(i);
        // keys and passing each get exactly one item per entry, so both can be read with the
        // library index.
        keys.add(sectionKey(entry, tab));
        sections.addIfNotAlreadyThere(keys[i]);
        passing.add(matches(lib, entry, tab, terms));
    }

    std::vector<Row> rows;
    bool genreLabel = false;
    // Sections collapse only on the first tab without a search; elsewhere they are open, so that
    // no match stays hidden behind a closed header.
    const bool collapsible = tab == 0 && terms.isEmpty();
    for (const auto& key : sections)
    {
        std::vector<int> members;
        for (int i = 0; i < n; ++i)
            if (passing[i] && keys[i] == key)
                members.push_back(i);
        // Skipping empty sections before the label check keeps "GENRES" from being placed by a
        // genre that has nothing to show.
        if (members.empty())
            continue;

        // Added once, in front of the first genre section that has members.
        if (! genreLabel && genreCategories().contains(key))
        {
            rows.push_back({ groupRow, "GENRES", {}, 0 });
            genreLabel = true;
        }
        // The header is added even when the section is closed. Its count covers the entries that
        // pass the tab and search, not the whole category.
        rows.push_back({ sectionRow, key, {}, (int) members.size() });
        if (! collapsible || open.count(key) > 0)
            for (int i : members)
                rows.push_back({ presetRow, {}, lib.getEntry(i).id, 0 });
    }

    // Without a single section, one message row fills the list. An unsuccessful search takes
    // precedence over the hints for the tabs.
    if (rows.empty())
    {
        juce::String message;
        if (! terms.isEmpty())
            message = i18n::trFormat("No presets match \"{query}\"", { { "query", searchText } });
        else if (tab == 1)
            message = tr("No favorites yet.\nClick the heart next to a preset to add it.");
        else if (tab == 2)
            message = tr("No user presets yet.\nUse \"Save as...\" below to save your settings.");
        else
            message = tr("No presets");
        rows.push_back({ messageRow, message, {}, 0 });
    }
    return rows;
}

void PresetSidebar::List::rebuild()
{
    rows = buildRows(library, filter, query, openSections);
    // Starts at 6 to leave a margin below the last row; the rows themselves begin at 0.
    int height = 6;
    for (const auto& row : rows)
        height += rowHeight(row.kind);
    // hoverRow is an index into the old rows, so it is dropped if the new list is too short for
    // it.
    if (hoverRow >= (int) rows.size())
        hoverRow = -1;
    setSize(getWidth(), height);
    repaint();
}

// Only marks the section as open, so the caller has to rebuild. The key is made for tab 0, the one
// tab where sections collapse. An unknown id changes nothing.
void PresetSidebar::List::revealPreset(const juce::String& id)
{
    const int index = library.indexOfId(id);
    if (index >= 0)
        openSections.insert(sectionKey(library.getEntry(index), 0));
}

// An index past the end gives the height of all rows together, without the bottom margin.
int PresetSidebar::List::rowTop(int rowIndex) const
{
    int y = 0;
    for (int i = 0; i < rowIndex && i < (int) rows.size(); ++i)
        y += rowHeight(rows[(size_t) i].kind);
    return y;
}

// Empty if the preset has no row, because its section is closed or the tab or search leaves it
// out.
juce::Rectangle<int> PresetSidebar::List::rowBoundsOf(const juce::String& id) const
{
    int y = 0;
    for (const auto& row : rows)
    {
        if (row.kind == presetRow && row.id == id)
            return { 0, y, getWidth(), rowHeight(presetRow) };
        y += rowHeight(row.kind);
    }
    return {};
}

// Finds the first row whose bottom edge lies below y. With a header of 36 and a preset row of 46,
// y = 35 gives row 0, y = 36 gives row 1 and y = 82 the row after it. Below the last row the
// result is -1.
int PresetSidebar::List::rowAt(int y) const
{
    int bottom = 0;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        bottom += rowHeight(rows[i].kind);
        if (bottom > y)
            return (int) i;
    }
    return -1;
}

juce::String PresetSidebar::List::tooltipFor(int entryIndex) const
{
    const auto entry = library.getEntry(entryIndex);
    auto text = entry.name + "\n" + tr(entry.description);
    if (! entry.features.isEmpty())
        text << "\n" << PresetSidebar::featureText(entry);
    text << "\n"
         << (entry.isFactory ? tr("Factory preset (read-only)  -  right-click for options")
                             : tr("User preset  -  right-click for options"));
    return text;
}

void PresetSidebar::List::mouseMove(const juce::MouseEvent& e)
{
    const int row = rowAt(e.y);
    // Moving within one row ends here, so the tooltip is built and the list repainted only when
    // the pointer reaches another row.
    if (row == hoverRow)
        return;
    hoverRow = row;
    const bool preset = row >= 0 && rows[(size_t) row].kind == presetRow;
    setTooltip(preset ? tooltipFor(library.indexOfId(rows[(size_t) row].id)) : juce::String());
    repaint();
}

void PresetSidebar::List::mouseExit(const juce::MouseEvent&)
{
    // Resetting the index also makes a return to the same row count as a change, which sets its
    // tooltip afresh.
    hoverRow = -1;
    repaint();
}

void PresetSidebar::List::mouseUp(const juce::MouseEvent& e)
{
    const int rowIndex = rowAt(e.y);
    // Releasing after a drag is not a click, so it neither loads a preset nor toggles a section.
    if (rowIndex < 0 || e.mouseWasDraggedSinceMouseDown())
        return;
    // A copy, because rebuild() replaces the vector and would leave a reference dangling.
    const auto row = rows[(size_t) rowIndex];

    if (row.kind == presetRow)
    {
        // A preset no longer listed (its file went since the rows were built) does nothing.
        const int index = library.indexOfId(row.id);
        if (index < 0)
            return;
        // Tested before the heart column, so a right click opens the menu across the whole row.
        if (e.mods.isRightButtonDown())
            actions.showPresetMenu(index, this);
        else if (e.x > getWidth() - heartColumn)
            actions.toggleFavorite(index);
        else
            actions.load(index);
        return;
    }

    // The same condition that makes sections collapsible in buildRows(); with a search or on
    // another tab, clicking a header does nothing.
    if (row.kind == sectionRow && filter == 0 && query.isEmpty())
    {
        if (openSections.count(row.text) > 0)
            openSections.erase(row.text);
        else
            openSections.insert(row.text);
        rebuild();
    }
}

void PresetSidebar::List::paint(juce::Graphics& g)
{
    const auto clip = g.getClipBounds();
    // Read once per paint, so all rows are drawn against the same current preset and modified
    // state.
    const auto currentId = library.currentId;
    const bool modified = library.isModified();

    int top = 0;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        const int height = rowHeight(row.kind);
        // Skipping rows outside the clip also saves reading presets, since a curve is loaded the
        // first time its row is painted.
        if (clip.intersects(juce::Rectangle<int>(0, top, getWidth(), height)))
        {
            const bool hovered = (int) i == hoverRow;
            switch (row.kind)
            {
                case groupRow: paintGroupLabel(g, row, top); break;
                case messageRow: paintMessage(g, row, top); break;
                case sectionRow: paintSectionHeader(g, row, top, hovered); break;
                default: paintPresetRow(g, row, top, hovered, currentId, modified); break;
            }
        }
        // Added for skipped rows too, or the rows after them would be drawn too high.
        top += height;
    }
}

void PresetSidebar::List::paintGroupLabel(juce::Graphics& g, const Row& row, int top)
{
    const int w = getWidth();
    g.setColour(byteAlpha(Role::white, 26));
    g.fillRect(8, top + 6, juce::jmax(0, w - 16), 1);
    g.setColour(colourOf(Role::textDim));
    g.setFont(themeFont(11.0f, juce::Font::bold));
    // The text box ends at 8 + 22 = 30, the full height of a group row.
    g.drawText(tr(row.text), juce::Rectangle<int>(8, top + 8, w - 16, 22), juce::Justification::centredLeft, true);
}

void PresetSidebar::List::paintMessage(juce::Graphics& g, const Row& row, int top)
{
    g.setColour(colourOf(Role::textFaint));
    g.setFont(themeFont(13.0f));
    g.drawFittedText(row.text, juce::Rectangle<int>(12, top + 8, getWidth() - 24, 54), juce::Justification::centred, 3,
                     1.0f);
}

void PresetSidebar::List::paintSectionHeader(juce::Graphics& g, const Row& row, int top, bool hovered)
{
    const int w = getWidth();
    const float t = (float) top;
    if (hovered)
    {
        g.setColour(byteAlpha(Role::white, 10));
        g.fillRoundedRectangle(2.0f, t + 2.0f, (float) w - 4.0f, 32.0f, 8.0f);
    }

    const auto colour = theme::categoryColour(row.text);
    const juce::Rectangle<float> icon(8.0f, t + 9.0f, 18.0f, 18.0f);
    g.setColour(colour.withAlpha((juce::uint8) 41));
    g.fillEllipse(juce::Rectangle<float>(28.0f, 28.0f).withCentre(icon.getCentre()));
    theme::drawCategoryIcon(g, row.text, icon, colour);

    // Columns are measured from the right edge: at a width of 264 the chevron starts at 242, the
    // count at 212, and the title gets 172 from x = 40.
    const int chevronX = w - 22;
    const int countX = chevronX - 30;
    g.setColour(byteAlpha(Role::text, 235));
    g.setFont(themeFont(14.0f, juce::Font::bold));
    g.drawText(tr(row.text), juce::Rectangle<int>(40, top, juce::jmax(0, countX - 40), 36),
               juce::Justification::centredLeft, true);

    g.setColour(colourOf(Role::textFaint));
    g.setFont(themeFont(11.5f));
    g.drawText(juce::String(row.count), juce::Rectangle<int>(countX, top, 30, 36), juce::Justification::centredRight,
               false);

    // Repeats the collapse condition, so the chevron shows the closed state only where a click
    // would open the section.
    const bool closed = filter == 0 && query.isEmpty() && openSections.count(row.text) == 0;
    const auto chevron = juce::Rectangle<float>(14.0f, 14.0f).withCentre({ (float) chevronX + 11.0f, t + 18.0f });
    theme::drawIcon(g, closed ? 30 : 28, chevron, colourOf(Role::textDim));
}

void PresetSidebar::List::paintPresetRow(juce::Graphics& g, const Row& row, int top, bool hovered,
                                         const juce::String& currentId, bool modified)
{
    const int index = library.indexOfId(row.id);
    const auto entry = library.getEntry(index);
    const bool current = entry.id == currentId;
    // 42 high in a row of 46, which leaves a gap of 2 above and below. The larger left inset sets
    // presets in from their header.
    const juce::Rectangle<float> box(14.0f, (float) top + 2.0f, (float) getWidth() - 18.0f, 42.0f);

    if (current)
    {
        g.setGradientFill(juce::ColourGradient(byteAlpha(Role::accent, 82), box.getX(), 0.0f, byteAlpha(Role::blue, 31),
                                               box.getRight(), 0.0f, false));
        g.fillRoundedRectangle(box, 9.0f);
        g.setColour(byteAlpha(Role::accent, 191));
        g.drawRoundedRectangle(box, 9.0f, 1.0f);
    }
    else if (hovered)
    {
        g.setColour(byteAlpha(Role::white, 13));
        g.fillRoundedRectangle(box, 9.0f);
    }

    // At a list width of 264 the content is 230 wide. The thumbnail and its gap take 48 and the
    // heart 22, which leaves 160 for the text.
    auto content = box.reduced(8.0f, 4.0f);
    const auto thumbnail = juce::Rectangle<float>(content.getX(), content.getCentreY() - 13.0f, 38.0f, 26.0f);
    paintCurveThumbnail(g, index, thumbnail, current);
    content.removeFromLeft(48.0f);
    const auto heart = content.removeFromRight(22.0f);
    const auto text = content;

    const bool favourite = library.isFavorite(entry.id);
    const auto heartBox = juce::Rectangle<float>(16.0f, 16.0f).withCentre(heart.getCentre());
    // Favourites keep a visible heart. Other rows show a dimmer one only when hovered or current,
    // though a click in the heart column works either way.
    if (favourite)
        theme::drawIcon(g, 20, heartBox, theme::categoryColour("Favorites"));
    else if (hovered || current)
        theme::drawIcon(g, 19, heartBox, colourOf(Role::textDim).withAlpha(hovered ? 0.9f : 0.5f));

    const auto nameFont = themeFont(13.5f, current ? juce::Font::bold : juce::Font::plain);
    // Of the 34 in height, the name gets 18.7 and the description the remaining 15.3.
    const auto nameArea = text.withHeight(text.getHeight() * 0.55f);
    if (! entry.valid)
        g.setColour(byteAlpha(Role::red, 204));
    else
        g.setColour(current ? colourOf(Role::text) : byteAlpha(Role::text, 217));
    g.setFont(nameFont);
    g.drawText(entry.name, nameArea, juce::Justification::bottomLeft, true);

    const float secondLineTop = nameArea.getBottom();
    if (current && modified)
    {
        // The dot follows the name at a distance of 8. A name too long for the row is cut off, so
        // the position is capped at the right edge of the text.
        const float x = juce::jmin(text.getX() + nameFont.getStringWidthFloat(entry.name) + 8.0f, text.getRight());
        g.setColour(colourOf(Role::amber));
        g.fillEllipse(juce::Rectangle<float>(6.0f, 6.0f).withCentre({ x, secondLineTop - 7.0f }));
    }

    g.setColour(colourOf(Role::textFaint));
    g.setFont(themeFont(11.0f));
    g.drawText(tr(entry.description), text.withTop(secondLineTop), juce::Justification::topLeft, true);
}

// Fills the cache on first use. PresetSidebar::refresh() empties it, so the returned reference
// must not be kept beyond the current paint.
const std::vector<float>& PresetSidebar::List::curveFor(int entryIndex)
{
    const auto id = library.getEntry(entryIndex).id;
    auto found = curveCache.find(id);
    if (found == curveCache.end())
    {
        const auto xml = library.getPresetXml(entryIndex, nullptr);
        // Whatever curve results is stored under the id, so the preset is not read again at each
        // repaint.
        found = curveCache.emplace(id, presetThumbnailCurve(xml.get())).first;
    }
    return found->second;
}

void PresetSidebar::List::paintCurveThumbnail(juce::Graphics& g, int entryIndex, juce::Rectangle<float> box, bool current)
{
    const auto& curve = curveFor(entryIndex);
    const auto entry = library.getEntry(entryIndex);

    g.setColour(byteAlpha(Role::black, 76));
    g.fillRoundedRectangle(box, 5.0f);
    g.setColour(byteAlpha(Role::white, 20));
    g.drawRoundedRectangle(box, 5.0f, 1.0f);

    const float centre = box.getCentreY();
    g.fillRect(juce::Rectangle<float>(box.getX() + 2.0f, centre - 0.5f, box.getWidth() - 4.0f, 1.0f));

    juce::Path path;
    for (int i = 0; i < (int) curve.size(); ++i)
    {
        // Dividing by one less than the number of points puts the first at the left inset and the
        // last at the right one: in a box 38 wide they span 34, from 2 to 36.
        const float x = box.getX() + 2.0f + (float) i * (box.getWidth() - 4.0f) / (float) (thumbnailPoints - 1);
        const float y = thumbnailY(curve[(size_t) i], box.getY(), box.getHeight());
        if (i == 0)
            path.startNewSubPath(x, y);
        else
            path.lineTo(x, y);
    }
    // User presets share one colour, whatever category they carry.
    const auto colour = theme::categoryColour(entry.isFactory ? entry.category : juce::String("User"));
    g.setColour(current ? colour : colour.withAlpha((juce::uint8) 204));
    g.strokePath(path, juce::PathStrokeType(1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace dorven
