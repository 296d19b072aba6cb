#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/theme/UiTimer.h"
#include "editor/theme/IconButton.h"
#include "editor/theme/PrimaryButton.h"
#include "editor/theme/SegmentedControl.h"
#include "standalone/BarLayout.h"
#include "standalone/OfflineRenderer.h"
#include "standalone/ReferenceLevel.h"

#include <functional>
#include <memory>

class DorvenAudioProcessor;

namespace dorven
{
class FilePlayer;

// The stand-alone application's bottom strip: source (audio file or live input), transport of
// the main file, reference track, export, device line and audio settings. Message thread only.
class StandaloneBar : public juce::Component, public theme::UiTimer, public juce::SettableTooltipClient
{
public:
    // The processor must have its file players. A renderer may be given (tests); else its own.
    explicit StandaloneBar(DorvenAudioProcessor& processor, std::unique_ptr<OfflineRenderer> renderer = nullptr);
    // Stops a running export (waiting up to 10000 ms) before anything else goes.
    ~StandaloneBar() override;

    // Opens a file for processing and starts it; false (with a message box) when it cannot be read.
    bool openFile(const juce::File& file);
    // Whether the file's extension is one the player reads (whole extension, case ignored).
    bool canOpen(const juce::File& file) const;
    // Play or pause the file (the open dialog without one). The editor calls it for Space.
    void togglePlayback();
    // 1: live input (stops the file, unmutes the input), 0: the audio file.
    void setLiveInput(int on);

    // Export button: the export dialog, or cancel while an export runs.
    void exportFile();
    // The export dialog's completion: chosen file and the source path when the dialog opened.
    void startExport(const juce::File& chosen, const juce::String& sourcePath);
    // The renderer's completion (message thread).
    void exportFinished(bool ok, const juce::String& message);
    bool isExporting() const { return renderer->isThreadRunning(); }
    const juce::String& getExportMessage() const { return exportMessage; }

    // Reference track.
    void chooseReference();
    bool loadReference(const juce::File& file, juce::String* error);
    void syncReference();
    void setListenToReference(bool on);
    // Measures both files on a background thread, then sets the processor's reference gain.
    void updateReferenceGain();
    bool isMeasuringReference() const { return levelMeasurer.isBusy(); }
    ReferenceLevelMeasurer& getLevelMeasurer() { return levelMeasurer; }

    const juce::String& getDeviceStatus() const { return deviceStatus; }
    juce::Rectangle<int> getStatusArea() const { return statusArea; }

    // Stand-ins for the dialogs (tests): when set, called instead of the message box, the
    // replace question and the file choosers.
    struct DialogHooks
    {
        std::function<void(const juce::String& title, const juce::String& text)> message;
        std::function<void(const juce::File& target, std::function<void(bool replace)> answer)> confirmReplace;
        std::function<void(const juce::String& title, const juce::File& start, const juce::String& filter,
                           bool save, std::function<void(const juce::File&)> done)> chooseFile;
    };
    DialogHooks dialogHooks;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    // The status lines may be cut short: hovering one shows it whole as the tooltip.
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void timerCallback() override;

private:
    // What the paint depends on; the timer repaints only when it changes.
    struct ViewState
    {
        juce::String status, times, device, exportText;
        int fillWidth = 0, progressPercent = -1, mode = 0;
        bool operator==(const ViewState& o) const
        {
            return status == o.status && times == o.times && device == o.device && exportText == o.exportText
                   && fillWidth == o.fillWidth && progressPercent == o.progressPercent && mode == o.mode;
        }
    };

    void openFileChooser();
    void seekToX(float x);
    void showMessage(const juce::String& title, const juce::String& text);
    void launchChooser(std::unique_ptr<juce::FileChooser>& holder, const juce::String& title, const juce::File& start,
                       const juce::String& filter, bool save, std::function<void(const juce::File&)> done);
    void beginExport(const juce::File& target, const juce::String& sourcePath);
    void refreshReferenceControls();
    FilePlayer* shownPlayer() const;
    ViewState computeViewState() const;
    void showSource();

    DorvenAudioProcessor& processor;
    FilePlayer& player;

    juce::ComboBox sourceBox;
    theme::IconButton openButton, playButton, stopButton, loopButton, exportButton;
    theme::TextButton audioSettingsButton, referenceButton;
    theme::SegmentedControl mixRefControl;
    std::unique_ptr<juce::FileChooser> referenceChooser;

    juce::Rectangle<int> statusArea, deviceArea;
    juce::String deviceStatus;
    juce::String exportMessage;
    bool wasPlaying = false;
    ViewState lastView;
    ReferenceLevelMeasurer levelMeasurer;
    std::unique_ptr<OfflineRenderer> renderer;
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StandaloneBar)
};
} // namespace dorven
