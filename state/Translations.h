#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <utility>

namespace dorven::i18n
{
// Translates an English text into the current language; the English text when no entry exists.
// Any thread.
juce::String tr(const juce::String& text);

// Translates, then fills the placeholders "{key}" with the values, in list order. Any thread.
juce::String trFormat(const juce::String& text,
                      std::initializer_list<std::pair<const char*, juce::String>> values);
} // namespace dorven::i18n
