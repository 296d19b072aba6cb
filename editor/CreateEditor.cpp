#include "engine/PluginProcessor.h"

#include "editor/PluginEditor.h"
#include "editor/Retranslate.h"
#include "editor/theme/SkinSwitch.h"
#include "state/Translations.h"

// The processor's editor is made here, on the interface side, so the engine never includes it.
juce::AudioProcessorEditor* DorvenAudioProcessor::createEditor()
{
    // Skin and language are applied once per process, before the first editor exists; from here
    // on a language switch re-translates the windows on screen.
    dorven::i18n::installScreenRetranslation();
    dorven::theme::loadSkinSetting();
    dorven::i18n::loadLanguage();
    return new DorvenAudioProcessorEditor(*this);
}
