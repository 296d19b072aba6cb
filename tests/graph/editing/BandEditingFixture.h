#pragma once

#include "engine/ParameterLayout.h"
#include "engine/PluginProcessor.h"
#include "graph/editing/BandActions.h"
#include "support/GestureCounter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace dorven::test
{
// A processor with the editor's one band-editing service and helpers to place bands.
class BandEditingFixture : public ::testing::Test
{
protected:
    std::unique_ptr<DorvenAudioProcessor> processor = std::make_unique<DorvenAudioProcessor>();
    BandActions actions { *processor };

    // Plain value of a band parameter.
    float value(int band, const char* suffix) const
    {
        auto* parameter = processor->apvts.getParameter(bandParameterId(band, suffix));
        return parameter->convertFrom0to1(parameter->getValue());
    }
    void set(int band, const char* suffix, float plain)
    {
        setParameterValue(processor->apvts, bandParameterId(band, suffix), plain);
    }
    BandSettings band(int index) const { return readBandSettings(processor->apvts, index); }
    int undoSteps() const { return processor->stateManager.getNumUndoSteps(); }

    // Writes a used band of this shape at a frequency straight into the parameters (no undo step).
    void place(int index, int type, float freq, float gain = 0.0f, int slope = 12)
    {
        place(index, usedBand(type, freq, gain, BandSettings {}.q, slope));
    }
    void place(int index, const BandSettings& b) { writeBandSettings(processor->apvts, index, b); }
    void fillAllSlots()
    {
        for (int i = 0; i < numBands; ++i)
            place(i, bell, 100.0f + 100.0f * (float) i);
    }
};
} // namespace dorven::test
