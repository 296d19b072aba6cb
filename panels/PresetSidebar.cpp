/*
 * Lays out the browser column, wires its controls to the list and to PresetActions, and paints the
 * title, search icon and card. Search and tab changes write the list's query and filter and then
 * rebuild it, since the list does not watch these fields itself. A timer compares the library's
 * current id and modified state with the last ones seen, and so picks up changes made elsewhere.
 * Opening a section, rebuilding the rows and asking for a row's position have to happen in that
 * order.
 */
#include "panels/PresetSidebar.h"

#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Icons.h"
#include "editor/theme/Palette.h"
#include "editor/theme/SkinSwitch.h"
#include "engine/PluginProcessor.h"
#include "engine/UiProperties.h"
#include "panels/PresetActions.h"
#include "panels/PresetSidebarList.h"
#include "state/PresetLibrary.h"

namespace dorven
{
using i18n::tr;
using theme::Role;
using theme::colourOf;
using theme::themeFont;

// Cuts strips off the top and bottom in turn and gives the remainder to the list, so the order of
// the cuts sets the order on screen.
PresetSidebar::Layout PresetSidebar::layoutFor(int width, int height)
{
    Layout layout;
    juce::Rectangle<int> area(0, 0, width, height);
    area = area.withTrimmedLeft(14).withTrimmedRight(14).withTrimmedTop(12).withTrimmedBottom(12);

    auto header = area.removeFromTop(28);
    layout.close = header.removeFromRight(28).withSizeKeepingCentre(28, 26);
    layout.header = header;

    area.removeFromTop(8);
    layout.search = area.removeFromTop(36);
    area.removeFromTop(10);
    layout.tabs = area.removeFromTop(32);
    area.removeFromTop(8);

    auto bottom = area.removeFromBottom(38);
    layout.more = bottom.removeFromRight(44);
    bottom.removeFromRight(8);
    layout.saveAs = bottom;
    area.removeFromBottom(10);

    // At height 554 exactly 360 is left and no card appears. At 555 there is 361, so the card and
    // its gap take 104 and the list gets 257.
    if (area.getHeight() > minimumListHeightForCard)
    {
        layout.card = area.removeFromBottom(cardHeight);
        area.removeFromBottom(8);
    }
    layout.viewport = area;
    return layout;
}

PresetSidebar::PresetSidebar(DorvenAudioProcessor& p, PresetActions& a)
    : processor(p),
      library(p.presetLibrary),
      actions(a),
      closeButton(27, colourOf(Role::textDim)),
      list(std::make_unique<List>(p.presetLibrary, a)),
      moreButton(24, colourOf(Role::textDim))
{
    closeButton.setTooltip("Hide the preset browser");
    closeButton.onClick = [this] {
        if (onClose)
            onClose();
    };
    addAndMakeVisible(closeButton);

    theme::setPlaceholder(search, "Search presets...");
    // The left indent of 32 leaves room for the icon that paint() centres in a column of the same
    // width.
    search.setIndents(32, 0);
    search.setJustification(juce::Justification::centredLeft);
    search.setFont(themeFont(14.0f));
    // Escape still runs searchEscaped(), and then both keys travel on to the parent components.
    search.setEscapeAndReturnKeysConsumed(false);
    search.onTextChange = [this] { searchChanged(); };
    search.onEscapeKey = [this] { searchEscaped(); };
    search.setTooltip("Search by name, category, description or feature (e.g. \"vocal\", \"dynamic\", \"mid/side\")");
    addAndMakeVisible(search);

    tabs.setTooltip("All presets, your favorites, or your own user presets");
    // Restores the stored tab without a notification and before onChange is set, so tabChanged()
    // does not run; the list's filter is set further down.
    tabs.setSelectedIndex(ui::getInt(processor.uiState, ui::presetTab), juce::dontSendNotification);
    tabs.onChange = [this](int tab) { tabChanged(tab); };
    addAndMakeVisible(tabs);

    // Passing false leaves ownership with the list's unique_ptr; otherwise the viewport would
    // delete it as well.
    viewport.setViewedComponent(list.get(), false);
    viewport.setScrollBarsShown(true, false);
    viewport.setScrollBarThickness(scrollBarThickness);
    addAndMakeVisible(viewport);

    saveAsButton.setTooltip("Save the current settings as a new user preset");
    saveAsButton.onClick = [this] { actions.saveAs(); };
    addAndMakeVisible(saveAsButton);

    moreButton.setTooltip("More: load file, open folder, revert, copy/paste settings, default preset");
    moreButton.framed = true;
    moreButton.onClick = [this] { actions.showOptionsMenu(&moreButton); };
    addAndMakeVisible(moreButton);

    // The list is read before the current preset's section is opened, so a first open finds it.
    library.refresh();
    list->filter = tabs.getSelectedIndex();
    // Recorded here so that the first timer tick does not take the initial preset for a change and
    // scroll to it.
    followedId = library.currentId;
    list->revealPreset(followedId);
    refresh();
    startTimer(250);
}

PresetSidebar::~PresetSidebar()
{
    // The viewport lets go of the list before the list is destroyed.
    viewport.setViewedComponent(nullptr, false);
    list.reset();
    stopTimer();
}

void PresetSidebar::refresh()
{
    // The width is set before rebuild(), which keeps it and changes only the height. Keeping the
    // position preserves the scroll offset.
    list->setBounds(list->getX(), list->getY(), juce::jmax(0, viewport.getWidth() - scrollBarThickness),
                    list->getHeight());
    // Thumbnails are drawn again after any change of the presets, so a rewritten file shows its
    // new curve and the cache never holds more than the list.
    list->clearCurveCache();
    list->rebuild();
    repaint();
}

// Rebuilding is needed as well as repainting, because a message row stores text that was
// translated when the row was built.
void PresetSidebar::languageChanged()
{
    library.refresh();
    refresh();
}

juce::String PresetSidebar::featureText(const PresetEntry& entry)
{
    juce::StringArray parts;
    for (const auto& tag : entry.features)
    {
        // Only the number is kept from such a tag: "4 bands" gives n = 4 for the translated
        // pattern.
        if (tag.endsWith(" band") || tag.endsWith(" bands"))
            parts.add(i18n::trFormat("{n} bands", { { "n", tag.upToFirstOccurrenceOf(" ", false, false) } }));
        else
            parts.add(tr(tag));
    }
    return parts.joinIntoString("  |  ");
}

void PresetSidebar::searchChanged()
{
    // Trimming makes a query of spaces count as no search, so sections can still be collapsed.
    list->query = search.getText().trim();
    list->rebuild();
}

// Updates the list directly instead of relying on clear() to report a text change.
void PresetSidebar::searchEscaped()
{
    search.clear();
    list->query.clear();
    list->rebuild();
}

// Stores the tab for the next time the sidebar is built. The scroll position is reset after the
// rebuild, as the old offset belonged to other rows.
void PresetSidebar::tabChanged(int tab)
{
    ui::setInt(processor.uiState, ui::presetTab, tab);
    list->filter = tab;
    list->rebuild();
    viewport.setViewPosition(0, 0);
}

void PresetSidebar::timerCallback()
{
    const auto id = library.currentId;
    const bool modified = library.isModified();

    if (id != followedId)
    {
        followedId = id;
        list->revealPreset(id);
        list->rebuild();
        // Empty when the tab or the search hides the preset; the list then stays where it is.
        const auto row = list->rowBoundsOf(id);
        // Puts the row about a third of the way down: a row at 900 in a viewport 402 high scrolls
        // to 900 - 134 = 766.
        if (! row.isEmpty() && ! viewport.getViewArea().contains(row))
            viewport.setViewPosition(0, juce::jmax(0, row.getY() - viewport.getHeight() / 3));
        repaint();
    }
    else if (modified != seenModified)
    {
        // A change of the modified state shows only in the row's dot and on the card, so the rows
        // are not rebuilt.
        list->repaint();
        repaint(cardArea);
    }
    // Updated after both branches, so a preset change does not cause a second repaint on the next
    // tick.
    seenModified = modified;
}

void PresetSidebar::resized()
{
    const auto layout = layoutFor(getWidth(), getHeight());
    headerArea = layout.header;
    cardArea = layout.card;
    closeButton.setBounds(layout.close);
    search.setBounds(layout.search);
    tabs.setBounds(layout.tabs);
    viewport.setBounds(layout.viewport);
    saveAsButton.setBounds(layout.saveAs);
    moreButton.setBounds(layout.more);
    // The list takes its width from the viewport, so this must follow the new bounds.
    refresh();
}

void PresetSidebar::paint(juce::Graphics& g)
{
    theme::drawSectionTitle(g, "Presets", headerArea.toFloat(), colourOf(Role::text).withAlpha((juce::uint8) 230));

    const auto field = search.getBounds().toFloat();
    const auto iconColumn = field.withWidth(juce::jmin(32.0f, field.getWidth()));
    theme::drawIcon(g, 21, juce::Rectangle<float>(16.0f, 16.0f).withCentre(iconColumn.getCentre()),
                    colourOf(Role::textDim));

    // The divider lies in the gap of 8 above the viewport, so scrolled rows do not cover it.
    const auto view = viewport.getBounds();
    g.setColour(colourOf(Role::white).withAlpha((juce::uint8) 15));
    g.fillRect(view.getX(), view.getY() - 4, view.getWidth(), 1);

    if (! cardArea.isEmpty())
        paintCard(g);
}

// A changed factory preset gives, for example, "Modified  |  Factory  |  4 bands".
juce::String PresetSidebar::cardSourceLine() const
{
    const int index = library.indexOfId(library.currentId);
    juce::String line;
    if (index >= 0)
    {
        const auto entry = library.getEntry(index);
        line = tr(entry.isFactory ? "Factory" : "User") + "  |  " + featureText(entry);
    }
    else
    {
        line = tr("Not from the library");
    }
    if (library.isModified())
        line = tr("Modified") + "  |  " + line;
    return line;
}

void PresetSidebar::paintCard(juce::Graphics& g)
{
    const auto card = cardArea.toFloat();
    g.setColour(colourOf(Role::black).withAlpha((juce::uint8) 56));
    g.fillRoundedRectangle(card, 10.0f);
    g.setColour(colourOf(Role::white).withAlpha((juce::uint8) 20));
    g.drawRoundedRectangle(card.reduced(0.5f), 10.0f, 1.0f);

    auto inner = cardArea.reduced(12, 9);
    g.setColour(colourOf(Role::text));
    g.setFont(themeFont(13.5f, juce::Font::bold));
    g.drawText(library.currentName, inner.removeFromTop(18), juce::Justification::centredLeft, true);

    const bool modified = library.isModified();
    g.setColour(colourOf(modified ? Role::amber : Role::textDim));
    g.setFont(themeFont(11.0f, juce::Font::bold));
    g.drawText(cardSourceLine(), inner.removeFromTop(16), juce::Justification::centredLeft, true);

    const int index = library.indexOfId(library.currentId);
    const auto description = index >= 0 ? tr(library.getEntry(index).description)
                                        : tr("Loaded from a file or pasted settings.");
    g.setColour(colourOf(Role::textDim));
    g.setFont(themeFont(11.5f));
    g.drawFittedText(description, inner, juce::Justification::topLeft, 3, 1.0f);
}
} // namespace dorven
