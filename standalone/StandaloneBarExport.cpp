// The stand-alone bar's export: the dialog, the replace question, the job from the current
// settings and the renderer's completion.
#include "standalone/StandaloneBar.h"

#include "engine/PluginProcessor.h"
#include "standalone/FilePlayer.h"
#include "state/Translations.h"

namespace dorven
{
namespace
{
// Returns the value in the parameter's own units (JUCE's raw value, not the 0 to 1 form), so a
// gain arrives in dB. An ID that the processor does not know gives the fallback instead of a null
// read.
float rawParameter(DorvenAudioProcessor& processor, const char* id, float fallback)
{
    auto* raw = processor.apvts.getRawParameterValue(id);
    return raw != nullptr ? raw->load(std::memory_order_relaxed) : fallback;
}
} // namespace

void StandaloneBar::exportFile()
{
    if (! player.hasFile())
    {
        showMessage("Export",
                    "Open an audio file first. The export renders that file through the current EQ settings.");
        return;
    }
    // The same command cancels while a render runs. This only asks the thread to stop and returns
    // at once, so the bar never waits for it.
    if (renderer->isThreadRunning())
    {
        renderer->signalThreadShouldExit();
        return;
    }
    // The path is taken before the dialog opens: if another file is loaded while it is up, the
    // export still renders this one. The EQ settings, in contrast, are read later, in beginExport.
    const auto source = player.getFilePath();
    launchChooser(fileChooser, i18n::tr("Export processed audio"), suggestedExportFile(juce::File(source)), "*.wav",
                  true, [safe = juce::Component::SafePointer<StandaloneBar>(this), source](const juce::File& chosen) {
                      if (safe != nullptr)
                          safe->startExport(chosen, source);
                  });
}

void StandaloneBar::startExport(const juce::File& chosen, const juce::String& sourcePath)
{
    if (chosen.getFullPathName().isEmpty())
        return;
    // The question is about the file really written, which may differ from the typed name.
    const auto target = exportTargetFor(chosen);
    // The file being played is refused before anyone is asked whether to replace it.
    if (isSameFile(target, juce::File(sourcePath)))
    {
        exportFinished(false, exportOntoSourceMessage());
        return;
    }
    if (! target.exists())
    {
        beginExport(target, sourcePath);
        return;
    }
    // Holds its own copies of target and path because it may run long after this function has
    // returned. A refusal, or a bar deleted meanwhile, starts nothing.
    auto answer = [safe = juce::Component::SafePointer<StandaloneBar>(this), target, sourcePath](bool replace) {
        if (replace && safe != nullptr)
            safe->beginExport(target, sourcePath);
    };
    // With a hook set, the hook asks instead of the alert window. The answer is moved into it, so
    // the function must return here.
    if (dialogHooks.confirmReplace)
    {
        dialogHooks.confirmReplace(target, std::move(answer));
        return;
    }
    juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                     .withIconType(juce::MessageBoxIconType::WarningIcon)
                                     .withTitle(i18n::tr("Replace file?"))
                                     .withMessage(
                                         i18n::trFormat("\"{file}\" already exists. Do you want to replace it?",
                                                        { { "file", target.getFileName() } }))
                                     .withButton(i18n::tr("Replace"))
                                     .withButton(i18n::tr("Cancel"))
                                     .withAssociatedComponent(this),
                                 [answer = std::move(answer)](int result) { answer(result == 1); });
}

// Collects the settings once the dialogs are answered, so changes made while they were open are
// part of the export.
void StandaloneBar::beginExport(const juce::File& target, const juce::String& sourcePath)
{
    OfflineRenderer::Job job;
    job.sourcePath = sourcePath;
    job.targetPath = target.getFullPathName();
    for (int i = 0; i < (int) job.bands.size(); ++i)
        job.bands[(size_t) i] = processor.getEffectiveBand(i);
    job.globals.inputGainDb = rawParameter(processor, "inputGain", 0.0f);
    job.globals.outputGainDb = rawParameter(processor, "outputGain", 0.0f);
    // Switches are stored as floats, 0 or 1, hence the comparison with 0.5. Choices are rounded,
    // since a plain cast would turn 1.9999 into 1.
    job.globals.autoGain = rawParameter(processor, "autoGain", 0.0f) >= 0.5f;
    job.globals.invert = rawParameter(processor, "invert", 0.0f) >= 0.5f;
    job.globals.mode = juce::roundToInt(rawParameter(processor, "mode", 0.0f));
    job.globals.lpResolution = juce::roundToInt(rawParameter(processor, "lpres", 1.0f));
    job.globals.character = juce::roundToInt(rawParameter(processor, "character", 0.0f));

    // Bypass is not copied into the job. The message only informs, and the export goes on without
    // waiting for an answer.
    if (rawParameter(processor, "bypass", 0.0f) >= 0.5f)
        showMessage("Export", "DORVEN is bypassed; the file is exported with the EQ applied anyway.");

    // Set before the start, so that it cannot overwrite the message of a completion that arrives
    // early.
    exportMessage = i18n::tr("Exporting...");
    const bool started =
        renderer->start(job, [safe = juce::Component::SafePointer<StandaloneBar>(this)](bool ok,
                                                                                        const juce::String& message) {
            if (safe != nullptr)
                safe->exportFinished(ok, message);
        });
    if (! started)
        exportFinished(false, i18n::tr("The export could not be started."));
    timerCallback();
}

// Common end for a refused target, a failed start and the renderer's completion. Success only
// updates the bar, while a failure also opens a message.
void StandaloneBar::exportFinished(bool ok, const juce::String& message)
{
    exportMessage = message;
    timerCallback();
    repaint();
    if (! ok)
        showMessage("Export", message);
}
} // namespace dorven
