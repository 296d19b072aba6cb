#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace dorven::ui
{
// The properties of the processor's "UI" tree: one record per key with its kind, default and
// allowed range. Values restored from a saved state arrive as texts; every reader goes through
// the functions below, which convert, fall back to the default for a missing or unreadable value
// and limit the result to the range. Message thread (the tree is never touched by the audio thread).

// The tree's type: also the element name of the tree in a saved state.
inline constexpr char treeType[] = "UI";

enum class Kind
{
    boolean,
    integer,
    real,
    text
};

struct Property
{
    const char* key;          // the property name in the "UI" tree and the saved state
    Kind kind;
    double defaultValue;      // bools as 0 or 1; unused for texts
    double minimum;           // inclusive range for integers and reals
    double maximum;
    bool writtenAtConstruction; // the processor stores the default when it is constructed
};

// Analyser and view options.
inline constexpr Property analyzerMode   { "analyzerMode",   Kind::integer, 3, 0, 3, true };  // 0 off, 1 pre, 2 post, 3 both
inline constexpr Property analyzerRes    { "analyzerRes",    Kind::integer, 1, 0, 3, true };  // FFT 2048, 4096, 8192, 16384
inline constexpr Property analyzerSpeed  { "analyzerSpeed",  Kind::integer, 1, 0, 2, true };  // slow, medium, fast
inline constexpr Property analyzerHold   { "analyzerHold",   Kind::boolean, 0, 0, 1, true };
inline constexpr Property analyzerTilt   { "analyzerTilt",   Kind::boolean, 1, 0, 1, true };
inline constexpr Property analyzerRange  { "analyzerRange",  Kind::integer, 1, 0, 2, true };  // 60, 90, 120 dB
inline constexpr Property analyzerFreeze { "analyzerFreeze", Kind::boolean, 0, 0, 1, true };
inline constexpr Property analyzerSC     { "analyzerSC",     Kind::boolean, 0, 0, 1, true };
inline constexpr Property displayRange   { "displayRange",   Kind::integer, 2, 0, 3, true };  // 3, 6, 12, 30 dB
inline constexpr Property zoomLow        { "zoomLow",        Kind::real, 10.0, 10.0, 40000.0, false };    // Hz
inline constexpr Property zoomHigh       { "zoomHigh",       Kind::real, 40000.0, 10.0, 40000.0, false }; // Hz
inline constexpr Property piano          { "piano",          Kind::boolean, 0, 0, 1, false };
inline constexpr Property collisions     { "collisions",     Kind::boolean, 0, 0, 1, false };

// Editor window, scale and layout. The editor's height default is the one without the
// stand-alone bar; the editor adds the bar's strip itself.
inline constexpr Property editorWidth    { "editorWidth",    Kind::integer, 1440, 1100, 3840, false };
inline constexpr Property editorHeight   { "editorHeight",   Kind::integer, 900, 680, 2400, false };
inline constexpr Property uiScale        { "uiScale",        Kind::real, 1.0, 0.75, 2.0, false };
inline constexpr Property modules        { "modules",        Kind::text, 0, 0, 0, false };
inline constexpr Property sidebar        { "sidebar",        Kind::boolean, 1, 0, 1, false };
inline constexpr Property presetTab      { "presetTab",      Kind::integer, 0, 0, 2, false }; // all, favourites, user

// Processor state carried in the tree.
inline constexpr Property presetName     { "presetName",     Kind::text, 0, 0, 0, false };
inline constexpr Property presetId       { "presetId",       Kind::text, 0, 0, 0, false };
inline constexpr Property presetClean    { "presetClean",    Kind::text, 0, 0, 0, false };
inline constexpr Property levelMatch     { "levelMatch",     Kind::boolean, 0, 0, 1, false };
inline constexpr Property soloLevel      { "soloLevel",      Kind::real, 0.0, -24.0, 24.0, false };      // dB

// Every property above, in the order of the tree's documentation.
const juce::Array<const Property*>& allProperties();

// The record for a key (exact, case-sensitive), or null.
const Property* findProperty(const juce::String& key);

// Typed reads: missing, unreadable or non-finite values give the default; numbers are limited
// to the range (integers rounded first).
bool getBool(const juce::ValueTree& tree, const Property& property);
int getInt(const juce::ValueTree& tree, const Property& property);
double getDouble(const juce::ValueTree& tree, const Property& property);
juce::String getText(const juce::ValueTree& tree, const Property& property);

// Typed writes, limited to the range; no undo manager, and an unchanged value sends no message.
void setBool(juce::ValueTree& tree, const Property& property, bool value);
void setInt(juce::ValueTree& tree, const Property& property, int value);
void setDouble(juce::ValueTree& tree, const Property& property, double value);
void setText(juce::ValueTree& tree, const Property& property, const juce::String& value);

// Stores the default of every property marked writtenAtConstruction.
void writeConstructionDefaults(juce::ValueTree& tree);
} // namespace dorven::ui
