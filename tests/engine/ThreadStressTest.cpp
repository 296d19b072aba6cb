// One thread processes blocks while this one moves parameters and loads presets, as a host and the
// interface do together. Run under the thread sanitizer it must report nothing in DORVEN's code;
// in any build the output stays finite.
#include <gtest/gtest.h>

#include "engine/ParameterLayout.h"
#include "engine/PluginProcessor.h"
#include "support/TestSupport.h"

#include <atomic>
#include <cmath>
#include <thread>

TEST(ThreadStress, ParametersAndPresetsChangeWhileAnotherThreadProcesses)
{
    DorvenAudioProcessor p;
    p.prepareToPlay(48000.0, 256);
    auto& library = p.presetLibrary;
    library.refresh();

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> allFinite { true };
    std::thread audio([&]
    {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        dorven::test::NoiseSource noise(11);
        while (running.load())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample(ch, i, 0.3f * noise.next());
            p.processBlock(buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                {
                    if (! std::isfinite(buffer.getSample(ch, i)))
                        allFinite.store(false);
                }
            blocks.fetch_add(1);
        }
    });

    const int presets = library.getNumEntries();
    for (int step = 0; step < 300; ++step)
    {
        const int band = step % dorven::numBands;
        dorven::setParameterValue(p.apvts, dorven::bandParameterId(band, "used"), 1.0f);
        dorven::setParameterValue(p.apvts, dorven::bandParameterId(band, "freq"), 50.0f + (float) (step * 37 % 15000));
        dorven::setParameterValue(p.apvts, dorven::bandParameterId(band, "gain"), (float) (step % 25) - 12.0f);
        dorven::setParameterValue(p.apvts, dorven::bandParameterId(band, "dyn"), (float) (step % 2));
        dorven::setParameterValue(p.apvts, dorven::bandParameterId(band, "spec"), (float) (step % 3 == 0));
        dorven::setParameterValue(p.apvts, "mode", (float) (step / 50 % 3));
        if (step % 10 == 0)
        {
            EXPECT_TRUE(library.load(step / 10 % presets, nullptr));
        }
        p.engine.soloBand.store(step % 40 == 0 ? band : -1);
        juce::Thread::sleep(1);
    }
    // Let the audio thread run a little past the last change.
    const int seen = blocks.load();
    while (blocks.load() < seen + 20)
        std::this_thread::yield();
    running.store(false);
    audio.join();
    EXPECT_TRUE(allFinite.load());
    EXPECT_GT(blocks.load(), 100);
}
