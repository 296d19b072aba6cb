// The open interface reads the engine while another thread processes: the editor's timers (graph,
// analyser, meters, loudness, match card, preset browser, stand-alone bar) run on the message loop
// while the parameters move, presets load, the state is saved and restored and a file plays. Run
// under the thread sanitizer it must report nothing in DORVEN's code; in any build the output stays
// finite.
#include "editor/PluginEditor.h"
#include "engine/ParameterLayout.h"
#include "engine/PluginProcessor.h"
#include "engine/UiProperties.h"
#include "support/ComponentTestSupport.h"
#include "support/ProcessingThread.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>


namespace
{
juce::File writeNoiseWav(const juce::String& name, int frames)
{
    auto file = dorven::test::temporaryHome().getChildFile(name);
    file.deleteFile();
    juce::AudioBuffer<float> samples(2, frames);
    dorven::test::NoiseSource noise(5);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < frames; ++i)
            samples.setSample(ch, i, 0.2f * noise.next());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), 48000.0, 2, 24, {}, 0));
    if (writer != nullptr)
        writer->writeFromAudioSampleBuffer(samples, 0, frames);
    return file;
}
} // namespace

TEST(EditorThreadStress, OpenInterfaceReadsWhileAnotherThreadProcesses)
{
    DorvenAudioProcessor p;
    p.createFilePlayers();
    dorven::ui::setInt(p.uiState, dorven::ui::analyzerMode, 3);
    p.prepareToPlay(48000.0, 256);
    ASSERT_TRUE(p.filePlayer->load(writeNoiseWav("stress-play.wav", 48000), nullptr));
    ASSERT_TRUE(p.referencePlayer->load(writeNoiseWav("stress-reference.wav", 24000), nullptr));
    p.filePlayer->play();
    p.referencePlayer->play();
    p.setLevelMatch(true);

    auto editor = std::make_unique<DorvenAudioProcessorEditor>(p);
    editor->toggleMatchCard();
    editor->setPresetBrowserVisible(true);
    auto& library = p.presetLibrary;
    library.refresh();
    const int presets = library.getNumEntries();
    ASSERT_GT(presets, 0);

    dorven::test::ProcessingThread audio(p);

    juce::MemoryBlock saved;
    for (int step = 0; step < 120; ++step)
    {
        const int band = step % dorven::numBands;
        dorven::setParameterValue(p.apvts, dorven::bandParameterId(band, "used"), 1.0f);
        dorven::setParameterValue(p.apvts, dorven::bandParameterId(band, "freq"), 60.0f + (float) (step * 53 % 12000));
        dorven::setParameterValue(p.apvts, dorven::bandParameterId(band, "gain"), (float) (step % 19) - 9.0f);
        dorven::setParameterValue(p.apvts, dorven::bandParameterId(band, "dyn"), (float) (step % 2));
        dorven::setParameterValue(p.apvts, dorven::bandParameterId(band, "spec"), (float) (step % 3 == 0));
        dorven::setParameterValue(p.apvts, "mode", (float) (step / 40 % 3));
        p.engine.listenBand.store(step % 30 == 5 ? band : -1);
        p.referenceListen.store(step % 20 >= 15);
        if (step % 10 == 0)
        {
            EXPECT_TRUE(library.load(step / 10 % presets, nullptr));
        }
        if (step % 25 == 3)
            p.getStateInformation(saved);
        if (step % 25 == 13 && saved.getSize() > 0)
            p.setStateInformation(saved.getData(), (int) saved.getSize());
        if (step % 30 == 20)
            p.stateManager.switchToSlot(step / 30 % 2);
        if (step == 60)
            p.filePlayer->setPosition(0.5);
        // The editor's timers read the engine's views here.
        dorven::test::runMessages(8);
    }
    audio.finish();
    editor.reset();
    EXPECT_TRUE(audio.outputWasFinite());
    EXPECT_GT(audio.blocks(), 100);
}
