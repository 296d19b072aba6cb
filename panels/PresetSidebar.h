#pragma once

#include "editor/theme/UiTimer.h"
#include "editor/theme/IconButton.h"
#include "editor/theme/PrimaryButton.h"
#include "editor/theme/SegmentedControl.h"
#include "editor/theme/TextField.h"
#include "state/Translations.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class DorvenAudioProcessor;

namespace dorven
{
class PresetActions;
class PresetLibrary;
struct PresetEntry;

// The preset browser column: title and close button, search field, "All" / "Favorites" / "User"
// tabs, the scrolled list, a card describing the current preset, and "Save as..." with a button
// for more commands. Follows the current preset every 250 ms (its section opens and its row is
// scrolled into view). Changes no parameter itself: commands go through PresetActions.
// Message thread only.
class PresetSidebar : public juce::Component, public i18n::Translatable, public theme::UiTimer
{
public:
    class List;

    // The rectangles of the sidebar's parts for a size; the card is empty without room for it.
    struct Layout
    {
        juce::Rectangle<int> header, close, search, tabs, viewport, card, saveAs, more;
    };
    static Layout layoutFor(int width, int height);

    static constexpr int scrollBarThickness = 8;
    static constexpr int cardHeight = 96;
    static constexpr int minimumListHeightForCard = 360;  // the card shows when more is left

    PresetSidebar(DorvenAudioProcessor& processor, PresetActions& actions);
    ~PresetSidebar() override;

    // Called by the close button; the editor hides the sidebar.
    std::function<void()> onClose;

    // Sizes the list to the viewport, forgets its thumbnails, rebuilds it and repaints. The
    // editor calls it after the preset list changed.
    void refresh();
    void languageChanged() override;
    // An entry's feature tags for display: "{n} bands" and the translated tags, joined by "  |  ".
    static juce::String featureText(const PresetEntry& entry);
    // The card's source line: "Factory" / "User" and the features, "Modified" in front while changed.
    juce::String cardSourceLine() const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    List& getList() { return *list; }
    juce::TextEditor& getSearchField() { return search; }
    theme::SegmentedControl& getTabs() { return tabs; }
    juce::Viewport& getViewport() { return viewport; }
    juce::Button& getCloseButton() { return closeButton; }
    juce::Button& getSaveAsButton() { return saveAsButton; }
    juce::Button& getMoreButton() { return moreButton; }
    juce::Rectangle<int> getCardBounds() const { return cardArea; }

private:
    void searchChanged();
    void searchEscaped();
    void tabChanged(int tab);
    void paintCard(juce::Graphics& g);

    DorvenAudioProcessor& processor;
    PresetLibrary& library;
    PresetActions& actions;
    theme::IconButton closeButton;
    theme::TextField search; // its caret only while it has the focus
    theme::SegmentedControl tabs { { "All", "Favorites", "User" } };
    juce::Viewport viewport;
    std::unique_ptr<List> list;
    theme::TextButton saveAsButton { "+   Save as..." };
    theme::IconButton moreButton;
    juce::Rectangle<int> headerArea, cardArea;
    juce::String followedId;
    bool seenModified = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetSidebar)
};
} // namespace dorven
