/*
 * Checks what a host sees of DorvenAudioProcessor, from bus layouts and parameter identifiers to
 * audio blocks. Each test builds its own processor, so no parameter value passes from one to the
 * next. Parameters are set through apvts and the effect is read back from public members, without
 * a host or an audio device. The latency test also needs the message loop, because updates are
 * delivered there.
 */
#include <gtest/gtest.h>

#include "engine/PluginProcessor.h"

namespace
{
using Set = juce::AudioChannelSet;

juce::AudioProcessor::BusesLayout layout(Set in, Set out, std::optional<Set> sidechain)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add(in);
    // An empty sidechain leaves one input bus, while Set::disabled() adds a second bus without
    // channels. The processor must accept both forms.
    if (sidechain)
        l.inputBuses.add(*sidechain);
    l.outputBuses.add(out);
    return l;
}
} // namespace

TEST(Processor, BusLayouts)
{
    DorvenAudioProcessor p;
    struct Case
    {
        Set in, out;
        std::optional<Set> sidechain;
        bool supported;
    };
    const Case cases[] = {
        { Set::stereo(), Set::stereo(), Set::disabled(), true },
        { Set::mono(), Set::mono(), Set::disabled(), true },
        { Set::mono(), Set::stereo(), Set::disabled(), false },
        { Set::stereo(), Set::stereo(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), std::nullopt, true },
        { Set::create5point1(), Set::create5point1(), Set::disabled(), false },
        { Set::stereo(), Set::stereo(), Set::discreteChannels(4), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(p.isBusesLayoutSupported(layout(c.in, c.out, c.sidechain)), c.supported)
            << c.in.getDescription() << " / " << c.out.getDescription();

    // The default layout counts the sidechain as a bus but not in the channels: it is disabled, so
    // the total stays at the two main inputs.
    EXPECT_EQ(p.getTotalNumInputChannels(), 2);
    EXPECT_EQ(p.getTotalNumOutputChannels(), 2);
    EXPECT_EQ(p.getBusCount(true), 2);
    EXPECT_FALSE(p.getBus(true, 1)->isEnabled());
    EXPECT_EQ(p.getBus(true, 1)->getName(), "Sidechain");
}

TEST(Processor, StructuralParameterIds)
{
    const auto ids = DorvenAudioProcessor::structuralParameterIds();
    // Two global identifiers and four for each of 24 bands: 2 + 24 * 4 = 98. The last one of band
    // 24 is at 2 + 23 * 4 + 3 = 97.
    ASSERT_EQ(ids.size(), 98);
    EXPECT_EQ(ids[0], "mode");
    EXPECT_EQ(ids[1], "lpres");
    EXPECT_EQ(ids[2], "b01_used");
    EXPECT_EQ(ids[5], "b01_spec");
    EXPECT_EQ(ids[6], "b02_used");
    EXPECT_EQ(ids[97], "b24_spec");
}

TEST(Processor, OnlyStructuralChangesAskForALatencyUpdate)
{
    DorvenAudioProcessor p;
    // Gives an update still pending from construction 20 ms to be delivered; otherwise it could
    // pass for one caused by the changes below.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    ASSERT_FALSE(p.isUpdatePending());

    p.apvts.getParameter("b01_gain")->setValueNotifyingHost(0.8f);
    p.apvts.getParameter("b01_freq")->setValueNotifyingHost(0.2f);
    EXPECT_FALSE(p.isUpdatePending());

    p.apvts.getParameter("b01_spec")->setValueNotifyingHost(1.0f);
    EXPECT_TRUE(p.isUpdatePending());
}

TEST(Processor, FixedAnswers)
{
    DorvenAudioProcessor p;
    EXPECT_EQ(p.getName(), "DORVEN");
    EXPECT_EQ(p.getNumPrograms(), 1);
    EXPECT_EQ(p.getProgramName(0), "Default");
    EXPECT_EQ(p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE(p.acceptsMidi());
    EXPECT_EQ(p.getBypassParameter(), p.apvts.getParameter("bypass"));
    EXPECT_EQ(p.currentSampleRate(), 48000.0);
    // Not the stand-alone wrapper: no players and no scratch buffer.
    EXPECT_EQ(p.filePlayer, nullptr);
    EXPECT_EQ(p.referencePlayer, nullptr);
    EXPECT_EQ(p.referenceBuffer.getNumSamples(), 0);
}

TEST(Processor, ReferenceGainIsLimitedAndRefusesNan)
{
    DorvenAudioProcessor p;
    // The gain is held within 24 dB either way: 40 dB gives 10^(24/20) = 15.848932 and -100 dB
    // gives 0.063096. NaN ends as silence, not as a NaN factor.
    const std::pair<float, float> cases[] = { { 0.0f, 1.0f }, { -6.0f, 0.501187f }, { 40.0f, 15.848932f },
                                              { -100.0f, 0.063096f }, { NAN, 0.0f } };
    for (auto [db, linear] : cases)
    {
        p.setReferenceGainDb(db);
        EXPECT_NEAR(p.referenceGain.load(), linear, 1.0e-5f) << db;
    }
}

TEST(Processor, SpectralBandCountsOnlyForGainShapes)
{
    DorvenAudioProcessor p;
    auto set = [&](const char* suffix, float plain) {
        dorven::setParameterValue(p.apvts, dorven::bandParameterId(4, suffix), plain);
    };
    set("used", 1.0f);
    set("dyn", 1.0f);
    set("spec", 1.0f);
    set("on", 0.0f);
    // A band switched off still counts as long as it is used, dynamic and spectral.
    EXPECT_TRUE(p.anySpectralBandActive());
    set("type", (float) dorven::notch);
    EXPECT_FALSE(p.anySpectralBandActive());
}

TEST(Processor, PrepareWithUnusableRateAndProcessEmptyBlocks)
{
    DorvenAudioProcessor p;
    // A rate of zero falls back to 48 kHz, and a block size of zero must not stop the 64 sample
    // block below from being processed.
    p.prepareToPlay(0.0, 0);
    EXPECT_EQ(p.currentSampleRate(), 48000.0);
    juce::AudioBuffer<float> buffer(2, 64);
    buffer.clear();
    buffer.setSample(0, 3, 0.5f);
    juce::MidiBuffer midi;
    p.processBlock(buffer, midi);
    for (int i = 0; i < 64; ++i)
        EXPECT_TRUE(std::isfinite(buffer.getSample(0, i)));

    juce::AudioBuffer<float> empty(2, 0);
    p.processBlock(empty, midi);
    p.releaseResources();
}
