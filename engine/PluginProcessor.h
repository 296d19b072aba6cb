#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/BandSettings.h"
#include "engine/EditWatch.h"
#include "engine/EqEngine.h"
#include "engine/GlobalSettings.h"
#include "engine/AudioTap.h"
#include "engine/InstanceRegistry.h"
#include "engine/LevelAccumulator.h"
#include "engine/LoudnessMeter.h"
#include "engine/ParameterChanges.h"
#include "engine/ParameterLayout.h"
#include "engine/UiProperties.h"
#include "standalone/FilePlayer.h"
#include "state/PresetLibrary.h"
#include "state/StateManager.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

// The equaliser's audio processor: one per instance.
class DorvenAudioProcessor : public juce::AudioProcessor,
                             public juce::AudioProcessorValueTreeState::Listener,
                             public juce::AsyncUpdater,
                             private juce::AudioProcessorParameter::Listener,
                             public dorven::InstanceSource
{
public:
    DorvenAudioProcessor();
    ~DorvenAudioProcessor() override;

    const juce::String getName() const override { return "DORVEN"; }
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypassParameter; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return "Default"; }
    void changeProgramName(int, const juce::String&) override {}

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    void updateTrackProperties(const TrackProperties& properties) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    // Latency listener: any thread; only triggers the asynchronous update.
    void parameterChanged(const juce::String& parameterID, float newValue) override;
    // Message thread: tells the host the latency when it changed, and the engine the mode asked for.
    void handleAsyncUpdate() override;

    // Reads the globals into the engine, and the bands when a parameter moved since they were last
    // taken. Audio thread (numSamples: the block's length), and prepareToPlay (0). While band values
    // are being written the bands are held as they were, up to maxEditHoldSeconds, so that an edit
    // reaches the engine whole.
    void updateEngineParameters(int numSamples = 0);
    static constexpr double maxEditHoldSeconds = 0.25;
    // Any thread: moves whenever a parameter value moves (see ParameterChanges).
    std::uint32_t parameterChangeCount() const noexcept { return parameterChanges.count(); }
    // Band i as its parameters hold it, through the cached parameter pointers (no look-up by id).
    // Any thread.
    dorven::BandSettings getBandSettings(int index) const;
    // The effective band i (gain scale, gain-Q, analog). Any thread.
    dorven::BandSettings getEffectiveBand(int index) const;
    // Writes the 24 effective bands into destination. Any thread.
    dorven::BandSettings* getBandSnapshot(dorven::BandSettings* destination) const override;
    // Latency in samples for the current mode, resolution and spectral bands. Any thread.
    int computeLatencySamples() const;
    // A used, dynamic, spectral band of a gain-type shape exists (enabled not looked at).
    bool anySpectralBandActive() const;
    // The 98 ids whose change can change the latency.
    static juce::StringArray structuralParameterIds();
    // Message thread: sets the level-match flag and stores it in the "UI" tree.
    void setLevelMatch(bool on);
    // Message thread: -24..24 dB into referenceGain as a linear factor (0 for NaN).
    void setReferenceGainDb(float dB);
    // Creates both stand-alone players when they do not exist yet.
    void createFilePlayers();
    double currentSampleRate() const override { return preparedSampleRate.load(std::memory_order_relaxed); }
    // The host's track name; registry timer (message thread) or any thread.
    juce::String getTrackName() const override;
    // The host's track colour, ARGB 0 for none; any thread.
    juce::Colour getTrackColour() const override;
    // The other-instances tap (instanceTap) for the registry; message thread.
    dorven::AudioTap& getAudioTap() override { return instanceTap; }
    // Tests only, while nothing processes: how often the blocks have read the band parameters.
    int bandReadsForTests() const { return bandReads; }

    juce::AudioProcessorValueTreeState apvts;

private:
    dorven::ParameterChanges parameterChanges { apvts };

public:
    dorven::EqEngine engine;
    dorven::LevelAccumulator inputLevels;   // before the equaliser; audio thread writes, meter timer takes
    dorven::LevelAccumulator outputLevels;  // what is heard; audio thread writes, meter timer takes
    dorven::LoudnessMeter loudnessMeter;    // loudness of what is heard; prepared in prepareToPlay
    dorven::AudioTap preTap;                // main input before the equaliser; read by the graph
    dorven::AudioTap postTap;               // what is heard; read by the graph
    dorven::AudioTap sidechainTap;          // sidechain; read by the graph
    dorven::AudioTap matchInputTap;         // main input; read by the EQ-match panel while it learns
    dorven::AudioTap matchSidechainTap;     // sidechain; read by the EQ-match panel while it learns
    dorven::AudioTap resonanceTap;          // main input; read by the resonance tool while it listens
    dorven::StateManager stateManager { apvts };   // undo, redo and A/B; message thread
    dorven::PresetLibrary presetLibrary { apvts }; // current preset and the preset list; message thread
    juce::ValueTree uiState { dorven::ui::treeType }; // keys and limits in engine/UiProperties.h
    std::unique_ptr<dorven::FilePlayer> filePlayer;
    std::unique_ptr<dorven::FilePlayer> referencePlayer;
    juce::AudioBuffer<float> referenceBuffer;
    std::atomic<bool> referenceListen { false };
    std::atomic<float> referenceGain { 1.0f };
    std::atomic<int> liveInput { 0 };
    std::atomic<bool> sidechainActive { false };
    std::atomic<bool> levelMatch { false };
    bool restoredOnce = false;
    // A stand-alone processor is starting up from its construction until the message loop has run
    // once: the wrapper restores its saved state within the call that constructs the processor,
    // while nothing the user asks for ("Load a saved state...") can arrive before. Message thread.
    bool isStartingUp() const { return *startingUp; }

    // Brings a stored "PARAMETERS" element to the current format (slope table, "analog"). Message thread.
    static void migrateParameterState(juce::XmlElement& parameters);

private:
    std::atomic<float>* rawInvert = nullptr;
    std::atomic<float>* rawGainScale = nullptr;
    std::atomic<float>* rawAnalog = nullptr;
    std::atomic<float>* rawGainQ = nullptr;
    std::atomic<float>* rawMode = nullptr;
    std::atomic<float>* rawLpres = nullptr;
    std::atomic<float>* rawCharacter = nullptr;
    int maxBlockSize = 512;
    std::array<dorven::BandParameters, dorven::numBands> bandParameters;
    // The raw values the engine's bands were last made from: every band's, then gain scale, gain-Q
    // and analog. Audio thread (and prepareToPlay).
    static constexpr int rawBandValueCount = dorven::numBands * dorven::numBandParameters + 3;
    std::array<float, rawBandValueCount> rawBandValues {};
    bool rawBandValuesValid = false;
    std::uint32_t rawBandValuesChanges = 0; // parameterChangeCount() when rawBandValues were taken
    int bandReads = 0;                      // times the bands were read; audio thread
    dorven::EditWatch editWatch;
    int heldEditSamples = 0; // audio thread: samples the bands have been held for an edit
    std::vector<juce::AudioProcessorParameter*> watchedParameters; // the band values' parameters
    // Parameter listener of the watched parameters: any thread.
    void parameterValueChanged(int, float) override { editWatch.noteChange(); }
    void parameterGestureChanged(int, bool starting) override
    {
        if (starting)
            editWatch.noteChange();
    }
    std::atomic<float>* rawBypass = nullptr;
    std::atomic<float>* rawInputGain = nullptr;
    std::atomic<float>* rawOutputGain = nullptr;
    std::atomic<float>* rawAutoGain = nullptr;
    juce::AudioProcessorParameter* bypassParameter = nullptr;
    std::atomic<double> preparedSampleRate { 48000.0 };
    // Shared with the message that ends the start-up, which may outlive the processor.
    std::shared_ptr<bool> startingUp = std::make_shared<bool>(false);

public:
    dorven::AudioTap instanceTap;  // equalised output for the other instances; the registry reads it
    std::shared_ptr<dorven::InstanceRegistry> registry { dorven::InstanceRegistry::getShared() }; // process-wide
    int instanceId = 0;            // this instance's registry id (1 or more once registered)

private:

    juce::SpinLock trackLock;
    juce::String trackName;
    juce::Colour trackColour { 0x00000000 };

    static float rawValue(const std::atomic<float>* raw, float fallback)
    {
        return raw != nullptr ? raw->load(std::memory_order_relaxed) : fallback;
    }
    static int rawChoice(const std::atomic<float>* raw, int fallback, int maxIndex)
    {
        return juce::jlimit(0, maxIndex, juce::roundToInt(rawValue(raw, (float) fallback)));
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DorvenAudioProcessor)
};
