/*
 * Connects the controls of the bottom strip to the file player, the processor's liveInput flag,
 * the exporter and the reference track, and draws the status strip and device line. User actions
 * change that state first and then mostly call timerCallback, which the timer also runs, so the
 * display follows at once. timerCallback condenses the state into a ViewState and repaints only
 * when it differs from the last one. The file dialogs answer later, through a safe pointer,
 * because the bar may be gone by then.
 */
#include "standalone/StandaloneBar.h"

#include "editor/theme/Palette.h"
#include "engine/PluginProcessor.h"
#include "standalone/FilePlayer.h"
#include "standalone/HostBridge.h"
#include "state/Translations.h"

namespace dorven
{
namespace
{
using theme::colourOf;
using theme::Role;

// The players are created before the dereference, because the constructor binds its player
// reference here. The processor owns the player, so it must keep it for as long as the bar lives.
FilePlayer& mainPlayerOf(DorvenAudioProcessor& processor)
{
    processor.createFilePlayers();
    return *processor.filePlayer;
}

// A missing input channel is reported before muting, since unmuting would not bring in a signal
// without a channel.
juce::String liveInputText(bool muted, bool activeInput)
{
    if (! activeInput)
        return i18n::tr("Live input: no input channel is active. Open Audio settings and enable an input.");
    if (muted)
        return i18n::tr("Live input is muted (feedback protection). Click here to unmute - use headphones.");
    return i18n::tr("Live input: the signal from your audio interface is processed in real time.");
}
} // namespace

StandaloneBar::StandaloneBar(DorvenAudioProcessor& p, std::unique_ptr<OfflineRenderer> r)
    : processor(p),
      player(mainPlayerOf(p)),
      openButton(14, colourOf(Role::textDim)),
      playButton(10, colourOf(Role::cyan)),
      stopButton(12, colourOf(Role::textDim)),
      loopButton(13, colourOf(Role::cyan)),
      exportButton(16, colourOf(Role::textDim)),
      audioSettingsButton("Audio settings"),
      referenceButton("REF..."),
      mixRefControl({ "MIX", "REF" }),
      renderer(r != nullptr ? std::move(r) : std::make_unique<OfflineRenderer>())
{
    // Item ids start at 1 because a ComboBox uses 0 for no selection. Id 1 therefore stands for
    // liveInput 0 and id 2 for liveInput 1.
    sourceBox.addItem(i18n::tr("Audio file"), 1);
    sourceBox.addItem(i18n::tr("Live input"), 2);
    sourceBox.setSelectedId(processor.liveInput.load() == 1 ? 2 : 1, juce::dontSendNotification);
    sourceBox.setTooltip("What DORVEN processes: an audio file, or the input of your audio interface");
    sourceBox.onChange = [this] { setLiveInput(sourceBox.getSelectedId() != 1 ? 1 : 0); };

    for (auto* button : { &openButton, &playButton, &stopButton, &loopButton, &exportButton })
        button->framed = true;
    openButton.setTooltip("Open an audio file (or drag one onto the window)");
    openButton.onClick = [this] { openFileChooser(); };
    playButton.setTooltip("Play / pause (Space)");
    playButton.onClick = [this] { togglePlayback(); };
    stopButton.setTooltip("Stop and return to the start");
    stopButton.onClick = [this] {
        player.stopAndRewind();
        syncReference();
        timerCallback();
    };
    loopButton.setTooltip("Loop the file");
    loopButton.setClickingTogglesState(true);
    // The player belongs to the processor, so the button takes over its loop setting instead of
    // assuming one.
    loopButton.setToggleState(player.isLooping(), juce::dontSendNotification);
    loopButton.onClick = [this] { player.setLooping(loopButton.getToggleState()); };
    exportButton.setTooltip("Export: render the file through the current EQ into a new WAV file");
    exportButton.onClick = [this] { exportFile(); };

    audioSettingsButton.setTooltip("Choose the audio output (and input) device, sample rate and buffer size");
    audioSettingsButton.onClick = [] { standalone::showAudioSettings(); };
    referenceButton.setTooltip("Load a reference track (a song to compare with). It plays along with the file; "
                               "switch with MIX / REF. Its level is matched to the file automatically.");
    referenceButton.onClick = [this] { chooseReference(); };
    mixRefControl.accent = colourOf(Role::amber);
    mixRefControl.setTooltip("MIX: your file through the EQ.  REF: the reference track, unprocessed and level-matched.");
    mixRefControl.onChange = [this](int index) { setListenToReference(index == 1); };

    for (juce::Component* c : std::initializer_list<juce::Component*> { &sourceBox, &openButton, &playButton,
                                                                        &stopButton, &loopButton, &exportButton,
                                                                        &audioSettingsButton, &referenceButton,
                                                                        &mixRefControl })
        addAndMakeVisible(c);

    if (standalone::isStandalone() && standalone::isInputMuted())
        standalone::unmuteInput();
    // Fills the device text, the reference controls and lastView now, instead of waiting for the
    // first timer tick.
    timerCallback();
    startTimer(50);
}

StandaloneBar::~StandaloneBar()
{
    // The timer goes first: its callback reads the renderer through computeViewState and would
    // meet a null pointer after the reset below. Signalling the export before the chooser is
    // closed lets it begin to stop before the wait.
    stopTimer();
    renderer->signalThreadShouldExit();
    fileChooser.reset();
    renderer.reset(); // waits for the export thread up to 10000 ms
    levelMeasurer.cancel();
}

// ---- Source and transport ----

bool StandaloneBar::canOpen(const juce::File& file) const
{
    return extensionInWildcard(file, player.getFormatManager().getWildcardForAllFormats());
}

void StandaloneBar::showSource()
{
    // Sent without notification, otherwise onChange would call setLiveInput, which calls this
    // method again.
    sourceBox.setSelectedId(processor.liveInput.load() == 1 ? 2 : 1, juce::dontSendNotification);
}

bool StandaloneBar::openFile(const juce::File& file)
{
    juce::String error;
    // A failed load returns before the source, the reference gain or the transport are touched
    // here.
    if (! player.load(file, &error))
    {
        showMessage("Cannot open file", error);
        return false;
    }
    processor.liveInput.store(0);
    showSource();
    player.play();
    // The gain was matched to the previous main file, so a new one has to be measured against the
    // reference again.
    updateReferenceGain();
    syncReference();
    timerCallback();
    repaint();
    return true;
}

void StandaloneBar::togglePlayback()
{
    // Without a file only the dialog opens and the source stays as it is; openFile switches it
    // once a chosen file has loaded.
    if (! player.hasFile())
    {
        openFileChooser();
        return;
    }
    processor.liveInput.store(0);
    showSource();
    if (player.isPlaying())
        player.stop();
    else
        player.play();
    timerCallback();
    repaint();
}

void StandaloneBar::setLiveInput(int on)
{
    // The file stops while the audio thread still pulls it: once the source is switched nothing
    // would play its fading last block.
    if (on != 0)
        player.stop();
    // Any non-zero value is stored as 1, because the readers of liveInput compare it with exactly
    // 1.
    processor.liveInput.store(on != 0 ? 1 : 0);
    showSource();
    if (on != 0 && standalone::isInputMuted())
        standalone::unmuteInput();
    timerCallback();
    repaint();
}

void StandaloneBar::openFileChooser()
{
    const auto start = player.hasFile() ? juce::File(player.getFilePath()).getParentDirectory()
                                        : juce::File::getSpecialLocation(juce::File::userMusicDirectory);
    launchChooser(fileChooser, i18n::tr("Open an audio file to process with DORVEN"), start,
                  player.getFormatManager().getWildcardForAllFormats(), false,
                  [safe = juce::Component::SafePointer<StandaloneBar>(this)](const juce::File& chosen) {
                      if (safe != nullptr)
                          safe->openFile(chosen);
                  });
}

// Shared by the choosers. holder must outlive the call, since the dialog runs asynchronously and
// closes when its FileChooser is destroyed. done is called only for a real choice, and a set hook
// takes over the whole dialog, including the call to done.
void StandaloneBar::launchChooser(std::unique_ptr<juce::FileChooser>& holder, const juce::String& title,
                                  const juce::File& start, const juce::String& filter, bool save,
                                  std::function<void(const juce::File&)> done)
{
    if (dialogHooks.chooseFile)
    {
        dialogHooks.chooseFile(title, start, filter, save, std::move(done));
        return;
    }
    holder = std::make_unique<juce::FileChooser>(title, start, filter);
    // No overwrite warning from the dialog: the export asks itself, for the name it really writes.
    const int flags = (save ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode)
                      | juce::FileBrowserComponent::canSelectFiles;
    holder->launchAsync(flags, [safe = juce::Component::SafePointer<StandaloneBar>(this),
                                done = std::move(done)](const juce::FileChooser& chooser) {
        const auto result = chooser.getResult();
        // A cancelled dialog gives an empty path. The safe pointer is tested first because the bar
        // may have been destroyed while the dialog was open.
        if (safe != nullptr && result.getFullPathName().isNotEmpty())
            done(result);
    });
}

// Title and text are translated here, so callers pass them untranslated.
void StandaloneBar::showMessage(const juce::String& title, const juce::String& text)
{
    if (dialogHooks.message)
    {
        dialogHooks.message(i18n::tr(title), i18n::tr(text));
        return;
    }
    juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                     .withIconType(juce::MessageBoxIconType::InfoIcon)
                                     .withTitle(i18n::tr(title))
                                     .withMessage(i18n::tr(text))
                                     .withButton(i18n::tr("OK"))
                                     .withAssociatedComponent(this),
                                 nullptr);
}

void StandaloneBar::seekToX(float x)
{
    // Also ignores drags without a file, and a strip that has no width yet and so no place to seek
    // to.
    if (! player.hasFile() || statusArea.getWidth() <= 0)
        return;
    // A ratio of 0.25 in a file of 200 s seeks to 50 s.
    player.setPosition(seekRatio(statusArea, x) * player.getLengthSeconds());
    syncReference();
    timerCallback();
}

// ---- Layout, painting, mouse, timer ----

void StandaloneBar::resized()
{
    const auto l = layoutBar(getLocalBounds());
    sourceBox.setBounds(l.sourceBox);
    openButton.setBounds(l.openButton);
    playButton.setBounds(l.playButton);
    stopButton.setBounds(l.stopButton);
    loopButton.setBounds(l.loopButton);
    referenceButton.setBounds(l.referenceButton);
    mixRefControl.setBounds(l.mixRefControl);
    audioSettingsButton.setBounds(l.audioSettingsButton);
    exportButton.setBounds(l.exportButton);
    // These two areas are painted rather than being child components; the mouse methods use them
    // for their hit tests.
    deviceArea = l.deviceArea;
    statusArea = l.statusArea;
}

// The reference is shown only while it is listened to and has a file; otherwise the main file, or
// null when that is not loaded either.
FilePlayer* StandaloneBar::shownPlayer() const
{
    auto* reference = processor.referencePlayer.get();
    if (processor.referenceListen.load() && reference != nullptr && reference->hasFile())
        return reference;
    return player.hasFile() ? &player : nullptr;
}

StandaloneBar::ViewState StandaloneBar::computeViewState() const
{
    // The defaults matter: progressPercent -1 means no export is running, and mode 0 means neither
    // live input nor a file is shown.
    ViewState v;
    v.device = deviceStatus;
    v.exportText = exportMessage;
    if (renderer->isThreadRunning())
        v.progressPercent = juce::roundToInt(renderer->getProgress() * 100.0f);

    if (processor.liveInput.load() == 1)
    {
        const bool muted = standalone::isInputMuted();
        const bool active = standalone::hasActiveInput();
        // Modes select the drawing in paint: 1 is live input that is heard, 2 is live input that
        // is muted or has no channel, 3 is the main file and 4 the reference.
        v.mode = ! muted && active ? 1 : 2;
        v.status = liveInputText(muted, active);
    }
    else if (auto* shown = shownPlayer())
    {
        const bool isReference = shown != &player;
        v.mode = isReference ? 4 : 3;
        const double length = shown->getLengthSeconds();
        const double position = shown->getPosition();
        // The length test avoids a division by zero, and the clamp keeps the fill inside the
        // strip. In a strip 400 px wide, 30 s of 120 s gives 0.25 and a fill of 100 px.
        const double ratio = length > 0.0 ? juce::jlimit(0.0, 1.0, position / length) : 0.0;
        v.fillWidth = juce::roundToInt(statusArea.getWidth() * ratio);
        v.status = (isReference ? "REF: " : "") + juce::File(shown->getFilePath()).getFileName();
        v.times = formatTime(position) + " / " + formatTime(length);
    }
    else
    {
        v.status = i18n::tr("Drop an audio file here, or click to open one (WAV, AIFF, FLAC, MP3, OGG)");
    }
    return v;
}

void StandaloneBar::paint(juce::Graphics& g)
{
    // Computed afresh rather than taken from lastView, so a repaint that the timer did not ask for
    // shows the current position too.
    const auto view = computeViewState();
    const auto status = statusArea.toFloat();

    g.setColour(colourOf(Role::black).withAlpha(0.28f));
    g.fillRoundedRectangle(status, 6.0f);
    g.setColour(colourOf(Role::white).withAlpha(0.09f));
    g.drawRoundedRectangle(status.getX() + 0.5f, status.getY() + 0.5f, juce::jmax(0.0f, status.getWidth() - 1.0f),
                           juce::jmax(0.0f, status.getHeight() - 1.0f), 6.0f, 1.0f);

    auto textArea = statusArea.withTrimmedLeft(12).withTrimmedRight(12);
    // A strip narrower than the 24 px of margins would otherwise end up with a negative width.
    if (textArea.getWidth() < 0)
        textArea.setWidth(0);
    g.setFont(juce::Font(12.5f));

    if (view.mode == 1 || view.mode == 2)
    {
        g.setColour(colourOf(view.mode == 1 ? Role::green : Role::amber));
        g.drawText(view.status, textArea, juce::Justification::centredLeft, true);
    }
    else if (view.mode == 3 || view.mode == 4)
    {
        const bool isReference = view.mode == 4;
        if (view.fillWidth > 0)
        {
            const auto from = isReference ? colourOf(Role::amber).withAlpha(0.35f) : colourOf(Role::accent).withAlpha(0.35f);
            const auto to = isReference ? colourOf(Role::amber).withAlpha(0.15f) : colourOf(Role::cyan).withAlpha(0.35f);
            // The gradient spans the whole strip, not the filled part, so the colours stay in
            // place while the fill grows.
            g.setGradientFill(juce::ColourGradient(from, status.getX(), 0.0f, to, status.getRight(), 0.0f, false));
            g.fillRoundedRectangle(status.withWidth((float) view.fillWidth), 6.0f);
        }
        g.setColour(colourOf(isReference ? Role::amber : Role::text));
        // Keeps up to 110 px free on the right for the times, so that a long file name is cut
        // short before it runs into them.
        g.drawText(view.status, textArea.withTrimmedRight(juce::jmin(110, textArea.getWidth())),
                   juce::Justification::centredLeft, true);
        g.setColour(colourOf(Role::textDim));
        g.setFont(juce::Font(juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::plain));
        g.drawText(view.times, textArea, juce::Justification::centredRight, true);
    }
    else
    {
        g.setColour(colourOf(Role::textDim));
        g.drawText(view.status, textArea, juce::Justification::centredLeft, true);
    }

    // Drawn last over the strip: the nearly opaque layer covers whichever mode was painted above,
    // and the progress text takes its place.
    if (view.progressPercent >= 0)
    {
        g.setColour(colourOf(Role::background).withAlpha(0.8f));
        g.fillRoundedRectangle(status, 6.0f);
        g.setColour(colourOf(Role::amber));
        g.setFont(juce::Font(12.5f, juce::Font::bold));
        g.drawText(i18n::trFormat("Exporting... {p} %   (click Export again to cancel)",
                                  { { "p", juce::String(view.progressPercent) } }),
                   textArea, juce::Justification::centredLeft, true);
    }

    g.setFont(juce::Font(11.5f));
    g.setColour(colourOf(Role::textFaint));
    if (exportMessage.isNotEmpty() && view.progressPercent < 0)
    {
        // With both texts the area is split into two lines. The height is rounded up, so an area
        // of 25 px gives two lines of 13 px that share one pixel row.
        const int half = deviceArea.getHeight() / 2;
        const int h = deviceArea.getHeight() - half;
        g.drawText(exportMessage, deviceArea.withHeight(h), juce::Justification::centredRight, true);
        g.drawText(deviceStatus, deviceArea.withY(deviceArea.getY() + half).withHeight(h),
                   juce::Justification::centredRight, true);
    }
    else
    {
        g.drawText(deviceStatus, deviceArea, juce::Justification::centredRight, true);
    }
}

void StandaloneBar::mouseDown(const juce::MouseEvent& e)
{
    if (! statusArea.contains(e.getPosition()))
        return;
    // With live input the strip has no position to seek, so a click can only unmute, and the
    // return keeps it from reaching the file code below.
    if (processor.liveInput.load() == 1)
    {
        if (standalone::isInputMuted())
        {
            standalone::unmuteInput();
            timerCallback();
        }
        return;
    }
    if (player.hasFile())
        seekToX(e.position.x);
    else
        openFileChooser();
}

void StandaloneBar::mouseDrag(const juce::MouseEvent& e)
{
    if (processor.liveInput.load() == 1)
        return;
    // Tests where the button went down, not where the pointer is now, so a drag begun on the strip
    // goes on seeking after it leaves the strip, and one begun elsewhere does not seek.
    if (statusArea.contains(e.getMouseDownPosition()))
        seekToX(e.position.x);
}

void StandaloneBar::mouseMove(const juce::MouseEvent& e)
{
    juce::String tip;
    if (statusArea.contains(e.getPosition()))
    {
        const auto view = computeViewState();
        // During an export the tooltip follows the progress text, because that covers the status
        // line.
        tip = view.progressPercent >= 0 ? i18n::trFormat("Exporting... {p} %   (click Export again to cancel)",
                                                         { { "p", juce::String(view.progressPercent) } })
                                        : view.status;
    }
    else if (deviceArea.contains(e.getPosition()))
    {
        tip = exportMessage.isNotEmpty() ? exportMessage + "\n" + deviceStatus : deviceStatus;
    }
    // The mouse moves far more often than the text changes, so the tooltip is set only when it
    // differs.
    if (getTooltip() != tip)
        setTooltip(tip);
}

void StandaloneBar::mouseExit(const juce::MouseEvent&)
{
    setTooltip({});
}

void StandaloneBar::timerCallback()
{
    const bool playing = player.isPlaying();
    // Comparing with the last seen state catches a start or stop whatever caused it, so the icon
    // and the reference follow even when no button of this bar was pressed.
    if (playing != wasPlaying)
    {
        wasPlaying = playing;
        playButton.iconId = playing ? 11 : 10;
        playButton.repaint();
        syncReference();
    }
    // Must come before computeViewState, which copies deviceStatus into the view that is compared.
    deviceStatus = standalone::deviceStatusText();
    refreshReferenceControls();

    const auto view = computeViewState();
    if (view == lastView)
        return;
    // The device area also depends on whether an export runs, since paint hides the export message
    // meanwhile. A step from -1 to 0 percent therefore repaints everything, and one from 10 to 11
    // only the strip.
    const bool deviceChanged = view.device != lastView.device || view.exportText != lastView.exportText
                               || (view.progressPercent < 0) != (lastView.progressPercent < 0);
    lastView = view;
    if (deviceChanged)
        repaint();
    else
        repaint(statusArea); // position, progress or status text only
}
} // namespace dorven
