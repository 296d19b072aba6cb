// One thread processes blocks while this one moves parameters and loads presets, as a host and the
// interface do together. Run under the thread sanitizer it must report nothing in DORVEN's code;
// in any build the output stays finite.
#include <gtest/gtest.h>

#include "engine/ParameterLayout.h"
#include "engine/PluginProcessor.h"
#include "support/ProcessingThread.h"
#include "support/TestSupport.h"


TEST(ThreadStress, ParametersAndPresetsChangeWhileAnotherThreadProcesses)
{
    DorvenAudioProcessor p;
    p.prepareToPlay(48000.0, 256);
    auto& library = p.presetLibrary;
    library.refresh();

    dorven::test::ProcessingThread audio(p);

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
    audio.finish();
    EXPECT_TRUE(audio.outputWasFinite());
    EXPECT_GT(audio.blocks(), 100);
}
