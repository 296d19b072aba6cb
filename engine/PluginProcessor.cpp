/*
 * Turns the plugin's parameters into what the engine runs on, and keeps host latency, track
 * details and file players in step. The constructor looks parameters up by id and keeps pointers
 * to them. prepareToPlay and updateEngineParameters then read those, build effective band records
 * and global settings, and hand both to the engine. Changes that can alter latency take a second
 * path: a listener callback posts an async update, which recomputes the latency and tells the
 * engine which mode to expect. Values shared between threads are atomics, except the track name
 * and colour, which sit behind a spin lock.
 */
#include "engine/PluginProcessor.h"

#include "engine/FftPlans.h"
#include "engine/SignalGuards.h"
#include "engine/UiProperties.h"
#include "state/SettingsFile.h"

#include <cmath>
#include <cstring>

DorvenAudioProcessor::DorvenAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)
                               .withInput("Sidechain", juce::AudioChannelSet::stereo(), false)),
      apvts(*this, nullptr, "PARAMETERS", dorven::createParameterLayout())
{
    for (int band = 0; band < dorven::numBands; ++band)
        bandParameters[(size_t) band] = dorven::BandParameters(apvts, band);

    rawBypass = apvts.getRawParameterValue("bypass");
    rawInputGain = apvts.getRawParameterValue("inputGain");
    rawOutputGain = apvts.getRawParameterValue("outputGain");
    rawAutoGain = apvts.getRawParameterValue("autoGain");
    rawInvert = apvts.getRawParameterValue("invert");
    rawGainScale = apvts.getRawParameterValue("gainScale");
    rawAnalog = apvts.getRawParameterValue("analog");
    rawGainQ = apvts.getRawParameterValue("gainQ");
    rawMode = apvts.getRawParameterValue("mode");
    rawLpres = apvts.getRawParameterValue("lpres");
    rawCharacter = apvts.getRawParameterValue("character");

    for (const auto& id : structuralParameterIds())
        if (apvts.getParameter(id) != nullptr)
            apvts.addParameterListener(id, this);

    // Every parameter the engine's bands are made from: a write of them is an edit (editWatch).
    for (int band = 0; band < dorven::numBands; ++band)
        for (const char* suffix : dorven::bandParameterSuffixes)
            watchedParameters.push_back(apvts.getParameter(dorven::bandParameterId(band, suffix)));
    for (const char* id : { "gainScale", "gainQ", "analog" })
        watchedParameters.push_back(apvts.getParameter(id));
    // An id the layout does not know leaves a null entry in the vector, so both this loop and the
    // destructor's test before use.
    for (auto* parameter : watchedParameters)
        if (parameter != nullptr)
            parameter->addListener(this);

    bypassParameter = apvts.getParameter("bypass");

    // The EQ-match and resonance taps stay off until their readers listen.
    matchInputTap.enabled.store(false);
    matchSidechainTap.enabled.store(false);
    resonanceTap.enabled.store(false);

    // Undo snapshots carry the current preset's id, name and clean snapshot.
    stateManager.getExtraState = [this] {
        juce::ValueTree extra("Preset");
        extra.setProperty("id", presetLibrary.currentId, nullptr);
        extra.setProperty("name", presetLibrary.currentName, nullptr);
        extra.setProperty("clean", presetLibrary.getCleanValuesBase64(), nullptr);
        return extra;
    };
    stateManager.setExtraState = [this](const juce::ValueTree& extra) {
        // Property names must match those written by getExtraState. One that is absent from the
        // tree reads as void and arrives here as an empty string.
        presetLibrary.setCurrent(extra.getProperty("id").toString(), extra.getProperty("name").toString());
        presetLibrary.restoreCleanValues(extra.getProperty("clean").toString());
    };

    if (wrapperType == juce::AudioProcessor::wrapperType_Standalone)
    {
        if (filePlayer == nullptr)
            createFilePlayers();
        *startingUp = true;
        // The flag stays true until the message loop first runs. The lambda holds its own copy of
        // startingUp instead of this, so it reaches no member of the processor.
        juce::MessageManager::callAsync([flag = startingUp] { *flag = false; });
    }

    dorven::ui::writeConstructionDefaults(uiState);

    // A new instance starts from the user's "Default" preset, else from "Init" at the layout defaults.
    presetLibrary.refresh();
    if (dorven::hasDefaultPreset())
        presetLibrary.loadFromFile(dorven::getDefaultPresetFile(), nullptr);
    else
        presetLibrary.setCurrent("factory:init.flat", "Init");
    presetLibrary.markClean();

    // Last: from here on the registry's timer may call this instance.
    instanceId = registry->registerSource(*this);
}

DorvenAudioProcessor::~DorvenAudioProcessor()
{
    // First: no registry tick may reach a half-destroyed instance.
    registry->unregisterSource(instanceId);

    for (const auto& id : structuralParameterIds())
        if (apvts.getParameter(id) != nullptr)
            apvts.removeParameterListener(id, this);
    for (auto* parameter : watchedParameters)
        if (parameter != nullptr)
            parameter->removeListener(this);
    // Comes after the listeners are gone: in the other order a parameter write in between could
    // queue a new update.
    cancelPendingUpdate();

    referencePlayer.reset();
    filePlayer.reset();
}

// Makes both players as a pair, so testing filePlayer alone is enough and repeated calls do
// nothing. The players are not prepared here; prepareToPlay does that for players that exist when
// it runs.
void DorvenAudioProcessor::createFilePlayers()
{
    if (filePlayer != nullptr)
        return;
    filePlayer = std::make_unique<dorven::FilePlayer>();
    referencePlayer = std::make_unique<dorven::FilePlayer>();
    if (referenceBuffer.getNumChannels() != 2 || referenceBuffer.getNumSamples() != 4096)
        referenceBuffer.setSize(2, 4096);
}

// The parameters computeLatencySamples depends on: the mode, the resolution and what decides
// whether a band counts as spectral. With 24 bands that makes 2 + 24 x 4 = 98 ids. The constructor
// and destructor both walk this list, so it must give the same ids each time.
juce::StringArray DorvenAudioProcessor::structuralParameterIds()
{
    juce::StringArray ids { "mode", "lpres" };
    for (int band = 0; band < dorven::numBands; ++band)
        for (const char* suffix : { "used", "type", "dyn", "spec" })
            ids.add(dorven::bandParameterId(band, suffix));
    return ids;
}

void DorvenAudioProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // The one place where the device's rate is checked: no stage ever sees a rate that is not
    // finite, not above 0, or outside the range its designs and tables are made for.
    const double usableRate = dorven::usableSampleRate(sampleRate);
    // Stored before anything else because updateEngineParameters and computeLatencySamples below
    // read the rate from here.
    preparedSampleRate.store(usableRate, std::memory_order_relaxed);
    maxBlockSize = juce::jmax(1, maximumExpectedSamplesPerBlock);
    // Forces a fresh read and a full send of the bands. It also rules out holding them back for an
    // edit, since a hold needs valid earlier values.
    rawBandValuesValid = false;
    updateEngineParameters();

    // Stays 1 when there is no output bus; otherwise the bus width is limited to 1..2, the range
    // the engine's phase stage accepts.
    int channels = 1;
    if (auto* output = getBus(false, 0))
        channels = juce::jlimit(1, 2, output->getNumberOfChannels());

    engine.prepare(usableRate, channels);
    loudnessMeter.prepare(usableRate);

    setLatencySamples(computeLatencySamples());

    if (filePlayer != nullptr)
        filePlayer->prepareToPlay(usableRate, maxBlockSize);
    // The reference player is limited to the 4096 samples of referenceBuffer: a host block of 8192
    // prepares it for 4096.
    if (referencePlayer != nullptr)
        referencePlayer->prepareToPlay(usableRate, juce::jmin(maxBlockSize, referenceBuffer.getNumSamples()));
}

void DorvenAudioProcessor::releaseResources()
{
    engine.reset();
    if (filePlayer != nullptr)
        filePlayer->releaseResources();
    if (referencePlayer != nullptr)
        referencePlayer->releaseResources();
}

dorven::BandSettings DorvenAudioProcessor::getBandSettings(int index) const
{
    if (index < 0 || index >= dorven::numBands)
        return {};
    return bandParameters[(size_t) index].read();
}

dorven::BandSettings DorvenAudioProcessor::getEffectiveBand(int index) const
{
    if (index < 0 || index >= dorven::numBands)
        return {};
    return dorven::makeEffectiveBand(bandParameters[(size_t) index].read(), rawValue(rawGainScale, 100.0f),
                                     rawValue(rawGainQ, 0.0f) >= 0.5f, rawValue(rawAnalog, 1.0f) >= 0.5f);
}

// The destination needs room for numBands records. Bands are read one after another, so a
// parameter that moves meanwhile can show in later records and not in earlier ones.
dorven::BandSettings* DorvenAudioProcessor::getBandSnapshot(dorven::BandSettings* destination) const
{
    for (int band = 0; band < dorven::numBands; ++band)
        destination[band] = getEffectiveBand(band);
    return destination;
}

void DorvenAudioProcessor::updateEngineParameters(int numSamples)
{
    // The bands are read only when a parameter moved since they were last taken (the count is read
    // before the values). They go to the engine only when a raw value they are made from moved (the
    // engine would find every record equal otherwise), and only whole edits: while one is under
    // way, or when one started while the values were read, the bands stay as they were.
    const auto changes = parameterChanges.count();
    // When true, the array below stays uninitialised; the code that uses it runs only when this is
    // false.
    const bool taken = rawBandValuesValid && changes == rawBandValuesChanges;
    const auto changesBefore = editWatch.changesNoted();
    const bool editing = editWatch.isEditing();
    std::array<float, rawBandValueCount> now;
    // Index of the first value after the per-band ones. The gain scale, gain-Q switch and analog
    // switch follow at shared, shared + 1 and shared + 2.
    const int shared = dorven::numBands * dorven::numBandParameters;
    if (! taken)
    {
        ++bandReads;
        for (int band = 0; band < dorven::numBands; ++band)
            bandParameters[(size_t) band].loadRaw(now.data() + band * dorven::numBandParameters);
        now[(size_t) shared] = rawValue(rawGainScale, 100.0f);
        now[(size_t) shared + 1] = rawValue(rawGainQ, 0.0f);
        now[(size_t) shared + 2] = rawValue(rawAnalog, 1.0f);
    }
    // Three tests cover the whole read: an edit open before it, one noted during it (even if
    // already finished), and one open after it.
    const bool partOfAnEdit = editing || editWatch.changesNoted() != changesBefore || editWatch.isEditing();
    const int holdLimit = (int) (maxEditHoldSeconds * preparedSampleRate.load(std::memory_order_relaxed));
    // On the message thread itself (an offline render, a test) no edit can be under way.
    const bool hold = numSamples > 0 && rawBandValuesValid && partOfAnEdit && heldEditSamples < holdLimit
                      && ! juce::MessageManager::existsAndIsCurrentThread();
    // Limits how long a long drag can hold the bands back. With a limit of 1000 and blocks of 512,
    // the count goes 512, 1024, and the third call takes the values even mid-edit and restarts at
    // 0.
    heldEditSamples = hold ? heldEditSamples + numSamples : 0;
    if (! taken && ! hold)
    {
        // Stores the count read before the values, so a write that landed during the read leaves
        // the two unequal and the next call reads again. A held call skips this and therefore also
        // retries.
        rawBandValuesChanges = changes;
        if (! rawBandValuesValid || std::memcmp(now.data(), rawBandValues.data(), sizeof(now)) != 0)
        {
            for (int band = 0; band < dorven::numBands; ++band)
            {
                // Built from the captured array, not from a second parameter read, so the values
                // compared are exactly the values sent.
                const auto record = dorven::BandParameters::fromRaw(now.data() + band * dorven::numBandParameters);
                engine.setBand(band,
                               dorven::makeEffectiveBand(record, now[(size_t) shared], now[(size_t) shared + 1] >= 0.5f,
                                                         now[(size_t) shared + 2] >= 0.5f));
            }
            rawBandValues = now;
            rawBandValuesValid = true;
        }
    }

    // Globals are sent on every call and are not subject to the edit hold above.
    dorven::GlobalSettings g;
    g.inputGainDb = rawValue(rawInputGain, 0.0f);
    g.outputGainDb = rawValue(rawOutputGain, 0.0f);
    g.bypass = rawValue(rawBypass, 0.0f) >= 0.5f;
    g.autoGain = rawValue(rawAutoGain, 0.0f) >= 0.5f;
    g.invert = rawValue(rawInvert, 0.0f) >= 0.5f;
    g.levelMatch = levelMatch.load(std::memory_order_relaxed);
    g.mode = rawChoice(rawMode, 0, 2);
    g.lpResolution = rawChoice(rawLpres, 1, 2);
    g.character = rawChoice(rawCharacter, 0, 2);
    engine.setGlobals(g);
}

// Reads the parameters, not the engine's bands, so the latency follows a change even while
// updateEngineParameters is still holding an edit back.
bool DorvenAudioProcessor::anySpectralBandActive() const
{
    for (const auto& parameters : bandParameters)
    {
        const auto band = parameters.read();
        if (band.used && band.dynamic && band.spectral && dorven::isGainType(band.type))
            return true;
    }
    return false;
}

int DorvenAudioProcessor::computeLatencySamples() const
{
    return dorven::latencyForMode(rawChoice(rawMode, 0, 2), rawChoice(rawLpres, 1, 2), anySpectralBandActive(),
                                  preparedSampleRate.load(std::memory_order_relaxed));
}

// May run on whichever thread wrote the parameter, so the work is left to handleAsyncUpdate on the
// message thread. Triggers that arrive before it runs merge into one update, as when a preset
// moves many parameters.
void DorvenAudioProcessor::parameterChanged(const juce::String&, float)
{
    triggerAsyncUpdate();
}

void DorvenAudioProcessor::handleAsyncUpdate()
{
    setLatencySamples(computeLatencySamples());
    // Has to happen on the message thread. It wakes a resting kernel builder before the mode
    // switch needs its kernels.
    engine.expectMode(rawChoice(rawMode, 0, 2));
}

void DorvenAudioProcessor::setLevelMatch(bool on)
{
    levelMatch.store(on, std::memory_order_relaxed);
    dorven::ui::setBool(uiState, dorven::ui::levelMatch, on);
}

void DorvenAudioProcessor::setReferenceGainDb(float dB)
{
    // NaN is tested first because it would pass through jlimit unchanged; it gives silence.
    // Otherwise -6 dB gives about 0.501, and 40 dB is limited to 24 dB, about 15.85.
    const float gain = std::isnan(dB) ? 0.0f : std::pow(10.0f, juce::jlimit(-24.0f, 24.0f, dB) / 20.0f);
    referenceGain.exchange(gain);
}

void DorvenAudioProcessor::updateTrackProperties(const TrackProperties& properties)
{
    // One lock covers both fields, but the getters lock separately, so a name and colour fetched
    // in two calls can straddle an update.
    const juce::SpinLock::ScopedLockType lock(trackLock);
    trackName = properties.name;
    trackColour = properties.colour;
}

juce::String DorvenAudioProcessor::getTrackName() const
{
    const juce::SpinLock::ScopedLockType lock(trackLock);
    return trackName;
}

juce::Colour DorvenAudioProcessor::getTrackColour() const
{
    const juce::SpinLock::ScopedLockType lock(trackLock);
    return trackColour;
}

// Accepts mono or stereo with matching main input and output; a disabled main bus is neither and
// is refused. The sidechain may be off, mono or stereo, whatever the main width.
bool DorvenAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    if (layouts.getMainInputChannelSet() != output)
        return false;
    if (layouts.inputBuses.size() > 1)
    {
        const auto sidechain = layouts.getChannelSet(true, 1);
        if (! sidechain.isDisabled() && sidechain != juce::AudioChannelSet::mono()
            && sidechain != juce::AudioChannelSet::stereo())
            return false;
    }
    return true;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The application's processor (tests make theirs directly and keep the estimated FFT plans):
    // measured plans for its transforms are made once in the background and kept as FFTW wisdom.
    dorven::fftplans::measurePlansInBackground(dorven::getUserDataFolder().getChildFile("FftPlans.wisdom"));
    // The caller owns the returned processor.
    return new DorvenAudioProcessor();
}
