#pragma once

#include "editor/OverlayPanel.h"
#include "editor/theme/Palette.h"
#include "editor/theme/PrimaryButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace dorven
{
// The about panel over the dimmed editor: name, tagline, version and the website and support
// links. Closes on its button, on Escape and on a press outside the panel. Message thread.
class AboutOverlay : public OverlayPanel
{
public:
    AboutOverlay();
    ~AboutOverlay() override;

    static constexpr const char* version = "1.1.0";
    static constexpr const char* websiteAddress = "https://dorven.audio";
    static constexpr const char* supportAddress = "support@dorven.audio";

    // Brings the overlay to the front and takes the keyboard focus.
    void show();

    juce::HyperlinkButton& getWebsiteLink() { return websiteLink; }
    juce::HyperlinkButton& getSupportLink() { return supportLink; }
    void resized() override;

private:
    juce::Rectangle<int> panelBounds() const override;
    void paintPanel(juce::Graphics&) override;
    void drawRow(juce::Graphics&, juce::Rectangle<int> row, const juce::String& label, const juce::String& value);

    // A link in the skin's main accent, readable on every skin's panel; it takes the colour again
    // on a skin switch (the classic cyan is also the classic glass border, which the skin walk would
    // follow: white on the light panel, grey on the dark one).
    struct AccentLink : public theme::HyperlinkButton, public theme::PaletteFollower
    {
        AccentLink(const juce::String& text, const juce::URL& url);
        void paletteChanged(const theme::Palette&) override;
    };

    AccentLink websiteLink;
    AccentLink supportLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AboutOverlay)
};
} // namespace dorven
