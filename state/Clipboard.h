#pragma once

#include "engine/BandSettings.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

namespace dorven
{
// A preset document as settings clipboard text: no XML header, lines wrapped at 60, CR LF.
juce::String settingsClipboardText(const juce::XmlElement& preset);

// True while a clipboard text may hold settings (it contains "<DORVENPreset"); for offering "Paste".
bool clipboardMayHoldSettings(const juce::String& text);

// The preset document of a settings clipboard text, or null with "The clipboard does not contain
// DORVEN settings" (translated) in error when the text is no XML or has another root.
std::unique_ptr<juce::XmlElement> parseSettingsClipboardText(const juce::String& text, juce::String* error);

// A band as single-band clipboard text: its "Band" element on one line without header.
juce::String bandClipboardText(const BandSettings& band);

// The band of a single-band clipboard text: it must begin (after leading white space) with "<Band"
// and parse into a valid "Band" element; otherwise empty.
std::optional<BandSettings> bandFromClipboardText(const juce::String& text);
} // namespace dorven
