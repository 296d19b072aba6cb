#include "e2e/AppSession.h"
#include "editor/CardLayout.h"
#include "editor/EditorLayout.h"
#include "editor/HeaderLayout.h"
#include "panels/PresetSidebar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

using namespace dorven;
using e2e::AppSession;

namespace
{
// The column or row of the strongest brightness step along a line, within [from, to).
int strongestStep(const juce::Image& image, bool horizontal, int fixed, int from, int to)
{
    int best = from;
    float bestStep = -1.0f;
    for (int i = from; i + 1 < to; ++i)
    {
        const auto a = horizontal ? image.getPixelAt(i, fixed) : image.getPixelAt(fixed, i);
        const auto b = horizontal ? image.getPixelAt(i + 1, fixed) : image.getPixelAt(fixed, i + 1);
        const float step = std::abs(e2e::luma(a) - e2e::luma(b));
        if (step > bestStep)
        {
            bestStep = step;
            best = i + 1;
        }
    }
    return best;
}

// The editor's part of a window capture.
juce::Image editorImage(const juce::Image& window, juce::Rectangle<int> editor)
{
    return window.getClippedImage(editor).createCopy();
}

int redPixels(const juce::Image& image, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            n += c.getRed() > 150 && c.getRed() > c.getGreen() + 60 && c.getRed() > c.getBlue() + 40 ? 1 : 0;
        }
    return n;
}

// Picks a skin from the settings menu with the keyboard: Skin is the second entry, the skins
// follow in menu order (classic, neon, dark, light). Returns the mean colour of the open menu (the
// pop-up window titled "menu"), in the skin that was current when it opened.
juce::Colour chooseSkin(AppSession& session, juce::Point<int> settingsButton, int skinIndex)
{
    session.click(settingsButton);
    AppSession::settle(800);
    juce::Colour menuColour;
    const auto menu = session.findWindow("menu", 5);
    if (! menu.isEmpty())
    {
        const auto image = session.captureScreen("settings-menu-" + juce::String(skinIndex), menu);
        if (image.isValid())
            menuColour = e2e::meanColour(image, image.getBounds().reduced(4));
    }
    juce::String keys = "Down Down Right";
    for (int i = 0; i < skinIndex; ++i)
        keys << " Down";
    keys << " Return";
    juce::StringArray each;
    each.addTokens(keys, " ", "");
    for (const auto& k : each)
        session.key(k);
    AppSession::settle(1200);
    return menuColour;
}
} // namespace

// The first look at the real window: its size, the panels where the layout puts them, the collapsed
// EQ Match strip, the red bypass icon, and a light skin against a dark one.
TEST(E2E, WindowPanelsCardsAndSkins)
{
    DORVEN_E2E_START_OR_SKIP(session);
    EXPECT_TRUE(session.appIsJackClient()) << "the app did not open the JACK device";

    const auto editor = session.editorArea();
    EXPECT_EQ(editor.getWidth(), 1440);
    EXPECT_EQ(editor.getHeight(), 962);
    const auto window = session.capture("window-classic");
    ASSERT_TRUE(window.isValid());
    const auto shot = editorImage(window, editor);

    // Panel edges: the sidebar's right edge and the graph's left edge across their 12 px gap, the
    // header's bottom and the graph's top, the band rack above the module rack.
    const auto l = layout::layoutContent({ 0, 0, 1440, 962 }, 1440, true, true);
    const int midGraph = l.graph.getCentreY();
    EXPECT_NEAR(strongestStep(shot, true, midGraph, l.sidebar.getRight() - 4, l.sidebar.getRight() + 5),
                l.sidebar.getRight(), 2);
    EXPECT_NEAR(strongestStep(shot, true, midGraph, l.graph.getX() - 5, l.graph.getX() + 4), l.graph.getX(), 2);
    EXPECT_NEAR(strongestStep(shot, false, l.graph.getCentreX(), l.header.getBottom() - 4, l.header.getBottom() + 5),
                l.header.getBottom(), 2);
    EXPECT_NEAR(strongestStep(shot, false, 600, l.moduleRack.getY() - 5, l.moduleRack.getY() + 4),
                l.moduleRack.getY(), 2);

    // The collapsed EQ Match card: a 44 px strip in the module rack, edges 44 apart.
    const auto cards = cards::computeCardBounds(
        { { 235, false }, { 275, false }, { 170, false }, { 320, true }, { 250, false } }, l.moduleRack.getWidth(),
        l.moduleRack.getHeight());
    const auto strip = cards[3] + l.moduleRack.getPosition();
    ASSERT_EQ(strip.getWidth(), 44);
    const int row = strip.getBottom() - 50;
    const int left = strongestStep(shot, true, row, strip.getX() - 6, strip.getX() + 6);
    const int right = strongestStep(shot, true, row, strip.getRight() - 6, strip.getRight() + 6);
    EXPECT_NEAR(right - left, 44, 3);
    EXPECT_NEAR(left, strip.getX(), 2);

    // The bypass button's red power icon at the header's right end.
    const auto header = header::computeHeaderSlices(l.header.getWidth(), l.header.getHeight());
    const auto bypass = header.bypass + l.header.getPosition();
    EXPECT_GT(redPixels(shot, bypass.reduced(6)), 25);
    EXPECT_EQ(redPixels(shot, (header.help + l.header.getPosition()).reduced(6)), 0);

    // Dark skin, then light skin, from the settings menu: the backdrop between the panels and the
    // panels themselves turn from dark to light.
    const auto settings = (header.settings + l.header.getPosition()).getCentre();
    const juce::Rectangle<int> gap { l.sidebar.getRight() + 3, l.graph.getY() + 40, 6, 300 };
    const auto graphArea = l.graph.reduced(60, 80);
    const auto classicMenu = chooseSkin(session, settings, 2);
    const auto dark = editorImage(session.capture("window-dark"), editor);
    chooseSkin(session, settings, 3);
    const auto light = editorImage(session.capture("window-light"), editor);
    const auto lightMenu = chooseSkin(session, settings, 3);
    // Pop-up menus are drawn in the theme: the classic menu is the skin's dark blue, not JUCE's
    // grey, and the light skin's menu is light.
    EXPECT_LT(e2e::luma(classicMenu), 0.2f);
    EXPECT_GT(classicMenu.getBlue(), classicMenu.getRed() + 25);
    EXPECT_GT(e2e::luma(lightMenu), 0.75f);
    EXPECT_LT(e2e::luma(e2e::meanColour(dark, gap)), 0.25f);
    EXPECT_GT(e2e::luma(e2e::meanColour(light, gap)), 0.6f);
    EXPECT_GT(e2e::luma(e2e::meanColour(light, graphArea)), e2e::luma(e2e::meanColour(dark, graphArea)) + 0.3f);
    // The bypass icon stays red in the light skin.
    EXPECT_GT(redPixels(light, bypass.reduced(6)), 25);
    // The search field's hint follows the skin: dark text on the light field, not the classic hint
    // colour that all but vanished there.
    const auto search = dorven::PresetSidebar::layoutFor(l.sidebar.getWidth(), l.sidebar.getHeight()).search
                        + l.sidebar.getPosition();
    const auto hint = search.withTrimmedLeft(34).withWidth(110).withSizeKeepingCentre(110, 12);
    float darkest = 1.0f;
    for (int y = hint.getY(); y < hint.getBottom(); ++y)
        for (int x = hint.getX(); x < hint.getRight(); ++x)
            darkest = juce::jmin(darkest, e2e::luma(light.getPixelAt(x, y)));
    EXPECT_GT(e2e::luma(e2e::meanColour(light, search.reduced(4))) - darkest, 0.15f) << "the search hint is not readable";
    EXPECT_TRUE(session.appIsRunning());
}

// With the editor open, the pointer over another window and audio running through JACK's dummy
// backend, the app stays near idle: nothing repaints that did not change, and the panels' polls
// wake the message thread no more often than the window's own frame clock does (JUCE's frame timer
// runs at 100 Hz on a display that reports no refresh rate, as Xvfb; JUCE's desktop asks the X
// server for the pointer ten times a second while a text field lives); the tooltip window, whose
// pointer polls add about 15 wake-ups a second, is there only while the pointer is over the
// window, and a tip still shows when it comes back. The phase-stage builder ("DORVEN kernels")
// rests in Zero Latency. DORVEN_E2E_IDLE_SECONDS sets the measuring time (10 s); each thread's
// share is printed.
TEST(E2E, IdleWindowStaysNearIdle)
{
    DORVEN_E2E_START_OR_SKIP(session);
    ASSERT_TRUE(session.appIsJackClient());
    session.pointAt({ 5, 5 });
    AppSession::settle(3000);
    const auto* configured = std::getenv("DORVEN_E2E_IDLE_SECONDS");
    const int seconds = juce::jlimit(2, 120, configured != nullptr ? juce::String(configured).getIntValue() : 10);
    const double before = session.cpuSeconds();
    const auto wakeupsBefore = session.messageThreadWakeups();
    const auto threadsBefore = session.threadUse();
    ASSERT_GE(before, 0.0);
    ASSERT_GE(wakeupsBefore, 0);
    AppSession::settle(seconds * 1000);
    const double load = (session.cpuSeconds() - before) / (double) seconds;
    const double wakeups = (double) (session.messageThreadWakeups() - wakeupsBefore) / (double) seconds;
    std::cout << "idle CPU load: " << juce::String(load * 100.0, 1) << " % of one core over " << seconds
              << " s; the message thread woke " << juce::String(wakeups, 0) << " times a second\n";
    double builderWakeups = -1.0;
    for (const auto& now : session.threadUse())
        for (const auto& then : threadsBefore)
            if (then.id == now.id)
            {
                const double share = (now.cpuSeconds - then.cpuSeconds) / (double) seconds;
                const double woke = (double) (now.wakeups - then.wakeups) / (double) seconds;
                if (now.name == "DORVEN kernels")
                    builderWakeups = woke;
                if (share > 0.0 || woke >= 1.0)
                    std::cout << "  " << now.name << " (" << now.id << "): " << juce::String(share * 100.0, 2)
                              << " %, woke " << juce::String(woke, 1) << " times a second\n";
            }
    EXPECT_LT(load, 0.25);
    // The frame clock's 100 a second, the desktop's pointer polls and a few slow timers (about
    // 123 on a quiet machine, fewer under load); the tooltip window's polls would add about 15.
    EXPECT_LT(wakeups, 130.0);
    EXPECT_GE(builderWakeups, 0.0) << "no phase-stage builder thread";
    EXPECT_LT(builderWakeups, 5.0) << "the phase-stage builder polls in Zero Latency";

    // Back over the window, the help button's tip shows below the pointer after JUCE's delay.
    const auto l = layout::layoutContent({ 0, 0, 1440, 962 }, 1440, true, true);
    const auto header = header::computeHeaderSlices(l.header.getWidth(), l.header.getHeight());
    const auto help = session.editorOnScreen().getPosition() + (header.help + l.header.getPosition()).getCentre();
    const juce::Rectangle<int> below { help.x - 500, help.y + 14, 600, 60 };
    const auto without = session.captureScreen("idle-no-tip", below);
    session.pointAt(help);
    const bool tipShown = session.nudgeUntil(
        [&] {
            const auto now = session.captureScreen("idle-tip", below);
            int changed = 0;
            for (int y = 0; y < below.getHeight(); ++y)
                for (int x = 0; x < below.getWidth(); ++x)
                    changed += now.getPixelAt(x, y) != without.getPixelAt(x, y) ? 1 : 0;
            return changed > 600;
        },
        6000);
    EXPECT_TRUE(tipShown) << "no tooltip under the help button";
}

// Keys work right after a choice in the settings menu made with the mouse: after "Full screen", F11
// gives the window its size back; after "About DORVEN", Escape closes the overlay.
TEST(E2E, KeysWorkRightAfterASettingsMenuChoice)
{
    DORVEN_E2E_START_OR_SKIP(session);
    const auto l = layout::layoutContent({ 0, 0, 1440, 962 }, 1440, true, true);
    const auto header = header::computeHeaderSlices(l.header.getWidth(), l.header.getHeight());
    const auto settings = (header.settings + l.header.getPosition()).getCentre();
    const auto window = session.windowBounds();

    // Clicks an item of the settings menu, at the height itemY gives for the menu's screen bounds.
    const auto choose = [&](const std::function<int(juce::Rectangle<int>)>& itemY) {
        session.click(settings);
        const auto menu = session.findWindow("menu", 5);
        if (menu.isEmpty())
            return false;
        AppSession::settle(400); // a menu ignores a release right after it opens
        session.pointAt({ menu.getX() + 60, itemY(menu) }, 1);
        return session.waitUntilWindowGone("menu");
    };
    // Items are 18 px high below a 3 px margin: Full screen is the fifth; About the last one.
    const auto fullScreenItem = [](juce::Rectangle<int> menu) { return menu.getY() + 3 + 4 * 18 + 9; };
    const auto aboutItem = [](juce::Rectangle<int> menu) { return menu.getBottom() - 15; };

    // The window changes its size a moment after it is asked to (longer on a loaded machine).
    const auto sizeBecomes = [&](const std::function<bool(juce::Rectangle<int>)>& expected) {
        return session.nudgeUntil([&] { return expected(session.windowBounds()); });
    };
    ASSERT_TRUE(choose(fullScreenItem));
    ASSERT_TRUE(sizeBecomes([&](auto b) { return b.getWidth() > window.getWidth() + 400; }))
        << "full screen did not open";
    AppSession::settle(800);
    session.key("F11");
    EXPECT_TRUE(sizeBecomes([&](auto b) { return b == window; })) << "F11 did nothing right after the menu";
    AppSession::settle(800);

    ASSERT_TRUE(choose(aboutItem));
    AppSession::settle(600);
    const auto panel = session.editorArea().withSizeKeepingCentre(480, 364);
    const auto open = session.capture("keys-about-open");
    session.key("Escape");
    EXPECT_TRUE(session.nudgeUntil([&] {
        return e2e::changedPixels(open, session.capture("keys-about-closed"), panel, 30) > 20000;
    })) << "Escape did not close the about overlay";
    EXPECT_TRUE(session.appIsRunning());
}

// After a restart in a saved skin the icons look as after a live switch to it: here the light skin,
// whose dim icon colour is dark, where the classic grey was pale on the pale header.
TEST(E2E, RestartInLightShowsIconsAsALiveSwitch)
{
    DORVEN_E2E_START_OR_SKIP(session);
    const auto editor = session.editorArea();
    const auto l = layout::layoutContent({ 0, 0, 1440, 962 }, 1440, true, true);
    const auto header = header::computeHeaderSlices(l.header.getWidth(), l.header.getHeight());
    const auto cards =
        cards::computeCardBounds({ { 235, false }, { 275, false }, { 170, false }, { 320, true }, { 250, false } },
                                 l.moduleRack.getWidth(), l.moduleRack.getHeight());
    const auto analyzerCard = cards[0] + l.moduleRack.getPosition();
    const std::pair<const char*, juce::Rectangle<int>> icons[] = {
        { "settings", header.settings + l.header.getPosition() },
        { "help", header.help + l.header.getPosition() },
        { "presets", header.presets + l.header.getPosition() },
        { "card collapse", { analyzerCard.getRight() - 29, analyzerCard.getY() + 7, 22, 22 } },
    };
    // Captures with the pointer outside the window, so no icon is hovered.
    const auto shot = [&](const juce::String& name) {
        session.pointAt({ 5, 5 });
        AppSession::settle(400);
        return editorImage(session.capture(name), editor);
    };

    chooseSkin(session, icons[0].second.getCentre(), 3);
    const auto live = shot("restart-light-live");
    ASSERT_TRUE(session.restartApp());
    ASSERT_EQ(session.editorArea(), editor);
    const auto restarted = shot("restart-light-restarted");
    for (const auto& [name, area] : icons)
        EXPECT_LT(e2e::changedPixels(live, restarted, area, 40), 8) << "the " << name << " icon differs";
    // And dark on the pale header: the gear's darkest pixels.
    const auto gear = icons[0].second.reduced(8);
    float darkest = 1.0f;
    for (int y = gear.getY(); y < gear.getBottom(); ++y)
        for (int x = gear.getX(); x < gear.getRight(); ++x)
            darkest = juce::jmin(darkest, e2e::luma(restarted.getPixelAt(x, y)));
    EXPECT_LT(darkest, 0.5f) << "the settings icon is pale on the light skin";
    EXPECT_TRUE(session.appIsRunning());
}
