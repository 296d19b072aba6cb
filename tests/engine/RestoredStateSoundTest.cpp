// A restored state (a saved state, an undo step, the other A/B slot) reaches the bands while noise
// plays: the output never rises above what the settings before and after hold steady.
#include <gtest/gtest.h>

#include "engine/PluginProcessor.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace dorven::test
{
namespace
{
class RestoredStateSound : public ::testing::Test
{
protected:
    void SetUp() override { processor.prepareToPlay(48000.0, 512); }

    void set(int band, const char* suffix, float value)
    {
        setParameterValue(processor.apvts, bandParameterId(band, suffix), value);
    }

    // A brickwall High Cut at 6.47 kHz.
    void addCut()
    {
        set(0, "used", 1.0f);
        set(0, "type", (float) highCut);
        set(0, "freq", 6470.0f);
        set(0, "slope", (float) slopeIndexForValue(1000));
    }

    // Eight +18 dB bells at Q 2.65 from 9.4 to 17 kHz, above the cut.
    void addBells()
    {
        for (int i = 1; i <= 8; ++i)
        {
            set(i, "used", 1.0f);
            set(i, "freq", 9400.0f * std::pow(17000.0f / 9400.0f, (float) (i - 1) / 7.0f));
            set(i, "gain", 18.0f);
            set(i, "q", 2.65f);
        }
    }

    // Peak in dBFS of the next blocks of noise at -6 dBFS.
    double peakDb(int blocks)
    {
        double peak = 0.0;
        for (int b = 0; b < blocks; ++b)
        {
            for (int c = 0; c < 2; ++c)
                for (int j = 0; j < buffer.getNumSamples(); ++j)
                    buffer.setSample(c, j, 0.5f * noise.next());
            juce::MidiBuffer midi;
            processor.processBlock(buffer, midi);
            peak = std::max({ peak, (double) buffer.getMagnitude(0, 0, 512), (double) buffer.getMagnitude(1, 0, 512) });
        }
        return 20.0 * std::log10(peak + 1e-30);
    }

    DorvenAudioProcessor processor;
    juce::AudioBuffer<float> buffer { 2, 512 };
    NoiseSource noise;
};

// Each road from "cut and bells" back to "cut only" and forth again: the bells that the restore
// frees stop on the filter they sound with, never gliding through the cut's pass band on their way
// to the defaults, and bells that come back start with the cut, never ringing up behind it.
TEST_F(RestoredStateSound, BandsAboveACutComeAndGoWithoutABurst)
{
    struct Road
    {
        const char* name;
        std::function<void()> before; // with the cut alone in place
        std::function<void()> back;   // with the bells added: back to the cut alone
        std::function<void()> forth;  // and to the bells again
    };
    juce::MemoryBlock saved, withBells;
    const Road roads[] = {
        { "saved state", [&] { processor.getStateInformation(saved); },
          [&] {
              processor.getStateInformation(withBells);
              processor.setStateInformation(saved.getData(), (int) saved.getSize());
          },
          [&] { processor.setStateInformation(withBells.getData(), (int) withBells.getSize()); } },
        { "undo", [&] { processor.stateManager.pushUndo(); }, [&] { processor.stateManager.undo(); },
          [&] { processor.stateManager.redo(); } },
        { "A/B", [&] { processor.stateManager.copyToOtherSlot(); processor.stateManager.switchToSlot(1); },
          [&] { processor.stateManager.switchToSlot(0); }, [&] { processor.stateManager.switchToSlot(1); } },
    };
    for (const auto& road : roads)
    {
        processor.stateManager.reset();
        for (int band = 0; band < numBands; ++band)
            writeBandSettings(processor.apvts, band, BandSettings());
        addCut();
        peakDb(20);
        road.before();
        addBells();
        const double steadyBefore = peakDb(40);
        road.back();
        const double transition = peakDb(10);
        const double steadyAfter = peakDb(40);
        EXPECT_LE(transition, std::max(steadyBefore, steadyAfter) + 6.0)
            << road.name << ", back: steady " << steadyBefore << " and " << steadyAfter << " dBFS";
        EXPECT_FALSE(processor.apvts.getParameter(bandParameterId(1, "used"))->getValue() >= 0.5f) << road.name;
        road.forth();
        const double again = peakDb(10);
        const double steadyAgain = peakDb(40);
        EXPECT_LE(again, std::max(steadyAfter, steadyAgain) + 6.0)
            << road.name << ", forth: steady " << steadyAfter << " and " << steadyAgain << " dBFS";
        EXPECT_TRUE(processor.apvts.getParameter(bandParameterId(1, "used"))->getValue() >= 0.5f) << road.name;
    }
}
} // namespace
} // namespace dorven::test
