#pragma once

#include "engine/BandSettings.h"
#include "engine/InstanceSource.h"
#include "engine/InstanceSpectrum.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <memory>
#include <vector>

namespace dorven
{
// The process-wide meeting point of the instances: ids, per-instance output spectra and band curves
// on the analysis grid, refreshed by a 66 ms message-thread timer while a reader listens.
class InstanceRegistry : public juce::Timer
{
public:
    static constexpr int tickIntervalMs = 66;

    struct Entry
    {
        int id = 0;
        InstanceSource* source = nullptr;
        InstanceSpectrum spectrum;
        std::vector<float> eqCurve;             // dB on the grid; empty until first computed
        std::array<BandSettings, numBands> bands {};  // the snapshot eqCurve was computed from
        double eqCurveSampleRate = 0.0;         // Hz
        juce::uint32 lastAudioMs = 0;           // millisecond counter of the last tick with audio
    };

    // One row for a reader.
    struct InstanceInfo
    {
        int id = 0;
        juce::String name;          // trimmed track name, or "DORVEN <id>"
        juce::Colour colour;        // track colour, or defaultColour(id) when it has no alpha
        std::vector<float> spectrum; // 240 dB values, floor -120
        std::vector<float> eqCurve;  // 240 dB values, zeros while unknown
    };

    InstanceRegistry();
    ~InstanceRegistry() override;

    // The registry of this process, created when none lives. Any thread.
    static std::shared_ptr<InstanceRegistry> getShared();

    // Registers a source under the lowest free id (1 upwards) and switches its tap on exactly when
    // someone listens. Returns the id.
    int registerSource(InstanceSource& source);
    // Removes the entry of that id; the source's tap is not touched.
    void unregisterSource(int id);
    // Message thread: one more reader; the first clears every spectrum, switches every tap on and
    // starts the timer.
    void addListener();
    // Message thread: one reader less; the last stops the timer and switches every tap off.
    void removeListener();
    // Copies of all rows in id order.
    std::vector<InstanceInfo> snapshot() const;
    // Readers currently listening.
    int getListenerCount() const;

    // Message thread: one tick at the current millisecond counter.
    void timerCallback() override;
    // Message thread: the tick's work at a given millisecond counter (drain, decay, curves).
    void tick(juce::uint32 nowMs);

    // Power sum of dB curves on 240 points, floor -120. Any thread.
    static std::vector<float> mergeSpectra(const std::vector<std::vector<float>>& spectra);
    // Collision weight 0..1 per point between an instance's spectrum and the others' merged one.
    static std::vector<float> findCollisions(const std::vector<float>& own, const std::vector<float>& others);
    // The default colour of an id: eight colours, repeating.
    static juce::Colour defaultColour(int id);

private:
    juce::CriticalSection lock;
    std::vector<std::unique_ptr<Entry>> entries;
    int listenerCount = 0;
    std::vector<float> scratch;

    JUCE_DECLARE_NON_COPYABLE(InstanceRegistry)
};
} // namespace dorven
