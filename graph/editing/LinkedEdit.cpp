/*
 * Makes the other selected bands follow an edit of one band. begin records the start value of the
 * edited parameter and of each follower, and opens a gesture per follower. apply computes each
 * follower from those start values rather than its current one, so repeated calls do not add up
 * rounding or clamping. No undo step is taken here.
 */
#include "graph/editing/LinkedEdit.h"

#include "engine/ParameterLayout.h"
#include "engine/PluginProcessor.h"
#include "graph/editing/BandActions.h"

#include <cmath>

namespace dorven
{
namespace
{
bool isRatioSuffix(const juce::String& s)
{
    return s == "freq" || s == "q" || s == "att" || s == "rel" || s == "tlo" || s == "thi";
}

juce::RangedAudioParameter* findParameter(BandActions& actions, int band, const juce::String& suffix)
{
    return actions.getProcessor().apvts.getParameter(bandParameterId(band, suffix.toRawUTF8()));
}

float plainValueOf(const juce::RangedAudioParameter& parameter)
{
    return parameter.getNormalisableRange().convertFrom0to1(parameter.getValue());
}
} // namespace

LinkedEdit::LinkedEdit(BandActions& a) : actions(a) {}

LinkedEdit::~LinkedEdit()
{
    end();
}

void LinkedEdit::begin(int band, const juce::StringArray& suffixes)
{
    end();
    const auto& selection = actions.selection;
    if (band < 0 || band >= numBands || ! selection.isSelected(band) || ! selection.hasMultiple())
        return;

    // From here the edit counts as active, even if no follower is found below.
    primaryBand = band;
    const auto others = actions.editTargets(band);
    for (const auto& suffix : suffixes)
    {
        auto* own = findParameter(actions, band, suffix);
        if (own == nullptr)
            continue;
        startValues[suffix] = plainValueOf(*own);

        for (int t : others)
        {
            // Tested once per edit: a band whose settings change later keeps or lacks its follower
            // until the next begin.
            if (t == band || ! parameterApplies(actions.readBand(t), suffix))
                continue;
            if (auto* parameter = findParameter(actions, t, suffix))
            {
                parameter->beginChangeGesture();
                targets.push_back({ t, suffix, plainValueOf(*parameter), parameter });
            }
        }
    }
}

void LinkedEdit::apply(const juce::String& suffix, float x)
{
    if (primaryBand < 0 || ! std::isfinite(x))
        return;
    const auto start = startValues.find(suffix);
    if (start == startValues.end())
        return;

    for (const auto& target : targets)
    {
        if (target.suffix != suffix)
            continue;
        const auto& range = target.parameter->getNormalisableRange();
        const float v = linkedValue(suffix, start->second, target.startValue, x);
        if (! std::isfinite(v))
            continue;
        // Only the written value is limited, not the stored start, so a follower held at its range
        // end comes back in proportion when the edit is reversed.
        const float limited = juce::jlimit(range.start, range.end, v);
        target.parameter->setValueNotifyingHost(range.convertTo0to1(range.snapToLegalValue(limited)));
    }
}

void LinkedEdit::end()
{
    for (const auto& target : targets)
        target.parameter->endChangeGesture();
    targets.clear();
    startValues.clear();
    primaryBand = -1;
}

bool LinkedEdit::parameterApplies(const BandSettings& band, const juce::String& suffix)
{
    if (! band.used)
        return false;
    const bool dynamicShape = isGainType(band.type);
    if (suffix == "gain")
        return dynamicShape;
    if (suffix == "q")
        return bandUsesQ(band.type, band.slope);
    if (suffix == "thr" || suffix == "range")
        return dynamicShape && band.dynamic;
    if (suffix == "att" || suffix == "rel")
        return dynamicShape && band.dynamic && ! band.autoTiming;
    if (suffix == "tlo" || suffix == "thi")
        return dynamicShape && band.dynamic && band.freeTrigger;
    // Any suffix not handled above gives false, so begin adds no follower for it.
    return suffix == "freq";
}

float LinkedEdit::linkedValue(const juce::String& suffix, float s, float t, float x)
{
    // Ratio example: start 100, follower 400, new value 200 gives 800. Offset example: start -3,
    // follower 2, new value 1 gives 6. A start of 0 takes the offset rule, which avoids dividing
    // by zero.
    if (isRatioSuffix(suffix) && s > 0.0f)
        return t * x / s;
    return t + (x - s);
}
} // namespace dorven
