#include "editor/PluginEditor.h"
#include "engine/ParameterLayout.h"
#include "engine/UiProperties.h"
#include "support/ComponentTestSupport.h"
#include "support/GestureCounter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
juce::Point<int> inEditor(DorvenAudioProcessorEditor& editor, dorven::FrequencyGraph& graph, double hz, double dB)
{
    const auto local = juce::Point<float>(graph.frequencyToX(hz), graph.decibelsToY(dB)).roundToInt();
    return editor.getLocalPoint(&graph, local);
}
} // namespace

// The graph in its place in the editor: a double-click adds a band, a drag moves it, the editor's
// Ctrl+Z takes the drag back, and keys the editor does not use reach the graph.
TEST(EditorGraph, DoubleClickDragAndUndoThroughTheEditor)
{
    DorvenAudioProcessor processor;
    dorven::ui::setInt(processor.uiState, dorven::ui::analyzerMode, 0);
    auto editor = std::make_unique<DorvenAudioProcessorEditor>(processor);
    editor->setVisible(true); // mouse events find children of a visible component only
    auto& graph = editor->getFrequencyGraph();
    ASSERT_TRUE(graph.isVisible());
    EXPECT_EQ(graph.getParentComponent(), &editor->getGraphPanel());
    ASSERT_GT(graph.getPlotArea().getWidth(), 500.0f);

    const auto at = inEditor(*editor, graph, 1000.0, 6.0);
    auto& hit = dorven::test::componentAt(*editor, at);
    EXPECT_EQ(&hit, &graph);
    dorven::test::doubleClick(*editor, at);
    const auto read = [&] { return dorven::readBandSettings(processor.apvts, 0); };
    ASSERT_TRUE(read().used);
    EXPECT_NEAR(read().gain, 6.0f, 0.2f);
    const float freq = read().freq;

    const auto handle = editor->getLocalPoint(&graph, graph.handlePosition(0).roundToInt());
    dorven::test::drag(*editor, handle, handle + juce::Point<int>(150, 0));
    EXPECT_GT(read().freq, freq * 1.5f);

    EXPECT_TRUE(editor->keyPressed(juce::KeyPress('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_NEAR(read().freq, freq, 0.5f);
    EXPECT_TRUE(read().used);

    // Delete goes on to the graph, which removes the selected band.
    EXPECT_TRUE(editor->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_FALSE(read().used);
}

// The graph panel's Match button opens and collapses the EQ Match card, and lights while it is open.
TEST(EditorGraph, MatchButtonTogglesTheMatchCard)
{
    DorvenAudioProcessor processor;
    auto editor = std::make_unique<DorvenAudioProcessorEditor>(processor);
    auto& panel = editor->getGraphPanel();
    auto* card = editor->findCard("match");
    ASSERT_NE(card, nullptr);
    const bool collapsed = card->isCollapsed();
    panel.matchButton.onClick();
    EXPECT_EQ(card->isCollapsed(), ! collapsed);
    EXPECT_EQ(panel.matchButton.getToggleState(), collapsed);
    panel.matchButton.onClick();
    EXPECT_EQ(card->isCollapsed(), collapsed);
    EXPECT_FALSE(panel.matchButton.getToggleState());
}

// Closing the editor while a gesture runs (the window closed with the button still held) ends the
// change gestures it opened, on the band and on the linked bands, and a temporary solo.
TEST(EditorGraph, ClosingMidGestureEndsGesturesAndTemporarySolo)
{
    const juce::ModifierKeys comboLeft { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier
                                         | juce::ModifierKeys::altModifier };
    struct Case
    {
        const char* name;
        std::function<void(DorvenAudioProcessorEditor&)> hold;
    };
    const Case cases[] = {
        { "Ctrl+Alt drag of a handle",
          [&](DorvenAudioProcessorEditor& editor)
          {
              auto& graph = editor.getFrequencyGraph();
              const auto handle = editor.getLocalPoint(&graph, graph.handlePosition(0).roundToInt());
              dorven::test::dragAndHold(editor, handle, handle + juce::Point<int>(40, -20), 4, comboLeft);
          } },
        { "GAIN knob drag",
          [](DorvenAudioProcessorEditor& editor)
          {
              auto& knob = editor.getBandEditor().gainKnob;
              const auto centre =
                  editor.getLocalPoint(&knob, juce::Point<int>(knob.getWidth() / 2, knob.getHeight() / 3));
              ASSERT_EQ(&dorven::test::componentAt(editor, centre), &knob.slider);
              dorven::test::dragAndHold(editor, centre, centre + juce::Point<int>(0, -40));
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        DorvenAudioProcessor processor;
        dorven::ui::setInt(processor.uiState, dorven::ui::analyzerMode, 0);
        dorven::writeBandSettings(processor.apvts, 0, dorven::test::usedBand(dorven::bell, 300.0f, 3.0f));
        dorven::writeBandSettings(processor.apvts, 1, dorven::test::usedBand(dorven::bell, 3000.0f, -3.0f));
        processor.engine.soloBand.store(-1);
        dorven::test::GestureCounter gestures;
        processor.addListener(&gestures);
        {
            auto editor = std::make_unique<DorvenAudioProcessorEditor>(processor);
            editor->setVisible(true);
            editor->getFrequencyGraph().timerCallback();
            editor->getBandActions().selection.set({ 0, 1 }, 0);
            c.hold(*editor);
            EXPECT_GT(gestures.begun, 1) << "band and linked band";
            editor.reset();
        }
        EXPECT_EQ(gestures.begun, gestures.ended);
        EXPECT_EQ(processor.engine.soloBand.load(), -1);
        processor.removeListener(&gestures);
    }
}
