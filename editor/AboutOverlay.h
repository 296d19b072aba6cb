#pragma once

#include "editor/theme/IconButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace dorven
{
// The about panel over the dimmed editor: name, tagline, version and the website and support
// links. Closes on its button, on Escape and on a press outside the panel. Message thread.
class AboutOverlay : public juce::Component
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
    theme::IconButton& getCloseButton() { return closeButton; }

    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    bool keyPressed(const juce::KeyPress&) override;
    void resized() override;

private:
    void drawRow(juce::Graphics&, juce::Rectangle<int> row, const juce::String& label, const juce::String& value);

    juce::HyperlinkButton websiteLink;
    juce::HyperlinkButton supportLink;
    theme::IconButton closeButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AboutOverlay)
};
} // namespace dorven
