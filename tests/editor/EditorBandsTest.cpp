#include "editor/PluginEditor.h"
#include "engine/ParameterLayout.h"
#include "engine/UiProperties.h"
#include "support/ComponentTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

// The band editor, its dynamic section and the bands panel in their cards: "+ Add band" shows the
// new band in the band editor, a drag on its GAIN knob changes the band, the editor's Ctrl+Z takes
// the drag back, and a double-click on the band's dot opens the FREQ value box.
TEST(EditorBands, AddBandTurnAKnobAndUndo)
{
    DorvenAudioProcessor processor;
    dorven::ui::setInt(processor.uiState, dorven::ui::analyzerMode, 0);
    auto editor = std::make_unique<DorvenAudioProcessorEditor>(processor);
    editor->setVisible(true);
    auto& bandEditor = editor->getBandEditor();
    auto& bandsPanel = editor->getBandsPanel();
    ASSERT_NE(editor->findCard("dynamic"), nullptr);
    EXPECT_EQ(bandEditor.getDynamicPanel()->getParentComponent(), editor->findCard("dynamic"));
    EXPECT_EQ(bandsPanel.getParentComponent(), editor->findCard("bands"));
    EXPECT_EQ(bandEditor.getBand(), -1);

    bandsPanel.addButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    const auto read = [&] { return dorven::readBandSettings(processor.apvts, 0); };
    ASSERT_TRUE(read().used);
    EXPECT_EQ(bandEditor.getBand(), 0);
    EXPECT_EQ(editor->getBandActions().selection.primary(), 0);
    ASSERT_TRUE(bandEditor.gainKnob.isVisible());

    auto& knob = bandEditor.gainKnob;
    const auto centre = editor->getLocalPoint(&knob, juce::Point<int>(knob.getWidth() / 2, knob.getHeight() / 3));
    ASSERT_EQ(&dorven::test::componentAt(*editor, centre), &knob.slider);
    dorven::test::drag(*editor, centre, centre + juce::Point<int>(0, -60));
    EXPECT_GT(read().gain, 1.0f);

    EXPECT_TRUE(editor->keyPressed(juce::KeyPress('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FLOAT_EQ(read().gain, 0.0f);
    EXPECT_TRUE(read().used);

    // A click on a chip selects its band; "Clear bands" empties the band editor.
    bandsPanel.timerCallback();
    ASSERT_EQ(bandsPanel.getRows().size(), 1u);
    editor->getBandActions().selection.selectOnly(-1);
    EXPECT_EQ(bandEditor.getBand(), -1);
    const auto chip = editor->getLocalPoint(&bandsPanel, bandsPanel.getRows()[0].bounds.getCentre());
    dorven::test::click(*editor, chip);
    EXPECT_EQ(bandEditor.getBand(), 0);

    auto& graph = editor->getFrequencyGraph();
    graph.timerCallback(); // the graph's tick takes in what changed
    const auto dot = editor->getLocalPoint(&graph, graph.handlePosition(0).roundToInt());
    dorven::test::doubleClick(*editor, dot);
    EXPECT_EQ(processor.apvts.getRawParameterValue(dorven::bandParameterId(1, "used"))->load(), 0.0f);
    EXPECT_TRUE(bandEditor.freqKnob.isVisible());
    bool editing = false;
    for (auto* child : bandEditor.freqKnob.slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            editing = editing || label->isBeingEdited();
    EXPECT_TRUE(editing);

    bandsPanel.clearButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_FALSE(read().used);
    EXPECT_EQ(bandEditor.getBand(), -1);
}

// A double-click on a band's dot while the band card is collapsed opens the card first, so the
// FREQ value box opens where it can be seen.
TEST(EditorBands, DoubleClickOnADotOpensTheCollapsedBandCard)
{
    DorvenAudioProcessor processor;
    dorven::ui::setInt(processor.uiState, dorven::ui::analyzerMode, 0);
    dorven::writeBandSettings(processor.apvts, 0, dorven::test::usedBand(dorven::bell, 1000.0f, 3.0f));
    auto editor = std::make_unique<DorvenAudioProcessorEditor>(processor);
    editor->setVisible(true);
    auto* card = editor->findCard("band");
    ASSERT_NE(card, nullptr);
    editor->getBandRack().toggleCard(*card, false);
    ASSERT_TRUE(card->isCollapsed());

    auto& graph = editor->getFrequencyGraph();
    graph.timerCallback();
    dorven::test::doubleClick(*editor, editor->getLocalPoint(&graph, graph.handlePosition(0).roundToInt()));
    EXPECT_FALSE(card->isCollapsed());
    auto& slider = editor->getBandEditor().freqKnob.slider;
    juce::Label* box = nullptr;
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            box = label;
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isBeingEdited());
    // Every component from the box up to the editor is visible and has room.
    for (juce::Component* c = box; c != editor.get(); c = c->getParentComponent())
    {
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->isVisible() && ! c->getBounds().isEmpty()) << c->getName() << " " << c->getBounds().toString();
    }
}
