/*
 * Shows and edits the processor's global settings. The knobs are attached to their parameters
 * directly, while the switches and the character box write through click and change handlers. A
 * switch does not flip itself: its handler changes the processor and then runs timerCallback,
 * which sets the switch from the value it reads back. The captions carry live dB values, and their
 * widths decide how the switch row is divided, so a tick can also lead to a new layout. The scan
 * for bands that the gain scale acts on runs only when the parameters or the language have
 * changed.
 */
#include "panels/GlobalPanel.h"

#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Palette.h"
#include "engine/PluginProcessor.h"
#include "engine/ValueTexts.h"
#include "panels/ComboSelection.h"
#include "state/Translations.h"

#include <cmath>

namespace dorven
{
using theme::Role;

namespace
{
const char* const scaleTooltip =
    "Gain scale: scales the gain of every Bell, Shelf and Tilt band (100 % = as set, 0 % = flat)";
}

// The raw value pointers are looked up once and belong to the parameter tree, so the processor
// must outlive the panel.
GlobalPanel::GlobalPanel(DorvenAudioProcessor& p)
    : autoGainSwitch("Auto Gain", theme::colourOf(Role::teal)),
      levelMatchSwitch("Level Match", theme::colourOf(Role::magenta)),
      processor(p),
      autoGainValue(p.apvts.getRawParameterValue("autoGain")),
      characterValue(p.apvts.getRawParameterValue("character"))
{
    inKnob.attach(processor, "inputGain");
    outKnob.attach(processor, "outputGain");
    scaleKnob.attach(processor, "gainScale");
    inKnob.setAccentColour(theme::colourOf(Role::green));
    outKnob.setAccentColour(theme::colourOf(Role::cyan));
    scaleKnob.setAccentColour(theme::colourOf(Role::amber));
    inKnob.setTooltipText("Input gain before the EQ");
    outKnob.setTooltipText("Output gain after the EQ");
    scaleKnob.setTooltipText(scaleTooltip);

    // A click only calls the handler; the lit state comes from timerCallback, so it cannot drift
    // from the parameter.
    autoGainSwitch.setClickingTogglesState(false);
    autoGainSwitch.setTooltip("Auto gain: compensates the loudness change of the gain bands (an estimate from the EQ curve)");
    autoGainSwitch.onClick = [this] { autoGainClicked(); };

    // The ids are one above the parameter values: "Clean" is id 1 for value 0, "Warm" id 3 for
    // value 2.
    characterBox.addItem("Clean", 1);
    characterBox.addItem("Subtle", 2);
    characterBox.addItem("Warm", 3);
    characterBox.setTooltip("Character: Clean (no coloration), Subtle (gentle saturation, mostly odd harmonics) or "
                            "Warm (asymmetric, adds even harmonics). Only louder signals are coloured; quiet ones "
                            "pass unchanged.");
    characterBox.onChange = [this] { characterChosen(); };
    addAndMakeVisible(characterBox);

    levelMatchSwitch.setClickingTogglesState(false);
    levelMatchSwitch.setTooltip("Level Match: keeps the output as loud as the input (measured, K-weighted), so Bypass "
                                "and A/B compare the sound and not the level. A listening aid: switch it off before "
                                "you bounce or export.");
    levelMatchSwitch.onClick = [this] { levelMatchClicked(); };

    for (juce::Component* c : std::initializer_list<juce::Component*> { &inKnob, &outKnob, &scaleKnob,
                                                                         &autoGainSwitch, &levelMatchSwitch })
        addAndMakeVisible(c);

    timerCallback();
    startTimer(125);
}

GlobalPanel::~GlobalPanel()
{
    // The timer stops first, so no tick runs while the knobs are being detached. Each detach pairs
    // with an attach in the constructor.
    stopTimer();
    inKnob.detach();
    outKnob.detach();
    scaleKnob.detach();
}

void GlobalPanel::autoGainClicked()
{
    // The undo step is taken before the parameter moves, so that it precedes the change.
    processor.stateManager.pushUndo();
    const bool on = autoGainValue->load(std::memory_order_relaxed) >= 0.5f;
    setParameterValue(processor.apvts, "autoGain", on ? 0.0f : 1.0f);
    // Updates the switch and its caption at once instead of up to 125 ms later.
    timerCallback();
}

void GlobalPanel::characterChosen()
{
    // This comes before the early return, since a box left with an unaccepted id would no longer
    // follow the parameter. An empty selection then ends without an undo step.
    acceptComboPick(characterBox);
    const int id = characterBox.getSelectedId();
    if (id <= 0)
        return;
    processor.stateManager.pushUndo();
    setParameterValue(processor.apvts, "character", (float) (id - 1));
}

void GlobalPanel::levelMatchClicked()
{
    processor.setLevelMatch(! processor.levelMatch.load(std::memory_order_relaxed));
    timerCallback();
}

bool GlobalPanel::anyScalableBand(DorvenAudioProcessor& p)
{
    for (int band = 0; band < numBands; ++band)
        if (const auto b = p.getBandSettings(band); b.used && b.enabled && isGainType(b.type))
            return true;
    return false;
}

void GlobalPanel::timerCallback()
{
    const bool autoGain = autoGainValue->load(std::memory_order_relaxed) >= 0.5f;
    autoGainSwitch.setToggleState(autoGain, juce::dontSendNotification);
    // Switched on, each switch names its value in a short form, as "Match {db}" does for level match.
    const auto autoCaption =
        autoGain ? i18n::trFormat("Auto {db}", { { "db", formatGain(processor.engine.getAutoGainDb(), 1, true) } })
                 : i18n::tr("Auto Gain");
    bool captionsChanged = false;
    // Texts are compared first, so an unchanged caption causes neither a button update nor a width
    // measurement.
    if (autoGainSwitch.getButtonText() != autoCaption)
    {
        autoGainSwitch.setButtonText(autoCaption);
        captionsChanged = true;
    }

    // The parameter is a float, so it is rounded before it becomes an item id.
    followComboSelection(characterBox,
                         juce::roundToInt(characterValue->load(std::memory_order_relaxed)) + 1);

    const bool match = processor.levelMatch.load(std::memory_order_relaxed);
    levelMatchSwitch.setToggleState(match, juce::dontSendNotification);
    const auto matchCaption =
        match ? i18n::trFormat("Match {db}", { { "db", formatGain(processor.engine.getLevelMatchDb(), 1, true) } })
              : i18n::tr("Level Match");
    if (levelMatchSwitch.getButtonText() != matchCaption)
    {
        levelMatchSwitch.setButtonText(matchCaption);
        captionsChanged = true;
    }
    // The captions change with the values and the language; the switch row follows their widths.
    if (captionsChanged)
        if (const auto wanted = currentLayout();
            wanted.autoGain != layout.autoGain || wanted.levelMatch != layout.levelMatch)
            resized();

    // The bands move only with the parameters, the hint only with the language.
    const auto scalableFor = std::make_pair(processor.parameterChangeCount(), &i18n::getCurrentTable());
    // scalableCheckedFor starts empty and matches nothing, so the first tick gets past this. Code
    // that has to run on every tick belongs above this line.
    if (scalableFor == scalableCheckedFor)
        return;
    scalableCheckedFor = scalableFor;
    const bool scalable = anyScalableBand(processor);
    scaleKnob.setEnabledWithHint(scalable,
                                 i18n::tr("Gain scale affects Bell, Shelf and Tilt bands. There are none at the moment."));
    if (scalable)
        scaleKnob.setTooltipText(scaleTooltip);
}

// Title and character box come off the top and the switch row off the bottom; the three knobs
// share what remains between them.
GlobalPanel::Layout GlobalPanel::layoutFor(juce::Rectangle<int> bounds, int autoGainCaption, int levelMatchCaption)
{
    Layout l;
    const auto area = bounds.reduced(18, 12);
    auto rest = area;
    auto top = rest.removeFromTop(22);
    top.removeFromRight(14);
    l.title = top.removeFromLeft(80);
    l.character = top.removeFromRight(96);

    // A gap of 6 between the two switches, so a caption on the left never runs into the switch on the right.
    auto switches = rest.removeFromBottom(24);
    // Widens the row beyond the content inset of 18, to 6 px from each panel edge, and trims a
    // pixel above and below.
    switches = switches.withX(bounds.getX() + 6).withWidth(juce::jmax(0, bounds.getWidth() - 12)).reduced(0, 1);
    const int room = juce::jmax(0, switches.getWidth() - 6);
    int left = room / 2;
    // Two zero widths keep the even split, which also avoids a division by zero below.
    if (autoGainCaption + levelMatchCaption > 0)
    {
        const int track = theme::ToggleSwitch::captionX((float) switches.getHeight());
        // Both tracks are set aside before the captions share the rest. With room 282, tracks of
        // 30 and captions of 60 and 90, 222 are shared: left is 30 + 222 * 60 / 150 = 118, and the
        // right switch keeps 164. In a row too narrow for both tracks the left one is served
        // first.
        const int captions = juce::jmax(0, room - 2 * track);
        left = juce::jmin(room, track + captions * autoGainCaption / (autoGainCaption + levelMatchCaption));
    }
    l.autoGain = switches.removeFromLeft(left);
    switches.removeFromLeft(juce::jmin(6, switches.getWidth()));
    l.levelMatch = switches;

    rest.removeFromBottom(4);
    rest.removeFromTop(2);
    // Integer division can leave one or two pixels unused at the right: a width of 265 gives three
    // knobs of 88.
    const int third = area.getWidth() / 3;
    l.in = rest.removeFromLeft(third);
    l.out = rest.removeFromLeft(third);
    l.scale = rest.removeFromLeft(third);
    return l;
}

// Measures the button texts as they are now, so new captions must be set before the call. Widths
// are rounded up, so a fraction of a pixel is not lost.
GlobalPanel::Layout GlobalPanel::currentLayout() const
{
    const auto captionWidth = [](const theme::ToggleSwitch& s) {
        return (int) std::ceil(theme::ToggleSwitch::captionFont().getStringWidthFloat(s.getButtonText()));
    };
    return layoutFor(getLocalBounds(), captionWidth(autoGainSwitch), captionWidth(levelMatchSwitch));
}

void GlobalPanel::resized()
{
    // timerCallback also calls resized when only the captions changed; storing the layout here is
    // what its next comparison relies on.
    layout = currentLayout();
    characterBox.setBounds(layout.character);
    autoGainSwitch.setBounds(layout.autoGain);
    levelMatchSwitch.setBounds(layout.levelMatch);
    inKnob.setBounds(layout.in);
    outKnob.setBounds(layout.out);
    scaleKnob.setBounds(layout.scale);
}

void GlobalPanel::paint(juce::Graphics& g)
{
    theme::drawSectionTitle(g, "Global", layout.title.toFloat(), theme::colourOf(Role::textDim));
}
} // namespace dorven
