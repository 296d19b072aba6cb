#include "state/Clipboard.h"

#include "state/PresetFormat.h"
#include "state/SafeXml.h"
#include "state/Translations.h"

#include <cstring>

namespace dorven
{
juce::String settingsClipboardText(const juce::XmlElement& preset)
{
    return preset.toString(juce::XmlElement::TextFormat().withoutHeader());
}

namespace
{
// The clipboard's text as it came from the system may hold bytes that are not UTF-8; JUCE's
// string functions would then read past its end.
bool isValidText(const juce::String& text)
{
    const char* raw = text.toRawUTF8();
    return isValidUtf8(raw, std::strlen(raw));
}
} // namespace

bool clipboardMayHoldSettings(const juce::String& text)
{
    return isValidText(text) && text.contains("<DORVENPreset");
}

std::unique_ptr<juce::XmlElement> parseSettingsClipboardText(const juce::String& text, juce::String* error)
{
    auto xml = parseXmlSafely(text);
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
    if (! isValidText(text) || ! text.trimStart().startsWith("<Band"))
        return std::nullopt;
    if (auto xml = parseXmlSafely(text))
        return bandFromXml(*xml);
    return std::nullopt;
}
} // namespace dorven
