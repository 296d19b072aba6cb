#pragma once

#include "panels/PresetSidebar.h"

#include <map>
#include <set>
#include <vector>

namespace dorven
{
// The sidebar's scrolled preset list: sections by category (a "GENRES" label before the genre
// sections), filtered by tab and search, with curve thumbnails, names, descriptions and hearts.
// As high as its rows; the sidebar sets its width. Message thread only.
class PresetSidebar::List : public juce::Component, public juce::SettableTooltipClient
{
public:
    enum Kind
    {
        sectionRow = 0,
        presetRow = 1,
        messageRow = 2,
        groupRow = 3
    };

    struct Row
    {
        int kind = sectionRow;
        juce::String text;  // section key, message, or "GENRES"; empty for presets
        juce::String id;    // the preset of a preset row, by id: the list may be read again before
                            // the rows are rebuilt, and its indexes then name other presets
        int count = 0;      // presets a section holds under the filter and search
    };

    static constexpr int heartColumn = 40;  // the last px of a preset row toggle its favourite

    List(PresetLibrary& library, PresetActions& actions);
    ~List() override;

    int filter = 0;                       // 0 all, 1 favourites, 2 user presets
    juce::String query;                   // search text, trimmed, case kept
    std::set<juce::String> openSections;  // sections shown open in "All" without a search

    // Height in px of a row kind: section 36, preset 46, group label 30, message 70.
    static int rowHeight(int kind) noexcept;
    // The rows for a library, tab, search text and open sections.
    static std::vector<Row> buildRows(const PresetLibrary& library, int filter, const juce::String& query,
                                      const std::set<juce::String>& openSections);
    // Whether an entry passes the tab and every search term (lower-case terms).
    static bool matches(const PresetLibrary& library, const PresetEntry& entry, int filter,
                        const juce::StringArray& terms);
    // The section an entry is listed under in a tab.
    static juce::String sectionKey(const PresetEntry& entry, int filter);

    // Rebuilds the rows, sets the height (rows + 6 px) and repaints.
    void rebuild();
    // Opens the section of the entry with this id ("All" tab sections); nothing is rebuilt.
    void revealPreset(const juce::String& id);
    // Bounds of the first preset row of this id, or empty.
    juce::Rectangle<int> rowBoundsOf(const juce::String& id) const;
    // Index of the row at y, or -1 below the last row.
    int rowAt(int y) const;
    // Name, description, features and kind of an entry, one per line.
    juce::String tooltipFor(int entryIndex) const;
    // Forgets every thumbnail curve (the presets changed).
    void clearCurveCache() { curveCache.clear(); }
    size_t curveCacheSize() const { return curveCache.size(); }

    const std::vector<Row>& getRows() const { return rows; }
    int getHoverRow() const { return hoverRow; }

    void paint(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    void paintGroupLabel(juce::Graphics& g, const Row& row, int top);
    void paintMessage(juce::Graphics& g, const Row& row, int top);
    void paintSectionHeader(juce::Graphics& g, const Row& row, int top, bool hovered);
    void paintPresetRow(juce::Graphics& g, const Row& row, int top, bool hovered, const juce::String& currentId,
                        bool modified);
    void paintCurveThumbnail(juce::Graphics& g, int entryIndex, juce::Rectangle<float> box, bool current);
    const std::vector<float>& curveFor(int entryIndex);
    int rowTop(int rowIndex) const;

    PresetLibrary& library;
    PresetActions& actions;
    std::vector<Row> rows;
    int hoverRow = -1;
    std::map<juce::String, std::vector<float>> curveCache;  // by preset id, until the presets change

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(List)
};
} // namespace dorven
