#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

namespace dorven::layout
{
// Window sizes, interface scale and the placement of the editor's panels: pure arithmetic,
// callable from any thread. All sizes are in pixels; "bar" is the stand-alone bar.

constexpr int minWindowWidth = 1100;
constexpr int maxWindowWidth = 3840;
constexpr int maxWindowHeight = 2400;
constexpr int designWidth = 1360;  // the content is never laid out narrower than this
constexpr int barStrip = 62;       // the stand-alone bar's 52 plus the 10 px gap above it
constexpr float minUiScale = 0.75f;
constexpr float maxUiScale = 2.0f;

// 680 without the bar, 742 with it.
int minWindowHeight(bool hasBar);
// 860 without the bar, 922 with it.
int designHeight(bool hasBar);
// 1440 x 900 without the bar, 1440 x 962 with it.
juce::Point<int> defaultWindowSize(bool hasBar);
// Width to 1100..3840, height to the minimum height..2400.
juce::Point<int> clampWindowSize(juce::Point<int> size, bool hasBar);
// An interface scale limited to 0.75..2.0 (a value that is not a number gives 1.0).
float clampUiScale(float scale);

// The content's transform scale: uiScale x min(1, width / (1360 uiScale), height / (H uiScale)).
float contentScale(juce::Point<int> windowSize, float uiScale, bool hasBar);
// The content's size in its own units for a window and a content scale: the window divided by the
// scale, rounded up (a float error below a thousandth of a pixel does not add a pixel).
juce::Point<int> contentSize(juce::Point<int> windowSize, float scale);

// The preset sidebar's width for an editor width (the window's, not the content's): a fifth,
// limited to 240..300.
int sidebarWidth(int editorWidth);

// Where the panels of the content go; empty rectangles for what is not shown.
struct ContentLayout
{
    juce::Rectangle<int> header;
    juce::Rectangle<int> bar;
    juce::Rectangle<int> sidebar;
    juce::Rectangle<int> graph;
    juce::Rectangle<int> bandRack;
    juce::Rectangle<int> moduleRack;
    // Rectangles that get a glass panel in the background, in drawing order: bar, sidebar, graph.
    std::vector<juce::Rectangle<int>> panels;
};

// Places header, bar, sidebar, racks and graph panel in area (content coordinates).
ContentLayout layoutContent(juce::Rectangle<int> area, int editorWidth, bool hasBar, bool sidebarVisible);

// The window size after the interface scale changed by ratio: rounded, width to 1100..3840,
// height raised to the minimum height and lowered to 2400.
juce::Point<int> rescaledWindowSize(juce::Point<int> size, float ratio, bool hasBar);

// The plug-in full-screen size for a display's user area: its width, and its height less 40,
// each rounded and clamped to the window limits.
juce::Point<int> fullScreenSize(juce::Rectangle<double> userArea, bool hasBar);

// The settings menu's window sizes; the height gets 62 more with the bar.
struct SizePreset
{
    const char* name; // English, translated where shown
    int width;
    int height;
};
const std::array<SizePreset, 4>& windowSizePresets();
// Preset index (0..3) as a window size for this build.
juce::Point<int> presetWindowSize(int index, bool hasBar);
} // namespace dorven::layout
