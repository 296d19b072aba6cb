// The band editor's dynamic section: its controls, their refresh, the threshold learn, the
// section's layout and painting.
#include "graph/EQBandComponent.h"

#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Palette.h"
#include "engine/BandMonitor.h"
#include "engine/ParameterLayout.h"
#include "engine/PluginProcessor.h"
#include "engine/ValueTexts.h"
#include "state/Translations.h"

#include <cmath>

namespace dorven
{
using theme::Role;

namespace
{
// The toggle state is set without a notification, so a refresh that copies the band's settings
// into a button cannot come back as a click and write those settings again.
void setEnabledAndToggle(juce::Button& button, bool enabled, bool on)
{
    button.setEnabled(enabled);
    button.setToggleState(on, juce::dontSendNotification);
}
} // namespace

// One-time setup that the later refreshes rely on: the click handlers change the band, and
// refreshDynamic then shows the outcome on the controls. The texts set here are starting values;
// refreshDynamic swaps the tooltips of the FREE and sidechain buttons as the state changes.
void EQBandComponent::buildDynamicControls()
{
    dynamicSwitch.setTooltip("Dynamic EQ: the gain of this band follows the level in its frequency region");
    sidechainButton.setTooltip(
        "Trigger the dynamics from the plugin's sidechain input instead of the band's own signal");
    thresholdKnob.setTooltipText("Threshold: the level in the band's region where the dynamics start to act");
    rangeKnob.setTooltipText(
        "Range: the most the dynamics change the gain; negative turns the band down, positive turns it up");
    attackKnob.setTooltipText("Attack: how fast the dynamics react when the level goes over the threshold");
    releaseKnob.setTooltipText("Release: how fast the gain comes back when the level falls");
    triggerLowKnob.setTooltipText("Lowest frequency the dynamics listen to (free trigger range)");
    triggerHighKnob.setTooltipText("Highest frequency the dynamics listen to (free trigger range)");
    learnButton.setTooltip("Learn: play the material for a few seconds; THRESH is then set halfway between its typical "
                           "level and its loudest moments, so the band reacts to the louder passages. Click again to "
                           "finish early.");
    autoButton.setTooltip("Auto timing: fast attack, and a release that follows the material: short peaks recover "
                          "quickly, sustained loud passages recover slowly. ATTACK and RELEASE are not used.");
    freeButton.setTooltip("Free trigger range: the dynamics react to the frequencies between LOW and HIGH instead of "
                          "the band's own region");
    spectralButton.setTooltip("Spectral dynamics: only the frequencies inside the band that pass THRESH are turned "
                              "down (or up), not the whole band. Tames single resonances. Adds 43 ms of latency (at 48 "
                              "kHz) while a band uses it.");
    listenButton.setTooltip("Listen to the trigger: hear what the dynamics of this band react to");
    listenButton.framed = true;
    listenButton.repaint();

    for (auto* b : { &learnButton, &autoButton, &freeButton, &spectralButton })
        b->setColour(juce::TextButton::buttonOnColourId, theme::colourOf(Role::accent).withAlpha(0.7f));
    // The buttons do not flip themselves on a click. Each shows what the band or the engine holds,
    // which refreshDynamic copies in, so a click that changes nothing leaves the button as it was.
    dynamicSwitch.setClickingTogglesState(false);
    for (juce::Button* b : std::initializer_list<juce::Button*> { &sidechainButton, &learnButton, &autoButton,
                                                                  &freeButton, &spectralButton, &listenButton })
        b->setClickingTogglesState(false);

    // The band index is read when the click arrives, not when the handler is made, so one set of
    // handlers serves whichever band is shown. A negative index means that no band is shown, and
    // the click is ignored. The new value is the inverse of the band's current setting, not of the
    // button's look.
    dynamicSwitch.onClick = [this] {
        if (band >= 0)
            actions.setDynamic(band, ! actions.readBand(band).dynamic);
    };
    sidechainButton.onClick = [this] {
        if (band >= 0)
            actions.setSidechain(band, ! actions.readBand(band).sidechain);
    };
    autoButton.onClick = [this] {
        if (band >= 0)
            actions.setAutoTiming(band, ! actions.readBand(band).autoTiming);
    };
    spectralButton.onClick = [this] {
        if (band >= 0)
            actions.setSpectral(band, ! actions.readBand(band).spectral);
    };
    freeButton.onClick = [this] {
        if (band >= 0)
            actions.setFreeTrigger(band, ! actions.readBand(band).freeTrigger);
    };
    learnButton.onClick = [this] { toggleLearn(); };
    listenButton.onClick = [this] { toggleShownBandIn(processor.engine.listenBand); };

    // addChildComponent leaves visibility alone, unlike addAndMakeVisible. That matters for the
    // LOW and HIGH knobs, which layoutDynamicPanel shows just for a free trigger range.
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &dynamicSwitch, &sidechainButton, &thresholdKnob, &rangeKnob, &attackKnob, &releaseKnob, &triggerLowKnob,
             &triggerHighKnob, &learnButton, &autoButton, &freeButton, &spectralButton, &listenButton })
        dynamicPanel->addChildComponent(c);
}

// Copies the band's settings into the controls, stores the meter values for painting and returns
// the status text. The shown band must be valid, because its index goes to getBandMonitor
// unchecked. The order matters at the end: statusLine reads the learn message and meterGain, so
// both have to be up to date before it runs.
juce::String EQBandComponent::refreshDynamic(const BandSettings& b)
{
    const bool gainShape = isGainType(b.type);
    const bool active = gainShape && b.dynamic;

    dynamicSwitch.setEnabled(gainShape);
    dynamicSwitch.setToggleState(b.dynamic, juce::dontSendNotification);

    // The hint names the obstacle that applies: a band of a suitable type just needs the switch
    // turned on, while for other types the switch itself is disabled and the type has to change
    // first.
    const auto reason = gainShape ? i18n::tr("Switch Dynamic EQ on to use this control")
                                  : i18n::tr("Dynamics work on Bell, Shelf and Tilt bands");
    thresholdKnob.setEnabledWithHint(active, reason);
    rangeKnob.setEnabledWithHint(active, reason);
    // ATTACK and RELEASE have one more reason to be off. On an active band that can only be AUTO
    // timing; on an inactive band the general reason comes first.
    const auto timingReason = active ? i18n::tr("AUTO timing is on: attack and release follow the material") : reason;
    attackKnob.setEnabledWithHint(active && ! b.autoTiming, timingReason);
    releaseKnob.setEnabledWithHint(active && ! b.autoTiming, timingReason);
    triggerLowKnob.setEnabledWithHint(active, reason);
    triggerHighKnob.setEnabledWithHint(active, reason);

    // Learn does not need the dynamics to be on, since finishLearn switches them on along with the
    // new threshold. It does need an enabled band of a gain type.
    learnButton.setEnabled(gainShape && b.enabled);
    setEnabledAndToggle(autoButton, active, b.autoTiming);
    // A spectral band ignores the free range, so the button is disabled, yet it still shows the
    // stored setting, which applies again once spectral is switched off.
    setEnabledAndToggle(freeButton, active && ! b.spectral, b.freeTrigger);
    setTooltipIfChanged(freeButton,
                        b.spectral ? i18n::tr("Spectral bands always react to the band's own frequencies, each one "
                                              "separately")
                                   : i18n::tr("Free trigger range: the dynamics react to the frequencies between LOW "
                                              "and HIGH instead of the band's own region"));
    setEnabledAndToggle(spectralButton, active, b.spectral);
    setEnabledAndToggle(listenButton, gainShape && b.enabled, processor.engine.listenBand.load() == band);

    // LOW and HIGH take part in the knob arrangement, so a changed free trigger setting needs a
    // new layout. Comparing with the value used last time avoids laying out the panel on every
    // refresh.
    if (b.freeTrigger != layoutFreeTrigger)
        layoutDynamicPanel();

    // Has to run before statusLine below: it may finish a learn, and the result message should
    // appear in this same refresh.
    refreshLearn();

    const bool sidechainPresent = processor.sidechainActive.load(std::memory_order_relaxed);
    setEnabledAndToggle(sidechainButton, active, b.sidechain);
    // Red means that the host delivers a sidechain signal, amber that the button may be on while
    // the band still falls back to its own input.
    const auto onColour = theme::colourOf(sidechainPresent ? Role::red : Role::amber);
    if (sidechainButton.findColour(juce::TextButton::buttonOnColourId) != onColour)
        sidechainButton.setColour(juce::TextButton::buttonOnColourId, onColour);
    setTooltipIfChanged(sidechainButton,
                        ! b.sidechain ? i18n::tr("Trigger the dynamics from the plugin's sidechain input instead of "
                                                 "the band's own signal")
                        : sidechainPresent ? i18n::tr("Triggered by the external sidechain input")
                                           : i18n::tr("No sidechain signal is routed to DORVEN in the host: the band "
                                                      "uses its own input"));

    // A non-finite reading or an inactive band gives 0 dB, so neither the meter, the status text
    // nor the curve view has to deal with NaN or a leftover gain.
    const float published = processor.engine.getBandMonitor(band).displayGainDb();
    meterGain = active && std::isfinite(published) ? published : 0.0f;
    meterRange = b.range;
    meterActive = active;
    return statusLine(b);
}

// Follows the band being learned, which may differ from the one shown. Gives 0 when no learn is
// running.
double EQBandComponent::learnedSeconds() const
{
    return learningBand >= 0 ? processor.engine.getBandMonitor(learningBand).learnProgress() : 0.0;
}

// Brings the LEARN button up to date and completes the learn once enough audio has been counted.
// Both happen while the learning band is the one shown. With half of learnSeconds collected, the
// caption reads LEARN 50%.
void EQBandComponent::refreshLearn()
{
    if (learningBand >= 0 && learningBand == band)
    {
        const double seconds = learnedSeconds();
        if (seconds >= learnSeconds)
            finishLearn(true);
        else
            learnButton.setButtonText("LEARN " + juce::String(juce::roundToInt(seconds * 100.0 / learnSeconds)) + "%");
    }
    // Evaluated after the block above on purpose: finishLearn resets learningBand to -1, so a
    // learn that has just ended leaves the button off.
    learnButton.setToggleState(learningBand >= 0 && learningBand == band, juce::dontSendNotification);
}

// A click has three outcomes: nothing without a band, an early finish that applies the result if
// this band is learning, or a new learn otherwise.
void EQBandComponent::toggleLearn()
{
    if (band < 0)
        return;
    if (learningBand == band)
    {
        finishLearn(true);
        refresh();
        return;
    }
    // Just one learn runs at a time. One still running on another band is stopped here and its
    // result dropped; if none is running, the call returns at once.
    finishLearn(false);
    processor.engine.getBandMonitor(band).startLearning();
    learningBand = band;
    learnMessage.clear();
    refresh();
}

// Stops the running learn and, if apply is set, writes the suggested threshold to the band that
// was learned, even if another band is shown by now. Without a running learn it does nothing, so
// callers need not check first.
void EQBandComponent::finishLearn(bool apply)
{
    if (learningBand < 0)
        return;
    auto& monitor = processor.engine.getBandMonitor(learningBand);
    monitor.stopLearning();
    const double seconds = monitor.learnProgress();
    // The index is kept in a local because learningBand is cleared before the parameters are
    // written. A refresh during those writes then no longer sees a running learn and cannot finish
    // it a second time.
    const int learned = learningBand;
    learningBand = -1;
    learnButton.setButtonText("LEARN");
    learnButton.setToggleState(false, juce::dontSendNotification);
    if (! apply)
        return;

    // Only levels above -80 dB are counted, so silence leaves the histogram empty: no suggestion.
    const auto threshold = monitor.suggestThreshold();
    // Both conditions are needed: the suggestion can be missing, and one drawn from too little
    // audio is not used. With 0.6 s counted, the parameters stay untouched and the message below
    // asks for another try.
    if (threshold && seconds >= 1.0)
    {
        // Pushed once, ahead of both writes, so the threshold and the dynamic switch belong to the
        // same undo step.
        processor.stateManager.pushUndo();
        setParameterValue(processor.apvts, bandParameterId(learned, "thr"), *threshold);
        // The type is read again because it may have changed while learning; dynamics are switched
        // on just for types that support them.
        if (isGainType(actions.readBand(learned).type))
            setParameterValue(processor.apvts, bandParameterId(learned, "dyn"), 1.0f);
        learnMessage = i18n::trFormat("THRESH set to {db} from {s} s of audio",
                                      { { "db", formatGain(*threshold, 1, true) }, { "s", formatNumber(seconds, 1) } });
    }
    else
    {
        learnMessage =
            i18n::tr("Learn needs at least 1 s of audio in this band's range. Start playback and try again.");
    }
    // Starts the display time of the success message as well as of the failure message; statusLine
    // drops either one after learnMessageMs.
    learnMessageTime = juce::Time::getMillisecondCounter();
}

// The first case that applies wins: a running learn, a recent learn result, listening, an
// unsuitable band type, the current gain change, and last the hint that the dynamics are off. A
// learn result therefore hides the live gain text for a while.
juce::String EQBandComponent::statusLine(const BandSettings& b) const
{
    const bool gainShape = isGainType(b.type);
    if (learningBand >= 0 && learningBand == band)
        return i18n::trFormat("Learning: keep playing the material ({done} of {total} s)",
                              { { "done", formatNumber(learnedSeconds(), 1) }, { "total", "6" } });
    if (learnMessage.isNotEmpty() && juce::Time::getMillisecondCounter() - learnMessageTime < learnMessageMs)
        return learnMessage;
    if (processor.engine.listenBand.load() == band)
    {
        // LOW may be set above HIGH, so the two are sorted for display: 2000 Hz and 500 Hz read as
        // 500 to 2000.
        if (b.freeTrigger)
            return i18n::trFormat("Listening to the trigger range {low} - {high}",
                                  { { "low", formatFrequency(juce::jmin(b.triggerLow, b.triggerHigh), true) },
                                    { "high", formatFrequency(juce::jmax(b.triggerLow, b.triggerHigh), true) } });
        return i18n::tr("Listening to what the dynamics react to");
    }
    if (! gainShape)
        return i18n::trFormat("Not available for {shape} (Bell, Shelf and Tilt only)",
                              { { "shape", bandTypeNames()[b.type] } });
    if (b.dynamic)
    {
        // Changes under 0.1 dB would be shown as zero or flicker, so they count as none. A gain of
        // -0.04 dB gives this text, while -3.2 dB gives a cut of 3.2 dB: the sign moves into the
        // word, which is why the number is formatted without it.
        if (std::abs(meterGain) < 0.1f)
            return i18n::tr("No gain change: the signal is below THRESH (or nothing is playing)");
        const auto db = formatGain(std::abs(meterGain), 1, true);
        const bool cut = meterGain < 0.0f;
        if (b.spectral)
            return cut ? i18n::trFormat("Cutting {db} where single frequencies pass THRESH", { { "db", db } })
                       : i18n::trFormat("Boosting {db} where single frequencies pass THRESH", { { "db", db } });
        return cut ? i18n::trFormat("Cutting {db}", { { "db", db } })
                   : i18n::trFormat("Boosting {db}", { { "db", db } });
    }
    return i18n::tr("Off. Switch on to make this band react to the level.");
}

// Uses the meterGain stored by the last refreshDynamic, so it has to run after it for the drawn
// curve to match the meter.
void EQBandComponent::updateCurveView()
{
    curveView->update(processor.getEffectiveBand(band), band, processor.currentSampleRate(), meterGain);
}

// Recomputes the areas and keeps them in dynamicLayout, which painting and the hover tooltip read
// later. It also records the free trigger setting it was built for, which refreshDynamic compares
// to decide on a new layout.
void EQBandComponent::layoutDynamicPanel()
{
    auto& panel = *dynamicPanel;
    layoutFreeTrigger = band >= 0 && actions.readBand(band).freeTrigger;
    // The namespace is spelled out because this method has the same name and would hide the free
    // function. The title width is rounded up so that the text keeps its last fraction of a pixel.
    dynamicLayout = dorven::layoutDynamicPanel(panel.getWidth(), panel.getHeight(), layoutFreeTrigger,
                                               (int) std::ceil(theme::sectionTitleWidth("Dynamic EQ")));
    const auto& l = dynamicLayout;
    dynamicArea = panel.getLocalBounds();
    dynamicTitleArea = l.title;
    dynamicSwitch.setBounds(l.dynamicSwitch);
    sidechainButton.setBounds(l.sidechainButton);
    learnButton.setBounds(l.learnButton);
    autoButton.setBounds(l.autoButton);
    freeButton.setBounds(l.freeButton);
    spectralButton.setBounds(l.spectralButton);
    listenButton.setBounds(l.listenButton);
    thresholdKnob.setBounds(l.threshold);
    rangeKnob.setBounds(l.range);
    attackKnob.setBounds(l.attack);
    releaseKnob.setBounds(l.release);
    triggerLowKnob.setBounds(l.triggerLow);
    triggerHighKnob.setBounds(l.triggerHigh);
    triggerLowKnob.setVisible(layoutFreeTrigger);
    triggerHighKnob.setVisible(layoutFreeTrigger);
}

// The status is painted on a single line and may be shortened to fit, so hovering over it offers
// the full text. Elsewhere in the panel, or without a band, the tooltip is emptied.
void EQBandComponent::dynamicPanelHovered(juce::Point<int> position)
{
    const auto tip = band >= 0 && dynamicLayout.status.contains(position) ? dynamicStatus : juce::String();
    if (dynamicPanel->getTooltip() != tip)
        dynamicPanel->setTooltip(tip);
}

// Paints from values stored by the last refresh and layout and does not ask the engine, so the bar
// and the status text come from the same reading. Without a band, just the title and a hint are
// drawn.
void EQBandComponent::paintDynamicPanel(juce::Graphics& g)
{
    const auto& l = dynamicLayout;
    if (band < 0)
    {
        theme::drawSectionTitle(g, "Dynamic EQ", l.title.toFloat(), theme::colourOf(Role::textDim));
        g.setFont(theme::themeFont(13.0f));
        g.setColour(theme::colourOf(Role::textFaint));
        g.drawFittedText(i18n::tr("Select a Bell, Shelf or Tilt band to make its gain follow the signal level"),
                         dynamicArea.reduced(24, 40), juce::Justification::centred, 2, theme::minimumTextScale);
        return;
    }

    theme::drawSectionTitle(g, "Dynamic EQ", l.title.toFloat(),
                            theme::colourOf(meterActive ? Role::text : Role::textDim));

    const auto track = l.meter.toFloat().withSizeKeepingCentre(110.0f, 6.0f);
    g.setColour(theme::colourOf(Role::white).withAlpha(0.08f));
    g.fillRoundedRectangle(track, 3.0f);
    // The bar grows from the left edge for cuts and boosts alike; its colour tells them apart, the
    // band's own for a cut and teal for a boost.
    const float bar = meterBarWidth(meterGain, meterRange, meterActive);
    if (bar > 0.0f)
    {
        g.setColour(meterGain < 0.0f ? theme::bandColour(band) : theme::colourOf(Role::teal));
        g.fillRoundedRectangle(track.withWidth(bar), 3.0f);
    }

    g.setFont(theme::themeFont(12.0f));
    g.setColour(theme::colourOf(meterActive ? Role::textDim : Role::textFaint));
    g.drawFittedText(dynamicStatus, l.status, juce::Justification::centredLeft, 1, theme::minimumTextScale);
}
} // namespace dorven
