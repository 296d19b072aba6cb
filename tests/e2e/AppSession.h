#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace dorven::e2e
{
// One run of the real stand-alone application for an end-to-end scenario: its own virtual X
// display (Xvfb on a random free number), JACK's default server on the dummy backend (started
// when none runs) and a fresh HOME, all ended and removed by the destructor. Short commands run
// under `timeout`; the display, the server and the app also end when the test program ends,
// however it ends, so a hanging tool or a crashed test leaves nothing running. Scenarios drive
// the window with xdotool and read its pixels from ImageMagick captures.
class AppSession
{
public:
    // Why a session could not start: the display cannot run here (scenarios skip), or something
    // else failed (scenarios fail).
    struct StartResult
    {
        std::unique_ptr<AppSession> session;
        bool displayUnavailable = false;
        juce::String message;
    };

    // Starts display, JACK and the app; waits until the app's window is mapped.
    static StartResult start();
    // Ends the app (as a TERM signal does: the wrapper saves nothing, the app's own settings files
    // stay) and starts it again in the same display, server and HOME. False when its window does
    // not appear.
    bool restartApp();
    ~AppSession();

    // The application's window: its size and the editor's area inside it (window coordinates).
    juce::Rectangle<int> windowBounds() const;
    juce::Rectangle<int> editorArea() const { return editor; }

    // A capture of the window's contents; also written to the output folder as name.png.
    juce::Image capture(const juce::String& name);

    // A capture of an area of the screen (pop-up menus and dialogs are windows of their own); also
    // written to the output folder as name.png.
    juce::Image captureScreen(const juce::String& name, juce::Rectangle<int> screenArea);

    // Mouse and keys, at points of the editor (editor coordinates). keys as xdotool names them
    // ("ctrl+z", "Down", "Return").
    void click(juce::Point<int> editorPoint, int button = 1);
    void key(const juce::String& keys);
    // Two left clicks 80 ms apart: a double-click.
    void doubleClick(juce::Point<int> editorPoint);
    // Presses the left button at from, moves to to in steps (50 ms apart) and releases there.
    void drag(juce::Point<int> from, juce::Point<int> to, int steps = 6);
    // Moves the pointer one pixel and back. JUCE reads X events only when its connection has new
    // data: a key that arrives while the app is busy can wait in Xlib's queue (taken in by the
    // app's next round trip, such as the tooltip's pointer query) until the next event, and a
    // still pointer sends none. Scenarios that check what a key did nudge the pointer after it.
    void nudgePointer();
    // Checks done() until it holds or timeoutMs passes, nudging the pointer before each check.
    bool nudgeUntil(const std::function<bool()>& done, int timeoutMs = 5000);
    // Types text as keystrokes (into the focused field).
    void type(const juce::String& text);
    // Moves the mouse to a point of the screen (dialogs and menus are windows of their own; under
    // Xvfb without a window manager the keys go to the window under the mouse) and clicks there
    // clicks times when button is not 0.
    void pointAt(juce::Point<int> screenPoint, int button = 0, int clicks = 1);
    // The screen bounds of a mapped window with exactly this title (no pattern), waiting up to timeoutSeconds;
    // empty when none appears.
    juce::Rectangle<int> findWindow(const juce::String& title, int timeoutSeconds = 10) const;
    // True once no visible window has exactly this title (false after the timeout).
    bool waitUntilWindowGone(const juce::String& title, int timeoutSeconds = 10) const;
    // The editor's area on the screen.
    juce::Rectangle<int> editorOnScreen() const { return editor + windowBounds().getPosition(); }
    // The app's own HOME folder (its documents, presets and trash live below it).
    juce::File appHome() const { return home.getChildFile("home"); }
    // Lets the app handle what was sent and repaint.
    static void settle(int milliseconds);

    // CPU time (user + system) the app has used so far, in seconds; -1 when unknown.
    double cpuSeconds() const;
    // How often the app's message thread has blocked and been woken so far; -1 when unknown.
    long long messageThreadWakeups() const;
    // Each of the app's threads now: its name, CPU time (user + system) in seconds and how often it
    // has blocked and been woken, from /proc; the message thread comes first, named "main".
    struct ThreadUse
    {
        juce::String name;
        double cpuSeconds = 0.0;
        long long wakeups = 0;
        int id = 0;
    };
    std::vector<ThreadUse> threadUse() const;
    bool appIsRunning() const;
    // Whether the app has opened the JACK device (it is a client of the server).
    bool appIsJackClient() const;

    // The app's HOME, and the files the app holds open now (from /proc).
    juce::File homeFolder() const { return home.getChildFile("home"); }
    juce::StringArray openFiles() const;

    // Where captures go (the build's e2e folder, or DORVEN_E2E_OUTPUT).
    static juce::File outputFolder();

private:
    AppSession() = default;
    // Starts the app and waits for its window; a message when it does not appear.
    juce::String startApp();
    juce::Rectangle<int> findEditorArea();

    juce::String display;     // ":N"
    juce::File home;          // fresh HOME of the app
    juce::String windowId;
    juce::Rectangle<int> editor; // found once the window is up
    std::unique_ptr<juce::ChildProcess> xvfb, jackd, app;
};

// In a test: starts the app as `name`, skips when no virtual display can run here, fails when
// anything else is missing.
#define DORVEN_E2E_START_OR_SKIP(name)                                                                                 \
    auto started_##name = ::dorven::e2e::AppSession::start();                                                          \
    if (started_##name.session == nullptr && started_##name.displayUnavailable)                                        \
        GTEST_SKIP() << "no virtual display: " << started_##name.message;                                              \
    ASSERT_TRUE(started_##name.session != nullptr) << started_##name.message;                                          \
    auto& name = *started_##name.session

// Mean colour of an area of an image.
juce::Colour meanColour(const juce::Image& image, juce::Rectangle<int> area);
// Perceived brightness 0..1 of a colour (Rec. 601 weights).
float luma(juce::Colour c);
// Pixels of an area whose red, green and blue differ between two captures by more than threshold
// in all.
int changedPixels(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int threshold);
} // namespace dorven::e2e
