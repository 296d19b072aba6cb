/*
 * Drives a ParameterKnob with synthetic mouse, wheel and text input and checks the parameter, the
 * undo history and the owner's callbacks. attach() ties the slider to one parameter and installs
 * its texts, parser and reset value. After that user input goes from slider to parameter and is
 * reported, while changes from elsewhere only move the slider. A gesture and its undo step begin
 * with the first real change, not with the button press, so a plain click leaves no trace.
 * Detaching or destroying the knob has to close a gesture that is still open.
 */
#include "graph/editing/ParameterKnob.h"
#include "graph/editing/BandEditingFixture.h"
#include "state/Translations.h"
#include "support/ComponentTestSupport.h"

using namespace dorven;
namespace t = dorven::test;

namespace
{
// Inside this namespace the name hides the band shape also called notch; a use further down the
// file would be ambiguous.
constexpr float notch = 50.0f / 256.0f; // one X11 wheel notch

class ParameterKnobTest : public t::BandEditingFixture
{
protected:
    // Declared in the derived fixture, so it is destroyed before the processor whose parameter it
    // is attached to.
    ParameterKnob knob { "GAIN", true, 13.0f };
    int starts = 0, ends = 0;
    std::vector<float> reported;
    const juce::Point<int> centre { 40, 30 };

    void SetUp() override
    {
        i18n::setLanguage("en", false);
        // The size matters: the slider covers the top 84 pixels, so the press point at (40, 30)
        // falls on it.
        knob.setBounds(0, 0, 80, 100);
        knob.setVisible(true);
        knob.onGestureStart = [this] { ++starts; };
        knob.onGestureEnd = [this] { ++ends; };
        knob.onValueChange = [this](float v) { reported.push_back(v); };
    }

    // Reads the parameter and not the slider, so a change that never left the slider is noticed.
    float parameterValue(const juce::String& id) const
    {
        auto* p = processor->apvts.getParameter(id);
        return p->convertFrom0to1(p->getValue());
    }
    void typeIntoBox(const juce::String& text)
    {
        // The value box is a Label child of the slider. Setting its text with a synchronous
        // notification makes the slider parse and apply it before this call returns, like text the
        // user has confirmed.
        for (auto* child : knob.slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(child))
                label->setText(text, juce::sendNotificationSync);
    }
    // A left-button event on the slider at p, pressed at the centre.
    juce::MouseEvent sliderEvent(juce::Slider& s, juce::Point<int> p, bool dragged) const
    {
        // These events go straight to the slider's handlers, which lets a test stop between press
        // and release. The press position is fixed at the centre, so the drag distance is p minus
        // the centre.
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(),
                 p.toFloat(),
                 t::leftButton,
                 1.0f,
                 0,
                 0,
                 0,
                 0,
                 &s,
                 &s,
                 now,
                 centre.toFloat(),
                 now,
                 1,
                 dragged };
    }
    void wheelSteps(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            juce::Thread::sleep(2); // JUCE drops a wheel event with the previous one's time
            t::wheel(knob, centre, notch);
        }
    }
};
} // namespace

TEST(ParameterKnobTexts, ValueTextsByUnit)
{
    struct Case
    {
        const char* unit;
        double value;
        const char* text;
    };
    // The format is chosen from the raw value before rounding: 999.7 still prints as 1000 ms,
    // while 1000.0 switches to 1.00 s, and 9.999 keeps two decimals as 10.00. The dB sign also
    // follows the raw value, so 0.04 prints as +0.0 but 0.0 has no sign. Percent rounds halves to
    // the even number: 100.5 gives 100 and 101.5 gives 102.
    const Case cases[] = {
        { "ms", 5.0, "5.0 ms" },    { "ms", 9.96, "10.0 ms" },     { "ms", 150.0, "150 ms" },
        { "ms", 999.7, "1000 ms" }, { "ms", 1000.0, "1.00 s" },    { "ms", 2500.0, "2.50 s" },
        { "dB", 3.0, "+3.0 dB" },   { "dB", 0.0, "0.0 dB" },       { "dB", 0.04, "+0.0 dB" },
        { "dB", -6.0, "-6.0 dB" },  { "%", 100.0, "100 %" },       { "%", 100.5, "100 %" },
        { "%", 101.5, "102 %" },    { "", 0.7071, "0.71" },        { "", 12.5, "12.5" },
        { "", 9.999, "10.00" },     { "Hz", 12345.0, "12.3 kHz" }, { "Hz", 1500.0, "1.50 kHz" },
        { "Hz", 440.0, "440 Hz" },  { "Hz", 50.0, "50.0 Hz" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParameterKnob::valueText(c.unit, c.value), c.text) << c.unit << " " << c.value;

    struct Typed
    {
        const char* text;
        double ms;
    };
    // A unit beginning with s means seconds in either case, and a bare number means milliseconds.
    // The s inside ms must not count, or 20 ms would become 20000. A minus sign is ignored, and
    // text without a number gives 0.
    const Typed typed[] = { { "1.5s", 1500.0 }, { "1.5 S", 1500.0 }, { "20 ms", 20.0 }, { "20MS", 20.0 },
                            { "250", 250.0 },   { "2 sec", 2000.0 }, { "-3", 3.0 },     { "fast", 0.0 } };
    for (const auto& c : typed)
        EXPECT_DOUBLE_EQ(ParameterKnob::parseMilliseconds(c.text), c.ms) << c.text;
}

TEST_F(ParameterKnobTest, AttachInstallsTextsParsersAndSnappedDefaults)
{
    struct Case
    {
        juce::String id;
        double shown;
        const char* text;
        const char* typed;
        double typedValue;
        double defaultValue;
    };
    const Case cases[] = {
        { bandParameterId(0, "att"), 1000.0, "1.00 s", "0.25s", 250.0, 10.0 },
        { bandParameterId(0, "freq"), 1500.0, "1.50 kHz", "A4", 440.0, 1000.0 },
        { bandParameterId(0, "gain"), 3.0, "+3.0 dB", "-4.5 dB", -4.5, 0.0 },
        { bandParameterId(0, "q"), 0.7071, "0.71", "2.5", 2.5, 1.0 },
        { "gainScale", 101.5, "102 %", "55", 55.0, 100.0 },
        { "outputGain", -6.0, "-6.0 dB", "+1.25", 1.25, 0.0 },
    };
    // One knob serves all rows, so every attach() must replace the texts, parser and reset value
    // of the parameter before it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        knob.attach(*processor, c.id);
        ASSERT_TRUE(knob.isAttached());
        EXPECT_EQ(knob.slider.getTextFromValue(c.shown), c.text);
        EXPECT_NEAR(knob.slider.getValueFromText(c.typed), c.typedValue, 1e-3);
        EXPECT_NEAR(knob.slider.getDoubleClickReturnValue(), c.defaultValue, 1e-3);
        EXPECT_TRUE(knob.slider.isDoubleClickReturnEnabled());
    }
    knob.attach(*processor, "nonsense");
    // The knob was attached to outputGain until now. An unknown id must leave it detached and not
    // on the old parameter.
    EXPECT_FALSE(knob.isAttached());
}

TEST_F(ParameterKnobTest, OneUndoStepPerRealUserChange)
{
    const auto id = bandParameterId(2, "gain");
    knob.attach(*processor, id);
    struct Case
    {
        const char* what;
        std::function<void()> act;
        int steps;
    };
    // The rows run in order on one knob, each starting from the value the last one left. The first
    // double-click returns the gain to 0, which is why the second changes nothing. The alt-click
    // row first types 2 so that there is something to reset, hence two steps.
    const Case cases[] = {
        { "click", [&] { t::click(knob, centre); }, 0 },
        { "drag",
          [&] {
              t::drag(knob, centre, centre + juce::Point<int> { 0, -40 });
          },
          1 },
        { "ten wheel steps", [&] { wheelSteps(10); }, 10 },
        { "typed same value", [&] { typeIntoBox(knob.slider.getTextFromValue(knob.slider.getValue())); }, 0 },
        { "typed new value", [&] { typeIntoBox("-7"); }, 1 },
        { "double-click reset", [&] { t::doubleClick(knob, centre); }, 1 },
        { "double-click at the default", [&] { t::doubleClick(knob, centre); }, 0 },
        { "alt-click reset",
          [&] {
              typeIntoBox("2");
              t::click(knob, centre, t::leftButton.withFlags(juce::ModifierKeys::altModifier));
          },
          2 },
    };
    for (const auto& c : cases)
    {
        const int before = undoSteps();
        // Cleared for each row, because the owner must hear exactly one start and one end for
        // every undo step.
        starts = ends = 0;
        c.act();
        EXPECT_EQ(undoSteps() - before, c.steps) << c.what;
        EXPECT_EQ(starts, c.steps) << c.what;
        EXPECT_EQ(ends, c.steps) << c.what;
        EXPECT_FALSE(knob.isDragging()) << c.what;
    }
    EXPECT_NEAR(parameterValue(id), 0.0f, 1e-6f);

    // Each step undoes one change: the last typed value comes back.
    processor->stateManager.undo();
    // The undone step is the alt-click reset, so the value typed just before it returns, in the
    // parameter and in the slider alike.
    EXPECT_NEAR(parameterValue(id), 2.0f, 1e-4f);
    EXPECT_NEAR(knob.slider.getValue(), 2.0, 1e-4);
}

TEST_F(ParameterKnobTest, ReportsUserChangesOnly)
{
    const auto id = bandParameterId(0, "freq");
    knob.attach(*processor, id);
    setParameterValue(processor->apvts, id, 3000.0f); // automation, a preset, undo
    // The slider follows the outside write, yet the owner hears nothing.
    EXPECT_NEAR(knob.slider.getValue(), 3000.0, 0.01);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(starts, 0);

    t::drag(knob, centre, centre + juce::Point<int> { 30, -30 }, 3);
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
    // The last value reported must be the one the parameter ended on.
    EXPECT_NEAR(reported.back(), parameterValue(id), 0.01f);
    EXPECT_GT(reported.back(), 3000.0f);
    // The undo step holds the value from before the drag.
    processor->stateManager.undo();
    EXPECT_NEAR(parameterValue(id), 3000.0f, 0.01f);

    // A change from elsewhere while the button is held is neither a step nor reported.
    reported.clear();
    starts = 0;
    const int steps = undoSteps();
    auto& s = knob.slider;
    // Called directly, not through the drag helper, so that the outside write can fall between
    // press and first movement.
    s.mouseDown(sliderEvent(s, centre, false));
    setParameterValue(processor->apvts, id, 500.0f);
    EXPECT_NEAR(s.getValue(), 500.0, 0.01);
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(starts, 0);
    s.mouseDrag(sliderEvent(s, centre + juce::Point<int> { 0, -30 }, true)); // the user moves on
    s.mouseUp(sliderEvent(s, centre + juce::Point<int> { 0, -30 }, true));
    // The user's part of the drag is a single step of its own, opened only when the mouse moved.
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(reported.empty());
}

TEST_F(ParameterKnobTest, DetachOrDestructionMidDragKeepsGesturesBalanced)
{
    t::GestureCounter gestures;
    processor->addListener(&gestures);
    const auto id = bandParameterId(1, "q");
    knob.attach(*processor, id);

    // Detach mid-drag: the owner hears the end once, the parameter's gesture is closed.
    auto& slider = knob.slider;
    slider.mouseDown(sliderEvent(slider, centre, false));
    slider.mouseDrag(sliderEvent(slider, centre + juce::Point<int> { 0, -20 }, true));
    // The first movement opened the gesture, for the owner and for the parameter, so there is
    // something to close.
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(gestures.begun, 1);
    knob.detach();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(gestures.ended, 1);
    // The slider still receives the rest of the mouse sequence after the detach. It must not open
    // a gesture or report a second end.
    slider.mouseDrag(sliderEvent(slider, centre + juce::Point<int> { 0, -30 }, true));
    slider.mouseUp(sliderEvent(slider, centre + juce::Point<int> { 0, -30 }, true));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(gestures.ended, 1);
    // The part of the drag made before the detach remains as an undo step.
    EXPECT_EQ(undoSteps(), 1);

    // Re-attached while the drag runs: the rest of the drag is a balanced change of the new parameter.
    gestures.clear();
    const auto other = bandParameterId(1, "gain");
    slider.mouseDown(sliderEvent(slider, centre, false));
    // The button went down on Q, but nothing moved before the switch, so the whole change belongs
    // to the gain.
    knob.attach(*processor, other);
    slider.mouseDrag(sliderEvent(slider, centre + juce::Point<int> { 0, -25 }, true));
    slider.mouseUp(sliderEvent(slider, centre + juce::Point<int> { 0, -25 }, true));
    EXPECT_EQ(gestures.begun, gestures.ended);
    // The detached drag gave the first step, this one the second.
    EXPECT_EQ(undoSteps(), 2);
    EXPECT_GT(parameterValue(other), 0.5f);

    // Destroyed mid-drag: the gesture closes and no callback runs.
    gestures.clear();
    {
        auto doomed = std::make_unique<ParameterKnob>("Q", false, 13.0f);
        doomed->setBounds(0, 0, 80, 100);
        int doomedEnds = 0;
        doomed->onGestureEnd = [&] { ++doomedEnds; };
        doomed->attach(*processor, id);
        doomed->slider.mouseDown(sliderEvent(doomed->slider, centre, false));
        doomed->slider.mouseDrag(sliderEvent(doomed->slider, centre + juce::Point<int> { 0, -20 }, true));
        // Unlike detach(), destruction must not call the owner, which may itself be half destroyed
        // by then. The parameter's gesture still has to end, because the processor lives on.
        doomed.reset();
        EXPECT_EQ(doomedEnds, 0);
    }
    EXPECT_EQ(gestures.begun, 1);
    EXPECT_EQ(gestures.ended, 1);
    // The counter is a local variable and the processor outlives it, so it must be unregistered
    // before the test returns.
    processor->removeListener(&gestures);
}

TEST_F(ParameterKnobTest, TooltipFollowsTheEnabledState)
{
    knob.setTooltipText("Gain of the band: boost or cut");
    EXPECT_EQ(knob.slider.getTooltip(), "Gain of the band: boost or cut");
    knob.setEnabledWithHint(false, "Band is off");
    EXPECT_FALSE(knob.isEnabled());
    // While the knob is disabled, the hint replaces the normal tooltip.
    EXPECT_EQ(knob.slider.getTooltip(), "Band is off");
    knob.setTooltipText("Frequency of the band. Double-click the value to type it (100, 2k, A4)");
    EXPECT_EQ(knob.slider.getTooltip(), "Band is off"); // stored only
    i18n::setLanguage("es", false);
    knob.setEnabledWithHint(true, {});
    // The text was stored before the language changed and still appears in Spanish, so it is
    // translated when shown and not when stored.
    EXPECT_EQ(knob.slider.getTooltip(),
              i18n::tr("Frequency of the band. Double-click the value to type it (100, 2k, A4)"));
    // If tr() returned its key unchanged, the comparison above would pass with English text; this
    // line rules that out.
    EXPECT_TRUE(knob.slider.getTooltip().startsWith("Frecuencia"));
    // The language is shared by the whole program, so it is put back for the tests that follow.
    i18n::setLanguage("en", false);

    // A disabled parent does not hide the knob's own state.
    juce::Component parent;
    parent.addAndMakeVisible(knob);
    parent.setEnabled(false);
    // A component under a disabled parent already reports itself as disabled. A setter that
    // compared with isEnabled() and skipped equal values would lose this request, and the knob
    // would come back enabled with its parent.
    knob.setEnabledWithHint(false, "off");
    parent.setEnabled(true);
    EXPECT_FALSE(knob.isEnabled());
    knob.setEnabledWithHint(true, {});
    EXPECT_TRUE(knob.isEnabled());
}

TEST_F(ParameterKnobTest, LayoutAndCaption)
{
    knob.setBounds(0, 0, 80, 100);
    // The caption takes the bottom 16 of the 100 pixels and leaves 84 for the slider.
    EXPECT_EQ(knob.slider.getBounds(), juce::Rectangle<int>(0, 0, 80, 84));
    const auto enabledImage = t::snapshot(knob);
    EXPECT_GT(t::drawnPixels(enabledImage, { 0, 84, 80, 16 }, 60), 10); // the caption
    knob.setBounds(0, 0, 80, 12);
    // With 12 pixels there is less than the caption's 16. The slider shrinks to 0 and not to -4,
    // and the caption is still drawn in what is left.
    EXPECT_EQ(knob.slider.getHeight(), 0);
    EXPECT_GT(t::drawnPixels(t::snapshot(knob), { 0, 0, 80, 12 }, 60), 10);
}
