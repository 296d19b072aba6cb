/*
 * Ties each analyzer option to a property of the processor's "UI" tree in both directions. The
 * callbacks of the controls write a choice into the tree, and timerCallback reads the tree back
 * and sets the controls without notification, so a refresh never becomes a new write. The combo
 * boxes go through the helpers of ComboSelection, so that a tick cannot undo a pick whose callback
 * has yet to run. layoutFor computes the geometry from the bounds alone; resized stores the
 * result, and paint takes the title and caption rectangles from it.
 */
#include "panels/AnalyzerPanel.h"

#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Palette.h"
#include "engine/PluginProcessor.h"
#include "panels/ComboSelection.h"
#include "state/Translations.h"

namespace dorven
{
using theme::Role;

AnalyzerPanel::AnalyzerPanel(DorvenAudioProcessor& p)
    : holdSwitch("Hold", theme::colourOf(Role::cyan)),
      tiltSwitch("Tilt", theme::colourOf(Role::cyan)),
      scSwitch("SC", theme::colourOf(Role::red)),
      processor(p)
{
    modeControl.setTooltip("Spectrum before the EQ (Pre), after it (Post), or both");
    modeControl.accent = theme::colourOf(Role::blue);
    modeControl.repaint();
    modeControl.onChange = [this](int index) { ui::setInt(processor.uiState, ui::analyzerMode, index); };
    addAndMakeVisible(modeControl);

    setupCombo(resolutionBox, { "2048", "4096", "8192", "16384" }, ui::analyzerRes,
               "FFT size: higher shows more low-frequency detail but reacts slower");
    setupCombo(speedBox, { "Slow", "Medium", "Fast" }, ui::analyzerSpeed, "How fast the spectrum falls");
    setupCombo(rangeBox, { "60 dB", "90 dB", "120 dB" }, ui::analyzerRange, "Level range shown by the analyzer");

    struct SwitchSetup
    {
        theme::ToggleSwitch& button;
        const ui::Property& property;
        const char* tooltip;
    };
    const SwitchSetup switches[] = {
        { holdSwitch, ui::analyzerHold, "Peak hold line" },
        { tiltSwitch, ui::analyzerTilt,
          "Display tilt of 4.5 dB/oct around 1 kHz, so that typical music looks flat (display only)" },
        { scSwitch, ui::analyzerSC, "Show the spectrum of the external sidechain input (red), when one is routed" },
    };
    for (const auto& s : switches)
    {
        s.button.setTooltip(s.tooltip);
        // The click handler outlives this loop and its local table, so it captures the addresses
        // of the member switch and of the property, not a reference to s.
        auto* button = &s.button;
        const auto* property = &s.property;
        s.button.onClick = [this, button, property]
        { ui::setBool(processor.uiState, *property, button->getToggleState()); };
        addAndMakeVisible(s.button);
    }

    // The first refresh is run by hand, so the controls show the stored options at once and not
    // only after the first 200 ms.
    timerCallback();
    startTimer(200);
}

AnalyzerPanel::~AnalyzerPanel() { stopTimer(); }

void AnalyzerPanel::setupCombo(juce::ComboBox& box, const juce::StringArray& items, const ui::Property& property,
                               const juce::String& tooltip)
{
    // Item ids start at 1 because a combo box uses 0 for "nothing selected", while the tree stores
    // indices from 0: "8192" has id 3 and is stored as 2.
    box.addItemList(items, 1);
    box.setTooltip(tooltip);
    // The handler keeps this address, so the property passed in must live as long as the box.
    const auto* stored = &property;
    box.onChange = [this, &box, stored]
    {
        // Without this the box would count as holding a pending pick, and later ticks would leave
        // it alone until its id matched the remembered one again.
        acceptComboPick(box);
        ui::setInt(processor.uiState, *stored, box.getSelectedItemIndex());
    };
    addAndMakeVisible(box);
}

void AnalyzerPanel::timerCallback()
{
    const auto& tree = processor.uiState;
    // A stored mode outside the four segments is pulled to the nearest one, so 7 selects index 3,
    // "Both".
    const int mode = juce::jlimit(0, modeControl.getItems().size() - 1, ui::getInt(tree, ui::analyzerMode));
    if (mode != modeControl.getSelectedIndex())
    {
        modeControl.setSelectedIndex(mode, juce::dontSendNotification);
        modeControl.repaint();
    }

    // The + 1 turns the stored index into an item id. An index without an item clears the box.
    followComboSelection(resolutionBox, ui::getInt(tree, ui::analyzerRes) + 1);
    followComboSelection(speedBox, ui::getInt(tree, ui::analyzerSpeed) + 1);
    followComboSelection(rangeBox, ui::getInt(tree, ui::analyzerRange) + 1);

    holdSwitch.setToggleState(ui::getBool(tree, ui::analyzerHold), juce::dontSendNotification);
    tiltSwitch.setToggleState(ui::getBool(tree, ui::analyzerTilt), juce::dontSendNotification);
    scSwitch.setToggleState(ui::getBool(tree, ui::analyzerSC), juce::dontSendNotification);
}

// Cuts the rows from the top of a shrinking area. The caption, combo and switch rows are wider
// than that area, so they are built by hand: each limits its own height to what is left, and area
// is then moved on separately where more rows follow.
AnalyzerPanel::Layout AnalyzerPanel::layoutFor(juce::Rectangle<int> bounds)
{
    Layout l;
    auto area = bounds.reduced(18, 12);
    l.title = area.removeFromTop(22);
    area.removeFromTop(6);
    l.mode = area.removeFromTop(28);
    area.removeFromTop(6);

    // The caption and combo rows reach 6 px past the content on each side.
    const int rowX = bounds.getX() + 12;
    const int rowWidth = juce::jmax(0, bounds.getWidth() - 24);
    auto captions = juce::Rectangle<int>(rowX, area.getY(), rowWidth, juce::jmin(14, area.getHeight()));
    area.removeFromTop(captions.getHeight());
    auto combos = juce::Rectangle<int>(rowX, area.getY(), rowWidth, juce::jmin(28, area.getHeight()));
    area.removeFromTop(combos.getHeight());

    // Resolution and range take 29.5 % each; the speed names are the longest.
    const int c = juce::jmax(0, (rowWidth - 12) * 59 / 200);
    // Takes the next column and the gap of 6 after it, so the calls must run from left to right.
    // Captions and boxes use the same widths and therefore line up. With rowWidth 276, c is 264 *
    // 59 / 200 = 77 and the speed column gets 276 - 154 - 12 = 110.
    auto column = [&](juce::Rectangle<int>& row, int width)
    {
        const auto r = row.removeFromLeft(width);
        row.removeFromLeft(6);
        return r;
    };
    l.resolutionCaption = column(captions, c);
    l.speedCaption = column(captions, juce::jmax(0, rowWidth - 2 * c - 12));
    l.rangeCaption = column(captions, c);
    l.resolution = column(combos, c);
    l.speed = column(combos, juce::jmax(0, rowWidth - 2 * c - 12));
    l.range = column(combos, c);

    area.removeFromTop(8);
    // The switch row spans the combo row. "SC" needs only its track and two letters; "Hold" and "Tilt"
    // share the rest for their captions, 6 px apart.
    auto switches = juce::Rectangle<int>(rowX, area.getY(), rowWidth, juce::jmin(22, area.getHeight()));
    // "SC" is cut first and takes at most a third of a narrow row. With a row of 276 it gets 60,
    // and after the gap 210 are left: "Hold" and "Tilt" get 102 each.
    l.sc = switches.removeFromRight(juce::jmin(60, switches.getWidth() / 3));
    switches.removeFromRight(juce::jmin(6, switches.getWidth()));
    l.hold = switches.removeFromLeft(juce::jmax(0, (switches.getWidth() - 6) / 2));
    switches.removeFromLeft(juce::jmin(6, switches.getWidth()));
    // The remainder, including the odd pixel that the halving above drops.
    l.tilt = switches;
    return l;
}

void AnalyzerPanel::resized()
{
    layout = layoutFor(getLocalBounds());
    modeControl.setBounds(layout.mode);
    resolutionBox.setBounds(layout.resolution);
    speedBox.setBounds(layout.speed);
    rangeBox.setBounds(layout.range);
    holdSwitch.setBounds(layout.hold);
    tiltSwitch.setBounds(layout.tilt);
    scSwitch.setBounds(layout.sc);
}

void AnalyzerPanel::paint(juce::Graphics& g)
{
    theme::drawSectionTitle(g, "Analyzer", layout.title.toFloat(), theme::colourOf(Role::textDim));

    g.setFont(theme::themeFont(10.5f));
    g.setColour(theme::colourOf(Role::textFaint));
    // The texts are looked up at each paint, so a change of language shows with the next repaint.
    const std::pair<const juce::Rectangle<int>*, juce::String> captions[] = {
        { &layout.resolutionCaption, i18n::tr("RESOLUTION") },
        { &layout.speedCaption, i18n::tr("SPEED") },
        { &layout.rangeCaption, i18n::tr("RANGE") },
    };
    for (const auto& [area, text] : captions)
        g.drawFittedText(text, area->withTrimmedLeft(4), juce::Justification::centredLeft, 1, theme::minimumTextScale);
}
} // namespace dorven
