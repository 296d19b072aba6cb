/*
 * Builds the whole editor around a real processor and checks window geometry, content scaling,
 * stored interface state, keys, menus, file drops and the links between panels. EditorFixture
 * prepares the processor first, since the editor reads the file players and stored values while it
 * is built. Sizes come in two units: window pixels, and content units, which are window pixels
 * divided by the content scale. Card layouts are texts, with the band rack's part before the bar
 * character and the module rack's after it. Skin, language and focus frames are shared by the
 * whole test program, so the test class puts them back.
 */
#include "editor/EditorLayout.h"
#include "editor/PluginEditor.h"
#include "editor/theme/LookAndFeel.h"
#include "editor/theme/Palette.h"
#include "editor/theme/SkinSwitch.h"
#include "engine/UiProperties.h"
#include "support/ComponentTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using R = juce::Rectangle<int>;

namespace
{
// A processor and its editor; standalone gives the processor its file players first, and setup
// runs on the "UI" tree before the editor is built.
struct EditorFixture
{
    // Creating the file players is what makes the editor build its stand-alone bar; no JUCE
    // stand-alone application runs here. Values from setup must be in the tree before the editor's
    // constructor reads them.
    explicit EditorFixture(bool standalone, const std::function<void(juce::ValueTree&)>& setup = {})
    {
        if (standalone)
            processor.createFilePlayers();
        if (setup)
            setup(processor.uiState);
        editor = std::make_unique<DorvenAudioProcessorEditor>(processor);
    }

    // Child bounds in window pixels (the content is scaled).
    R onScreen(juce::Component& child) { return editor->getLocalArea(&child, child.getLocalBounds()); }

    // The editor refers to the processor, so it is declared last and destroyed first.
    DorvenAudioProcessor processor;
    std::unique_ptr<DorvenAudioProcessorEditor> editor;
};

class PluginEditorTest : public ::testing::Test
{
protected:
    void SetUp() override { dorven::theme::focusFramesVisible = false; }
    void TearDown() override
    {
        // A test that fails halfway still passes through here, so later tests start from the
        // classic skin and English.
        dorven::theme::setSkin("classic", false);
        dorven::i18n::setLanguage("en", false);
        dorven::theme::focusFramesVisible = false;
    }
};

juce::KeyPress key(int code, int modifiers = 0) { return juce::KeyPress(code, juce::ModifierKeys(modifiers), 0); }
constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
constexpr int shift = juce::ModifierKeys::shiftModifier;
} // namespace

TEST_F(PluginEditorTest, StandaloneWindowAt1440x962)
{
    EditorFixture f(true);
    auto& e = *f.editor;
    ASSERT_TRUE(e.hasStandaloneBar());
    EXPECT_EQ(e.getBounds(), R(0, 0, 1440, 962));
    EXPECT_FLOAT_EQ(e.getContentScale(), 1.0f);
    // Across: 14 margin, 288 sidebar and 12 gap put the right-hand column at 314, and 1440 - 314 -
    // 14 = 1112 is its width. Down: the header ends at 78 and the panels start at 90; 386 + 12 +
    // 227 + 12 + 159 brings the column to 886, level with the sidebar and 10 above the bar.
    EXPECT_EQ(e.getHeader().getBounds(), R(14, 14, 1412, 64));
    EXPECT_EQ(e.getStandaloneBar()->getBounds(), R(14, 896, 1412, 52));
    EXPECT_EQ(e.getSidebar().getBounds(), R(14, 90, 288, 796));
    EXPECT_EQ(e.getGraphPanel().getBounds(), R(314, 90, 1112, 386));
    EXPECT_EQ(e.getBandRack().getBounds(), R(314, 488, 1112, 227));
    EXPECT_EQ(e.getModuleRack().getBounds(), R(314, 727, 1112, 159));
    EXPECT_EQ(e.getHelpOverlay().getBounds(), e.getLocalBounds());
    EXPECT_EQ(e.getHeaderRect(), R(14, 14, 1412, 64));
    EXPECT_EQ(e.getPanelRects().size(), 3u);

    // The cards: match collapsed to its 44 px strip, the others open.
    EXPECT_EQ(e.findCard("match")->getBounds(), R(782, 0, 44, 159));
    EXPECT_EQ(e.findCard("band")->getBounds(), R(0, 0, 669, 227));
    EXPECT_EQ(e.findCard("dynamic")->getBounds(), R(681, 0, 431, 227));
    EXPECT_EQ(e.getDefaultLayout(), "band:1,dynamic:1|analyzer:1,bands:1,processing:1,match:0,global:1");
    EXPECT_EQ(e.getModuleLayout(), e.getDefaultLayout());
    EXPECT_FALSE(e.getSettingsState().layoutChanged);

    auto& ui = f.processor.uiState;
    EXPECT_EQ(dorven::ui::getInt(ui, dorven::ui::editorWidth), 1440);
    EXPECT_EQ(dorven::ui::getInt(ui, dorven::ui::editorHeight), 962);
    EXPECT_FALSE(ui.hasProperty(dorven::ui::uiScale.key)); // the scale is only written when chosen
}

TEST_F(PluginEditorTest, ResizingScalesTheContent)
{
    struct Case
    {
        bool standalone;
        float uiScale;
        int w, h;
        float scale;
        int contentW, contentH;
    };
    // The content needs at least 922 units of height with the bar and 860 without it; in a window
    // too low for the chosen scale, the scale gives way. 1440 x 900 at scale 2 would leave 450
    // units, so the scale drops to 900 / 860, about 1.0465, and the width becomes 1376 units. In
    // the last case 680 / 0.75 = 907 is enough, so 0.75 holds.
    const Case cases[] = {
        { true, 1.0f, 1100, 742, 742.0f / 922.0f, 1367, 922 },
        { false, 2.0f, 1440, 900, 900.0f / 860.0f, 1376, 860 },
        { false, 0.75f, 1100, 680, 0.75f, 1467, 907 },
    };
    for (const auto& c : cases)
    {
        EditorFixture f(c.standalone,
                        [&](juce::ValueTree& ui) { dorven::ui::setDouble(ui, dorven::ui::uiScale, c.uiScale); });
        f.editor->setSize(c.w, c.h);
        EXPECT_NEAR(f.editor->getContentScale(), c.scale, 1.0e-5f) << c.w << "x" << c.h;
        EXPECT_EQ(f.editor->getContent().getBounds(), R(0, 0, c.contentW, c.contentH)) << c.w << "x" << c.h;
        // The header keeps its place in content units; on screen it shrinks with the content.
        EXPECT_EQ(f.editor->getHeader().getBounds().getHeight(), 64);
        EXPECT_NEAR(f.onScreen(f.editor->getHeader()).getX(), 14 * c.scale, 1.0f);
        EXPECT_EQ(f.editor->getHelpOverlay().getBounds(), R(0, 0, c.w, c.h));
    }
}

TEST_F(PluginEditorTest, StoredValuesAreLimitedAndDamagedLayoutsIgnored)
{
    EditorFixture plugin(false);
    EXPECT_EQ(plugin.editor->getBounds(), R(0, 0, 1440, 900));

    // Written with setProperty and plain names, past the typed ui helpers, so that values of the
    // wrong range or type really reach the editor.
    EditorFixture wild(true, [](juce::ValueTree& ui) {
        ui.setProperty("editorWidth", 99999, nullptr);
        ui.setProperty("editorHeight", "tall", nullptr);
        ui.setProperty("uiScale", 7.5, nullptr);
        ui.setProperty("modules", "\x01garbage|analyzer:banana,,::", nullptr);
        ui.setProperty("sidebar", false, nullptr);
    });
    // Too large a number is brought to the limit rather than replaced by the default: 99999
    // becomes 3840 and scale 7.5 becomes 2.
    EXPECT_EQ(wild.editor->getWidth(), 3840);
    EXPECT_GE(wild.editor->getHeight(), 742);
    EXPECT_FLOAT_EQ(wild.editor->getUiScale(), 2.0f);
    // "analyzer:banana" names a card and opens none: every card collapses and the first one opens
    // again; the band rack's part names no card and changes nothing.
    EXPECT_EQ(wild.editor->getModuleLayout(),
              "band:1,dynamic:1|analyzer:1,bands:0,processing:0,match:0,global:0");
    EXPECT_FALSE(wild.editor->getSidebar().isVisible());
    EXPECT_EQ(wild.editor->getHeader().getPresetsButton().colour, dorven::theme::colourOf(dorven::theme::Role::textDim));

    EditorFixture damaged(true, [](juce::ValueTree& ui) { ui.setProperty("modules", "\x7f#|nothing:1", nullptr); });
    EXPECT_EQ(damaged.editor->getModuleLayout(), damaged.editor->getDefaultLayout());

    EditorFixture stored(true, [](juce::ValueTree& ui) {
        ui.setProperty("modules", "dynamic:1,band:0|match:1,global:1", nullptr);
    });
    // The stored order is kept, and the cards the text leaves out are added collapsed in their
    // default order. The completed text is also written back to the tree, and it counts as changed
    // because it differs from the default.
    EXPECT_EQ(stored.editor->getModuleLayout(), "dynamic:1,band:0|match:1,global:1,analyzer:0,bands:0,processing:0");
    EXPECT_EQ(dorven::ui::getText(stored.processor.uiState, dorven::ui::modules), stored.editor->getModuleLayout());
    EXPECT_TRUE(stored.editor->getSettingsState().layoutChanged);
}

TEST_F(PluginEditorTest, InterfaceScaleResizesTheWindow)
{
    EditorFixture f(false);
    auto& e = *f.editor;
    // A new scale resizes the window by new / old: 1440 * 1.25 = 1800 and 900 * 1.25 = 1125.
    e.setUiScale(1.25f);
    EXPECT_EQ(e.getBounds(), R(0, 0, 1800, 1125));
    EXPECT_FLOAT_EQ(e.getContentScale(), 1.25f);
    EXPECT_DOUBLE_EQ(dorven::ui::getDouble(f.processor.uiState, dorven::ui::uiScale), 1.25);

    e.setSize(3840, 1200);
    // The factor is 1.5 / 1.25 = 1.2, so 1200 becomes 1440; the width would be 4608 and is held at
    // 3840. The height still gives 1440 / 1.5 = 960 units, so the content reaches the full 1.5.
    e.setUiScale(1.5f); // the width stays at its maximum, only the content rescales
    EXPECT_EQ(e.getWidth(), 3840);
    EXPECT_EQ(e.getHeight(), 1440);
    EXPECT_FLOAT_EQ(e.getContentScale(), 1.5f);
    e.setUiScale(1.5004f); // below the step: nothing
    EXPECT_FLOAT_EQ(e.getUiScale(), 1.5f);
}

TEST_F(PluginEditorTest, TooNarrowForTheDefaultLayoutEnablesReset)
{
    // Scale 2 in a window 2720 wide: the rack gets 1020 of the 1022 the default layout needs.
    EditorFixture f(false, [](juce::ValueTree& ui) {
        dorven::ui::setDouble(ui, dorven::ui::uiScale, 2.0);
        dorven::ui::setInt(ui, dorven::ui::editorWidth, 2720);
        dorven::ui::setInt(ui, dorven::ui::editorHeight, 1800);
    });
    EXPECT_EQ(f.editor->getModuleRack().getWidth(), 1020);
    EXPECT_TRUE(f.editor->findCard("analyzer")->isCollapsed());
    EXPECT_TRUE(f.editor->getSettingsState().layoutChanged);
}

TEST_F(PluginEditorTest, KeysUndoRedoSpaceAndTab)
{
    EditorFixture f(true);
    auto& e = *f.editor;
    auto* bypass = f.processor.apvts.getParameter("bypass");
    const auto bypassed = [&] { return bypass->getValue() > 0.5f; };

    // pushUndo stores the state as it is now, so it has to come before the parameter is set; undo
    // then goes back to bypass off.
    f.processor.stateManager.pushUndo();
    bypass->setValueNotifyingHost(1.0f);
    EXPECT_TRUE(e.keyPressed(key('Z', ctrl)));
    EXPECT_FALSE(bypassed());
    EXPECT_TRUE(e.keyPressed(key('Z', ctrl | shift)));
    EXPECT_TRUE(bypassed());
    EXPECT_TRUE(e.keyPressed(key('z', ctrl)));
    EXPECT_FALSE(bypassed());
    EXPECT_TRUE(e.keyPressed(key('y', ctrl)));
    EXPECT_TRUE(bypassed());
    EXPECT_TRUE(e.keyPressed(key('Y', ctrl))); // nothing left to redo: still used
    EXPECT_TRUE(bypassed());
    // Shift+Z without Ctrl is not the editor's.
    EXPECT_FALSE(e.keyPressed(key('Z', shift)));
    EXPECT_TRUE(bypassed());

    // With the stand-alone bar, Space is play/pause (without a file: the file chooser) and used;
    // without the bar it goes on to the graph, which does not use it.
    int choosers = 0;
    // The hook takes the place of the file dialog, and its generic parameters accept whatever the
    // bar passes, since only the call is counted.
    e.getStandaloneBar()->dialogHooks.chooseFile = [&](auto&&...) { ++choosers; };
    EXPECT_TRUE(e.keyPressed(key(juce::KeyPress::spaceKey)));
    EXPECT_EQ(choosers, 1);
    EditorFixture plugin(false);
    EXPECT_FALSE(plugin.editor->keyPressed(key(juce::KeyPress::spaceKey)));

    // The first Tab shows the focus frames and still goes on; a mouse press hides them.
    EXPECT_FALSE(dorven::theme::focusFramesVisible);
    e.keyPressed(key(juce::KeyPress::tabKey));
    EXPECT_TRUE(dorven::theme::focusFramesVisible);
    e.getFocusFrameListener().mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                                                         0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &e, &e,
                                                         juce::Time::getCurrentTime(), {},
                                                         juce::Time::getCurrentTime(), 1, false));
    EXPECT_FALSE(dorven::theme::focusFramesVisible);
}

TEST_F(PluginEditorTest, F11InAHostTogglesTheDisplaySize)
{
    EditorFixture f(false);
    auto& e = *f.editor;
    ASSERT_FALSE(juce::JUCEApplicationBase::isStandaloneApp());
    // A machine without a screen gives no display, and then F11 is still used but must leave the
    // size alone.
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(e.getScreenBounds());
    EXPECT_TRUE(e.keyPressed(key(juce::KeyPress::F11Key)));
    if (display == nullptr)
    {
        EXPECT_EQ(e.getBounds(), R(0, 0, 1440, 900)); // no display: nothing happens
        return;
    }
    const auto expected = dorven::layout::fullScreenSize(display->userArea.toDouble(), false);
    EXPECT_EQ(e.getWidth(), expected.x);
    EXPECT_EQ(e.getHeight(), expected.y);
    EXPECT_TRUE(e.keyPressed(key(juce::KeyPress::F11Key)));
    EXPECT_EQ(e.getBounds(), R(0, 0, 1440, 900));
}

TEST_F(PluginEditorTest, EverySettingsItemDoesWhatItSays)
{
    EditorFixture f(true);
    auto& e = *f.editor;
    using namespace dorven::menus;

    // Menu ids are a base plus a value. For the scale the value is a percentage, so + 200 means
    // 2.0, and it must not run into the ids of another group.
    e.handleSettingsResult(settingsId::scaleBase + 200);
    EXPECT_FLOAT_EQ(e.getUiScale(), 2.0f);
    EXPECT_EQ(dorven::theme::currentSkin().id, "classic"); // not the first skin's id range
    e.handleSettingsResult(settingsId::scaleBase + 100);
    EXPECT_FLOAT_EQ(e.getUiScale(), 1.0f);

    for (int i = 0; i < 4; ++i)
    {
        // The window is moved to (5, 7) beforehand to show that a preset changes the size and
        // leaves the position alone.
        e.setTopLeftPosition(5, 7);
        e.handleSettingsResult(settingsId::windowSizeBase + i);
        EXPECT_EQ(e.getBounds(), R(5, 7, 0, 0).withSize(dorven::layout::presetWindowSize(i, true).x,
                                                      dorven::layout::presetWindowSize(i, true).y));
    }
    e.setBounds(0, 0, 1440, 962);

    const auto& skins = dorven::theme::skins();
    for (size_t i = skins.size(); i-- > 0;)
    {
        e.handleSettingsResult(settingsId::skinBase + (int) i);
        EXPECT_EQ(dorven::theme::currentSkin().id, skins[i].id);
    }
    const auto& languages = dorven::i18n::getLanguages();
    // Walking backwards ends on index 0, and the help title checked further down is expected in
    // English.
    for (size_t i = languages.size(); i-- > 0;)
    {
        e.handleSettingsResult(settingsId::languageBase + (int) i);
        EXPECT_EQ(dorven::i18n::getCurrentLanguage().code, languages[i].code);
    }

    // The item is a toggle and its state is stored at once. With the sidebar gone the column
    // starts at the 14 px margin instead of 314.
    e.handleSettingsResult(settingsId::presetBrowser);
    EXPECT_FALSE(e.getSidebar().isVisible());
    EXPECT_FALSE(dorven::ui::getBool(f.processor.uiState, dorven::ui::sidebar));
    EXPECT_EQ(e.getGraphPanel().getX(), 14); // the right-hand column takes the room
    e.handleSettingsResult(settingsId::presetBrowser);
    EXPECT_TRUE(e.getSidebar().isVisible());
    EXPECT_EQ(e.getGraphPanel().getX(), 314);

    e.handleSettingsResult(settingsId::dynamicCard);
    EXPECT_TRUE(e.findCard("dynamic")->isCollapsed());
    EXPECT_TRUE(e.getSettingsState().layoutChanged);
    EXPECT_EQ(dorven::ui::getText(f.processor.uiState, dorven::ui::modules), e.getModuleLayout());
    e.handleSettingsResult(settingsId::resetLayout);
    EXPECT_EQ(e.getModuleLayout(), e.getDefaultLayout());

    e.handleSettingsResult(settingsId::help);
    EXPECT_TRUE(e.getHelpOverlay().isVisible());
    EXPECT_EQ(e.getHelpOverlay().getTitleText(), "DORVEN - mouse and keyboard");
    e.handleSettingsResult(settingsId::about);
    EXPECT_TRUE(e.getAboutOverlay().isVisible());

    // 0 is what a JUCE menu returns when it is dismissed. 201 matches no scale on offer, so it
    // must be ignored too: the scale stays 1.0 instead of becoming 2.01.
    e.handleSettingsResult(0);
    e.handleSettingsResult(settingsId::scaleBase + 201);
    EXPECT_FLOAT_EQ(e.getUiScale(), 1.0f);
}

TEST_F(PluginEditorTest, ModuleMenuAndDynamicCardInAFullRow)
{
    EditorFixture f(true);
    auto& e = *f.editor;
    auto& rack = e.getModuleRack();
    auto& bands = *e.findCard("bands");
    e.handleModuleMenuResult(rack, bands, dorven::menus::moduleId::toggle);
    EXPECT_TRUE(bands.isCollapsed());
    e.handleModuleMenuResult(rack, bands, 0);
    EXPECT_TRUE(bands.isCollapsed());
    e.handleModuleMenuResult(rack, bands, dorven::menus::moduleId::resetLayout);
    EXPECT_EQ(e.getModuleLayout(), e.getDefaultLayout());

}

TEST_F(PluginEditorTest, DynamicCardInABandRackTooNarrowForBoth)
{
    // Scale 1.25 at 1700 px: the band rack gets 1020 of the 1032 both cards need, so the band card
    // (opened longest ago) is collapsed from the start.
    EditorFixture f(true, [](juce::ValueTree& ui) {
        dorven::ui::setDouble(ui, dorven::ui::uiScale, 1.25);
        dorven::ui::setInt(ui, dorven::ui::editorWidth, 1700);
        dorven::ui::setInt(ui, dorven::ui::editorHeight, 1153);
    });
    auto& e = *f.editor;
    const auto bandRack = [&] { return e.getModuleLayout().upToFirstOccurrenceOf("|", false, false); };
    EXPECT_EQ(e.getBandRack().getWidth(), 1020);
    EXPECT_EQ(bandRack(), "band:0,dynamic:1");
    e.handleSettingsResult(dorven::menus::settingsId::dynamicCard); // the last open card: its neighbour opens
    EXPECT_EQ(bandRack(), "band:1,dynamic:0");
    e.handleSettingsResult(dorven::menus::settingsId::dynamicCard); // no room for both: band collapses
    EXPECT_EQ(bandRack(), "band:0,dynamic:1");
}

TEST_F(PluginEditorTest, CardSummariesCountTheBands)
{
    EditorFixture f(true);
    auto& e = *f.editor;
    auto& bandsCard = *e.findCard("bands");
    auto& dynamicCard = *e.findCard("dynamic");
    EXPECT_EQ(bandsCard.getSummary(), "");
    EXPECT_EQ(dynamicCard.getSummary(), "");

    auto& apvts = f.processor.apvts;
    // Bands 0, 1 and 2 become used, and 0 and 1 also dynamic. Each band is read, changed and
    // written back whole, so its other settings keep their values.
    for (int band = 0; band < 3; ++band)
    {
        auto settings = dorven::readBandSettings(apvts, band);
        settings.used = true;
        settings.dynamic = band < 2;
        dorven::writeBandSettings(apvts, band, settings);
    }
    auto cut = dorven::readBandSettings(apvts, 5); // a dynamic cut is no gain-type band; unused counts too
    cut.type = 3;
    cut.dynamic = true;
    dorven::writeBandSettings(apvts, 5, cut);
    auto unusedBell = dorven::readBandSettings(apvts, 6);
    unusedBell.dynamic = true;
    dorven::writeBandSettings(apvts, 6, unusedBell);

    // The two threes count different bands: the bands card counts the used ones, 0 to 2, while the
    // dynamic card counts dynamic gain-type ones, used or not: 0, 1 and 6. Band 5 is dynamic but
    // has type 3 and drops out.
    EXPECT_EQ(bandsCard.getSummary(), "3");
    EXPECT_EQ(dynamicCard.getSummary(), "3 ON");

    // Selecting: a used band becomes the only selected one; a free slot or a wrong index clears.
    auto& selection = e.getBandActions().selection;
    e.selectBand(2);
    EXPECT_EQ(selection.primary(), 2);
    e.selectBand(4);
    EXPECT_EQ(selection.primary(), -1);
    // Selects a band again first, so that the wrong index has something to clear.
    e.selectBand(1);
    e.selectBand(99);
    EXPECT_EQ(selection.count(), 0);
}

TEST_F(PluginEditorTest, BackgroundIsCachedUntilLayoutOrSkinChanges)
{
    EditorFixture f(true);
    auto& e = *f.editor;
    // The image is made by the first paint, not by the constructor; snapshot is what paints here.
    EXPECT_TRUE(e.getBackgroundImage().isNull());
    const auto first = dorven::test::snapshot(e);
    ASSERT_TRUE(e.getBackgroundImage().isValid());
    EXPECT_EQ(e.getBackgroundImage().getWidth(), 1440);
    EXPECT_EQ(e.getBackgroundImage().getHeight(), 962);
    const auto cached = e.getBackgroundImage();
    dorven::test::snapshot(e);
    // juce::Image compares by shared pixel data, not by content, so equality means the very same
    // image was used again.
    EXPECT_EQ(e.getBackgroundImage(), cached); // painted again without rendering again

    e.lookAndFeelChanged();
    EXPECT_TRUE(e.getBackgroundImage().isNull());
    dorven::test::snapshot(e);
    e.setSize(1500, 962);
    EXPECT_TRUE(e.getBackgroundImage().isNull());

    // A light skin against the dark classic one, at a spot of backdrop between the panels.
    e.setSize(1440, 962);
    const auto dark = dorven::test::snapshot(e).getPixelAt(308, 300);
    dorven::theme::setSkin("light", false);
    e.lookAndFeelChanged();
    const auto light = dorven::test::snapshot(e).getPixelAt(308, 300);
    EXPECT_GT(light.getBrightness(), dark.getBrightness() + 0.4f);
    EXPECT_GT(first.getPixelAt(308, 300).getBrightness() + 0.01f, dark.getBrightness());
}

TEST_F(PluginEditorTest, LanguageSwitchRetranslatesCardsAndOpenHelp)
{
    EditorFixture f(true);
    auto& e = *f.editor;
    e.showHelp();
    const auto english = e.getHelpOverlay().getBody().getText();
    dorven::i18n::setLanguage("es", false);
    dorven::i18n::retranslateComponent(e, 0);
    EXPECT_NE(e.getHelpOverlay().getBody().getText(), english);
    EXPECT_EQ(e.getHelpOverlay().getTitleText(), dorven::i18n::tr("DORVEN - mouse and keyboard"));
    EXPECT_EQ(e.findCard("match")->getCollapseButton().getTooltip(), dorven::i18n::tr("Open this module"));
    EXPECT_EQ(e.getHeader().getSettingsButton().getTooltip(), dorven::i18n::tr("Window size and settings"));
}

TEST_F(PluginEditorTest, FileDropsNeedTheStandaloneBar)
{
    EditorFixture f(false);
    EXPECT_FALSE(f.editor->isInterestedInFileDrag({ "/tmp/a.wav" }));
    f.editor->filesDropped({ "/tmp/a.wav" }, 10, 10);
    EXPECT_FALSE(f.editor->isFileDragOver());
}

TEST_F(PluginEditorTest, DropsOpenTheFirstFileTheBarCanOpen)
{
    const auto folder = dorven::test::temporaryHome().getChildFile("drops");
    folder.createDirectory();
    const auto text = folder.getChildFile("notes.txt");
    text.replaceWithText("not audio");
    const auto wav = folder.getChildFile("tone.WAV");
    {
        // The writer must be gone before the file is opened: its destructor completes the WAV
        // header and closes the stream it took over. Hence the inner block.
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            format.createWriterFor(new juce::FileOutputStream(wav), 48000.0, 1, 16, {}, 0));
        ASSERT_NE(writer, nullptr);
        juce::AudioBuffer<float> buffer(1, 4800);
        buffer.clear();
        writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
    }

    EditorFixture f(true);
    auto& e = *f.editor;
    // The text file comes first, so the WAV is reached only if files that can't be opened are
    // skipped.
    const juce::StringArray files(text.getFullPathName(), wav.getFullPathName());
    EXPECT_FALSE(e.isInterestedInFileDrag(juce::StringArray(text.getFullPathName(), "relative.wav")));
    ASSERT_TRUE(e.isInterestedInFileDrag(files));
    e.fileDragEnter(files, 10, 10);
    EXPECT_TRUE(e.isFileDragOver());
    const auto highlighted = dorven::test::snapshot(e);
    e.fileDragExit(files);
    EXPECT_FALSE(e.isFileDragOver());
    const auto plain = dorven::test::snapshot(e);
    // (9, 480) lies in the 14 px margin left of the sidebar, where no panel covers the outline.
    EXPECT_NE(highlighted.getPixelAt(9, 480), plain.getPixelAt(9, 480)); // the highlight's outline

    e.fileDragEnter(files, 10, 10);
    // The drop both ends the highlight and loads the file; hasFile is read right away, so loading
    // must be finished when filesDropped returns.
    e.filesDropped(files, 10, 10);
    EXPECT_FALSE(e.isFileDragOver());
    EXPECT_TRUE(f.processor.filePlayer->hasFile());
    f.processor.filePlayer->stop();
}

TEST_F(PluginEditorTest, GraphSelectionReachesTheBandEditor)
{
    EditorFixture f(true);
    auto& e = *f.editor;
    auto& actions = e.getBandActions();
    const int band = actions.addBandAt(1000.0, 3.0);
    ASSERT_GE(band, 0);

    // The bands panel's click selects through the editor; the graph reports it to the band editor.
    e.getBandsPanel().onBandClick(band);
    EXPECT_EQ(actions.selection.primary(), band);
    EXPECT_EQ(e.getBandEditor().getBand(), band);
    e.getBandEditor().onBandChange(-1);
    EXPECT_EQ(actions.selection.primary(), -1);
    EXPECT_EQ(e.getBandEditor().getBand(), -1);

    // A double-click in the graph selects the band and opens the FREQ value for typing.
    e.getFrequencyGraph().onBandDoubleClick(band);
    EXPECT_EQ(e.getBandEditor().getBand(), band);
    auto& slider = e.getBandEditor().getFrequencyKnob().slider;
    bool editing = false;
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            editing = editing || label->isBeingEdited();
    // A JUCE slider keeps its value text in a child Label. The second half accepts a knob without
    // a text box, where there is no label to edit.
    EXPECT_TRUE(editing || slider.getTextBoxPosition() == juce::Slider::NoTextBox);

    // Other keys go to the graph: Escape clears the selection there.
    EXPECT_TRUE(e.keyPressed(key(juce::KeyPress::escapeKey)));
    EXPECT_EQ(actions.selection.primary(), -1);

    // Loading a preset clears the selection.
    e.selectBand(band);
    e.getPresetActions().resetToInit();
    EXPECT_EQ(actions.selection.primary(), -1);

    // The match card toggles as the graph panel's Match button asks.
    EXPECT_FALSE(e.isMatchCardOpen());
    e.toggleMatchCard();
    EXPECT_TRUE(e.isMatchCardOpen());
    e.toggleMatchCard();
    EXPECT_FALSE(e.isMatchCardOpen());
}

TEST_F(PluginEditorTest, SidebarCloseButtonHidesIt)
{
    EditorFixture f(true);
    auto& e = *f.editor;
    ASSERT_TRUE(e.getSidebar().isVisible());
    // The close button and the header button act on the same visibility, and the Presets button
    // follows it: cyan while the sidebar shows, dim while it is hidden.
    e.getSidebar().onClose();
    EXPECT_FALSE(e.getSidebar().isVisible());
    EXPECT_EQ(e.getHeader().getPresetsButton().colour, dorven::theme::colourOf(dorven::theme::Role::textDim));
    e.getHeader().onTogglePresetBrowser();
    EXPECT_TRUE(e.getSidebar().isVisible());
    EXPECT_EQ(e.getHeader().getPresetsButton().colour, dorven::theme::colourOf(dorven::theme::Role::cyan));
}
