/*
 * Connects the header's controls to the state manager, the preset actions and the editor's
 * callbacks, and paints the logo. Clicks go straight out to those objects; undo availability, the
 * playing slot and the tooltips come back by polling in timerCallback, which writes tooltips and
 * the selection only when they differ. Bypass is the exception, tied to its parameter by an
 * attachment. The logo is not a child component: resized stores its area and paint draws into it.
 */
#include "editor/HeaderBar.h"

#include "editor/HeaderLayout.h"
#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Palette.h"
#include "engine/PluginProcessor.h"
#include "panels/PresetActions.h"
#include "state/Translations.h"

namespace dorven
{
namespace
{
const char* const subtitleText = "PRECISION EQUALIZER";

// Calling an empty std::function throws, so this check lets the owner leave any of the header's
// callbacks unset.
void call(const std::function<void()>& fn)
{
    if (fn)
        fn();
}
} // namespace

HeaderBar::HeaderBar(DorvenAudioProcessor& p, PresetActions& actions)
    : processor(p), presetActions(actions), presetsButton(27, theme::colourOf(theme::Role::textDim)),
      presetBrowser(p, actions), undoButton(0, theme::colourOf(theme::Role::textDim)),
      redoButton(1, theme::colourOf(theme::Role::textDim)), initButton(31, theme::colourOf(theme::Role::textDim)),
      abControl({ "A", "B" }), copyButton(9, theme::colourOf(theme::Role::textDim)),
      settingsButton(15, theme::colourOf(theme::Role::textDim)), helpButton(18, theme::colourOf(theme::Role::textDim)),
      bypassButton(2, theme::colourOf(theme::Role::red))
{
    presetsButton.setTooltip("Show or hide the preset browser");
    // A click must not flip the button's own toggle state; whether the sidebar is shown is
    // displayed through the colour set in setPresetBrowserButtonActive.
    presetsButton.setClickingTogglesState(false);
    // The callback is looked up at click time, so the owner can assign it after the header has
    // been constructed.
    presetsButton.onClick = [this] { call(onTogglePresetBrowser); };

    undoButton.setTooltip("Undo (Ctrl+Z)");
    undoButton.onClick = [this] { processor.stateManager.undo(); };
    redoButton.setTooltip("Redo (Ctrl+Shift+Z)");
    redoButton.onClick = [this] { processor.stateManager.redo(); };

    initButton.setTooltip("Reset everything to Init: no bands, unity gain, bypass off. Undo with Ctrl+Z.");
    initButton.onClick = [this] { presetActions.resetToInit(); };

    abControl.setTooltip("A/B comparison: two independent sets of settings, each with its own preset and undo history");
    abControl.accent = theme::colourOf(theme::Role::magenta);
    abControl.repaint();
    abControl.onChange = [this](int index) { processor.stateManager.switchToSlot(index); };

    copyButton.setTooltip("Copy the current settings to the other slot (A to B or B to A)");
    copyButton.onClick = [this] { processor.stateManager.copyToOtherSlot(); };

    settingsButton.setTooltip("Window size and settings");
    settingsButton.onClick = [this] { call(onShowViewMenu); };
    helpButton.setTooltip("Mouse and keyboard help");
    helpButton.onClick = [this] { call(onShowHelp); };

    bypassButton.setTooltip("Bypass the whole plugin (soft, click-free). Red = bypassed.");
    bypassButton.setClickingTogglesState(true);
    // The attachment keeps button and parameter equal in both directions, so automation or an undo
    // also moves the button. It relies on the button toggling on click, set just above.
    bypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(processor.apvts, "bypass",
                                                                                             bypassButton);

    for (auto* b : { &presetsButton, &undoButton, &redoButton, &initButton, &copyButton, &settingsButton,
                     &helpButton, &bypassButton })
    {
        b->framed = true;
        b->repaint();
        addAndMakeVisible(*b);
    }
    addAndMakeVisible(presetBrowser);
    addAndMakeVisible(abControl);
    startTimer(100);
}

// The attachment holds a reference to bypassButton, so it has to go while the button still exists.
HeaderBar::~HeaderBar() { bypassAttachment.reset(); }

void HeaderBar::setPresetBrowserButtonActive(bool active)
{
    presetsButton.colour = theme::colourOf(active ? theme::Role::cyan : theme::Role::textDim);
    presetsButton.repaint();
}

// Any slot other than 1 is lettered A. An unused slot B reads "B: not used yet (starts as a copy
// of A)" in English, and a playing one "B: Name  (playing)".
juce::String HeaderBar::describeSlot(int slot) const
{
    auto& states = processor.stateManager;
    const juce::String letter = slot == 1 ? "B" : "A";
    if (! states.isSlotUsed(slot))
        return letter + ": "
               + i18n::trFormat("not used yet (starts as a copy of {other})", { { "other", slot == 1 ? "A" : "B" } });

    // The playing slot's name is the preset library's (what its extra state would carry): building
    // that state on every tick would encode every parameter's value.
    auto name = slot == states.getCurrentSlot() ? processor.presetLibrary.currentName
                                                : states.getSlotExtraState(slot).getProperty("name").toString();
    // A stored state without a "name" property also arrives here as an empty string and is shown
    // as Init.
    if (name.isEmpty())
        name = "Init";
    auto caption = letter + ": " + name;
    if (slot == states.getCurrentSlot())
        caption << "  (" << i18n::tr("playing") << ")";
    return caption;
}

void HeaderBar::timerCallback()
{
    auto& states = processor.stateManager;
    undoButton.setEnabled(states.canUndo());
    redoButton.setEnabled(states.canRedo());

    const int slot = states.getCurrentSlot();
    // Limits the slot to a segment that exists: with two segments, slot 2 shows as 1 and a
    // negative slot as 0. The inner jmax keeps the upper limit at 0 if the control has no items.
    const int shown = slot >= 0 ? juce::jmin(slot, juce::jmax(0, abControl.getItems().size() - 1)) : 0;
    if (shown != abControl.getSelectedIndex())
    {
        // Without dontSendNotification, following the state manager could fire onChange and call
        // switchToSlot from the timer.
        abControl.setSelectedIndex(shown, juce::dontSendNotification);
        abControl.repaint();
    }

    // The tip names the direction the copy would take now, so it changes with the playing slot and
    // replaces the general text set in the constructor.
    const auto copyTip = i18n::tr(slot == 0 ? "Copy A to B" : "Copy B to A");
    if (copyButton.getTooltip() != copyTip)
        copyButton.setTooltip(copyTip);

    // The text is rebuilt on each tick because preset names, the playing slot and the language can
    // change without the header being told.
    const auto abTip = i18n::tr("A/B comparison: two independent sets of settings, each with its own preset and undo history.")
                       + "\n" + describeSlot(0) + "\n" + describeSlot(1);
    if (abControl.getTooltip() != abTip)
        abControl.setTooltip(abTip);
}

void HeaderBar::resized()
{
    const auto s = header::computeHeaderSlices(getWidth(), getHeight());
    presetsButton.setBounds(s.presets);
    // Kept for paintLogo, which works out the boxes inside it at paint time.
    logoArea = s.logoArea;
    presetBrowser.setBounds(s.presetBrowser);
    undoButton.setBounds(s.undo);
    redoButton.setBounds(s.redo);
    initButton.setBounds(s.init);
    abControl.setBounds(s.abControl);
    copyButton.setBounds(s.copy);
    settingsButton.setBounds(s.settings);
    helpButton.setBounds(s.help);
    bypassButton.setBounds(s.bypass);
}

void HeaderBar::paint(juce::Graphics& g) { paintLogo(g); }

// Needs two layout passes, because the word mark's width is known only once it is drawn, while the
// subtitle's position or length depends on that width.
void HeaderBar::paintLogo(juce::Graphics& g)
{
    const auto& skin = theme::currentSkin();
    // A transparent word-mark colour selects the classic arrangement with the subtitle beside the
    // mark; any visible colour puts it underneath.
    const bool below = skin.wordmarkColour.getAlpha() > 0;
    const float markSize = skin.logoStyle == 1 ? 40.0f : 46.0f;
    const auto classicFont = theme::themeFont(11.5f).withExtraKerningFactor(0.24f);
    const float classicWidth = classicFont.getStringWidthFloat(subtitleText);

    // The width of 0 is a placeholder: the mark and word-mark boxes do not depend on it, so both
    // can be drawn from this pass. Only the second pass's subtitle and separator are used.
    const auto boxes = header::computeLogoBoxes(logoArea, markSize, below, 0.0f, classicWidth);
    theme::drawLogoMark(g, boxes.mark);
    const float drawn = theme::drawWordmark(g, boxes.wordmark);
    const auto placed = header::computeLogoBoxes(logoArea, markSize, below, drawn, classicWidth);
    // Too little room for the subtitle: the mark and word mark are already drawn and stand alone.
    if (placed.subtitle.isEmpty())
        return;

    if (below)
    {
        auto font = theme::themeFont(9.0f);
        const float plain = font.getStringWidthFloat(subtitleText);
        // The widths at kerning 0 and 1 give the two points between which subtitleKerning
        // interpolates to match the drawn word mark.
        const float wide = font.withExtraKerningFactor(1.0f).getStringWidthFloat(subtitleText);
        g.setFont(font.withExtraKerningFactor(header::subtitleKerning(drawn, plain, wide)));
        const auto colour = skin.wordmarkColour;
        if (! skin.isLight)
        {
            // A soft glow on dark skins: four copies at about a quarter opacity, each shifted 0.8
            // px. They must come before the solid text, which would otherwise be tinted over.
            g.setColour(colour.withAlpha((juce::uint8) 0x40));
            for (const auto offset : { juce::Point<float>(0.0f, 0.8f), juce::Point<float>(0.0f, -0.8f),
                                       juce::Point<float>(0.8f, 0.0f), juce::Point<float>(-0.8f, 0.0f) })
                g.drawText(subtitleText, placed.subtitle + offset, juce::Justification::centredLeft, false);
        }
        g.setColour(colour);
        g.drawText(subtitleText, placed.subtitle, juce::Justification::centredLeft, false);
        return;
    }

    g.setColour(theme::colourOf(theme::Role::white).withAlpha((juce::uint8) 0x1f));
    g.fillRect(placed.separator);
    g.setColour(theme::colourOf(theme::Role::textDim));
    // Must be the font classicWidth was measured with, since that width decided whether the
    // subtitle fits.
    g.setFont(classicFont);
    g.drawText(subtitleText, placed.subtitle, juce::Justification::centredLeft, false);
}
} // namespace dorven
