#include "state/Clipboard.h"

#include "state/PresetFormat.h"
#include "state/Translations.h"

namespace dorven
{
juce::String settingsClipboardText(const juce::XmlElement& preset)
{
    return preset.toString(juce::XmlElement::TextFormat().withoutHeader());
}

bool clipboardMayHoldSettings(const juce::String& text)
{
    return text.contains("<DORVENPreset");
}

std::unique_ptr<juce::XmlElement> parseSettingsClipboardText(const juce::String& text, juce::String* error)
{
    auto xml = juce::parseXML(text);
    if (xml == nullptr || ! isPresetDocument(*xml))
    {
        if (error != nullptr)
            *error = i18n::tr("The clipboard does not contain DORVEN settings");
        return nullptr;
    }
    return xml;
}

juce::String bandClipboardText(const BandSettings& band)
{
    return bandToXml(band)->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

std::optional<BandSettings> bandFromClipboardText(const juce::String& text)
{
    if (! text.trimStart().startsWith("<Band"))
        return std::nullopt;
    if (auto xml = juce::parseXML(text))
        return bandFromXml(*xml);
    return std::nullopt;
}
} // namespace dorven
