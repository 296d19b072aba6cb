// The stand-alone bar's reference track: choosing and loading it, keeping it in step with the
// file, MIX / REF, and its level matched to the file.
#include "standalone/StandaloneBar.h"

#include "engine/PluginProcessor.h"
#include "engine/ValueTexts.h"
#include "standalone/FilePlayer.h"
#include "state/Translations.h"

#include <cmath>

namespace dorven
{
void StandaloneBar::chooseReference()
{
    // The dialog opens beside the loaded file, or in the user's music folder when there is none.
    const auto start = player.hasFile() ? juce::File(player.getFilePath()).getParentDirectory()
                                        : juce::File::getSpecialLocation(juce::File::userMusicDirectory);
    launchChooser(referenceChooser, i18n::tr("Reference track"), start,
                  player.getFormatManager().getWildcardForAllFormats(), false,
                  [safe = juce::Component::SafePointer<StandaloneBar>(this)](const juce::File& chosen) {
                      if (safe == nullptr)
                          return;
                      juce::String error;
                      if (! safe->loadReference(chosen, &error))
                          safe->showMessage("Reference track", error);
                  });
}

// On failure it returns before the gain, position or display is touched, and error is left to the
// player's load to fill. Without a reference player it returns false and error stays as the caller
// passed it.
bool StandaloneBar::loadReference(const juce::File& file, juce::String* error)
{
    auto* reference = processor.referencePlayer.get();
    if (reference == nullptr || ! reference->load(file, error))
        return false;
    reference->setLooping(true);
    updateReferenceGain();
    syncReference();
    timerCallback();
    repaint();
    return true;
}

// Puts the reference where the file is, then copies its transport state. With a file loaded the
// reference runs whenever the file plays, even while MIX is heard. Without a file it starts from
// position 0 and plays only while REF is selected.
void StandaloneBar::syncReference()
{
    auto* reference = processor.referencePlayer.get();
    if (reference == nullptr || ! reference->hasFile())
        return;
    const double position = player.hasFile() ? player.getPosition() : 0.0;
    reference->setPosition(referenceSyncPosition(position, reference->getLengthSeconds()));
    if (player.isPlaying() || (! player.hasFile() && processor.referenceListen.load()))
        reference->play();
    else
        reference->stop();
}

void StandaloneBar::setListenToReference(bool on)
{
    auto* reference = processor.referencePlayer.get();
    // A request for REF without a loaded reference is stored as MIX, and the control is set back
    // to match.
    const bool listening = on && reference != nullptr && reference->hasFile();
    processor.referenceListen.store(listening);
    const int segment = listening ? 1 : 0;
    if (mixRefControl.getSelectedIndex() != segment)
    {
        // No notification is sent, since the control is only being brought in line with the stored
        // state.
        mixRefControl.setSelectedIndex(segment, juce::dontSendNotification);
        mixRefControl.repaint();
    }
    syncReference();
    timerCallback();
}

void StandaloneBar::updateReferenceGain()
{
    auto* reference = processor.referencePlayer.get();
    if (reference == nullptr || ! reference->hasFile() || ! player.hasFile())
    {
        // A measurement still under way is for a pair of files that no longer applies, so it is
        // dropped before the gain returns to 0 dB.
        levelMeasurer.cancel();
        processor.setReferenceGainDb(0.0f);
        return;
    }
    // The gain measured for the files before does not hold for these: 0 dB until they are measured.
    processor.setReferenceGainDb(0.0f);
    // The result comes later through the callback. Until then the reference plays at 0 dB.
    levelMeasurer.request(juce::File(player.getFilePath()), juce::File(reference->getFilePath()),
                          [safe = juce::Component::SafePointer<StandaloneBar>(this)](float dB) {
                              if (safe == nullptr)
                                  return;
                              safe->processor.setReferenceGainDb(dB);
                              safe->timerCallback();
                          });
}

// Compares before it sets, so repeated calls cause no needless repaints or tooltip changes.
void StandaloneBar::refreshReferenceControls()
{
    auto* reference = processor.referencePlayer.get();
    const bool loaded = reference != nullptr && reference->hasFile();
    if (mixRefControl.isEnabled() != loaded)
        mixRefControl.setEnabled(loaded);
    const int segment = loaded && processor.referenceListen.load() ? 1 : 0;
    if (mixRefControl.getSelectedIndex() != segment)
    {
        mixRefControl.setSelectedIndex(segment, juce::dontSendNotification);
        mixRefControl.repaint();
    }
    if (! loaded)
        return;
    const float gain = processor.referenceGain.load();
    // Turns the linear gain into dB: 0.5 gives 20 * log10(0.5), about -6.0 dB. Zero has no
    // logarithm, so it is shown as the floor of -100 dB.
    const double dB = gain > 0.0f ? juce::jmax(-100.0, 20.0 * std::log10((double) gain)) : -100.0;
    const auto tip = i18n::trFormat("Reference: {name} (level {db} to match the file). Click to load another.",
                                    { { "name", juce::File(reference->getFilePath()).getFileName() },
                                      { "db", formatGain(dB, 1, true) } });
    if (referenceButton.getTooltip() != tip)
        referenceButton.setTooltip(tip);
}
} // namespace dorven
