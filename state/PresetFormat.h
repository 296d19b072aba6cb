#pragma once

#include "engine/BandSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>
#include <vector>

namespace dorven
{
struct FactoryPreset;

// Extension of user preset files and of the start-up default preset.
inline constexpr const char* presetFileExtension = ".dvnpreset";
// Root tag of a preset document (compared ignoring case when read).
inline constexpr const char* presetRootTag = "DORVENPreset";

// A preset document of the present settings: six globals and every used band in band order.
// An empty category is written as "User"; an empty description is left out. Message thread.
std::unique_ptr<juce::XmlElement> createPresetXml(juce::AudioProcessorValueTreeState& state,
                                                  const juce::String& name, const juce::String& category,
                                                  const juce::String& description);

// One factory row as a preset document (id, name, category, description always written). Any thread.
std::unique_ptr<juce::XmlElement> factoryPresetXml(const FactoryPreset& row);

// One "Band" element with its eighteen attributes, whatever the band's used flag. Any thread.
std::unique_ptr<juce::XmlElement> bandToXml(const BandSettings& band);

// One "Band" element read into a used band; ok is false when the shape is in neither shape list.
// Missing, malformed or non-finite numbers keep their defaults; the others are clamped. Any thread.
BandSettings readBand(const juce::XmlElement& band, bool& ok);

// The valid "Band" children of a preset document, in document order, at most 24. Any thread.
std::vector<BandSettings> readBands(const juce::XmlElement& preset);

// A "Band" element (tag ignoring case) read on its own; empty when it is not a valid band. Any thread.
std::optional<BandSettings> bandFromXml(const juce::XmlElement& element);

// True when the element's tag is "DORVENPreset", ignoring case.
bool isPresetDocument(const juce::XmlElement& element);

// Applies a preset document to the parameters (globals, then bands 1 to 24) with change gestures.
// Another root: "Not a DORVEN preset" (translated) in error, false, nothing changes. Message thread.
bool applyPresetXml(juce::AudioProcessorValueTreeState& state, const juce::XmlElement& preset,
                    juce::String* error);

// Reads a slope text the way atol does (leading blanks, sign, digits; saturating) and moves it
// up to the next entry of the slope table; 1000 for anything above. Any thread.
int slopeFromText(const juce::String& text);
} // namespace dorven
