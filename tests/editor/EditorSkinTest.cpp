#include "editor/PluginEditor.h"
#include "editor/theme/IconButton.h"
#include "editor/theme/Palette.h"
#include "editor/theme/SkinSwitch.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace dorven::theme;

namespace
{
// A stand-alone editor (with its bar) built under the current skin.
struct StandaloneEditor
{
    StandaloneEditor()
    {
        processor.createFilePlayers();
        editor = std::make_unique<DorvenAudioProcessorEditor>(processor);
    }

    DorvenAudioProcessor processor;
    std::unique_ptr<DorvenAudioProcessorEditor> editor;
};

// Every icon button of a component tree, in tree order.
void collectIcons(juce::Component& c, std::vector<IconButton*>& out)
{
    if (auto* icon = dynamic_cast<IconButton*>(&c))
        out.push_back(icon);
    for (auto* child : c.getChildren())
        collectIcons(*child, out);
}

std::string hex(juce::Colour c)
{
    return juce::String::toHexString(c.getARGB()).toStdString();
}

std::vector<IconButton*> iconsOf(juce::Component& c)
{
    std::vector<IconButton*> out;
    collectIcons(c, out);
    return out;
}

class EditorSkinTest : public ::testing::Test
{
protected:
    void TearDown() override { setSkin("classic", false); }

    // What a live switch from classic does to an open editor (tests run without a desktop, so the
    // walk over the desktop's windows is done here).
    static void switchLive(juce::Component& editor, const juce::String& skinId)
    {
        const Palette before = currentPalette;
        setSkin(skinId, false);
        applySkinColours(editor, before);
    }
};
} // namespace

// An editor built under a saved skin (a restart in that skin) shows every icon as an editor switched
// to the skin live does: in the skin's colours, not the classic grey fixed in code.
TEST_F(EditorSkinTest, IconsOfAnEditorBuiltInASkinMatchALiveSwitch)
{
    for (const char* skin : { "neon", "dark", "light" })
    {
        SCOPED_TRACE(skin);
        setSkin("classic", false);
        StandaloneEditor switched;
        switchLive(*switched.editor, skin);
        StandaloneEditor restarted;

        const auto live = iconsOf(*switched.editor);
        const auto built = iconsOf(*restarted.editor);
        ASSERT_EQ(live.size(), built.size());
        ASSERT_GT(built.size(), 20u);
        for (size_t i = 0; i < built.size(); ++i)
            EXPECT_EQ(hex(built[i]->colour), hex(live[i]->colour))
                << "icon " << built[i]->iconId << " of " << typeid(*built[i]->getParentComponent()).name();
        EXPECT_EQ(hex(restarted.editor->getHeader().getSettingsButton().colour), hex(colourOf(Role::textDim)));
    }
}

// The about overlay's links are drawn in the skin's main accent, after a live switch and in an editor
// built under the skin alike (the skin walk took the classic cyan, which is also the classic glass
// border, for the border: white on the light panel, grey on the dark one).
TEST_F(EditorSkinTest, AboutLinksTakeTheSkinsAccent)
{
    for (const char* skin : { "classic", "neon", "dark", "light" })
    {
        SCOPED_TRACE(skin);
        setSkin("classic", false);
        StandaloneEditor switched;
        switchLive(*switched.editor, skin);
        StandaloneEditor restarted;
        for (auto* editor : { switched.editor.get(), restarted.editor.get() })
            for (auto* link :
                 { &editor->getAboutOverlay().getWebsiteLink(), &editor->getAboutOverlay().getSupportLink() })
                EXPECT_EQ(hex(link->findColour(juce::HyperlinkButton::textColourId)), hex(colourOf(Role::accent)));
    }
}
