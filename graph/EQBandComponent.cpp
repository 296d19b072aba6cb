/*
 * Keeps the controls of one band in step with its parameters and turns clicks and drags into
 * edits. setBand switches the shown band: it ends what belonged to the old one, attaches the knobs
 * to the new parameters and starts the timer. From then on each tick calls refresh, which reads
 * the band afresh, updates controls, tooltips and hint, and repaints only what may have changed.
 * Buttons and boxes write through the band actions, while knob drags also pass through the linked
 * edit. With no band shown, band is -1, the timer rests and the handlers do nothing, so code that
 * uses the index has to check it first.
 */
#include "graph/EQBandComponent.h"

#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Palette.h"
#include "engine/ParameterLayout.h"
#include "engine/PluginProcessor.h"
#include "panels/ComboSelection.h"
#include "state/Translations.h"

#include <cmath>

namespace dorven
{
using theme::Role;

namespace
{
// These two shapes get every entry of the slope box in refresh; other shapes get a limited set.
bool isCutShape(int type)
{
    return type == lowCut || type == highCut;
}
} // namespace

EQBandComponent::EQBandComponent(DorvenAudioProcessor& p, BandActions& a)
    : powerButton(2, theme::colourOf(Role::teal)), soloButton(26, theme::colourOf(Role::amber)),
      previousButton(5, theme::colourOf(Role::textDim)), nextButton(6, theme::colourOf(Role::textDim)),
      deleteButton(4, theme::colourOf(Role::red)), dynamicSwitch({}, theme::colourOf(Role::accent)),
      listenButton(26, theme::colourOf(Role::cyan)), processor(p), actions(a), linkedEdit(a)
{
    // The curve view has to exist before buildMainControls, which adds it as a child. No band is
    // shown yet, so the children added there stay invisible until setBand.
    curveView = std::make_unique<CurveView>();
    dynamicPanel = std::make_unique<DynamicPanel>(*this);
    buildMainControls();
    buildDynamicControls();
    linkKnobs();
    // The timer follows the shown band's parameters; it runs only while a band is shown.
}

// Ends whatever could outlast the editor: the timer, an open knob gesture, a running learn
// (without applying it), trigger listening in the engine, and the knobs' ties to the parameters.
EQBandComponent::~EQBandComponent()
{
    stopTimer();
    linkedEdit.end();
    finishLearn(false);
    processor.engine.listenBand.exchange(-1);
    for (auto& k : linkedKnobs())
        k.knob->detach();
}

// The one table that pairs each knob with its parameter suffix; attaching, detaching and linking
// all loop over it. The array size has to match the entries: with fewer entries the last pointers
// would be null, and the loops dereference them all.
std::array<EQBandComponent::LinkedKnob, 9> EQBandComponent::linkedKnobs()
{
    return { { { &freqKnob, "freq" },
               { &gainKnob, "gain" },
               { &qKnob, "q" },
               { &thresholdKnob, "thr" },
               { &rangeKnob, "range" },
               { &attackKnob, "att" },
               { &releaseKnob, "rel" },
               { &triggerLowKnob, "tlo" },
               { &triggerHighKnob, "thi" } } };
}

void EQBandComponent::buildMainControls()
{
    // Item ids start at 1 because JUCE keeps 0 for no selection. An id is therefore the index plus
    // 1, which is why refresh adds 1 to each value.
    shapeBox.addItemList(bandTypeNames(), 1);
    shapeBox.setTooltip("Filter shape");
    slopeBox.addItemList(slopeNames(), 1);
    slopeBox.setTooltip("Slope of cut and shelf filters");
    placementBox.addItemList(placementNames(), 1);
    placementBox.setTooltip("Which part of the stereo signal this band processes: Stereo, Left, Right, Mid or Side");

    shapeBox.onChange = [this] {
        acceptComboPick(shapeBox);
        if (band >= 0 && shapeBox.getSelectedItemIndex() >= 0)
            actions.setType(band, shapeBox.getSelectedItemIndex());
    };
    // The box holds names and the parameter takes a value, so the index is looked up in
    // slopeValues. slopeNames and slopeValues have to keep the same order.
    slopeBox.onChange = [this] {
        acceptComboPick(slopeBox);
        const int index = slopeBox.getSelectedItemIndex();
        if (band >= 0 && index >= 0 && index < (int) slopeValues.size())
            actions.setSlope(band, slopeValues[(size_t) index]);
    };
    placementBox.onChange = [this] {
        acceptComboPick(placementBox);
        if (band >= 0 && placementBox.getSelectedItemIndex() >= 0)
            actions.setPlacement(band, placementBox.getSelectedItemIndex());
    };

    powerButton.setTooltip("Band on / off (bypass this band)");
    soloButton.setTooltip("Solo: listen only to the region of this band");
    previousButton.setTooltip("Previous band");
    nextButton.setTooltip("Next band");
    deleteButton.setTooltip("Delete band");
    // The new state is the opposite of the parameter's present value, not of the button's look,
    // which may lag behind by up to one refresh.
    powerButton.onClick = [this] {
        if (band >= 0)
            actions.setEnabled(band, ! actions.readBand(band).enabled);
    };
    soloButton.onClick = [this] { toggleShownBandIn(processor.engine.soloBand); };
    previousButton.onClick = [this] { stepBand(-1); };
    nextButton.onClick = [this] { stepBand(1); };
    deleteButton.onClick = [this] {
        if (band < 0)
            return;
        // The band is removed before the owner is asked to show none, since the call needs the
        // index still held in band.
        actions.removeBands(band);
        if (onBandChange)
            onBandChange(-1);
    };

    freqKnob.setTooltipText("Frequency of the band. Double-click the value to type it (100, 2k, A4)");
    gainKnob.setTooltipText("Gain of the band: boost or cut");
    qKnob.setTooltipText("Q: the width of the band, higher is narrower");

    for (auto* b : { &powerButton, &soloButton, &previousButton, &nextButton, &deleteButton })
    {
        b->framed = true;
        b->repaint();
    }
    // addChildComponent leaves the controls invisible, unlike addAndMakeVisible; setBand shows
    // them. The list names its element type because the pointers are of different classes.
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &shapeBox, &placementBox, &slopeBox, &soloButton, &powerButton, &previousButton, &nextButton,
             &deleteButton, &freqKnob, &gainKnob, &qKnob, curveView.get() })
        addChildComponent(c);
}

// Routes each knob's gesture into the linked edit: begin at the start of a drag, apply for each
// value, end when it is over.
void EQBandComponent::linkKnobs()
{
    for (auto& k : linkedKnobs())
    {
        const juce::String suffix = k.suffix;
        // The suffix is captured by value, but band is read through this when the gesture starts.
        // The callbacks therefore stay valid when setBand shows another band.
        k.knob->onGestureStart = [this, suffix] { linkedEdit.begin(band, { suffix }); };
        k.knob->onValueChange = [this, suffix](float v) { linkedEdit.apply(suffix, v); };
        k.knob->onGestureEnd = [this] { linkedEdit.end(); };
    }
}

// Any index outside 0 to numBands - 1 means no band. The order matters: the old band's activities
// end while band still holds its index, then the layout runs with the new one.
void EQBandComponent::setBand(int newBand)
{
    if (newBand < 0 || newBand >= numBands)
        newBand = -1;
    if (newBand == band)
        return;

    finishLearn(false);
    // Listening is switched off only if it is on the band being left: with band 3 shown, a listen
    // index of 3 becomes -1 and a 7 stays. The local copy is needed because a failed exchange
    // writes the found value into it.
    int listened = band;
    processor.engine.listenBand.compare_exchange_strong(listened, -1);
    band = newBand;

    const bool shown = band >= 0;
    if (! shown)
        stopTimer();
    else if (! isTimerRunning())
        startTimer(66);
    // Every child is shown or hidden first; resized then hides the step buttons and the curve
    // again where they have no room. In the other order they would appear in a header too narrow
    // for them.
    for (auto* child : getChildren())
        child->setVisible(shown);
    for (auto* child : dynamicPanel->getChildren())
        child->setVisible(shown);
    // Called directly because the size has not changed, so JUCE would not call it, yet the layout
    // depends on whether a band is shown.
    resized();
    layoutDynamicPanel();

    if (! shown)
    {
        for (auto& k : linkedKnobs())
            k.knob->detach();
    }
    else
    {
        const auto colour = theme::bandColour(band);
        for (auto& k : linkedKnobs())
        {
            k.knob->attach(processor, bandParameterId(band, k.suffix));
            k.knob->setAccentColour(colour);
        }
        dynamicSwitch.accent = colour;
        dynamicSwitch.repaint();
        // Fills the controls at once instead of leaving the old band's values until the first
        // tick.
        refresh();
    }
    repaint();
    dynamicPanel->repaint();
}

// Works from one snapshot of the band, so the controls, hints and status set from it agree with
// each other. It runs on every tick and must not write back to the parameters, hence the
// dontSendNotification on the buttons.
void EQBandComponent::refresh()
{
    if (band < 0)
        return;
    const auto b = actions.readBand(band);
    const bool gainShape = isGainType(b.type);
    const bool slopeShape = usesSlope(b.type);
    const auto shapeName = bandTypeNames()[b.type];

    followComboSelection(shapeBox, b.type + 1);
    followComboSelection(slopeBox, slopeIndexForValue(b.slope) + 1);
    followComboSelection(placementBox, b.placement + 1);

    powerButton.setToggleState(b.enabled, juce::dontSendNotification);
    soloButton.setToggleState(processor.engine.soloBand.load() == band, juce::dontSendNotification);

    slopeBox.setEnabled(slopeShape);
    // Cut shapes may use every slope. Other shapes keep multiples of 6 up to 96: 48 passes, while
    // a value such as 1000 fails both tests.
    for (int i = 0; i < (int) slopeValues.size(); ++i)
    {
        const int s = slopeValues[(size_t) i];
        slopeBox.setItemEnabled(i + 1, isCutShape(b.type) || (s % 6 == 0 && s <= 96));
    }
    setTooltipIfChanged(slopeBox, slopeShape
                                      ? i18n::tr("Slope of cut and shelf filters")
                                      : i18n::trFormat("{shape} has no slope setting", { { "shape", shapeName } }));

    gainKnob.setEnabledWithHint(gainShape,
                                i18n::trFormat("{shape} has no gain: it only removes or isolates frequencies",
                                               { { "shape", shapeName } }));
    // The text is chosen even when Q applies; bandUsesQ decides separately whether the knob is
    // enabled. Flat Tilt comes first because its reason holds at any slope.
    juce::String qHint;
    if (b.type == flatTilt)
        qHint = i18n::tr("Flat Tilt has no Q: it tilts the whole spectrum, GAIN / 10 dB per octave");
    else if (b.slope < 1000)
        qHint =
            i18n::trFormat("Q has no effect on this shape at {slope} dB/oct", { { "slope", juce::String(b.slope) } });
    else
        qHint = i18n::tr("Brickwall has a fixed shape: Q has no effect");
    qKnob.setEnabledWithHint(bandUsesQ(b.type, b.slope), qHint);

    // This has to come before the comparison at the end, which needs the new status line and a
    // learningBand that this call may have changed.
    const auto status = refreshDynamic(b);

    const bool dynamicsActive = gainShape && b.dynamic;
    juce::String newHint;
    // The first match wins, so a band that is both off and soloed shows the hint about being off.
    // A gain of 0.04 dB counts as zero here and 0.1 dB does not; active dynamics suppress that
    // hint, since the band can then change the level at 0 dB gain.
    if (! b.enabled)
        newHint = i18n::tr("Band is off: switch it on with the power button");
    else if (processor.engine.soloBand.load() == band)
        newHint = i18n::tr("Solo: you hear only the region of this band");
    else if (gainShape && std::abs(b.gain) < 0.05f && ! dynamicsActive)
        newHint = i18n::tr("Gain is 0 dB: this band does not change the sound yet");
    else if (b.type == allPass)
        newHint = i18n::tr("All Pass changes only the phase, not the level");

    updateCurveView();

    const int n = (int) actions.editTargets(band).size();
    setTooltipIfChanged(deleteButton,
                        n > 1 ? i18n::trFormat("Delete the {n} selected bands", { { "n", juce::String(n) } })
                              : i18n::tr("Delete band"));

    // With dynamics active or a learn running, the areas are repainted on each tick, because the
    // meter and the progress can move while the texts stay equal. Switching the band on or off
    // always changes the hint, so the badge's number colour follows as well.
    if (newHint != hint || status != dynamicStatus || dynamicsActive || learningBand == band || n != editCount)
    {
        hint = newHint;
        dynamicStatus = status;
        editCount = n;
        repaintChangedAreas();
    }
}

// Shared by solo and listening, which each hold a single band index. With band 4 shown, an index
// of 4 becomes -1, while a 2 or -1 becomes 4, so turning it on here takes it from another band.
// The refresh shows the new button state without waiting for a tick.
void EQBandComponent::toggleShownBandIn(std::atomic<int>& index)
{
    if (band < 0)
        return;
    index.exchange(index.load() == band ? -1 : band);
    refresh();
}

// Called on each refresh, so an unchanged text is compared and left alone.
void EQBandComponent::setTooltipIfChanged(juce::SettableTooltipClient& client, const juce::String& tip)
{
    if (client.getTooltip() != tip)
        client.setTooltip(tip);
}

void EQBandComponent::repaintChangedAreas()
{
    repaint(hintArea);
    // The margin covers what paint draws beyond the disc: a glow of 4 px, and the count pill,
    // which reaches 12 px past the right edge and 5 px above the top.
    repaint(badgeArea.expanded(24, 8));
    auto& panel = *dynamicPanel;
    panel.repaint(panel.getLocalBounds().removeFromBottom(40));
    panel.repaint(dynamicTitleArea);
}

// Only asks for the band; the owner decides and calls setBand. The search goes by slot number, not
// by frequency as the chips are sorted, and nothing happens when no other slot is in use.
void EQBandComponent::stepBand(int direction)
{
    if (band < 0 || ! onBandChange || direction == 0)
        return;
    const int d = direction < 0 ? -1 : 1;
    for (int i = 1; i < numBands; ++i)
    {
        // Adding 2 * numBands keeps the left side positive, as % keeps a negative sign in C++.
        // With 24 bands, going back 2 from band 1 gives (1 - 2 + 48) % 24 = 23.
        const int c = (band + d * i + 2 * numBands) % numBands;
        if (! actions.isSlotFree(c))
        {
            onBandChange(c);
            return;
        }
    }
}

void EQBandComponent::timerCallback()
{
    // The dynamic section sits in a card of its own, so it can be visible while the editor is not;
    // either one is reason enough to refresh.
    if (band >= 0 && (isShowing() || dynamicPanel->isShowing()))
        refresh();
}

void EQBandComponent::resized()
{
    localArea = getLocalBounds();
    const auto l = layoutBandEditor(getWidth(), getHeight(), band >= 0);
    badgeArea = l.badge;
    hintArea = l.hint;
    shapeBox.setBounds(l.shapeBox);
    placementBox.setBounds(l.placementBox);
    slopeBox.setBounds(l.slopeBox);
    soloButton.setBounds(l.soloButton);
    powerButton.setBounds(l.powerButton);
    previousButton.setBounds(l.previousButton);
    nextButton.setBounds(l.nextButton);
    deleteButton.setBounds(l.deleteButton);
    // Visibility follows the layout on every resize, so these controls come and go with the
    // available room while a band is shown.
    previousButton.setVisible(l.stepButtonsVisible);
    nextButton.setVisible(l.stepButtonsVisible);
    freqKnob.setBounds(l.freqKnob);
    gainKnob.setBounds(l.gainKnob);
    qKnob.setBounds(l.qKnob);
    curveView->setBounds(l.curveView);
    curveView->setVisible(l.curveVisible);
}

// Draws the badge and the hint strip from the hint and editCount that refresh stored; only the
// band's enabled state is read anew. Without a band it draws two centred lines of help instead.
void EQBandComponent::paint(juce::Graphics& g)
{
    if (band < 0)
    {
        const auto area = getLocalBounds();
        const int middle = area.getCentreY();
        g.setFont(theme::themeFont(16.0f, juce::Font::bold));
        g.setColour(theme::colourOf(Role::text).withAlpha(0.85f));
        g.drawText(i18n::tr("No band selected"), area.withBottom(middle - 4), juce::Justification::centredBottom, true);
        g.setFont(theme::themeFont(13.0f));
        g.setColour(theme::colourOf(Role::textDim));
        g.drawText(i18n::tr("Double-click the graph to add a band, or click a dot to edit it"),
                   area.withTop(middle + 4), juce::Justification::centredTop, true);
        return;
    }

    const auto b = actions.readBand(band);
    const auto colour = theme::bandColour(band);
    const auto disc = badgeArea.toFloat().withSizeKeepingCentre(30.0f, 30.0f);
    g.setColour(colour.withAlpha(0.25f));
    g.fillEllipse(disc.expanded(4.0f));
    g.setGradientFill(juce::ColourGradient(colour.brighter(0.4f), disc.getTopLeft(), colour.darker(0.3f),
                                           disc.getBottomRight(), false));
    g.fillEllipse(disc);
    g.setFont(theme::themeFont(13.5f, juce::Font::bold));
    g.setColour(b.enabled ? juce::Colours::white : theme::colourOf(Role::textFaint));
    g.drawText(juce::String(band + 1), disc, juce::Justification::centred, false);

    // A copy, because the part for the edit count is cut off its left side and hintArea has to
    // stay whole for the next paint.
    auto strip = hintArea;
    g.setFont(theme::themeFont(12.0f));
    if (editCount > 1)
    {
        auto text = i18n::trFormat("Editing {n} bands together", { { "n", juce::String(editCount) } });
        if (hint.isNotEmpty())
            text << "  " << juce::String(juce::CharPointer_UTF8("\xc2\xb7"));
        // The 10 px separate this text from the hint. The width is limited to the strip, so in a
        // narrow editor the hint may get no room at all.
        const int width = (int) g.getCurrentFont().getStringWidthFloat(text) + 10;
        g.setColour(theme::colourOf(Role::cyan).withAlpha(0.95f));
        g.drawText(text, strip.removeFromLeft(juce::jmin(width, strip.getWidth())), juce::Justification::centredLeft,
                   true);

        // Starts 20 px into the 30 px disc, so the pill overlaps its upper right edge. It counts
        // the other bands: with 3 edited together it reads +2.
        const juce::Rectangle<float> pill(disc.getX() + 20.0f, disc.getY() - 5.0f, 22.0f, 15.0f);
        g.setColour(theme::colourOf(Role::cyan).withAlpha(0.9f));
        g.fillRoundedRectangle(pill, 7.5f);
        g.setFont(theme::themeFont(10.5f, juce::Font::bold));
        g.setColour(theme::colourOf(Role::background));
        g.drawText("+" + juce::String(editCount - 1), pill, juce::Justification::centred, false);
        // Sets the strip's font again after the pill's smaller bold one, since the hint is drawn
        // next.
        g.setFont(theme::themeFont(12.0f));
    }
    if (hint.isNotEmpty())
    {
        g.setColour(theme::colourOf(Role::amber).withAlpha(0.9f));
        g.drawFittedText(hint, strip, juce::Justification::centredLeft, 1, 0.85f);
    }
}
} // namespace dorven
