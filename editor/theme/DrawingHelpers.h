#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace dorven::theme
{
// A font of the default sans-serif typeface with a height and style flags (juce::Font::bold...).
// The only way the theme builds fonts: a named face that is not installed draws no glyphs.
juce::Font themeFont(float height, int styleFlags = juce::Font::plain);

// The narrowest a line of text is squeezed to fit its box before it is cut short with dots: labels,
// box items, buttons, toggles, tabs and titles draw through juce's fitted text with this scale.
inline constexpr float minimumTextScale = 0.8f;

// Colour of band i (0-based; any integer): entry |i| mod 8 of the fixed band table.
juce::Colour bandColour(int band);

// Colour of a preset category by its exact English name; other names get entry 14 brightened.
juce::Colour categoryColour(const juce::String& category);

// Strokes a path with three faint wider passes under it, then at thickness in colour.
void strokeWithGlow(juce::Graphics& g, const juce::Path& path, juce::Colour colour, float thickness, float glow);

// Upper-cases titles independently of the process locale (Latin-1 and Cyrillic letters included).
juce::String toDisplayUpperCase(const juce::String& text);

// The text as it fits a width in the font: whole, or its start and end with an ellipsis between, so
// a file name keeps its extension and what follows it ("a long na…me.wav (212 s)"). Pure.
juce::String middleElided(const juce::String& text, const juce::Font& font, float width);

// Width in pixels of a section title as drawSectionTitle draws it unsqueezed (translated, upper-cased).
float sectionTitleWidth(const juce::String& title);

// The translated, upper-cased title, bold 11.5 with extra kerning, left-aligned and centred vertically
// (fitted to the area down to minimumTextScale).
void drawSectionTitle(juce::Graphics& g, const juce::String& title, juce::Rectangle<float> area, juce::Colour colour);

// A translucent rounded panel with optional shadow and accent glow, sheen, border and highlight.
void drawGlassPanel(juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, float shadowAmount,
                    juce::Colour accent);

// The window backdrop: gradient, four coloured glows and (on skins with a star field) 220 seeded stars.
void drawBackdrop(juce::Graphics& g, juce::Rectangle<float> area);

// The ring emblem in the largest centred square of the area.
void drawLogoMark(juce::Graphics& g, juce::Rectangle<float> area);

// The icon of a message box in the square area: a warning is a rounded triangle with "!" in the amber
// accent, information and a question a circle with "i" or "?" in the main accent; none draws nothing.
void drawMessageIcon(juce::Graphics& g, juce::MessageBoxIconType type, juce::Rectangle<float> area);

// The word mark "DORVEN" at the area's left edge; returns the width it used.
float drawWordmark(juce::Graphics& g, juce::Rectangle<float> area);

// The embedded logo images (invalid when the resources are missing).
juce::Image logoEmblemImage();
juce::Image logoWordmarkImage();
} // namespace dorven::theme
