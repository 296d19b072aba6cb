/*
 * Turns the window size and the interface scale into bounds for the panels, and keeps size, scale
 * and module layout in processor.uiState. Size changes made here with setBounds() come back
 * through resized(), which works out contentScale, sizes content to match and calls
 * layoutContent(). The layout functions convert both racks to and from one text joined by a bar
 * sign.
 */
#include "editor/PluginEditor.h"

#include "editor/EditorLayout.h"
#include "engine/UiProperties.h"

void DorvenAudioProcessorEditor::resized()
{
    dorven::ui::setInt(processor.uiState, dorven::ui::editorWidth, getWidth());
    dorven::ui::setInt(processor.uiState, dorven::ui::editorHeight, getHeight());

    const juce::Point<int> window { getWidth(), getHeight() };
    contentScale = dorven::layout::contentScale(window, uiScale, hasStandaloneBar());
    const auto size = dorven::layout::contentSize(window, contentScale);
    content.setTransform(juce::AffineTransform::scale(contentScale));
    // These bounds are in content's own units, before the transform, so contentSize() needs the
    // new contentScale first.
    content.setBounds(0, 0, size.x, size.y);
    layoutContent(content.getLocalBounds());

    helpOverlay.setBounds(getLocalBounds());
    aboutOverlay.setBounds(getLocalBounds());
}

void DorvenAudioProcessorEditor::layoutContent(juce::Rectangle<int> area)
{
    const auto placed = dorven::layout::layoutContent(area, getWidth(), hasStandaloneBar(), sidebar.isVisible());
    panelRects = placed.panels;
    headerRect = placed.header;
    header.setBounds(placed.header);
    if (standaloneBar != nullptr)
        standaloneBar->setBounds(placed.bar);
    // A hidden sidebar keeps its old bounds; setPresetBrowserVisible() lays out again when it is
    // shown.
    if (sidebar.isVisible())
        sidebar.setBounds(placed.sidebar);
    moduleRack.setBounds(placed.moduleRack);
    bandRack.setBounds(placed.bandRack);
    graphPanel.setBounds(placed.graph);

    // The panel frames are part of the cached image, so it is stale once the rectangles have
    // moved.
    backgroundImage = {};
    repaint();
}

void DorvenAudioProcessorEditor::setUiScale(float requested)
{
    const float v = dorven::layout::clampUiScale(requested);
    if (std::abs(v - uiScale) < 0.001f)
        return;
    // Taken before uiScale is overwritten: going from 1.0 to 1.25 gives 1.25, going back gives
    // 0.8.
    const float ratio = v / uiScale;
    uiScale = v;
    dorven::ui::setDouble(processor.uiState, dorven::ui::uiScale, (double) v);

    const auto size = dorven::layout::rescaledWindowSize({ getWidth(), getHeight() }, ratio, hasStandaloneBar());
    // setBounds() with an unchanged size would not trigger resized(), and the new scale would not
    // reach content.
    if (size == juce::Point<int>(getWidth(), getHeight()))
        resized();
    else
        setBounds(getX(), getY(), size.x, size.y);
}

void DorvenAudioProcessorEditor::toggleFullScreen()
{
    if (juce::JUCEApplicationBase::isStandaloneApp())
    {
        if (auto* window = findParentComponentOfClass<juce::ResizableWindow>())
            window->setFullScreen(! window->isFullScreen());
        return;
    }

    // In a host, a saved size above zero marks full screen as on. This call then restores that
    // size and clears it, so the next call enlarges again.
    if (savedWidth > 0 && savedHeight > 0)
    {
        setBounds(getX(), getY(), savedWidth, savedHeight);
        savedWidth = savedHeight = 0;
        return;
    }

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(getScreenBounds());
    if (display == nullptr)
        return;
    savedWidth = getWidth();
    savedHeight = getHeight();
    const auto size = dorven::layout::fullScreenSize(display->userArea.toDouble(), hasStandaloneBar());
    setBounds(getX(), getY(), size.x, size.y);
}

juce::String DorvenAudioProcessorEditor::getModuleLayout() const
{
    return bandRack.getLayoutString() + "|" + moduleRack.getLayoutString();
}

void DorvenAudioProcessorEditor::applyModuleLayout(const juce::String& layout)
{
    const int bar = layout.indexOfChar('|');
    // Without a bar sign the whole text goes to the band rack; with "a|b" the band rack gets "a"
    // and the module rack "b".
    bandRack.setLayoutString(bar >= 0 ? layout.substring(0, bar) : layout);
    moduleRack.setLayoutString(bar >= 0 ? layout.substring(bar + 1) : juce::String());
    saveModuleLayout();
}

void DorvenAudioProcessorEditor::saveModuleLayout()
{
    // Cards collapsed only because this window leaves no room for them are kept as open.
    dorven::ui::setText(processor.uiState, dorven::ui::modules,
                        bandRack.getChosenLayoutString() + "|" + moduleRack.getChosenLayoutString());
}
