/*
 * Runs real processors against the registry they share, from construction through audio to
 * destruction. Audio goes through processBlock into each processor's instanceTap, tick turns what
 * the taps hold into spectra, and snapshot returns the rows the tests read. The taps are on only
 * while the registry has a listener, so a listener must be added before the audio is played. The
 * expected ids start at 1, so no other processor in the process may be alive when a test begins.
 */
#include <gtest/gtest.h>

#include "engine/AnalysisGrid.h"
#include "engine/PluginProcessor.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{
std::vector<int> ids(const dorven::InstanceRegistry& registry)
{
    std::vector<int> out;
    for (const auto& row : registry.snapshot())
        out.push_back(row.id);
    return out;
}

// Plays a stereo sine through a prepared processor, 512 frames at a time.
void playTone(DorvenAudioProcessor& p, double hz, int frames)
{
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    for (int done = 0; done < frames; done += 512)
    {
        // processBlock writes its output into the same buffer, so the tone is filled in again for
        // each block. The phase comes from the absolute frame done + i, which keeps the sine
        // continuous across blocks. 8192 frames make exactly 16 blocks; a count that is no
        // multiple of 512 is rounded up to whole blocks.
        for (int i = 0; i < 512; ++i)
        {
            const auto v = 0.5f * (float) std::sin(2.0 * juce::MathConstants<double>::pi * hz * (done + i) / 48000.0);
            buffer.setSample(0, i, v);
            buffer.setSample(1, i, v);
        }
        p.processBlock(buffer, midi);
    }
}
} // namespace

TEST(InstanceRegistryWithProcessors, TapsAfterConstruction)
{
    DorvenAudioProcessor p;
    EXPECT_TRUE(p.preTap.enabled.load());
    EXPECT_TRUE(p.postTap.enabled.load());
    EXPECT_TRUE(p.sidechainTap.enabled.load());
    EXPECT_FALSE(p.matchInputTap.enabled.load());
    EXPECT_FALSE(p.matchSidechainTap.enabled.load());
    EXPECT_FALSE(p.resonanceTap.enabled.load());
    EXPECT_FALSE(p.instanceTap.enabled.load()); // nobody listens to the registry
    EXPECT_EQ(&p.getAudioTap(), &p.instanceTap);
    EXPECT_EQ(p.currentSampleRate(), 48000.0);
}

// Processors of one process share one registry, take the lowest free ids and leave it on destruction.
TEST(InstanceRegistryWithProcessors, TwoAndThreeProcessorsShareOneRegistry)
{
    auto p1 = std::make_unique<DorvenAudioProcessor>();
    auto p2 = std::make_unique<DorvenAudioProcessor>();
    ASSERT_EQ(p1->registry, p2->registry);
    // This copy of the shared pointer keeps the registry alive while processors come and go, and
    // is the one holder left at the use_count check.
    auto registry = p1->registry;
    EXPECT_EQ(p1->instanceId, 1);
    EXPECT_EQ(p2->instanceId, 2);

    registry->addListener();
    EXPECT_TRUE(p1->instanceTap.enabled.load());
    auto p3 = std::make_unique<DorvenAudioProcessor>();
    EXPECT_EQ(p3->instanceId, 3);
    EXPECT_TRUE(p3->instanceTap.enabled.load()); // registered while someone listens

    p2.reset();
    EXPECT_EQ(ids(*registry), (std::vector<int> { 1, 3 }));
    auto p4 = std::make_unique<DorvenAudioProcessor>();
    EXPECT_EQ(p4->instanceId, 2);
    EXPECT_EQ(ids(*registry), (std::vector<int> { 1, 2, 3 }));

    juce::AudioProcessor::TrackProperties track;
    track.name = "Bass";
    track.colour = juce::Colour(0xff336699);
    p3->updateTrackProperties(track);
    // Rows come in id order, not in order of creation: p4 was built last but holds id 2, so
    // rows[2] is p3.
    const auto rows = registry->snapshot();
    EXPECT_EQ(rows[0].name, "DORVEN 1");
    EXPECT_EQ(rows[0].colour, juce::Colour(0xff4fc3f7));
    EXPECT_EQ(rows[2].name, "Bass");
    EXPECT_EQ(rows[2].colour, juce::Colour(0xff336699));

    registry->removeListener();
    EXPECT_FALSE(p1->instanceTap.enabled.load());
    p1.reset();
    p3.reset();
    p4.reset();
    EXPECT_EQ(registry.use_count(), 1); // only this test holds it now
    const std::weak_ptr<dorven::InstanceRegistry> last = registry;
    registry.reset();
    EXPECT_TRUE(last.expired()); // gone with its last holder; the next processor gets a new one
}

// Two processors playing the same tone collide at its frequency; a third playing elsewhere does not.
TEST(InstanceRegistryWithProcessors, CollisionsBetweenProcessors)
{
    std::vector<std::unique_ptr<DorvenAudioProcessor>> processors;
    for (int i = 0; i < 3; ++i)
    {
        processors.push_back(std::make_unique<DorvenAudioProcessor>());
        processors.back()->prepareToPlay(48000.0, 512);
    }
    const auto registry = processors[0]->registry;
    registry->addListener();

    playTone(*processors[0], 1000.0, 8192);
    playTone(*processors[1], 1000.0, 8192);
    playTone(*processors[2], 100.0, 8192);
    registry->tick(5000);

    const auto rows = registry->snapshot();
    ASSERT_EQ(rows.size(), 3u);
    const int tone = dorven::gridIndex(1000.0);
    const int low = dorven::gridIndex(100.0);
    EXPECT_GT(rows[0].spectrum[(size_t) tone], -30.0f);

    using R = dorven::InstanceRegistry;
    const auto firstAgainstOthers = R::findCollisions(rows[0].spectrum, R::mergeSpectra({ rows[1].spectrum, rows[2].spectrum }));
    EXPECT_GT(firstAgainstOthers[(size_t) tone], 0.9f);
    EXPECT_EQ(firstAgainstOthers[(size_t) low - 12], 0.0f);

    // The third's level at 1000 Hz lies far below its own 100 Hz peak, and the others' level at
    // 100 Hz far below their 1000 Hz peak. Neither point is strong on both sides, so both give
    // exactly 0.
    const auto thirdAgainstOthers = R::findCollisions(rows[2].spectrum, R::mergeSpectra({ rows[0].spectrum, rows[1].spectrum }));
    EXPECT_EQ(thirdAgainstOthers[(size_t) tone], 0.0f);
    EXPECT_EQ(thirdAgainstOthers[(size_t) low], 0.0f);

    registry->removeListener();
}
