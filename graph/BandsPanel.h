#pragma once

#include "editor/theme/PrimaryButton.h"
#include "editor/theme/UiTimer.h"
#include "engine/BandSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

class DorvenAudioProcessor;

namespace dorven
{
class BandActions;

// The "Bands" card: the used bands as chips sorted by frequency (number, shape, frequency), with
// "+ Add band" and "Clear bands". A click on a chip asks for that band, Ctrl- or Shift-click
// toggles it in the selection. Polls the band parameters every 200 ms. Message thread only.
class BandsPanel : public juce::Component, public juce::SettableTooltipClient, private theme::UiTimer
{
public:
    struct Row
    {
        int band = -1;
        juce::String text;
        juce::Rectangle<int> bounds; // panel coordinates
        bool enabled = true;
    };

    // The chips of the used bands flowing through rowArea, and how many found no room. Pure.
    struct RowLayout
    {
        std::vector<Row> rows;
        int hiddenCount = 0;
    };
    static RowLayout layoutRowsFor(const std::array<BandSettings, numBands>& bands, juce::Rectangle<int> rowArea);
    // The chip text: band number, shape and frequency, two spaces apart.
    static juce::String chipText(int band, const BandSettings& settings);

    // Where the two buttons, the title and the chips go in a panel of this size. Pure.
    struct Areas
    {
        juce::Rectangle<int> addButton, clearButton, header, rows;
    };
    static Areas areasFor(int width, int height);

    BandsPanel(DorvenAudioProcessor& processor, BandActions& actions);
    ~BandsPanel() override;

    // Called with a clicked chip's band, a band added by "+ Add band", or -1 after "Clear bands".
    std::function<void(int)> onBandClick;

    void timerCallback() override;
    void resized() override;
    void layoutRows();
    void paint(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    const std::vector<Row>& getRows() const { return rows; }
    int getHiddenCount() const { return hiddenCount; }
    int getHoveredRow() const { return hoveredRow; }
    juce::Rectangle<int> getHeaderArea() const { return headerArea; }
    juce::Rectangle<int> getRowArea() const { return rowArea; }

    theme::TextButton addButton { "+ Add band" };
    theme::TextButton clearButton { "Clear bands" };

private:
    DorvenAudioProcessor& processor;
    BandActions& actions;
    std::vector<Row> rows;
    std::array<BandSettings, numBands> bands {};
    juce::Rectangle<int> headerArea, rowArea;
    int hoveredRow = -1;
    int hiddenCount = 0;

    int rowAt(juce::Point<int> position) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BandsPanel)
};
} // namespace dorven
