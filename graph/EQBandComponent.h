#pragma once

#include "editor/theme/UiTimer.h"
#include "editor/theme/IconButton.h"
#include "editor/theme/PrimaryButton.h"
#include "editor/theme/ToggleSwitch.h"
#include "graph/BandCurveView.h"
#include "graph/BandEditorLayout.h"
#include "graph/editing/BandActions.h"
#include "graph/editing/LinkedEdit.h"
#include "graph/editing/ParameterKnob.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class DorvenAudioProcessor;

namespace dorven
{
// The band editor: shows and edits the primary band of the selection. A header with the band's
// badge, shape, placement and slope boxes, solo, power, previous, next and delete; the FREQ, GAIN
// and Q knobs with a small response view; a hint strip. Its dynamic section (the Dynamic switch,
// EXT SC, THRESH, RANGE, ATTACK, RELEASE, LOW, HIGH, LEARN, AUTO, FREE, SPECTRAL, trigger listening,
// gain meter and status) is a separate component the editor shows in its own card. Edits reach
// every edit target of the shown band; knob drags carry over to the other selected bands.
// Every state shown comes from the parameters at refresh (66 ms). Message thread only.
class EQBandComponent : public juce::Component, private theme::UiTimer
{
public:
    using CurveView = BandCurveView;

    // The dynamic section: paints and lays out through its owner, which keeps its controls.
    class DynamicPanel : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        explicit DynamicPanel(EQBandComponent& o) : owner(o) {}
        void paint(juce::Graphics& g) override { owner.paintDynamicPanel(g); }
        void resized() override { owner.layoutDynamicPanel(); }
        // The status line may be cut short: hovering it shows it whole as the tooltip.
        void mouseMove(const juce::MouseEvent& e) override { owner.dynamicPanelHovered(e.getPosition()); }
        void mouseExit(const juce::MouseEvent&) override { setTooltip({}); }

    private:
        EQBandComponent& owner;
    };

    EQBandComponent(DorvenAudioProcessor& processor, BandActions& actions);
    ~EQBandComponent() override;

    // Asks the owner to show this band (-1 after a delete).
    std::function<void(int)> onBandChange;

    // Shows another band (0..23) or none (-1).
    void setBand(int band);
    // Brings every control, enable state, tooltip and text in step with the band's parameters.
    void refresh();
    // Asks for the next used band in a direction (-1 previous, +1 next), wrapping around.
    void stepBand(int direction);
    DynamicPanel* getDynamicPanel() { return dynamicPanel.get(); }

    // The LEARN click: starts a threshold learn of the shown band, or finishes a running one.
    void toggleLearn();
    // Ends a running learn, applying its threshold or not.
    void finishLearn(bool apply);
    void layoutDynamicPanel();
    void paintDynamicPanel(juce::Graphics& g);
    void dynamicPanelHovered(juce::Point<int> position);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    int getBand() const { return band; }
    int getEditCount() const { return editCount; }
    const juce::String& getHint() const { return hint; }
    const juce::String& getDynamicStatus() const { return dynamicStatus; }
    int getLearningBand() const { return learningBand; }
    float getMeterGain() const { return meterGain; }
    float getMeterRange() const { return meterRange; }
    bool isMeterActive() const { return meterActive; }
    bool isLayoutFreeTrigger() const { return layoutFreeTrigger; }
    CurveView& getCurveView() { return *curveView; }
    // The FREQ knob, whose value box the editor opens for typing after a double-click in the graph.
    ParameterKnob& getFrequencyKnob() { return freqKnob; }

    // How long a learn listens (s), and how long its result stays in the status line (ms).
    static constexpr double learnSeconds = 6.0;
    static constexpr juce::uint32 learnMessageMs = 8000;

    juce::ComboBox shapeBox, slopeBox, placementBox;
    theme::IconButton powerButton, soloButton, previousButton, nextButton, deleteButton;
    ParameterKnob freqKnob { "FREQ", false, 17.0f };
    ParameterKnob gainKnob { "GAIN", true, 17.0f };
    ParameterKnob qKnob { "Q", false, 17.0f };

    theme::ToggleSwitch dynamicSwitch;
    theme::TextButton sidechainButton { "EXT SC" };
    ParameterKnob thresholdKnob { "THRESH", false, 14.0f };
    ParameterKnob rangeKnob { "RANGE", true, 14.0f };
    ParameterKnob attackKnob { "ATTACK", false, 14.0f };
    ParameterKnob releaseKnob { "RELEASE", false, 14.0f };
    ParameterKnob triggerLowKnob { "LOW", false, 14.0f };
    ParameterKnob triggerHighKnob { "HIGH", false, 14.0f };
    theme::TextButton learnButton { "LEARN" };
    theme::TextButton autoButton { "AUTO" };
    theme::TextButton freeButton { "FREE" };
    theme::TextButton spectralButton { "SPECTRAL" };
    theme::IconButton listenButton;

private:
    struct LinkedKnob
    {
        ParameterKnob* knob;
        const char* suffix;
    };

    DorvenAudioProcessor& processor;
    BandActions& actions;
    LinkedEdit linkedEdit;
    int band = -1;
    int editCount = 1;
    std::unique_ptr<CurveView> curveView;
    std::unique_ptr<DynamicPanel> dynamicPanel;
    int learningBand = -1;
    juce::String learnMessage;
    juce::uint32 learnMessageTime = 0;
    bool layoutFreeTrigger = false;
    juce::Rectangle<int> localArea, dynamicArea, badgeArea, hintArea, dynamicTitleArea;
    DynamicPanelLayout dynamicLayout;
    juce::String hint;
    juce::String dynamicStatus;
    float meterGain = 0.0f;
    float meterRange = 0.0f;
    bool meterActive = false;

    std::array<LinkedKnob, 9> linkedKnobs();
    void buildMainControls();
    void buildDynamicControls();
    void linkKnobs();
    // Every edit target's switch set to the opposite of the shown band's flag, one undo step.
    void toggleOnTargets(const char* suffix, bool shownFlag);
    // The dynamic section's part of refresh; returns the new status line.
    juce::String refreshDynamic(const BandSettings& b);
    // LEARN's progress; may finish the learn.
    void refreshLearn();
    juce::String statusLine(const BandSettings& b) const;
    void updateCurveView();
    void repaintChangedAreas();
    // The processor's solo or listen band: the shown band, or none when it is the shown band already.
    void toggleShownBandIn(std::atomic<int>& index);
    static void setTooltipIfChanged(juce::SettableTooltipClient& client, const juce::String& tip);
    double learnedSeconds() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EQBandComponent)
};
} // namespace dorven
