#include "engine/BandSettings.h"

#include "engine/ParameterLayout.h"

#include <cmath>

namespace dorven
{
bool BandSettings::operator==(const BandSettings& o) const
{
    return used == o.used && enabled == o.enabled && type == o.type && freq == o.freq && gain == o.gain && q == o.q
        && slope == o.slope && placement == o.placement && dynamic == o.dynamic && threshold == o.threshold
        && range == o.range && attack == o.attack && release == o.release && sidechain == o.sidechain
        && autoTiming == o.autoTiming && freeTrigger == o.freeTrigger && triggerLow == o.triggerLow
        && triggerHigh == o.triggerHigh && spectral == o.spectral && analog == o.analog;
}

bool isGainType(int type)
{
    return type == bell || type == lowShelf || type == highShelf || type == tiltShelf || type == flatTilt;
}

bool usesSlope(int type)
{
    return type == lowShelf || type == highShelf || type == lowCut || type == highCut || type == tiltShelf;
}

int normaliseSlope(int slope)
{
    const int s = (std::min(slope, 96) / 6) * 6;
    return s < 6 ? 6 : s;
}

bool bandUsesQ(int type, int slope)
{
    switch (type)
    {
        case lowShelf:
        case highShelf:
        case tiltShelf:
            return normaliseSlope(slope) > 6;
        case lowCut:
        case highCut:
            return slope >= 12 && slope < 1000;
        case flatTilt:
            return false;
        default:
            return true;
    }
}

BandParameters::BandParameters(juce::AudioProcessorValueTreeState& state, int bandIndex)
{
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = state.getRawParameterValue(bandParameterId(bandIndex, bandParameterSuffixes[i]));
}

BandSettings BandParameters::read() const
{
    BandSettings b;
    auto value = [this](size_t i, float fallback) { return raw[i] != nullptr ? raw[i]->load(std::memory_order_relaxed) : fallback; };
    auto flag = [&](size_t i, bool fallback) { return value(i, fallback ? 1.0f : 0.0f) >= 0.5f; };
    // A value that is not a number keeps the field's default; infinities clamp like any other value.
    auto clampFloat = [&](size_t i, float fallback, float lo, float hi) {
        const float v = value(i, fallback);
        return std::isnan(v) ? fallback : juce::jlimit(lo, hi, v);
    };
    auto choice = [&](size_t i, int fallback, int hi) {
        const float v = value(i, (float) fallback);
        return std::isnan(v) ? fallback : juce::roundToInt(juce::jlimit(0.0f, (float) hi, v));
    };

    b.used = flag(0, b.used);
    b.enabled = flag(1, b.enabled);
    b.type = choice(2, b.type, 9);
    b.freq = clampFloat(3, b.freq, 10.0f, 40000.0f);
    b.gain = clampFloat(4, b.gain, -30.0f, 30.0f);
    b.q = clampFloat(5, b.q, 0.025f, 40.0f);
    b.slope = slopeValues[(size_t) choice(6, slopeIndexForValue(b.slope), (int) slopeValues.size() - 1)];
    b.placement = choice(7, b.placement, 4);
    b.dynamic = flag(8, b.dynamic);
    b.threshold = clampFloat(9, b.threshold, -80.0f, 0.0f);
    b.range = clampFloat(10, b.range, -30.0f, 30.0f);
    b.attack = clampFloat(11, b.attack, 0.1f, 500.0f);
    b.release = clampFloat(12, b.release, 5.0f, 5000.0f);
    b.sidechain = flag(13, b.sidechain);
    b.autoTiming = flag(14, b.autoTiming);
    b.freeTrigger = flag(15, b.freeTrigger);
    b.triggerLow = clampFloat(16, b.triggerLow, 20.0f, 20000.0f);
    b.triggerHigh = clampFloat(17, b.triggerHigh, 20.0f, 20000.0f);
    b.spectral = flag(18, b.spectral);
    b.analog = false;
    return b;
}

FilterSpec filterSpecOf(const BandSettings& band)
{
    FilterSpec spec;
    spec.type = band.type;
    spec.freq = band.freq;
    spec.gain = band.gain;
    spec.q = band.q;
    spec.slope = band.slope;
    spec.analog = band.analog;
    return spec;
}

BandSettings readBandSettings(juce::AudioProcessorValueTreeState& state, int bandIndex)
{
    return BandParameters(state, bandIndex).read();
}

BandSettings makeEffectiveBand(BandSettings band, float gainScalePercent, bool gainQ, bool analog)
{
    band.analog = analog;
    if (isGainType(band.type))
        band.gain = (gainScalePercent * 0.01f) * band.gain;
    if (band.type == bell && gainQ)
        band.q = juce::jlimit(0.025f, 40.0f, std::pow(2.0f, std::abs(band.gain) / 24.0f) * band.q);
    return band;
}

void setParameterValue(juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(state.getParameter(id));
    if (parameter == nullptr || std::isnan(value))
        return;

    const auto& range = parameter->getNormalisableRange();
    const float limited = juce::jlimit(range.start, range.end, value);
    const float normalised = range.convertTo0to1(range.snapToLegalValue(limited));
    if (std::abs(parameter->getValue() - normalised) < 1.0e-7f)
        return;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost(normalised);
    parameter->endChangeGesture();
}

void writeBandSettings(juce::AudioProcessorValueTreeState& state, int bandIndex, const BandSettings& b)
{
    auto set = [&](const char* suffix, float v) { setParameterValue(state, bandParameterId(bandIndex, suffix), v); };
    auto flag = [](bool on) { return on ? 1.0f : 0.0f; };

    // A band that is being freed goes silent before its other values change.
    if (! b.used)
        set("used", 0.0f);

    set("type", (float) b.type);
    set("freq", b.freq);
    set("gain", b.gain);
    set("q", b.q);
    set("slope", (float) slopeIndexForValue(b.slope));
    set("place", (float) b.placement);
    set("dyn", flag(b.dynamic));
    set("thr", b.threshold);
    set("range", b.range);
    set("att", b.attack);
    set("rel", b.release);
    set("sc", flag(b.sidechain));
    set("auto", flag(b.autoTiming));
    set("tfree", flag(b.freeTrigger));
    set("tlo", b.triggerLow);
    set("thi", b.triggerHigh);
    set("spec", flag(b.spectral));
    set("on", flag(b.enabled));
    set("used", flag(b.used));
}
} // namespace dorven
