#pragma once

#include "editor/theme/UiTimer.h"
#include "editor/theme/IconButton.h"
#include "editor/theme/PrimaryButton.h"
#include "editor/theme/SegmentedControl.h"
#include "graph/FrequencyGraph.h"
#include "graph/GraphPanelLayout.h"
#include "panels/LevelMeter.h"
#include "panels/LoudnessView.h"
#include "panels/ResonanceTool.h"
#include "state/Translations.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

class DorvenAudioProcessor;

namespace dorven
{
class BandActions;

// The graph module: the frequency graph, the IN and OUT meters with the loudness view beside it,
// and a toolbar with the display range, the analyser mode and freeze, the piano strip, the zoom
// reset, EQ Match, EQ Sketch, the resonance finder, the other-instances menu and full screen, plus
// a status line with the processing mode and the latency. One timer drives the graph and the
// meters every frame and, every third frame (about 100 ms), brings the toolbar in line with the
// "UI" tree, the graph and the editor. Message thread only.
class GraphPanel : public juce::Component, public i18n::Translatable
{
public:
    GraphPanel(DorvenAudioProcessor& processor, BandActions& bandActions);
    ~GraphPanel() override;

    std::function<void(juce::Component*)> onFullScreen; // with the full-screen button
    std::function<void()> onMatch;                      // the Match button was clicked
    std::function<bool()> isMatchOpen;                  // whether the EQ Match panel is open

    // Toolbar and status synchronisation.
    void timerCallback();
    // Repaints the status line and the analyser label in the new language.
    void languageChanged() override;

    // "Linear Phase + spectral  |  93 ms": mode, spectral state and latency, translated.
    juce::String statusText() const;
    const GraphPanelLayout& getLayout() const { return layout; }

    void paint(juce::Graphics& g) override;
    void resized() override;

    FrequencyGraph graph;
    LevelMeter inMeter, outMeter;
    LoudnessView loudnessView;
    ResonanceTool resonanceTool;
    theme::SegmentedControl rangeControl { { "3 dB", "6 dB", "12 dB", "30 dB" } };
    juce::ComboBox analyzerBox;
    theme::TextButton freezeButton { "Freeze" }, pianoButton { "Piano" }, fullRangeButton { "Full range" },
        matchButton { "Match" }, sketchButton { "Sketch" }, tracksButton { "Tracks" }, resonancesButton { "Resonances" };
    theme::IconButton fullScreenButton;

private:
    DorvenAudioProcessor& processor;
    const std::atomic<float>* modeValue; // read every tick
    GraphPanelLayout layout;
    juce::String shownStatus; // the status line last painted: repaint only when it changes
    // The parameter change count and sample rate the status line was last made for.
    std::optional<std::pair<std::uint32_t, double>> statusMadeFor;

    // One frame: the graph, both meters, the loudness view every second frame and the toolbar
    // every third. A timer of each would wake the message thread on its own.
    void frame();
    struct FrameTimer : theme::UiTimer
    {
        std::function<void()> onFrame;
        void timerCallback() override { onFrame(); }
    };
    FrameTimer frames;
    int frameCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GraphPanel)
};
} // namespace dorven
