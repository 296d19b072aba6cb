#pragma once

#include "editor/theme/UiTimer.h"
#include "engine/ResonanceDetector.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

class DorvenAudioProcessor;

namespace dorven
{
class BandActions;

// Listens to the equaliser's input for up to 8 s and turns the resonances found into narrow bell
// cuts in free slots, as one undo step. It has no view: the graph panel starts and finishes it and
// shows its status texts. It is the resonance tap's only reader. Message thread only.
class ResonanceTool : private theme::UiTimer
{
public:
    static constexpr double listenSeconds = 8.0;
    static constexpr double shortestSeconds = 2.0;
    static constexpr juce::uint32 silenceMs = 1500;

    ResonanceTool(DorvenAudioProcessor& processor, BandActions& bandActions);
    ~ResonanceTool() override;

    std::function<void(const juce::String&)> onStatus; // the status text to show
    std::function<void()> onStateChange;               // listening started or ended

    // Starts listening when idle, else finishes.
    void toggle();
    // Stops listening and adds the cuts; the number added.
    int finish();
    // Moves everything waiting in the resonance tap into the detector.
    void feed();
    // The progress step, every 100 ms while listening.
    void timerCallback() override;

    bool isListening() const { return listening; }
    // Seconds of audio the detector has taken since the start.
    double listenedSeconds() const;

    // The cuts for detected peaks, as they should sound: -min(0.7 x depth, 9) dB at the peak's
    // frequency and Q, each a "Bell" otherwise at the new-band defaults.
    static std::vector<BandSettings> cutsFor(const std::vector<ResonanceDetector::Peak>& peaks);
    // The detection request: 60 Hz to 12 kHz, 4.5 dB, up to maxPeaks, depth scale 0.7, at most 9 dB.
    static ResonanceDetector::Settings detectionSettings(int maxPeaks);

    // The millisecond clock the silence rule reads; tests replace it.
    std::function<juce::uint32()> clock = [] { return juce::Time::getMillisecondCounter(); };

private:
    void status(const juce::String& text) const;
    void progressStatus(double seconds) const;

    DorvenAudioProcessor& processor;
    BandActions& bandActions;
    ResonanceDetector detector;
    std::vector<float> scratch;
    bool listening = false;
    double lastLearnedSeconds = 0.0;
    juce::uint32 lastGrowthMs = 0;

    JUCE_DECLARE_NON_COPYABLE(ResonanceTool)
};
} // namespace dorven
