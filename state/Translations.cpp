#include "state/Translations.h"

namespace dorven::i18n
{
juce::String tr(const juce::String& text)
{
    return text;
}

juce::String trFormat(const juce::String& text,
                      std::initializer_list<std::pair<const char*, juce::String>> values)
{
    auto result = tr(text);
    for (const auto& [key, value] : values)
    {
        const auto placeholder = "{" + juce::String(key) + "}";
        int from = 0;
        for (;;)
        {
            const int at = result.indexOf(from, placeholder);
            if (at < 0)
                break;
            result = result.replaceSection(at, placeholder.length(), value);
            from = at + value.length();
        }
    }
    return result;
}
} // namespace dorven::i18n
