/*
 * Writes small 8 kHz sine files, loads them into a StandaloneBar as main file and reference, and
 * checks the gain that brings the reference to the main file's level. Opening a main file or
 * loading a reference starts a measurement that ends later, so a test calls openFile or
 * loadReference, then measured(), and then reads gainDb(). Two tests replace the measurer's
 * function, one to see which thread it runs on and one to hold it back. The last test follows
 * listening, looping and position sync between the two players.
 */
#include <gtest/gtest.h>

#include "AudioFiles.h"
#include "engine/PluginProcessor.h"
#include "standalone/FilePlayer.h"
#include "standalone/ReferenceLevel.h"
#include "standalone/StandaloneBar.h"

using namespace dorven;
using test::homeFile;

namespace
{
// Both channels carry the same signal, and the phase advances 0.0625 rad per sample, about 80 Hz
// at 8 kHz. Two such files differ in level by their amplitude ratio alone: 0.5 against 0.05 is 20
// dB.
std::function<float(int, int)> sine(float amplitude)
{
    return [amplitude](int, int i) { return amplitude * (float) std::sin(0.0625 * i); };
}

juce::AudioFormatManager& formats()
{
    // One manager serves the whole run; the count check keeps a second call from registering the
    // basic formats twice.
    static juce::AudioFormatManager manager;
    if (manager.getNumKnownFormats() == 0)
        manager.registerBasicFormats();
    return manager;
}

struct ReferenceFixture
{
    ReferenceFixture()
    {
        processor.createFilePlayers();
        // The same rate as the files that file() writes.
        processor.prepareToPlay(8000.0, 512);
        bar = std::make_unique<StandaloneBar>(processor);
        bar->setBounds(0, 0, 1400, 52);
        bar->dialogHooks.message = [](const juce::String&, const juce::String&) {};
    }
    ~ReferenceFixture()
    {
        // The bar works on the processor, so it goes before the processor releases its resources.
        bar.reset();
        processor.releaseResources();
    }
    bool measured()
    {
        // False when the measurement is still running at the time limit, hence the ASSERT_TRUE
        // around the calls.
        return test::pumpUntil([this] { return ! bar->isMeasuringReference(); });
    }
    // referenceGain is a linear factor: 1.0 reads as 0 dB, about 15.85 as 24 dB.
    float gainDb() const { return 20.0f * std::log10(processor.referenceGain.load()); }

    DorvenAudioProcessor processor;
    std::unique_ptr<StandaloneBar> bar;
};

// Length is seconds times 8000, so 2.0 gives 16000 samples and 0.0 a file without samples.
juce::File file(const juce::String& name, int channels, double seconds, std::function<float(int, int)> signal)
{
    return test::writeWav(homeFile("reference").getChildFile(name), channels, 8000.0, (int) (seconds * 8000.0), signal);
}
} // namespace

TEST(ReferenceTrack, LevelOverTheFirstThirtySecondsOfTheChannels)
{
    const auto loud = measureFileLevel(file("loud.wav", 2, 2.0, sine(0.5f)), formats());
    const auto quiet = measureFileLevel(file("quiet.wav", 1, 2.0, sine(0.05f)), formats());
    ASSERT_TRUE(loud.has_value() && quiet.has_value());
    EXPECT_NEAR(*loud - *quiet, 20.0, 0.05); // mono counts once, like one channel of the stereo file

    // A loud ending after 30 s does not count.
    const auto lateBurst = measureFileLevel(file("late.wav", 1, 32.0, [](int, int i) {
                                                // 240000 quiet samples, then 16000 loud ones. A mean
                                                // square over the full 32 s would come out about 13
                                                // dB higher than the quiet file, far outside the
                                                // tolerance below.
                                                return (i < 30 * 8000 ? 0.05f : 0.9f) * (float) std::sin(0.0625 * i);
                                            }),
                                            formats());
    ASSERT_TRUE(lateBurst.has_value());
    EXPECT_NEAR(*lateBurst, *quiet, 0.05);

    // Silence, a file without samples and a missing file have no level: the result is empty, not a
    // very low number.
    EXPECT_FALSE(measureFileLevel(file("silent.wav", 2, 1.0, [](int, int) { return 0.0f; }), formats()).has_value());
    EXPECT_FALSE(measureFileLevel(file("empty.wav", 2, 0.0, sine(0.5f)), formats()).has_value());
    EXPECT_FALSE(measureFileLevel(homeFile("reference/none.wav"), formats()).has_value());
}

TEST(ReferenceTrack, GainMatchesTheFileWithinLimitsAndIsMeasuredOffTheMessageThread)
{
    ReferenceFixture f;
    bool measuredOnMessageThread = false;
    // Forwards to the real measurement and latches the flag, so one call on the message thread is
    // enough to fail the check at the end of the test.
    f.bar->getLevelMeasurer().measure = [&](const juce::File& fileToMeasure, juce::AudioFormatManager& manager,
                                            const std::function<bool()>& cancel) {
        measuredOnMessageThread = measuredOnMessageThread || juce::MessageManager::existsAndIsCurrentThread();
        return measureFileLevel(fileToMeasure, manager, cancel);
    };

    // Before any main file the gain stays 0 dB.
    ASSERT_TRUE(f.bar->loadReference(file("ref-quiet.wav", 2, 2.0, sine(0.5f * 0.0316228f)), nullptr));
    EXPECT_FLOAT_EQ(f.processor.referenceGain.load(), 1.0f);

    ASSERT_TRUE(f.bar->openFile(file("main.wav", 2, 2.0, sine(0.5f))));
    ASSERT_TRUE(f.measured());
    // 0.0316228 is 10^(-30/20): matching would need +30 dB, and the gain stops at 24.
    EXPECT_NEAR(f.gainDb(), 24.0f, 1e-3f); // 30 dB quieter, limited
    // Called by hand to refresh the tooltip before it is read.
    f.bar->timerCallback();
    juce::TextButton* refButton = nullptr;
    for (auto* child : f.bar->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child); button != nullptr && button->getButtonText() == "REF...")
            refButton = button;
    ASSERT_NE(refButton, nullptr);
    EXPECT_EQ(refButton->getTooltip(), "Reference: ref-quiet.wav (level +24.0 dB to match the file). Click to load another.");

    // 0.668344 is 10^(-3.5/20), a difference inside the limit, so the gain is the full +3.5 dB.
    ASSERT_TRUE(f.bar->loadReference(file("ref-3.5.wav", 2, 2.0, sine(0.5f * 0.668344f)), nullptr));
    ASSERT_TRUE(f.measured());
    EXPECT_NEAR(f.gainDb(), 3.5f, 0.02f);

    ASSERT_TRUE(f.bar->loadReference(file("ref-silent.wav", 2, 2.0, [](int, int) { return 0.0f; }), nullptr));
    ASSERT_TRUE(f.measured());
    // A silent reference has no level to match; it gets 0 dB, neither the upper limit nor the 3.5
    // dB of the reference before.
    EXPECT_FLOAT_EQ(f.gainDb(), 0.0f);
    f.bar->timerCallback();
    EXPECT_EQ(refButton->getTooltip(), "Reference: ref-silent.wav (level 0.0 dB to match the file). Click to load another.");
    EXPECT_FALSE(measuredOnMessageThread);

    // A reference that cannot be opened leaves the last one and its gain.
    juce::String error;
    EXPECT_FALSE(f.bar->loadReference(homeFile("reference/none.wav"), &error));
    EXPECT_EQ(f.processor.referencePlayer->getFilePath(), homeFile("reference/ref-silent.wav").getFullPathName());
}

// Until both files are measured the reference plays at 0 dB: a new reference, or a new main
// file, never plays at the gain measured for the files before.
TEST(ReferenceTrack, UntilTheNewLevelIsKnownTheReferencePlaysAtZeroDecibels)
{
    ReferenceFixture f;
    std::atomic<bool> hold { false };
    // While hold is set the measurement stays unfinished, which lets the test look at the gain in
    // between. The cancel check lets an abandoned measurement end even with hold still set.
    f.bar->getLevelMeasurer().measure = [&](const juce::File& fileToMeasure, juce::AudioFormatManager& manager,
                                            const std::function<bool()>& cancel) {
        while (hold.load() && ! cancel())
            juce::Thread::sleep(1);
        return measureFileLevel(fileToMeasure, manager, cancel);
    };
    ASSERT_TRUE(f.bar->openFile(file("main-loud.wav", 2, 2.0, sine(0.5f))));
    ASSERT_TRUE(f.bar->loadReference(file("ref-30dB-down.wav", 2, 2.0, sine(0.5f * 0.0316228f)), nullptr));
    ASSERT_TRUE(f.measured());
    ASSERT_NEAR(f.gainDb(), 24.0f, 1e-3f);

    hold.store(true);
    ASSERT_TRUE(f.bar->loadReference(file("ref-as-loud.wav", 2, 2.0, sine(0.5f)), nullptr));
    EXPECT_TRUE(f.bar->isMeasuringReference());
    // This reference also ends at 0 dB, so the hold matters: it shows that 1.0 applies before the
    // result is known.
    EXPECT_FLOAT_EQ(f.processor.referenceGain.load(), 1.0f) << "the new reference plays at the old one's gain";
    hold.store(false);
    ASSERT_TRUE(f.measured());
    EXPECT_NEAR(f.gainDb(), 0.0f, 1e-3f);

    // Brings the gain back up from 0 dB, so that a stale value would show when the main file
    // changes.
    ASSERT_TRUE(f.bar->loadReference(file("ref-30dB-down.wav", 2, 2.0, sine(0.5f * 0.0316228f)), nullptr));
    ASSERT_TRUE(f.measured());
    hold.store(true);
    ASSERT_TRUE(f.bar->openFile(file("main-quiet.wav", 2, 2.0, sine(0.5f * 0.0316228f))));
    EXPECT_FLOAT_EQ(f.processor.referenceGain.load(), 1.0f) << "the reference plays at the gain of the last main file";
    hold.store(false);
    ASSERT_TRUE(f.measured());
    // Main file and reference are now both 30 dB down, so they match without gain.
    EXPECT_NEAR(f.gainDb(), 0.0f, 1e-3f);
}

TEST(ReferenceTrack, ListeningAndSync)
{
    ReferenceFixture f;
    // REF without a reference stays on MIX.
    f.bar->setListenToReference(true);
    EXPECT_FALSE(f.processor.referenceListen.load());

    // REF with a reference but no main file plays it on its own; MIX stops it.
    ASSERT_TRUE(f.bar->loadReference(file("ten.wav", 1, 10.0, sine(0.2f)), nullptr));
    // Loading alone turns looping on, which lets a short reference run under a longer main file.
    EXPECT_TRUE(f.processor.referencePlayer->isLooping());
    f.bar->setListenToReference(true);
    EXPECT_TRUE(f.processor.referenceListen.load());
    EXPECT_TRUE(f.processor.referencePlayer->isPlaying());
    f.bar->setListenToReference(false);
    EXPECT_FALSE(f.processor.referencePlayer->isPlaying());

    // A 10 s reference against the main file at 25 s stands at 5 s, and plays with it.
    ASSERT_TRUE(f.bar->openFile(file("thirty.wav", 1, 30.0, sine(0.2f))));
    f.processor.filePlayer->setPosition(25.0);
    f.bar->syncReference();
    // The main position wraps at the reference's length: 25 - 2 * 10 = 5.
    EXPECT_NEAR(f.processor.referencePlayer->getPosition(), 5.0, 1e-3);
    EXPECT_TRUE(f.processor.referencePlayer->isPlaying());
    // The main file has been playing since openFile, so this pauses it.
    f.bar->togglePlayback();
    f.bar->timerCallback(); // the play state change is seen by the timer
    EXPECT_FALSE(f.processor.referencePlayer->isPlaying());
}
