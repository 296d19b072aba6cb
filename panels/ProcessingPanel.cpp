/*
 * Shows the processing settings and keeps them in step with the processor by polling. The mode box
 * stands for two parameters, "mode" and "lpres", so it has no attachment: modeChosen writes a
 * pick, and a 500 ms timer reads both values back into the box. The three switches are bound to
 * their parameters by attachments instead. The same tick builds the latency, sample rate and
 * sidechain texts and repaints when one differs from the stored text, so paint draws stored text
 * and does not ask the processor.
 */
#include "panels/ProcessingPanel.h"

#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Palette.h"
#include "engine/PluginProcessor.h"
#include "panels/ComboSelection.h"
#include "state/Translations.h"

namespace dorven
{
using theme::Role;

namespace
{
// The literals hold UTF-8 bytes outside ASCII, which JUCE's plain const char* constructor does not
// decode.
juce::String utf8(const char* text) { return juce::String(juce::CharPointer_UTF8(text)); }
} // namespace

ProcessingPanel::ProcessingPanel(DorvenAudioProcessor& p)
    : invertSwitch(utf8("Phase invert \xc3\x98"), theme::colourOf(Role::blue)),
      analogSwitch("Analog curves", theme::colourOf(Role::accent)),
      gainQSwitch("Gain-Q interaction", theme::colourOf(Role::magenta)),
      processor(p),
      modeValue(p.apvts.getRawParameterValue("mode")),
      resolutionValue(p.apvts.getRawParameterValue("lpres"))
{
    // modeChosen and itemIdFor rely on these ids: 1 and 2 are modes 0 and 1, and 3 to 5 are mode 2
    // with resolution 0 to 2. Renumbering them means changing both methods.
    modeBox.addItem("Zero Latency", 1);
    modeBox.addItem("Natural Phase", 2);
    modeBox.addItem("Linear Phase - Low", 3);
    modeBox.addItem("Linear Phase - Medium", 4);
    modeBox.addItem("Linear Phase - High", 5);
    modeBox.setTooltip("Zero Latency: minimum-phase filters, no delay.\n"
                       "Natural Phase: half of the phase shift of the filters is taken back (about 27 ms delay).\n"
                       "Linear Phase: no phase shift for static bands; Low / Medium / High trade delay (about 107 / "
                       "192 / 363 ms) for accuracy in the lowest octaves. Dynamic bands stay minimum-phase. The DAW "
                       "compensates the delay.");
    modeBox.onChange = [this] { modeChosen(); };
    addAndMakeVisible(modeBox);

    using Attachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    invertSwitch.setTooltip("Invert the polarity of the output (click-free)");
    invertAttachment = std::make_unique<Attachment>(processor.apvts, "invert", invertSwitch);
    analogSwitch.setTooltip("Analog curves: bells and shelves keep their analog shape up to 20 kHz instead of being "
                            "squeezed near the top of the spectrum (on by default; projects from older versions open "
                            "with it off)");
    analogAttachment = std::make_unique<Attachment>(processor.apvts, "analog", analogSwitch);
    gainQSwitch.setTooltip("Gain-Q interaction: bells get narrower as their gain grows (x1.4 at 12 dB, x2 at 24 dB), "
                           "like many analog equalisers. The Q knob keeps showing the value you set.");
    gainQAttachment = std::make_unique<Attachment>(processor.apvts, "gainQ", gainQSwitch);

    addAndMakeVisible(invertSwitch);
    addAndMakeVisible(analogSwitch);
    addAndMakeVisible(gainQSwitch);

    // Fills the box and the status texts at once; the first timed tick comes 500 ms later.
    timerCallback();
    startTimer(500);
}

ProcessingPanel::~ProcessingPanel()
{
    // No tick may run during teardown, and the attachments let go of the switches while these
    // still exist.
    stopTimer();
    invertAttachment.reset();
    analogAttachment.reset();
    gainQAttachment.reset();
}

void ProcessingPanel::modeChosen()
{
    acceptComboPick(modeBox);
    const int id = modeBox.getSelectedId();
    // An id of 0 means that nothing is selected, which has no parameter value.
    if (id <= 0)
        return;
    // Taken before either parameter changes, so that one undo step covers both.
    processor.stateManager.pushUndo();
    // Id 4 gives mode min(3, 2) = 2 and then lpres 1. Ids 1 and 2 leave lpres as it was.
    setParameterValue(processor.apvts, "mode", (float) juce::jmin(id - 1, 2));
    if (id >= 3)
        setParameterValue(processor.apvts, "lpres", (float) (id - 3));
    // Brings the status line up to date now instead of up to half a second later.
    timerCallback();
}

int ProcessingPanel::itemIdFor(int mode, int lpres)
{
    // The inverse of the mapping in modeChosen: mode 2 with lpres 1 gives item 4. An lpres out of
    // range is clamped to 0..2, and a mode other than 1 or 2 shows as item 1.
    if (mode == 2)
        return juce::jlimit(0, 2, lpres) + 3;
    return mode == 1 ? 2 : 1;
}

juce::String ProcessingPanel::sampleRateText(double sampleRate)
{
    return sampleRate > 0.0 ? juce::String(sampleRate / 1000.0, 1) + " kHz" : i18n::tr("not running");
}

juce::String ProcessingPanel::latencyText(int samples, double sampleRate)
{
    if (samples == 0)
        return "0 ms";
    // 1300 samples at 48 kHz are 27.08 ms, shown as "27 ms". The lower limit of 1 keeps a rate of
    // 0 from dividing by zero.
    return juce::String(juce::roundToInt(samples * 1000.0 / juce::jmax(sampleRate, 1.0))) + " ms";
}

juce::String ProcessingPanel::statusText() const
{
    const auto dot = utf8(" \xc2\xb7 ");
    return latency + dot + rate + dot + sidechain;
}

void ProcessingPanel::timerCallback()
{
    const double sampleRate = processor.currentSampleRate();
    const auto newRate = sampleRateText(sampleRate);

    auto raw = [](const std::atomic<float>* value) { return juce::roundToInt(value->load(std::memory_order_relaxed)); };
    followComboSelection(modeBox, itemIdFor(raw(modeValue), raw(resolutionValue)));

    const auto newLatency = latencyText(processor.computeLatencySamples(), sampleRate);
    if (newLatency != latency)
    {
        latency = newLatency;
        repaint();
    }

    const auto newSidechain = i18n::tr(processor.sidechainActive.load(std::memory_order_relaxed) ? "SC in" : "no SC");
    if (newRate != rate || newSidechain != sidechain)
    {
        rate = newRate;
        sidechain = newSidechain;
        repaint();
    }
}

ProcessingPanel::Layout ProcessingPanel::layoutFor(juce::Rectangle<int> bounds)
{
    Layout l;
    auto area = bounds.reduced(18, 12);
    l.title = area.removeFromTop(22);
    // Takes rows from the bottom up, so the calls below run from the lowest switch to the highest.
    // Each uses 20 px and a 2 px gap, 66 px for the three.
    auto switchRow = [&area]
    {
        const auto row = area.removeFromBottom(20);
        area.removeFromBottom(2);
        return row;
    };
    l.invert = switchRow();
    l.gainQ = switchRow();
    l.analog = switchRow();
    area.removeFromTop(2);
    l.modeBox = area.removeFromTop(24);
    // The status gets what is left: of a panel 200 px high, 176 remain inside the margins, 154
    // below the title, 88 above the switches and 62 under the box.
    l.status = area;
    return l;
}

void ProcessingPanel::resized()
{
    layout = layoutFor(getLocalBounds());
    modeBox.setBounds(layout.modeBox);
    analogSwitch.setBounds(layout.analog);
    gainQSwitch.setBounds(layout.gainQ);
    invertSwitch.setBounds(layout.invert);
}

void ProcessingPanel::paint(juce::Graphics& g)
{
    theme::drawSectionTitle(g, "Processing", layout.title.toFloat(), theme::colourOf(Role::textDim));
    g.setFont(theme::themeFont(12.0f));
    g.setColour(theme::colourOf(Role::textDim));
    auto status = layout.status.translated(0, 2);
    g.drawText(statusText(), status.withHeight(juce::jmin(17, status.getHeight())), juce::Justification::centredLeft,
               true);
}
} // namespace dorven
