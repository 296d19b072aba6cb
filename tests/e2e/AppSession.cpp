/*
 * Drives a real app window from outside through child processes: long-lived ones for the display,
 * the JACK server and the app, and short xdotool and import commands for input, geometry and
 * pictures. The work folder ties them together, as it holds the id and log files through which
 * processes are later stopped or looked up in /proc. Starting goes display, server, app, and the
 * app's start then stores the window id and the editor area, on which clicks, drags and window
 * captures depend. Pointer positions pass from editor to window coordinates by adding that area's
 * origin. Ending goes the other way round and deletes the folder last.
 */
#include "e2e/AppSession.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <sys/types.h>
#include <unistd.h>

namespace dorven::e2e
{
namespace
{
// The stand-alone window's frame: JUCE's resizable border and title bar, and the notice strip it
// shows above the editor while the live input is muted.
constexpr int frameBorder = 4;
// Together with the border this puts the content at (4, 30) in the window: 4 for the border, then
// 26 for the title bar.
constexpr int titleBarHeight = 26;
// When the strip is shown the editor starts 30 pixels lower, at y = 60.
constexpr int noticeHeight = 30;

// The exit code stays -1 when the command could not be started, so callers that compare with 0
// treat this like any failure.
struct CommandResult
{
    int exitCode = -1;
    juce::String output;
};

// Runs a command to its end (at most timeoutSeconds) and returns its exit code and standard output.
CommandResult run(juce::StringArray args, int timeoutSeconds)
{
    // The limit is enforced by the timeout tool: TERM at the limit and KILL two seconds later. A
    // command that hangs thus comes back with a non-zero exit code instead of blocking the test.
    args.insert(0, "timeout");
    args.insert(1, "--kill-after=2");
    args.insert(2, juce::String(timeoutSeconds));
    juce::ChildProcess process;
    if (! process.start(args, juce::ChildProcess::wantStdOut))
        return {};
    CommandResult result;
    // Reading to the end comes before waiting: a child that fills the pipe would otherwise block
    // on its write and never finish.
    result.output = process.readAllProcessOutput();
    process.waitForProcessToFinish(2000);
    result.exitCode = (int) process.getExitCode();
    return result;
}

// The name reaches the shell as $0, not as part of the script text, so the shell does not parse it
// as code.
bool commandExists(const juce::String& name) { return run({ "sh", "-c", "command -v \"$0\"", name }, 5).exitCode == 0; }

// Starts a long-lived process whose id the shell writes into pidFile before it becomes the
// command (exec keeps the id). Standard output and error go to logFile. The process gets TERM
// when this test program ends, however it ends (setpriv's parent-death signal).
std::unique_ptr<juce::ChildProcess> spawn(const juce::StringArray& command, const juce::File& pidFile,
                                          const juce::File& logFile, const juce::String& extraRedirect = {})
{
    // In the script $1 is the id file and $2 the log file; after the shift, "$@" is setpriv
    // followed by the command. The extra redirection is placed before the shift, so it can still
    // use $1 to build a path. The shell, setpriv and env each replace themselves, so the number
    // written first remains that of the final program, or of timeout where the command begins with
    // it.
    juce::StringArray args { "sh", "-c",
                             "echo $$ > \"$1\"; exec >\"$2\" 2>&1 " + extraRedirect + "; shift 2; exec \"$@\"", "sh",
                             pidFile.getFullPathName(), logFile.getFullPathName(), "setpriv", "--pdeathsig", "TERM" };
    args.addArray(command);
    auto process = std::make_unique<juce::ChildProcess>();
    // No stream is piped back, since the script sends both to the log file; nobody has to drain a
    // pipe while the process lives.
    if (! process->start(args, 0))
        return nullptr;
    return process;
}

// A missing or empty file gives 0, which callers must rule out before they send a signal: kill
// with id 0 would hit the test's own process group.
int readPid(const juce::File& pidFile) { return pidFile.loadFileAsString().trim().getIntValue(); }

// The ids of a process's children.
juce::Array<int> childrenOf(int pid)
{
    juce::StringArray ids;
    ids.addTokens(juce::File("/proc/" + juce::String(pid) + "/task/" + juce::String(pid) + "/children")
                      .loadFileAsString(),
                  " \n", "");
    // The list may end in a space. An empty token would become 0, and stop would then send KILL to
    // the test's own process group.
    ids.removeEmptyStrings();
    juce::Array<int> out;
    for (const auto& id : ids)
        out.add(id.getIntValue());
    return out;
}

// Ends a process started by spawn: TERM (timeout passes it on to its command), then KILL to both
// after a grace period.
void stop(std::unique_ptr<juce::ChildProcess>& process, const juce::File& pidFile)
{
    // Lets the destructor stop all three processes even when a start failed half-way or the JACK
    // server was not started here.
    if (process == nullptr)
        return;
    // The process must still run, because the id of an ended one may have been given to another
    // program.
    if (const int pid = readPid(pidFile); pid > 0 && process->isRunning())
    {
        ::kill((pid_t) pid, SIGTERM);
        if (! process->waitForProcessToFinish(8000))
        {
            // KILL cannot be passed on by timeout, so its children are killed one by one. They are
            // looked up while the parent still exists; once it is gone they belong to another
            // process and are no longer listed under it.
            for (const int child : childrenOf(pid))
                ::kill((pid_t) child, SIGKILL);
            ::kill((pid_t) pid, SIGKILL);
        }
    }
    process->waitForProcessToFinish(2000);
    process.reset();
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (juce::Time::getMillisecondCounter() < end)
    {
        if (condition())
            return true;
        juce::Thread::sleep(100);
    }
    // One last check after the deadline, so that a condition met during the final sleep still
    // counts and a timeout of 0 still checks once.
    return condition();
}
} // namespace

juce::File AppSession::outputFolder()
{
    // A variable that is set but empty counts as not set.
    if (const auto* configured = std::getenv("DORVEN_E2E_OUTPUT"); configured != nullptr && *configured != 0)
        return juce::File(configured);
#ifdef DORVEN_E2E_OUTPUT_DIR
    return juce::File(DORVEN_E2E_OUTPUT_DIR);
#else
    return juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("dorven-e2e");
#endif
}

AppSession::StartResult AppSession::start()
{
    StartResult result;
    if (! commandExists("Xvfb"))
    {
        result.displayUnavailable = true;
        result.message = "Xvfb is not installed (scripts/setup.sh installs it)";
        return result;
    }
    // A tool missing here leaves displayUnavailable false, so the test macro fails the test,
    // whereas a missing Xvfb skips it.
    for (const char* tool : { "xdotool", "import", "jackd", "jack_wait", "timeout", "setpriv" })
    {
        if (! commandExists(tool))
        {
            result.message = juce::String(tool) + " is missing: run scripts/setup.sh";
            return result;
        }
    }

    // From here each early return destroys the session, which stops whatever was started and
    // removes the work folder. The constructor is private, hence new instead of make_unique.
    std::unique_ptr<AppSession> s(new AppSession());
    const auto work = juce::File::createTempFile("dorven-e2e");
    work.createDirectory();
    // This is the work folder with the id and log files; the HOME given to the app is the folder
    // named home inside it.
    s->home = work;
    const auto file = [&work](const char* name) { return work.getChildFile(name); };

    // The display: a random free number well away from :0, which JUCE programs without DISPLAY
    // fall back to (a test elsewhere must never find this display). Xvfb writes the number to fd 3
    // once it accepts clients; a number taken meanwhile makes it exit, and another is tried.
    const auto displayFile = juce::File(file("xvfb.pid").getFullPathName() + ".display");
    // At most eight numbers are tried, from 2000 to 51999. A number found to be taken uses up an
    // attempt as well.
    for (int attempt = 0; attempt < 8 && s->display.isEmpty(); ++attempt)
    {
        const int number = 2000 + juce::Random::getSystemRandom().nextInt(50000);
        if (juce::File("/tmp/.X" + juce::String(number) + "-lock").exists()
            || juce::File("/tmp/.X11-unix/X" + juce::String(number)).exists())
            continue;
        displayFile.deleteFile();
        // The redirection opens descriptor 3 on the id file's path plus ".display", the same path
        // as displayFile. The limit of 660 seconds ends the display even if nothing stops it.
        s->xvfb = spawn({ "timeout", "--kill-after=5", "660", "Xvfb", ":" + juce::String(number), "-displayfd", "3",
                          "-screen", "0", "2560x1600x24", "-nolisten", "tcp" },
                        file("xvfb.pid"), file("xvfb.log"), "3>\"$1.display\"");
        // The wait also ends when Xvfb exits, so that a taken number does not cost the full 15
        // seconds. That is why the next condition asks again whether it runs: ready alone does not
        // mean success.
        const bool ready = s->xvfb != nullptr && waitFor([&] {
            return displayFile.loadFileAsString().trim() == juce::String(number) || ! s->xvfb->isRunning();
        }, 15000);
        if (ready && s->xvfb->isRunning())
            s->display = ":" + juce::String(number);
        else
            stop(s->xvfb, file("xvfb.pid"));
    }
    if (s->display.isEmpty())
    {
        result.displayUnavailable = true;
        result.message = "Xvfb did not start: " + file("xvfb.log").loadFileAsString().trim();
        return result;
    }

    // JACK's default server on the dummy backend at 48 kHz in 512-sample blocks. It is shared: one
    // that runs already is used as it is; one started here is stopped at the end.
    if (run({ "env", "-u", "JACK_DEFAULT_SERVER", "jack_wait", "-c" }, 10).output.trim() != "running")
    {
        s->jackd = spawn({ "env", "-u", "JACK_DEFAULT_SERVER", "timeout", "--kill-after=5", "660", "jackd",
                           "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "512" },
                         file("jackd.pid"), file("jackd.log"));
        // The outer limit of 15 seconds is longer than the 10 given to jack_wait, which can
        // therefore report its own timeout.
        if (s->jackd == nullptr
            || run({ "env", "-u", "JACK_DEFAULT_SERVER", "jack_wait", "-w", "-t", "10" }, 15).exitCode != 0)
        {
            result.message = "jackd did not start: " + file("jackd.log").loadFileAsString().trim();
            return result;
        }
    }

    // The app, with a fresh HOME, in English, playing through that server.
    s->home.getChildFile("home").createDirectory();
    if (const auto failure = s->startApp(); failure.isNotEmpty())
    {
        result.message = failure;
        return result;
    }
    // Handed over only after everything has started, so a null session is the sign of failure.
    result.session = std::move(s);
    return result;
}

// Shared by the first start and by restarts. Returns an empty string on success, and replaces the
// window id and the editor area, which belong to one run of the app.
juce::String AppSession::startApp()
{
    const auto file = [this](const char* name) { return home.getChildFile(name); };
    // The app runs without timeout in front, so the id in app.pid is its own; the /proc readers
    // below depend on this. The XDG variables are emptied so that the tester's own folders do not
    // reach the app.
    app = spawn({ "env", "-u", "JACK_DEFAULT_SERVER", "DISPLAY=" + display, "HOME=" + appHome().getFullPathName(),
                  "XDG_CONFIG_HOME=", "XDG_DOCUMENTS_DIR=", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", DORVEN_APP_PATH },
                file("app.pid"), file("app.log"));
    const auto found =
        app != nullptr
            ? run({ "env", "DISPLAY=" + display, "xdotool", "search", "--sync", "--onlyvisible", "--name", "^DORVEN$" },
                  30)
            : CommandResult {};
    // The search may list several windows, one id per line; the first is used. A null app arrives
    // here with exit code -1 and takes the same failure path.
    windowId = found.output.trim().upToFirstOccurrenceOf("\n", false, false);
    if (found.exitCode != 0 || windowId.isEmpty())
        return "the app's window did not appear: " + file("app.log").loadFileAsString().trim();
    settle(1500); // first layout, first paint, audio device opened
    // Must exist before the editor area is looked for, as that search saves a capture in it.
    outputFolder().createDirectory();
    editor = findEditorArea();
    return {};
}

bool AppSession::restartApp()
{
    // Has to finish before the new start, which overwrites the id file that stop reads.
    stop(app, home.getChildFile("app.pid"));
    return startApp().isEmpty();
}

AppSession::~AppSession()
{
    const auto file = [this](const char* name) { return home.getChildFile(name); };
    // The app goes first, while its server and display still exist. The folder is removed only
    // after the three stops, since they read their id files from it.
    stop(app, file("app.pid"));
    stop(jackd, file("jackd.pid"));
    stop(xvfb, file("xvfb.pid"));
    if (home.isDirectory())
        home.deleteRecursively();
}

juce::Rectangle<int> AppSession::windowBounds() const
{
    // The tool prints lines such as WIDTH=808, which are split at the first equals sign. After a
    // failed call the values are missing and read as 0, giving an empty rectangle.
    const auto shell = run({ "env", "DISPLAY=" + display, "xdotool", "getwindowgeometry", "--shell", windowId }, 10);
    juce::StringPairArray values;
    juce::StringArray lines;
    lines.addLines(shell.output);
    for (const auto& line : lines)
        values.set(line.upToFirstOccurrenceOf("=", false, false), line.fromFirstOccurrenceOf("=", false, false));
    return { values["X"].getIntValue(), values["Y"].getIntValue(), values["WIDTH"].getIntValue(),
             values["HEIGHT"].getIntValue() };
}

juce::Rectangle<int> AppSession::findEditorArea()
{
    const auto window = windowBounds().withZeroOrigin();
    auto area = window.reduced(frameBorder).withTrimmedTop(titleBarHeight);
    // The muted-input notice is a pale yellow strip at the top of the content, with a dark golden
    // line as its last row (a light skin's header is pale too, but has no such line).
    const auto image = capture("_frame");
    // With the content at (4, 30) this samples one row at y = 59, x from 6 to 205, where the last
    // row of the strip would be.
    const auto line = image.isValid() ? meanColour(image, { area.getX() + 2, area.getY() + noticeHeight - 1, 200, 1 })
                                      : juce::Colour();
    const auto notice = juce::Colours::darkgoldenrod;
    // Both signs are required: a mean brightness above 0.7 in rows 40 to 49, and a line near dark
    // goldenrod (184, 134, 11). A line of (190, 140, 30) differs by 6 + 6 + 19 = 31, below 60, and
    // is accepted.
    if (image.isValid() && luma(meanColour(image, { area.getX() + 2, area.getY() + 10, 200, 10 })) > 0.7f
        && std::abs(line.getRed() - notice.getRed()) + std::abs(line.getGreen() - notice.getGreen())
                   + std::abs(line.getBlue() - notice.getBlue())
               < 60)
        area.removeFromTop(noticeHeight);
    return area;
}

juce::Image AppSession::capture(const juce::String& name)
{
    const auto target = outputFolder().getChildFile(name + ".png");
    // Removes the picture of an earlier capture with this name. If import then fails, the result
    // is an invalid image and not an old one that looks current.
    target.deleteFile();
    run({ "import", "-display", display, "-window", windowId, "png:" + target.getFullPathName() }, 30);
    return juce::ImageFileFormat::loadFrom(target);
}

juce::Image AppSession::captureScreen(const juce::String& name, juce::Rectangle<int> screenArea)
{
    const auto target = outputFolder().getChildFile(name + ".png");
    target.deleteFile();
    // Width and height come first, then the position: an area 300 by 200 at (100, 50) becomes
    // 300x200+100+50.
    const auto crop = juce::String(screenArea.getWidth()) + "x" + juce::String(screenArea.getHeight()) + "+"
                      + juce::String(screenArea.getX()) + "+" + juce::String(screenArea.getY());
    run({ "import", "-display", display, "-window", "root", "-crop", crop, "png:" + target.getFullPathName() }, 30);
    return juce::ImageFileFormat::loadFrom(target);
}

void AppSession::click(juce::Point<int> editorPoint, int button)
{
    // With the editor at (4, 60), the point (10, 20) becomes (14, 80) in the window.
    const auto p = editor.getPosition() + editorPoint;
    run({ "env", "DISPLAY=" + display, "xdotool", "mousemove", "--window", windowId, juce::String(p.x),
          juce::String(p.y), "click", juce::String(button) },
        10);
}

void AppSession::doubleClick(juce::Point<int> editorPoint)
{
    const auto p = editor.getPosition() + editorPoint;
    // Both clicks come from one command, so the gap between them does not include the time to
    // start a second process.
    run({ "env", "DISPLAY=" + display, "xdotool", "mousemove", "--window", windowId, juce::String(p.x),
          juce::String(p.y), "click", "--repeat", "2", "--delay", "80", "1" },
        10);
}

void AppSession::drag(juce::Point<int> from, juce::Point<int> to, int steps)
{
    const auto start = editor.getPosition() + from;
    const auto end = editor.getPosition() + to;
    // The whole gesture is collected into one xdotool call, which keeps the pauses between moves
    // even.
    juce::StringArray args { "env", "DISPLAY=" + display, "xdotool", "mousemove", "--window", windowId,
                             juce::String(start.x), juce::String(start.y), "mousedown", "1" };
    // Guards the division below against a step count of 0 or less.
    steps = juce::jmax(1, steps);
    for (int i = 1; i <= steps; ++i)
    {
        // Multiplying before dividing makes the last step land exactly on the end: from 0 to 10 in
        // 4 steps gives 2, 5, 7 and 10.
        const auto p = start + (end - start) * i / steps;
        args.addArray({ "sleep", "0.05", "mousemove", "--window", windowId, juce::String(p.x), juce::String(p.y) });
    }
    args.addArray({ "sleep", "0.05", "mouseup", "1" });
    // The limit includes the pauses. Six steps need 7 × 50 ms = 350 ms; step counts must stay well
    // below 300, or the command is ended before it releases the button.
    run(args, 15);
}

void AppSession::key(const juce::String& keys)
{
    run({ "env", "DISPLAY=" + display, "xdotool", "key", "--delay", "80", keys }, 10);
}

void AppSession::nudgePointer()
{
    // The double dash ends the options, so that -1 is read as a distance.
    run({ "env", "DISPLAY=" + display, "xdotool", "mousemove_relative", "1", "0", "sleep", "0.05", "mousemove_relative",
          "--", "-1", "0" },
        10);
}

bool AppSession::nudgeUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    // The check runs at least once, even with a timeout of 0, and each round takes at least 250
    // ms, so the call can end somewhat after its deadline.
    do
    {
        nudgePointer();
        settle(250);
        if (done())
            return true;
    } while (juce::Time::getMillisecondCounter() < deadline);
    return false;
}

void AppSession::type(const juce::String& text)
{
    // At 20 ms a character the limit of 30 seconds is reached at about 1500 characters.
    run({ "env", "DISPLAY=" + display, "xdotool", "type", "--delay", "20", text }, 30);
}

juce::StringArray AppSession::openFiles() const
{
    juce::StringArray files;
    const int pid = readPid(home.getChildFile("app.pid"));
    // Each open descriptor is a link here. Without a known id the folder does not exist and the
    // list stays empty.
    for (const auto& fd : juce::File("/proc/" + juce::String(pid) + "/fd").findChildFiles(juce::File::findFiles, false))
        if (fd.isSymbolicLink())
            files.add(fd.getLinkedTarget().getFullPathName());
    return files;
}

void AppSession::pointAt(juce::Point<int> screenPoint, int button, int clicks)
{
    // There is no --window here, unlike in click, so the position counts from the corner of the
    // screen.
    juce::StringArray args { "env", "DISPLAY=" + display, "xdotool", "mousemove", juce::String(screenPoint.x),
                             juce::String(screenPoint.y) };
    if (button != 0)
        args.addArray({ "click", "--repeat", juce::String(juce::jmax(1, clicks)), "--delay", "90", juce::String(button) });
    run(args, 10);
}

namespace
{
// xdotool matches a regular expression: the title's own characters are taken literally.
juce::String exactTitlePattern(const juce::String& title)
{
    juce::String pattern;
    // Puts a backslash before each special character: the title "Save (1)?" gives ^Save \(1\)\?$,
    // and the anchors keep longer titles from matching.
    for (auto c : title)
        pattern << (juce::String(".^$*+?()[]{}|\\").containsChar(c) ? "\\" : "") << juce::String::charToString(c);
    return "^" + pattern + "$";
}
} // namespace

juce::Rectangle<int> AppSession::findWindow(const juce::String& title, int timeoutSeconds) const
{
    const auto found = run({ "env", "DISPLAY=" + display, "xdotool", "search", "--sync", "--onlyvisible", "--name",
                             exactTitlePattern(title) },
                           timeoutSeconds);
    juce::StringArray ids;
    ids.addLines(found.output.trim());
    // The search exits with an error when its time runs out, which gives the empty rectangle. If
    // several windows share the title, the first one listed is measured.
    if (found.exitCode != 0 || ids.isEmpty() || ids[0].isEmpty())
        return {};
    const auto shell = run({ "env", "DISPLAY=" + display, "xdotool", "getwindowgeometry", "--shell", ids[0] }, 10);
    juce::StringPairArray values;
    juce::StringArray lines;
    lines.addLines(shell.output);
    for (const auto& line : lines)
        values.set(line.upToFirstOccurrenceOf("=", false, false), line.fromFirstOccurrenceOf("=", false, false));
    return { values["X"].getIntValue(), values["Y"].getIntValue(), values["WIDTH"].getIntValue(),
             values["HEIGHT"].getIntValue() };
}

bool AppSession::waitUntilWindowGone(const juce::String& title, int timeoutSeconds) const
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutSeconds * 1000;
    while (juce::Time::getMillisecondCounter() < deadline)
    {
        // Searches without --sync, so it answers at once; its non-zero exit code for no match is
        // the result awaited here.
        if (run({ "env", "DISPLAY=" + display, "xdotool", "search", "--onlyvisible", "--name", exactTitlePattern(title) }, 10)
                .exitCode != 0)
            return true;
        settle(100);
    }
    return false;
}

void AppSession::settle(int milliseconds) { juce::Thread::sleep(milliseconds); }

double AppSession::cpuSeconds() const
{
    const int pid = readPid(home.getChildFile("app.pid"));
    juce::StringArray fields;
    // The command name stands in parentheses and may itself hold spaces or parentheses, so
    // counting starts after the last closing one.
    fields.addTokens(juce::File("/proc/" + juce::String(pid) + "/stat").loadFileAsString()
                         .fromLastOccurrenceOf(")", false, false),
                     " ", "");
    fields.removeEmptyStrings();
    if (pid <= 0 || fields.size() < 13)
        return -1.0;
    // After the command name: state is field 0, utime field 11 and stime field 12, in clock ticks.
    const double ticks = (double) fields[11].getLargeIntValue() + (double) fields[12].getLargeIntValue();
    // With 100 ticks a second, 250 user and 50 system ticks make 3.0 seconds.
    return ticks / (double) sysconf(_SC_CLK_TCK);
}

long long AppSession::messageThreadWakeups() const
{
    // The main thread's task has the process's id; each time it blocked and was woken counts once.
    const int pid = readPid(home.getChildFile("app.pid"));
    if (pid <= 0)
        return -1;
    const auto status = juce::File("/proc/" + juce::String(pid) + "/task/" + juce::String(pid) + "/status")
                            .loadFileAsString();
    // The leading line break ties the match to the start of a line; the nonvoluntary counter's
    // name contains the same words and must not match.
    const auto value = status.fromFirstOccurrenceOf("\nvoluntary_ctxt_switches:", false, false).trimStart();
    return value.isEmpty() ? -1 : value.upToFirstOccurrenceOf("\n", false, false).getLargeIntValue();
}

std::vector<AppSession::ThreadUse> AppSession::threadUse() const
{
    std::vector<ThreadUse> threads;
    const int pid = readPid(home.getChildFile("app.pid"));
    if (pid <= 0)
        return threads;
    const auto tasks =
        juce::File("/proc/" + juce::String(pid) + "/task").findChildFiles(juce::File::findDirectories, false);
    for (const auto& task : tasks)
    {
        ThreadUse t;
        t.id = task.getFileName().getIntValue();
        t.name = t.id == pid ? juce::String("main") : task.getChildFile("comm").loadFileAsString().trim();
        juce::StringArray fields;
        fields.addTokens(task.getChildFile("stat").loadFileAsString().fromLastOccurrenceOf(")", false, false), " ", "");
        fields.removeEmptyStrings();
        // A thread can end between the listing and this read. Its file is then empty, and it is
        // left out.
        if (fields.size() < 13)
            continue;
        t.cpuSeconds = ((double) fields[11].getLargeIntValue() + (double) fields[12].getLargeIntValue())
                       / (double) sysconf(_SC_CLK_TCK);
        t.wakeups = task.getChildFile("status")
                        .loadFileAsString()
                        .fromFirstOccurrenceOf("\nvoluntary_ctxt_switches:", false, false)
                        .trimStart()
                        .upToFirstOccurrenceOf("\n", false, false)
                        .getLargeIntValue();
        threads.push_back(t);
    }
    // The comparison puts the main thread before the others and treats those as equal, so the
    // stable sort keeps them in the order they were listed.
    std::stable_sort(threads.begin(), threads.end(),
                     [pid](const ThreadUse& a, const ThreadUse& b) { return a.id == pid && b.id != pid; });
    return threads;
}

// The pointer is null after a restart whose process could not be launched.
bool AppSession::appIsRunning() const { return app != nullptr && app->isRunning(); }

bool AppSession::appIsJackClient() const
{
    // A JACK client maps the server's shared memory segments.
    const int pid = readPid(home.getChildFile("app.pid"));
    return pid > 0 && juce::File("/proc/" + juce::String(pid) + "/maps").loadFileAsString().contains("/dev/shm/jack");
}

juce::Colour meanColour(const juce::Image& image, juce::Rectangle<int> area)
{
    // Parts outside the image are ignored. If nothing remains, the sums are 0 and the divisor 1,
    // so the result is black.
    const auto clipped = area.getIntersection(image.getBounds());
    double r = 0, g = 0, b = 0;
    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            r += c.getRed();
            g += c.getGreen();
            b += c.getBlue();
        }
    const double n = juce::jmax(1, clipped.getWidth() * clipped.getHeight());
    return juce::Colour((juce::uint8) juce::roundToInt(r / n), (juce::uint8) juce::roundToInt(g / n),
                        (juce::uint8) juce::roundToInt(b / n));
}

float luma(juce::Colour c)
{
    // The weights add up to 1, so white gives 1.0. A pale yellow of (255, 255, 200) gives about
    // 0.98, well over the 0.7 used to detect the notice.
    return (0.299f * (float) c.getRed() + 0.587f * (float) c.getGreen() + 0.114f * (float) c.getBlue()) / 255.0f;
}

int changedPixels(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int threshold)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            const int difference = std::abs(p.getRed() - q.getRed()) + std::abs(p.getGreen() - q.getGreen())
                                   + std::abs(p.getBlue() - q.getBlue());
            // Strictly greater: at a threshold of 30, a grey that goes from 100 to 110 differs by
            // exactly 30 and is not counted. The area is not clipped to the images, unlike in
            // meanColour.
            n += difference > threshold ? 1 : 0;
        }
    return n;
}
} // namespace dorven::e2e
