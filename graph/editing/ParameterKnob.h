#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class DorvenAudioProcessor;

namespace dorven
{
// The labelled rotary control of a continuous parameter: a knob with an editable value box and a
// caption below. It binds to one parameter by id, shows the value in the parameter's unit, takes
// one undo step at the first real value change of every user change (a drag, a wheel step, a typed
// value, a double-click reset) and reports that change to its owner. A press that changes nothing
// takes no step and reports nothing. Message thread only.
class ParameterKnob : public juce::Component
{
public:
    // The knob's slider; reports a value change before the attachment writes the parameter, and
    // whether a drag (in JUCE's sense: press, wheel step, typed value, reset) is running.
    class KnobSlider : public juce::Slider
    {
    public:
        std::function<void()> onBeforeValueChange;
        bool isInDrag() const { return inDrag; }

        void valueChanged() override;
        void startedDragging() override { inDrag = true; }
        void stoppedDragging() override { inDrag = false; }

    private:
        bool inDrag = false;
    };

    // caption: drawn as given; bipolar: the value fill starts at the middle; valueFontHeight in px.
    ParameterKnob(const juce::String& caption, bool bipolar, float valueFontHeight);
    ~ParameterKnob() override;

    // Binds to the parameter with this id (an unknown id leaves the knob unattached).
    void attach(DorvenAudioProcessor& processor, const juce::String& parameterId);
    // Ends a running user change (for the owner and the parameter's gesture) and unbinds.
    void detach();

    // The tooltip in English; shown translated while the knob is enabled.
    void setTooltipText(const juce::String& text);
    // Enables or disables the knob; a disabled knob shows the reason (already translated) as tooltip.
    void setEnabledWithHint(bool enabled, const juce::String& reason);
    // Colour of the value arc.
    void setAccentColour(juce::Colour colour);

    void paint(juce::Graphics& g) override;
    void resized() override;

    // The value text of a plain value for a unit label ("Hz", "dB", "ms", "%", anything else: Q).
    static juce::String valueText(const juce::String& unitLabel, double value);
    // The knob's own reading of a typed time: digits and "." only; seconds when "s" but not "ms".
    static double parseMilliseconds(const juce::String& text);

    KnobSlider slider;
    // A user change began (after its undo step) / ended / moved to a value (slider value).
    std::function<void()> onGestureStart;
    std::function<void()> onGestureEnd;
    std::function<void(float)> onValueChange;

    bool isAttached() const { return attachment != nullptr; }
    // True from the first value change of a user change to its end.
    bool isDragging() const { return dragging; }
    const juce::String& getCaption() const { return caption; }

private:
    juce::String caption;
    juce::String tooltipText;
    float valueFontHeight;
    bool dragging = false;      // the slider's drag is running and routed to this knob
    bool changeStarted = false; // the running drag has changed the value (undo step taken)
    std::unique_ptr<juce::SliderParameterAttachment> attachment;
    juce::RangedAudioParameter* attachedParameter = nullptr;
    DorvenAudioProcessor* attachedProcessor = nullptr;

    void installNotifications();
    void clearNotifications();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ParameterKnob)
};
} // namespace dorven
