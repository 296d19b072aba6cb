#pragma once

#include "editor/theme/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace dorven::theme
{
// Process-wide: while set, the look-and-feel draws keyboard focus frames. The editor sets it on
// the first Tab and clears it on a mouse press. Message thread.
extern bool focusFramesVisible;

// The interface's one look-and-feel: JUCE's V4 with the palette's colours and the theme's drawing.
class LookAndFeel : public juce::LookAndFeel_V4, public PaletteFollower
{
public:
    // Uses "Segoe UI" as default sans-serif only where that face is installed, then applyPalette().
    LookAndFeel();

    // Copies the current palette into JUCE's colour ids. Message thread.
    void applyPalette();
    // A skin switch: applyPalette(). Message thread.
    void paletteChanged(const Palette&) override { applyPalette(); }

    // ScrollBar
    void drawScrollbar(juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                       bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                       bool isMouseOver, bool isMouseDown) override;
    int getDefaultScrollbarWidth() override;

    // Button
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                        bool shouldDrawButtonAsDown) override;
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                          bool shouldDrawButtonAsDown) override;

    // TextEditor
    void fillTextEditorBackground(juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline(juce::Graphics&, int width, int height, juce::TextEditor&) override;

    // AlertWindow
    // JUCE's message boxes (AlertWindow::showAsync and its kin) build their window here but draw it
    // with the default look-and-feel; the window is given this one, so every box is themed.
    juce::AlertWindow* createAlertWindow(const juce::String& title, const juce::String& message,
                                         const juce::String& button1, const juce::String& button2,
                                         const juce::String& button3, juce::MessageBoxIconType iconType, int numButtons,
                                         juce::Component* associatedComponent) override;
    // The box, its icon (drawMessageIcon) in the column JUCE's layout keeps for it, and the text.
    void drawAlertBox(juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                      juce::TextLayout&) override;

    // PopupMenu
    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    // Tells onPopupMenuWindow.
    void preparePopupMenuWindow(juce::Component& newWindow) override;

    // ComboBox
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;

    // Label
    void drawLabel(juce::Graphics&, juce::Label&) override;

    // Slider
    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                          float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle,
                          juce::Slider&) override;
    void drawRotarySlider(juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox(juce::Slider&) override;

    // TooltipWindow
    juce::Rectangle<int> getTooltipBounds(const juce::String& tipText, juce::Point<int> screenPos,
                                          juce::Rectangle<int> parentArea) override;
    void drawTooltip(juce::Graphics&, const juce::String& text, int width, int height) override;

    // ResizableWindow: JUCE's file dialog (FileChooserDialogBox) framed as the message boxes are.
    void drawResizableWindowBorder(juce::Graphics&, int w, int h, const juce::BorderSize<int>& border,
                                   juce::ResizableWindow&) override;

    // FileBrowserComponent (JUCE's file dialog): its rows in the palette's colours, the size and
    // date columns in the interface language.
    void drawFileBrowserRow(juce::Graphics&, int width, int height, const juce::File&, const juce::String& filename,
                            juce::Image* icon, const juce::String& fileSizeDescription,
                            const juce::String& fileTimeDescription, bool isDirectory, bool isItemSelected,
                            int itemIndex, juce::DirectoryContentsDisplayComponent&) override;
    // JUCE's size text ("12 bytes", "3.4 KB") and date text ("27 Dec '26 13:13") of a file row in
    // the current language; any other text unchanged.
    static juce::String translateFileSize(const juce::String& juceText);
    static juce::String translateFileTime(const juce::String& juceText);

    // Told of every pop-up menu window (menus and combo box lists) drawn with this look-and-feel,
    // as it is built; the editor gives the keyboard back to its window once they close. Message thread.
    std::function<void(juce::Component& menuWindow)> onPopupMenuWindow;

    // Knob geometry shared by drawing and tests: ticks for a knob square of side d.
    static int rotaryTickCount(float d) { return d > 70.0f ? 31 : 21; }

private:
    // applyPalette's part for JUCE's file dialog colour ids.
    void applyFileBrowserPalette();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LookAndFeel)
};
} // namespace dorven::theme
