#include "editor/EditorLayout.h"
#include "editor/PluginEditor.h"
#include "engine/UiProperties.h"

#include <gtest/gtest.h>

#include <memory>

// Cards the racks collapse for lack of room: after any walk over window sizes and interface
// scales, a card is collapsed exactly when its row is too narrow for the layout the user chose.
namespace
{
constexpr int defaultModuleRow = 235 + 275 + 170 + 44 + 250 + 4 * 12; // match collapsed: 1022
constexpr int bothBandCards = 620 + 400 + 12;                         // 1032

struct Step
{
    const char* what;
    float scale; // 0: keep the scale
    int w, h;    // 0: keep the size the scale gave
};

// One stand-alone editor walked through the steps in order.
void walk(DorvenAudioProcessorEditor& e, const Step* steps, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const auto& s = steps[i];
        if (s.scale > 0.0f)
            e.setUiScale(s.scale);
        if (s.w > 0)
            e.setSize(s.w, s.h);
        const int modules = e.getModuleRack().getWidth();
        const int band = e.getBandRack().getWidth();
        const auto at = juce::String(s.what) + " (" + juce::String(e.getWidth()) + "x" + juce::String(e.getHeight())
                        + " at " + juce::String(e.getUiScale()) + ", racks " + juce::String(modules) + "/"
                        + juce::String(band) + ")";
        SCOPED_TRACE(at.toStdString());
        EXPECT_EQ(e.findCard("analyzer")->isCollapsed(), modules < defaultModuleRow);
        EXPECT_EQ(e.findCard("band")->isCollapsed(), band < bothBandCards);
        for (const char* id : { "bands", "processing", "global", "dynamic" })
            EXPECT_FALSE(e.findCard(id)->isCollapsed()) << id;
        EXPECT_TRUE(e.findCard("match")->isCollapsed());
    }
}
} // namespace

TEST(EditorCardRoom, CardsCollapseOnlyWhileTheirRowLacksRoom)
{
    // Window size presets, the scale menu and corner drags, each step after the one before. The
    // narrow steps are windows taller than the design's shape at a scale above 1: the content
    // stays 1360 wide while the sidebar grows to 300.
    const Step steps[] = {
        { "start", 0.0f, 0, 0 },
        { "scale 125 %", 1.25f, 0, 0 },
        { "Medium", 0.0f, 1440, 962 },
        { "corner drag, narrower content", 0.0f, 1450, 985 },
        { "corner drag, no room for the analyzer", 0.0f, 1500, 1100 },
        { "corner drag back", 0.0f, 1460, 1008 },
        { "corner drag back to Medium", 0.0f, 1440, 962 },
        { "scale 100 %", 1.0f, 0, 0 },
        { "Compact", 0.0f, 1100, 742 },
        { "scale 150 % from Compact", 1.5f, 0, 0 },
        { "scale 200 %", 2.0f, 0, 0 },
        { "2720 wide at 200 %", 0.0f, 2720, 1800 },
        { "scale 100 % again", 1.0f, 0, 0 },
        { "Medium at 100 %", 0.0f, 1440, 962 },
        { "Large", 0.0f, 1680, 1112 },
        { "Extra large", 0.0f, 1920, 1262 },
        { "full screen", 0.0f, 2560, 1570 },
        { "scale 175 % in full screen", 1.75f, 0, 0 },
        { "back from full screen", 0.0f, 1500, 1200 },
        { "Medium again", 0.0f, 1440, 962 },
    };
    DorvenAudioProcessor processor;
    processor.createFilePlayers();
    DorvenAudioProcessorEditor editor(processor);
    walk(editor, steps, std::size(steps));
    EXPECT_EQ(editor.getModuleLayout(), editor.getDefaultLayout());
}

TEST(EditorCardRoom, CardsComeBackWhenTheRowHasRoomAndAreStoredOpen)
{
    // At 1500 x 1100 and 125 % the module rack is 1020 wide: the analyzer lacks 2 px.
    DorvenAudioProcessor processor;
    processor.createFilePlayers();
    const auto stored = [&] { return dorven::ui::getText(processor.uiState, dorven::ui::modules); };
    {
        DorvenAudioProcessorEditor editor(processor);
        editor.setUiScale(1.25f);
        editor.setSize(1500, 1100);
        ASSERT_TRUE(editor.findCard("analyzer")->isCollapsed());
        auto& rack = editor.getModuleRack();
        const auto toggle = [&](const char* id) {
            editor.handleModuleMenuResult(rack, *editor.findCard(id), dorven::menus::moduleId::toggle);
        };

        // Collapsing processing makes room: the analyzer is back at once.
        toggle("processing");
        EXPECT_EQ(editor.getModuleLayout(), "band:0,dynamic:1|analyzer:1,bands:1,processing:0,match:0,global:1");
        EXPECT_EQ(stored(), "band:1,dynamic:1|analyzer:1,bands:1,processing:0,match:0,global:1");

        // Opening processing again takes the room of the card open longest, the analyzer, until
        // there is room for both; EQ Match opened in the full row does the same with bands.
        toggle("processing");
        toggle("match");
        EXPECT_EQ(editor.getModuleLayout(), "band:0,dynamic:1|analyzer:0,bands:0,processing:1,match:1,global:1");
        EXPECT_EQ(stored(), "band:1,dynamic:1|analyzer:1,bands:1,processing:1,match:1,global:1");
        editor.setSize(2000, 1100);
        EXPECT_EQ(editor.getModuleLayout(), "band:1,dynamic:1|analyzer:1,bands:1,processing:1,match:1,global:1");
        toggle("match");
        editor.setSize(1500, 1100);
        EXPECT_EQ(editor.getModuleLayout(), "band:0,dynamic:1|analyzer:0,bands:1,processing:1,match:0,global:1");
    }

    // The next editor, at 1440 x 962 and 100 %, shows the layout the user chose.
    dorven::ui::setDouble(processor.uiState, dorven::ui::uiScale, 1.0);
    dorven::ui::setInt(processor.uiState, dorven::ui::editorWidth, 1440);
    dorven::ui::setInt(processor.uiState, dorven::ui::editorHeight, 962);
    DorvenAudioProcessorEditor wide(processor);
    EXPECT_EQ(wide.getModuleLayout(), wide.getDefaultLayout());
}
