#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace dorven::menus
{
// The editor's settings menu and module menu: item ids, the menus' contents and what a result
// means. Building and decoding are separate from acting, so every id can be checked. Message thread.

// Settings menu ids. Each kind of item has its own range, so no two items share an id.
namespace settingsId
{
constexpr int help = 1;
constexpr int presetBrowser = 2;
constexpr int fullScreen = 3;
constexpr int dynamicCard = 4;
constexpr int resetLayout = 5;
constexpr int about = 8;
constexpr int windowSizeBase = 100; // + preset index 0..3
constexpr int skinBase = 500;       // + index into the skin list
constexpr int languageBase = 600;   // + index into the language list
constexpr int scaleBase = 1000;     // + percent 75..200
} // namespace settingsId

// The interface scales offered, in percent.
constexpr std::array<int, 8> scalePercents { 75, 90, 100, 110, 125, 150, 175, 200 };

enum class Command
{
    none,
    help,
    presetBrowser,
    fullScreen,
    dynamicCard,
    resetLayout,
    about,
    windowSize, // value: preset index
    uiScale,    // value: percent
    skin,       // value: skin index
    language    // value: language index
};

struct Choice
{
    Command command = Command::none;
    int value = 0;
    bool operator==(const Choice& other) const { return command == other.command && value == other.value; }
};

// What a settings menu result asks for; ids outside every range (0 included) give none.
Choice decodeSettingsResult(int id, int skinCount, int languageCount);

// What the settings menu shows ticked and enabled.
struct SettingsState
{
    juce::String languageCode;   // the current language
    juce::String skinId;         // the current skin
    juce::Point<int> editorSize; // the editor's width and height now
    bool hasBar = false;         // the stand-alone bar adds 62 px to every window size
    float uiScale = 1.0f;
    bool sidebarVisible = true;
    bool dynamicCardOpen = true;
    bool layoutChanged = false;  // the module layout differs from the default one
};

juce::PopupMenu buildSettingsMenu(const SettingsState& state);

// Module menu ids.
namespace moduleId
{
constexpr int toggle = 1;      // open or collapse the card
constexpr int resetLayout = 2;
} // namespace moduleId

juce::PopupMenu buildModuleMenu(const juce::String& title, bool collapsed, bool layoutChanged);
} // namespace dorven::menus
