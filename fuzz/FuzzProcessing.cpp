// The audio path: the input picks a rate (any double, so also 0, negative, NaN and huge ones), a
// processing mode, a few bands, their jumps between blocks and the block sizes, and gives the
// samples (raw floats, so NaN, infinities and the largest values come up). Every output sample
// must be finite.
#include "FuzzSupport.h"

#include "engine/ParameterLayout.h"
#include "engine/PluginProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
// Reads from the input, giving zeros once it runs out.
struct Reader
{
    const uint8_t* data;
    size_t size;
    template <typename T>
    T take()
    {
        T value {};
        const size_t n = std::min(sizeof(T), size);
        std::memcpy(&value, data, n);
        data += n;
        size -= n;
        return value;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dorven::fuzz::setUp();
    static auto* processor = new DorvenAudioProcessor();
    auto& p = *processor;
    Reader in { data, size };

    static const double usualRates[] { 44100.0, 48000.0, 96000.0, 8000.0, 1.0, 4.0e6 };
    const auto rateChoice = in.take<uint8_t>();
    const double rate = rateChoice < 200 ? usualRates[rateChoice % 6] : in.take<double>();
    const int mode = in.take<uint8_t>() % 3;
    dorven::setParameterValue(p.apvts, "mode", (float) mode);
    for (int band = 0; band < 3; ++band)
    {
        const auto flags = in.take<uint8_t>();
        dorven::setParameterValue(p.apvts, dorven::bandParameterId(band, "used"), (float) (flags & 1));
        dorven::setParameterValue(p.apvts, dorven::bandParameterId(band, "type"), (float) ((flags >> 1) % 10));
        dorven::setParameterValue(p.apvts, dorven::bandParameterId(band, "dyn"), (float) ((flags >> 5) & 1));
        dorven::setParameterValue(p.apvts, dorven::bandParameterId(band, "spec"), (float) ((flags >> 6) & 1));
        dorven::setParameterValue(p.apvts, dorven::bandParameterId(band, "gain"), (float) (in.take<int8_t>() % 31));
    }
    const int maxBlock = 1 + in.take<uint16_t>() % 4096;
    p.prepareToPlay(rate, maxBlock);

    juce::MidiBuffer midi;
    for (int b = 0; b < 4 && in.size > 0; ++b)
    {
        // Between blocks the bands may jump, several at once (the band chain then hands over).
        const auto jumps = in.take<uint8_t>();
        for (int band = 0; band < 3; ++band)
            if ((jumps >> band) & 1)
            {
                dorven::setParameterValue(p.apvts, dorven::bandParameterId(band, "used"), (float) ((jumps >> 3) & 1));
                dorven::setParameterValue(p.apvts, dorven::bandParameterId(band, "type"), (float) (in.take<uint8_t>() % 10));
                dorven::setParameterValue(p.apvts, dorven::bandParameterId(band, "freq"), 10.0f + (float) in.take<uint16_t>());
                dorven::setParameterValue(p.apvts, dorven::bandParameterId(band, "slope"), (float) (in.take<uint8_t>() % 13));
            }
        const int n = 1 + in.take<uint16_t>() % 2048;
        juce::AudioBuffer<float> buffer(2, n);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample(ch, i, in.size >= 4 ? in.take<float>() : 0.25f);
        p.processBlock(buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                if (! std::isfinite(buffer.getSample(ch, i)))
                    __builtin_trap();
    }
    p.releaseResources();
    return 0;
}
