#include "graph/editing/ParameterKnob.h"

#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Palette.h"
#include "engine/PluginProcessor.h"
#include "engine/ValueTexts.h"
#include "state/Translations.h"

#include <cmath>

namespace dorven
{
void ParameterKnob::KnobSlider::valueChanged()
{
    if (onBeforeValueChange)
        onBeforeValueChange();
}

ParameterKnob::ParameterKnob(const juce::String& captionText, bool bipolar, float fontHeight)
    : caption(captionText), valueFontHeight(fontHeight)
{
    slider.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle(juce::Slider::TextBoxBelow, false, 90, (int) (fontHeight + 6.0f));
    slider.setRotaryParameters(juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);
    slider.getProperties().set("bipolar", bipolar);
    slider.getProperties().set("valueFont", (double) fontHeight);
    addAndMakeVisible(slider);
}

ParameterKnob::~ParameterKnob()
{
    onGestureStart = nullptr;
    onGestureEnd = nullptr;
    onValueChange = nullptr;
    detach();
}

juce::String ParameterKnob::valueText(const juce::String& unit, double v)
{
    if (unit == "Hz")
        return formatFrequency(v, true);
    if (unit == "dB")
        return formatGain(v, 1, true);
    if (unit == "ms")
    {
        if (v >= 1000.0)
            return formatNumber(v / 1000.0, 2) + " s";
        return formatNumber(v, v < 10.0 ? 1 : 0) + " ms";
    }
    if (unit == "%")
        return formatNumber(v, 0) + " %";
    return formatQ(v);
}

double ParameterKnob::parseMilliseconds(const juce::String& text)
{
    const auto lower = text.toLowerCase();
    const auto digits = lower.retainCharacters("0123456789.");
    const double value = digits.getDoubleValue();
    const bool seconds = ! lower.contains("ms") && lower.containsChar('s');
    return seconds ? value * 1000.0 : value;
}

void ParameterKnob::attach(DorvenAudioProcessor& processor, const juce::String& parameterId)
{
    // A change running on the previous parameter is closed like a detach, so gestures stay balanced.
    detach();
    attachedProcessor = &processor;

    if (auto* parameter = processor.apvts.getParameter(parameterId))
    {
        attachment = std::make_unique<juce::SliderParameterAttachment>(*parameter, slider, nullptr);
        attachedParameter = parameter;

        // JUCE's attachment installs its own texts and an unsnapped default: replace them.
        const auto& range = parameter->getNormalisableRange();
        const double defaultValue =
            range.snapToLegalValue(range.convertFrom0to1(juce::jlimit(0.0f, 1.0f, parameter->getDefaultValue())));
        slider.setDoubleClickReturnValue(true, defaultValue);

        const auto unit = parameter->getLabel();
        slider.textFromValueFunction = [unit](double v) { return valueText(unit, v); };
        if (unit == "ms")
            slider.valueFromTextFunction = [](const juce::String& t) { return parseMilliseconds(t); };
        slider.updateText();

        // Re-bound while the slider's drag runs (the owner switched bands): the attachment will close
        // a gesture at the drag's end, so open one now and treat the rest of the drag as a user change.
        if (slider.isInDrag())
        {
            parameter->beginChangeGesture();
            dragging = true;
        }
    }
    installNotifications();
}

void ParameterKnob::detach()
{
    clearNotifications();
    const bool started = dragging && changeStarted;
    dragging = false;
    changeStarted = false;
    if (attachment != nullptr && attachedParameter != nullptr && slider.isInDrag())
        attachedParameter->endChangeGesture();
    attachment.reset();
    attachedParameter = nullptr;
    if (started && onGestureEnd)
        onGestureEnd();
}

void ParameterKnob::installNotifications()
{
    slider.onDragStart = [this] {
        dragging = true;
        changeStarted = false;
    };
    // Runs before the attachment writes the parameter, so the undo step holds the old value.
    // Runs before the attachment writes the parameter, so the undo step holds the old value. A value
    // that the parameter already holds came from the parameter (undo, automation) while the mouse was
    // held, and starts no change.
    slider.onBeforeValueChange = [this] {
        if (! dragging || changeStarted)
            return;
        if (attachedParameter != nullptr
            && std::abs(attachedParameter->convertTo0to1((float) slider.getValue()) - attachedParameter->getValue())
                   < 1.0e-7f)
            return;
        changeStarted = true;
        if (attachedProcessor != nullptr)
            attachedProcessor->stateManager.pushUndo();
        if (onGestureStart)
            onGestureStart();
    };
    slider.onValueChange = [this] {
        if (dragging && changeStarted && onValueChange)
            onValueChange((float) slider.getValue());
    };
    slider.onDragEnd = [this] {
        const bool started = dragging && changeStarted;
        dragging = false;
        changeStarted = false;
        if (started && onGestureEnd)
            onGestureEnd();
    };
}

void ParameterKnob::clearNotifications()
{
    slider.onDragStart = nullptr;
    slider.onBeforeValueChange = nullptr;
    slider.onValueChange = nullptr;
    slider.onDragEnd = nullptr;
}

void ParameterKnob::setTooltipText(const juce::String& text)
{
    tooltipText = text;
    if (isEnabled())
        slider.setTooltip(i18n::tr(text));
}

void ParameterKnob::setEnabledWithHint(bool enabled, const juce::String& reason)
{
    // setEnabled compares with the knob's own flag; isEnabled() would also see the parents.
    setEnabled(enabled);
    const auto tip = enabled ? i18n::tr(tooltipText) : reason;
    if (slider.getTooltip() != tip)
        slider.setTooltip(tip);
}

void ParameterKnob::setAccentColour(juce::Colour colour)
{
    slider.setColour(juce::Slider::rotarySliderFillColourId, colour);
}

void ParameterKnob::resized()
{
    slider.setBounds(0, 0, getWidth(), juce::jmax(0, getHeight() - 16));
}

void ParameterKnob::paint(juce::Graphics& g)
{
    using theme::Role;
    g.setFont(theme::themeFont(11.0f, juce::Font::bold).withExtraKerningFactor(0.12f));
    g.setColour(isEnabled() ? theme::colourOf(Role::textDim)
                            : theme::colourOf(Role::textFaint).withAlpha((juce::uint8) 0x99));
    const int h = juce::jmin(getHeight(), 16);
    g.drawFittedText(caption, 0, getHeight() - h, getWidth(), h, juce::Justification::centredTop, 1,
                     theme::minimumTextScale);
}
} // namespace dorven
