/*
 * Shows a title and a long read-only text on the dimming overlay that OverlayPanel provides.
 * showText stores the title, loads the text into the inner text editor and ends in present(),
 * which shows, lays out, repaints and focuses the overlay. After that the base class drives the
 * drawing: its paint asks panelBounds where the glass goes, then calls paintPanel for the title.
 * panelBounds, paintPanel and resized work out the same geometry from the current size, so no
 * stored rectangle can go stale. helpText is independent of the overlay and hands out one fixed
 * string.
 */
#include "editor/HelpOverlay.h"

#include "editor/OverlayLayout.h"
#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Palette.h"

namespace dorven
{
// 0xeb is 235 of 255, so the panel's inner fill is about 92 % opaque and the editor behind barely
// shows through the text.
HelpOverlay::HelpOverlay() : OverlayPanel(0xeb)
{
    // The second true turns on word wrap, so long lines break at the panel's width instead of
    // needing sideways scrolling.
    body.setMultiLine(true, true);
    body.setReadOnly(true);
    body.setCaretVisible(false);
    body.setScrollbarsShown(true);
    // The background and both outlines are transparent because OverlayPanel has already painted
    // the glass and the fill beneath the text.
    body.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    body.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    body.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    body.setColour(juce::TextEditor::textColourId, theme::colourOf(theme::Role::text));
    body.getProperties().set("noTranslate", true);
    // Gives the text editor its own way to close the overlay, with the same effect as
    // OverlayPanel::keyPressed.
    body.onEscapeKey = [this] { setVisible(false); };
    addAndMakeVisible(body);
    // The base constructor added the button before body was added, which would leave it
    // underneath. The false keeps the keyboard focus where it is.
    closeButton.toFront(false);
}

HelpOverlay::~HelpOverlay() = default;

// The font has to be set before the text and the recolouring has to follow it; present() comes
// last so that the first paint already has the new title and text.
void HelpOverlay::showText(const juce::String& newTitle, const juce::String& text)
{
    title = newTitle;
    // TextEditor applies setFont to text inserted afterwards, so calling it after setText would
    // leave the old font on the new text.
    body.setFont(theme::themeFont(14.0f));
    body.setText(text, false);
    // Scrolls back to the first line, since the previous text may have been left scrolled down;
    // false means nothing gets selected.
    body.moveCaretToTop(false);
    // The colour is read from the palette again on each call. The colour id covers text added
    // later, while applyColourToAllText recolours what setText has just inserted.
    body.setColour(juce::TextEditor::textColourId, theme::colourOf(theme::Role::text));
    body.applyColourToAllText(theme::colourOf(theme::Role::text));
    present();
}

// OverlayPanel uses this both to draw the glass and to decide whether a press fell outside it, so
// it must agree with the child positions set in resized.
juce::Rectangle<int> HelpOverlay::panelBounds() const { return overlay::helpGeometry(getWidth(), getHeight()).panel; }

void HelpOverlay::resized()
{
    const auto geometry = overlay::helpGeometry(getWidth(), getHeight());
    closeButton.setBounds(geometry.closeButton);
    body.setBounds(geometry.body);
}

// Runs after the base class has filled the panel, so the title lies on top of the fill. The final
// true shortens a title that is too wide with an ellipsis.
void HelpOverlay::paintPanel(juce::Graphics& g)
{
    g.setColour(theme::colourOf(theme::Role::text));
    g.setFont(theme::themeFont(17.0f, juce::Font::bold));
    g.drawText(title, overlay::helpGeometry(getWidth(), getHeight()).titleRow, juce::Justification::centredLeft, true);
}

// The string is built on the first call and kept until the program ends, so callers may hold on to
// the reference.
const juce::String& helpText()
{
    // Each entry becomes one line and an empty entry becomes a blank line between sections. Some
    // sentences run over two entries, so inserting or moving a line must keep such pairs together.
    static const juce::String text = juce::StringArray {
        "GRAPH",
        "Double-click empty area: add a band (left edge: low cut, right edge: high cut)",
        "Drag a dot: frequency and gain    Shift: fine    Alt: one axis only",
        "Mouse wheel over a dot: Q (low/high cut: slope)    Shift: fine",
        "Double-click a dot: type the frequency (100, 2k, A4, C#2+13)",
        "Alt-click a dot: bypass the band",
        "Right-click a dot or the background: band menu / add-band menu (Split into L+R or M+S)",
        "Drag from the curve: create a band there (the shape is previewed on hover)",
        "Drag from a spectrum peak: Spectrum Grab, a bell exactly on that peak",
        "Ctrl+wheel: zoom frequencies    drag the scale: pan    double-click the scale: full range",
        "Ctrl+Alt-drag a dot: hear the band soloed while moving it    wheel over SOLO: solo level",
        "Match (above the graph): EQ Match panel    Sketch: draw the curve you want, bands follow",
        "Resonances (above the graph): play the material; after 8 s narrow cuts are added where",
        "single frequencies stick out (one undo step)",
        "EQ Match, Genre...: a genre target curve as the reference instead of a song",
        "",
        "LOUDNESS (LUFS column next to IN / OUT)",
        "Bar: short-term (3 s)    line: momentary (400 ms)    number: integrated (EBU R128)",
        "Click the column to reset the integrated value. Marks at -23 and -14 LUFS.",
        "",
        "MODULES",
        "Drag a module title to move the module along its row",
        "Double-click a title or press the minus: collapse to a strip    click a strip: open    F11: full screen",
        "A full row makes room by itself: the module opened longest ago collapses",
        "Gear menu: interface scale 75-200 %, Dynamic EQ panel, reset panel layout",
        "",
        "SEVERAL BANDS AT ONCE",
        "Drag a rectangle on the background, Ctrl- or Shift-click dots (or band chips), Ctrl+A",
        "Dragging one selected dot moves them all; the band panel, menus, wheel and arrow keys",
        "change all selected bands. FREQ and Q keep their ratios, GAIN moves by the same dB.",
        "",
        "KEYBOARD (click the graph first)",
        "Delete: delete selected bands    Tab / Shift+Tab: next / previous band",
        "Left/Right: frequency    Up/Down: gain    Shift: fine",
        "Ctrl+C / Ctrl+V / Ctrl+D: copy / paste / duplicate band",
        "Ctrl+Z, Ctrl+Shift+Z: undo / redo",
        "Space (Standalone): play / pause",
        "",
        "PRESETS (left panel)",
        "Click a preset to load it, the heart to add it to Favorites, right-click for",
        "rename / duplicate / delete. An amber dot means the settings changed since loading.",
        "Circular arrow next to undo/redo: reset everything to Init (undoable).",
        "A/B: two sets of settings, each with its own preset and undo history.",
        "Level Match (GLOBAL panel): Bypass and A/B at equal loudness, for a fair comparison.",
        "",
        "DYNAMIC EQ",
        "Switch it on in the Dynamic EQ panel, then THRESH / RANGE / ATTACK / RELEASE.",
        "Nothing happens until the signal in the band goes above THRESH: watch the meter.",
        "EXT SC: trigger from the plugin's sidechain input (route it in your DAW).",
    }.joinIntoString("\n");
    return text;
}
} // namespace dorven
