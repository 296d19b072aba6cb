/*
 * Collects two spectrum curves, a reference and the mix, and turns their difference into EQ bands.
 * File analysis, genre targets and learning from a tap all end in setReferenceCurve() or
 * setLearnedCurve(), which store the curve with its status text and refresh the buttons. One
 * learner and one scratch buffer serve all learning, so at most one source is learned at a time,
 * and learningSource tells which. The timer moves samples from the tap to the learner while
 * learning, and otherwise watches for a new reference track and for the sidechain. match() and
 * paint() both use differenceCurve(), so the drawn line is the one that gets fitted.
 */
#include "panels/MatchPanel.h"

#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Palette.h"
#include "engine/AnalysisGrid.h"
#include "engine/EqMatchCurves.h"
#include "engine/PluginProcessor.h"
#include "graph/editing/BandActions.h"

#include <tuple>

namespace dorven
{
using theme::Role;

namespace
{
// Largest number of samples per tap read and also the size of scratch; the two must stay equal, as
// each read may fill the whole buffer. At 48 kHz it holds about 1.4 s.
constexpr int tapChunk = 65536;
// How long the learned time may stand still before the row reports missing audio: 30 ticks of the
// 50 ms learning timer.
constexpr juce::uint32 silenceMs = 1500;
// The counts double as item ids of the combo box, so match() can use the selected id as the number
// of bands. Ids must not be 0, and the default of 8 has to be in the list.
const int bandCounts[] = { 4, 6, 8, 12 };

const char* const scTooltip = "Reference from the sidechain input: route the reference track to DORVEN's sidechain in the DAW";
const char* const noScTooltip = "No sidechain is connected. In a DAW route the reference track to DORVEN's sidechain; "
                                "in the Standalone app load the reference with REF... or File...";
} // namespace

MatchPanel::MatchPanel(DorvenAudioProcessor& p, BandActions& actions)
    : processor(p), bandActions(actions), scratch((size_t) tapChunk, 0.0f)
{
    // Needed before the file dialog opens, because its wildcard comes from the registered formats.
    formatManager.registerBasicFormats();

    fileButton.setTooltip("Reference from an audio file (a song with the tone you want)");
    inputButton.setTooltip(
        "Reference from the EQ input: play the reference through DORVEN, click to start and again to stop");
    scButton.setTooltip(scTooltip);
    genreButton.setTooltip("Reference from a genre target curve: the typical tonal balance of a genre, as a starting "
                           "point (designed curves, not measured from particular songs). Lower the amount for a "
                           "gentler result.");
    learnButton.setTooltip("Learn the current track: play a typical part, click to start and again to stop (a few "
                           "seconds or more)");
    matchButton.setTooltip(
        "Add bells that move this track's tone towards the reference. Matching again replaces them; Ctrl+Z undoes.");
    bandCountBox.setTooltip("How many bells the match may use");
    amountSlider.setTooltip("Amount of the match: 100 % = the full difference, less for a gentler result");
    replaceButton.setTooltip("On: Match replaces all bands (for example a sketch). Off: the bands you have stay, and "
                             "the match adds only what is still missing, so the total is the match either way.");

    fillBandCountItems();
    // Must follow the filling: an id can only be selected once its item exists.
    bandCountBox.setSelectedId(8, juce::dontSendNotification);

    amountSlider.setSliderStyle(juce::Slider::LinearHorizontal);
    amountSlider.setTextBoxStyle(juce::Slider::TextBoxRight, false, 52, 20);
    amountSlider.setRange(0.0, 150.0, 1.0);
    amountSlider.setValue(100.0, juce::dontSendNotification);
    amountSlider.setTextValueSuffix(" %");
    // Only the curve depends on the amount. paint() reads the slider again through
    // differenceCurve(), so nothing else has to be stored or redrawn.
    amountSlider.onValueChange = [this] { repaint(layout.curve); };

    replaceButton.setClickingTogglesState(true);
    replaceButton.setToggleState(true, juce::dontSendNotification);
    replaceButton.setColour(juce::TextButton::buttonOnColourId, theme::colourOf(Role::accent).withAlpha(0.7f));
    for (auto* b : { &fileButton, &inputButton, &scButton, &genreButton, &learnButton, &matchButton })
        b->setColour(juce::TextButton::buttonOnColourId, theme::colourOf(Role::red).withAlpha(0.75f));

    // A reference player exists in the Standalone app only, where the input carries the mix, so
    // the general tooltip set above is replaced.
    if (processor.referencePlayer != nullptr)
        inputButton.setTooltip("In the Standalone app the EQ input is your MIX file, not the reference: load the "
                               "reference with REF... (used here automatically) or with File...");

    fileButton.onClick = [this] { chooseReferenceFile(); };
    genreButton.onClick = [this] { showGenreMenu(); };
    matchButton.onClick = [this] { match(); };
    const std::pair<juce::TextButton*, int> learners[] = { { &inputButton, referenceFromInput },
                                                           { &scButton, referenceFromSidechain },
                                                           { &learnButton, mixFromInput } };
    for (const auto& [button, source] : learners)
        button->onClick = [this, source = source]
        {
            if (learningSource == source)
                stopLearning();
            else
                startLearning(source);
        };

    for (juce::Component* c : std::initializer_list<juce::Component*> { &fileButton, &inputButton, &scButton,
                                                                         &genreButton, &learnButton, &matchButton,
                                                                         &replaceButton, &bandCountBox, &amountSlider })
        addAndMakeVisible(c);

    // Sets the captions and turns Match off, since both curves are still empty.
    updateButtons();
    startTimer(idleTickMs);
}

MatchPanel::~MatchPanel()
{
    // The taps belong to the processor and would stay enabled after the panel is gone. This has to
    // come before stopTimer(), because ending a learning run starts the idle timer again.
    stopLearning();
    stopTimer();
}

// Rebuilds the items in the current language. Clearing drops the selection, so the id is kept
// aside and set again; without a notification, since the choice has not changed.
void MatchPanel::fillBandCountItems()
{
    const int selected = bandCountBox.getSelectedId();
    bandCountBox.clear(juce::dontSendNotification);
    for (int n : bandCounts)
        bandCountBox.addItem(i18n::trFormat("{n} bands", { { "n", juce::String(n) } }), n);
    bandCountBox.setSelectedId(selected, juce::dontSendNotification);
}

void MatchPanel::languageChanged()
{
    fillBandCountItems();
    repaint();
}

// Reference from a file ---------------------------------------------------------------------------

void MatchPanel::chooseReferenceFile()
{
    const auto music = juce::File::getSpecialLocation(juce::File::userMusicDirectory);
    // The dialog runs asynchronously and needs its chooser alive after this method returns, hence
    // the member. Opening another dialog replaces it.
    fileChooser = std::make_unique<juce::FileChooser>(i18n::tr("Reference audio file"),
                                                      music.isDirectory() ? music : juce::File(),
                                                      formatManager.getWildcardForAllFormats());
    juce::Component::SafePointer<MatchPanel> safe(this);
    fileChooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                             [safe](const juce::FileChooser& chooser)
                             {
                                 const auto file = chooser.getResult();
                                 // The panel may have been deleted while the dialog was open,
                                 // which the safe pointer shows as null. A cancelled dialog
                                 // returns an empty File and leaves the reference alone.
                                 if (safe != nullptr && file != juce::File())
                                     safe->loadReferenceFile(file);
                             });
}

void MatchPanel::loadReferenceFile(const juce::File& file)
{
    // Only the status changes for now. The former reference curve stays in use, and can be
    // matched, until the result arrives.
    referenceStatus = i18n::trFormat("analysing {file}...", { { "file", file.getFileName() } });
    repaint();
    analysis.start(file, maxReferenceSeconds,
                   [this](ReferenceAnalysis::Result result) { referenceAnalysed(result, false); });
}

// Common end of both file analyses; adopted marks the one started by the reference player. A
// failure replaces only the status text, so an earlier curve survives it. A result of 214.6 s for
// song.wav reads "song.wav (215 s)".
void MatchPanel::referenceAnalysed(const ReferenceAnalysis::Result& result, bool adopted)
{
    if (! result.ok)
    {
        referenceStatus = result.error;
        repaint();
        return;
    }
    juce::String status = result.file.getFileName() + " (" + juce::String(juce::roundToInt(result.seconds)) + " s)";
    if (adopted)
        status = i18n::trFormat("REF track: {name}", { { "name", status } });
    setReferenceCurve(result.curve, status);
}

// Called on each timer tick, so it must be cheap and act once per track. While something is being
// learned it does nothing, and a track loaded meanwhile waits for the first tick after that.
void MatchPanel::adoptReferenceTrack()
{
    auto* player = processor.referencePlayer.get();
    if (player == nullptr || ! player->hasFile() || learningSource != none)
        return;
    const auto path = player->getFilePath();
    if (path == adoptedReferencePath || ! juce::File::isAbsolutePath(path))
        return;
    // Stored before the analysis and whatever its outcome. A file that fails is therefore not
    // tried again every 250 ms, and a genre or file chosen later is not overwritten until the
    // player holds a different path.
    adoptedReferencePath = path;
    const juce::File file(path);
    referenceStatus = i18n::trFormat("analysing {file}...", { { "file", file.getFileName() } });
    repaint();
    analysis.start(file, maxReferenceSeconds,
                   [this](ReferenceAnalysis::Result result) { referenceAnalysed(result, true); });
}

// Reference from a genre --------------------------------------------------------------------------

void MatchPanel::showGenreMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader(i18n::tr("Genre target curve"));
    const auto& names = genreNames();
    // Ids start at 1 because the menu returns 0 when it is dismissed; the callback subtracts the 1
    // again.
    for (int i = 0; i < names.size(); ++i)
        menu.addItem(i + 1, i18n::tr(names[i]));
    menu.setLookAndFeel(&getLookAndFeel());
    juce::Component::SafePointer<MatchPanel> safe(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&genreButton),
                       [safe](int result)
                       {
                           if (safe != nullptr && result != 0)
                               safe->selectGenre(result - 1);
                       });
}

void MatchPanel::selectGenre(int genre)
{
    // Stopping stores what was learned as the reference, so it has to happen before the genre
    // curve is set, or it would replace the genre. Learning the mix goes on undisturbed.
    if (learningSource == referenceFromInput || learningSource == referenceFromSidechain)
        stopLearning();
    const int index = juce::jlimit(0, 9, genre);
    setReferenceCurve(genreTargetCurve(index),
                      i18n::trFormat("Target: {genre}", { { "genre", i18n::tr(genreNames()[index]) } }));
}

// Learning ----------------------------------------------------------------------------------------

void MatchPanel::startLearning(int source)
{
    // Ends a run in progress and keeps its result if it was long enough. This comes before the
    // range check, so an invalid source still stops the running one.
    stopLearning();
    if (source < referenceFromInput || source > mixFromInput)
        return;
    learningSource = source;
    lastLearnedSeconds = 0.0;
    // Starting the silence clock now gives the signal the full 1.5 s to appear before the row
    // complains.
    lastGrowthMs = clock();
    learner.reset(processor.currentSampleRate());
    auto& tap = source == referenceFromSidechain ? processor.matchSidechainTap : processor.matchInputTap;
    // Samples left in the tap from an earlier run are read and dropped while it is still disabled;
    // otherwise they would be counted into the new curve.
    while (readFromTap(tap, scratch.data(), tapChunk) > 0)
    {
    }
    tap.enabled.store(true, std::memory_order_relaxed);
    startTimer(learningTickMs);
    updateButtons();
}

// Empties the tap of the current source into the learner, in chunks, until a read returns nothing.
// The timer calls it while learning, and stopLearning() once more for the remainder.
void MatchPanel::feedLearner()
{
    if (learningSource == none)
        return;
    auto& tap = learningSource == referenceFromSidechain ? processor.matchSidechainTap : processor.matchInputTap;
    for (;;)
    {
        const int n = readFromTap(tap, scratch.data(), tapChunk);
        if (n <= 0)
            break;
        learner.push(scratch.data(), n);
    }
}

juce::String MatchPanel::learnedSecondsText() const
{
    const double rate = learner.sampleRate();
    return juce::String(rate > 0.0 ? (double) learner.totalSamples() / rate : 0.0, 1);
}

// Ends the run and decides whether its result counts. Does nothing when no run is active, so
// callers need not check.
void MatchPanel::stopLearning()
{
    if (learningSource == none)
        return;
    processor.matchInputTap.enabled.store(false, std::memory_order_relaxed);
    processor.matchSidechainTap.enabled.store(false, std::memory_order_relaxed);
    // The order matters: the taps are off, so the last read finds an end, and learningSource is
    // still set, because feedLearner() returns at once when it is none.
    feedLearner();
    const int source = learningSource;
    learningSource = none;
    startTimer(idleTickMs);

    const double rate = learner.sampleRate();
    const double seconds = rate > 0.0 ? (double) learner.totalSamples() / rate : 0.0;
    // A curve needs at least one full frame and one second of audio. A run of 0.8 s only puts "too
    // short" in the status row and leaves the former curve in place; one of 3.24 s is stored as
    // "3.2 s learned".
    if (learner.frames() >= 1 && seconds >= 1.0)
    {
        const auto text = source == referenceFromSidechain ? "{s} s learned from the sidechain"
                                                           : "{s} s learned from the input";
        const auto status = i18n::trFormat(text, { { "s", juce::String(seconds, 1) } });
        if (source == mixFromInput)
            setLearnedCurve(learner.result(), status);
        else
            setReferenceCurve(learner.result(), status);
    }
    else
    {
        (source == mixFromInput ? learnedStatus : referenceStatus) = i18n::tr("too short: play at least 1 s");
    }
    updateButtons();
    repaint();
}

// Curves and the match ----------------------------------------------------------------------------

void MatchPanel::setReferenceCurve(std::vector<float> curve, const juce::String& status)
{
    // A file still being analysed was replaced: its result is dropped.
    analysis.cancel();
    // An empty curve is allowed and means no reference: Match is then disabled and the curve area
    // shows its hint.
    referenceCurve = std::move(curve);
    referenceStatus = status;
    updateButtons();
    repaint();
}

// Leaves a running file analysis alone, since that can only deliver a reference.
void MatchPanel::setLearnedCurve(std::vector<float> curve, const juce::String& status)
{
    learnedCurve = std::move(curve);
    learnedStatus = status;
    updateButtons();
    repaint();
}

std::vector<float> MatchPanel::differenceCurve() const
{
    if (referenceCurve.empty() || learnedCurve.empty())
        return {};
    auto difference = matchDifference(referenceCurve, learnedCurve, 12.0);
    // The amount scales after the 12 dB limit has been applied. A point of 10 dB becomes 5 dB at
    // 50 % and 15 dB at 150 %.
    const float amount = (float) amountSlider.getValue() / 100.0f;
    for (auto& v : difference)
        v *= amount;
    return difference;
}

int MatchPanel::match()
{
    if (referenceCurve.empty() || learnedCurve.empty())
        return 0;
    // A run still in progress is finished first, so its new curve already takes part in this
    // match.
    stopLearning();
    // The undo state has to be saved before any band is written; one undo then takes back the
    // whole match.
    processor.stateManager.pushUndo();
    // The bands of the previous match go in and the new ones take their place, so the next call
    // again knows which bands came from a match.
    matchBands = writeMatch(bandActions, differenceCurve(), replaceButton.getToggleState(),
                            bandCountBox.getSelectedId(), matchBands);

    std::vector<int> slots;
    for (const auto& band : matchBands)
        slots.push_back(band.slot);
    // With no bands written the current selection stays, and front() is not called on an empty
    // vector.
    if (! slots.empty())
        bandActions.selection.set(slots, slots.front());
    repaint();
    return (int) slots.size();
}

// Timer and buttons -------------------------------------------------------------------------------

void MatchPanel::updateSidechainButton()
{
    const bool active = processor.sidechainActive.load(std::memory_order_relaxed);
    // Stays enabled during sidechain learning even if the sidechain goes away, because this button
    // is also the one that stops it.
    const bool enable = active || learningSource == referenceFromSidechain;
    // Runs on every tick, so button and tooltip are touched only when the enabled state flips.
    if (enable == scButton.isEnabled())
        return;
    scButton.setEnabled(enable);
    scButton.setTooltip(i18n::tr(active ? scTooltip : noScTooltip));
}

void MatchPanel::timerCallback()
{
    adoptReferenceTrack();
    updateSidechainButton();
    if (learningSource == none)
        return;

    feedLearner();
    const double rate = learner.sampleRate();
    const double seconds = rate > 0.0 ? (double) learner.totalSamples() / rate : 0.0;
    const auto now = clock();
    // Progress is judged by the learned time, not by the level of the signal.
    if (seconds > lastLearnedSeconds)
    {
        lastLearnedSeconds = seconds;
        lastGrowthMs = now;
    }
    const auto secondsText = juce::String(seconds, 1);
    juce::String status;
    // The unsigned subtraction stays right when the millisecond counter wraps: from 4294967000 to
    // 704 gives 1000.
    if (now - lastGrowthMs <= silenceMs)
        status = i18n::trFormat("learning... {s} s", { { "s", secondsText } });
    else
        status = i18n::tr(learningSource == referenceFromSidechain ? "no signal on the sidechain" : "no audio: press Play")
                 + " (" + secondsText + " s)";
    auto& row = learningSource == mixFromInput ? learnedStatus : referenceStatus;
    // The text shows tenths of a second while ticks come every 50 ms, so many ticks leave it
    // unchanged. Comparing first avoids needless repaints, and a change redraws just its own row.
    if (row != status)
    {
        row = status;
        repaint(learningSource == mixFromInput ? layout.mixStatus : layout.refStatus);
    }
}

// Derives captions, lit states and the Match button from learningSource and the two curves, so it
// has to run after any of them changes. The toggle is set without a notification, as this is not a
// click.
void MatchPanel::updateButtons()
{
    const std::tuple<juce::TextButton*, int, const char*> learners[] = {
        { &inputButton, referenceFromInput, "Input" },
        { &scButton, referenceFromSidechain, "SC" },
        { &learnButton, mixFromInput, "Learn" },
    };
    for (const auto& [button, source, caption] : learners)
    {
        const bool on = learningSource == source;
        button->setToggleState(on, juce::dontSendNotification);
        button->setButtonText(i18n::tr(on ? "Stop" : caption));
    }
    matchButton.setEnabled(! referenceCurve.empty() && ! learnedCurve.empty());
}

// Layout and painting -----------------------------------------------------------------------------

MatchPanel::Layout MatchPanel::layoutFor(juce::Rectangle<int> bounds)
{
    Layout l;
    auto area = bounds.reduced(18, 12);

    auto top = area.removeFromTop(22);
    top.removeFromRight(14);
    l.title = top.removeFromLeft(100);
    l.match = top.removeFromRight(74);
    top.removeFromRight(6);
    l.replace = top.removeFromRight(68);
    area.removeFromTop(6);

    // A wide panel limits the controls to 360 so that the curve can stand beside them. With more
    // than 140 of height the curve goes below instead. A panel neither wide nor tall leaves the
    // curve empty, and paint() skips it.
    int controlsWidth = area.getWidth();
    if (area.getWidth() > 520)
        controlsWidth = 360;
    if (area.getHeight() > 140)
        l.curve = area.withTrimmedTop(92 + 10).withWidth(controlsWidth);
    else if (area.getWidth() > 520)
        l.curve = area.withTrimmedLeft(360 + 12);
    auto controls = area.withWidth(controlsWidth);

    auto ref = controls.removeFromTop(24);
    l.refLabel = ref.removeFromLeft(34);
    l.file = ref.removeFromLeft(60);
    ref.removeFromLeft(4);
    l.input = ref.removeFromLeft(50);
    ref.removeFromLeft(4);
    l.sc = ref.removeFromLeft(40);
    ref.removeFromLeft(4);
    l.genre = ref.removeFromLeft(62);
    ref.removeFromLeft(8);
    l.refStatus = ref;

    // Too narrow beside the buttons for a file name: the status takes a line of its own under them,
    // when the panel is tall enough for it.
    const int rowsBelow = 6 + 24 + 8 + 24;
    // Label, buttons and gaps take 266, so controls of 360 leave 94 for the status, under the
    // minimum of 160. It moves down only if 62 + 18 = 80 remain, enough for its line and all rows
    // below.
    if (l.refStatus.getWidth() < minimumStatusWidth && controls.getHeight() >= rowsBelow + 18)
    {
        l.refStatus = controls.removeFromTop(18).withTrimmedLeft(l.file.getX() - controls.getX());
    }

    controls.removeFromTop(6);
    auto mix = controls.removeFromTop(24);
    l.mixLabel = mix.removeFromLeft(34);
    l.learn = mix.removeFromLeft(60);
    mix.removeFromLeft(8);
    l.mixStatus = mix;

    controls.removeFromTop(8);
    auto bottom = controls.removeFromTop(24);
    l.bandCount = bottom.removeFromLeft(100);
    bottom.removeFromLeft(8);
    l.amount = bottom;
    return l;
}

void MatchPanel::mouseMove(const juce::MouseEvent& e)
{
    juce::String tip;
    // The stored texts may still be the English initial ones, so they are translated where they
    // are shown, here and in paint().
    if (layout.refStatus.contains(e.getPosition()))
        tip = i18n::tr(referenceStatus);
    else if (layout.mixStatus.contains(e.getPosition()))
        tip = i18n::tr(learnedStatus);
    if (getTooltip() != tip)
        setTooltip(tip);
}

void MatchPanel::mouseExit(const juce::MouseEvent&)
{
    setTooltip({});
}

void MatchPanel::resized()
{
    // Kept as a member because painting, the status tooltips and the partial repaints use the same
    // rectangles as the buttons.
    layout = layoutFor(getLocalBounds());
    matchButton.setBounds(layout.match);
    replaceButton.setBounds(layout.replace);
    fileButton.setBounds(layout.file);
    inputButton.setBounds(layout.input);
    scButton.setBounds(layout.sc);
    genreButton.setBounds(layout.genre);
    learnButton.setBounds(layout.learn);
    bandCountBox.setBounds(layout.bandCount);
    amountSlider.setBounds(layout.amount);
}

void MatchPanel::paint(juce::Graphics& g)
{
    theme::drawSectionTitle(g, "EQ Match", layout.title.toFloat(), theme::colourOf(Role::textDim));

    g.setFont(theme::themeFont(11.0f, juce::Font::bold));
    g.setColour(theme::colourOf(Role::textDim));
    g.drawText("REF", layout.refLabel, juce::Justification::centredLeft, true);
    g.drawText("MIX", layout.mixLabel, juce::Justification::centredLeft, true);

    // File names are elided in the middle, keeping their end and the duration; hovering shows them whole.
    const auto statusFont = theme::themeFont(11.5f);
    g.setFont(statusFont);
    const std::tuple<juce::Rectangle<int>, const juce::String&, bool> statuses[] = {
        { layout.refStatus, referenceStatus, referenceCurve.empty() },
        { layout.mixStatus, learnedStatus, learnedCurve.empty() },
    };
    for (const auto& [area, status, empty] : statuses)
    {
        g.setColour(theme::colourOf(empty ? Role::textFaint : Role::text));
        // The text is already shortened to the width, so drawText must not add an ellipsis of its
        // own.
        g.drawText(theme::middleElided(i18n::tr(status), statusFont, (float) area.getWidth()), area,
                   juce::Justification::centredLeft, false);
    }

    const auto area = layout.curve.toFloat();
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;
    // The cast selects the overload with alpha from 0 to 255; 64 is about a quarter.
    g.setColour(theme::colourOf(Role::black).withAlpha((juce::uint8) 64));
    g.fillRoundedRectangle(area, 6.0f);
    const float middle = area.getY() + area.getHeight() / 2.0f;
    g.setColour(theme::colourOf(Role::white).withAlpha((juce::uint8) 31));
    g.fillRect(area.getX(), std::round(middle), area.getWidth(), 1.0f);

    const auto difference = differenceCurve();
    if (difference.empty())
    {
        g.setColour(theme::colourOf(Role::textFaint));
        g.drawFittedText(i18n::tr("Set a reference and learn the mix to see the difference"),
                         area.reduced(8.0f).toNearestInt(), juce::Justification::centred, 2, theme::minimumTextScale);
        return;
    }
    juce::Path path;
    for (size_t i = 0; i < difference.size(); ++i)
    {
        // Spreads the points evenly from the left edge to the right one, which takes at least two
        // points.
        const float x = area.getX() + (float) i * area.getWidth() / (float) (difference.size() - 1);
        // 12 dB reaches 45 % of the height from the middle, leaving a small margin at full amount.
        // In an area 100 high, +6 dB is drawn 22.5 above the middle line.
        const float y = middle - difference[i] / 12.0f * 0.45f * area.getHeight();
        if (i == 0)
            path.startNewSubPath(x, y);
        else
            path.lineTo(x, y);
    }
    theme::strokeWithGlow(g, path, theme::colourOf(Role::cyan), 1.6f, 5.0f);
}
} // namespace dorven
