// The folders are layers; each may include only itself and the layers below it (the README's
// layout table). This test reads the source tree and fails on an include that goes the wrong
// way, and on interface code that takes hold of an audio-thread band processor.

#include "support/TestSupport.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <regex>
#include <set>

namespace
{
enum class Layer
{
    none, // not a layered folder (tests, benchmarks, tools) or not a file of the tree
    engine,
    processor, // the processor's own files in engine/
    state,
    theme,
    editing,
    panels,
    graph,
    standalone,
    shell
};

const char* nameOf(Layer layer)
{
    switch (layer)
    {
        case Layer::none: return "none";
        case Layer::engine: return "engine/";
        case Layer::processor: return "engine/ (processor)";
        case Layer::state: return "state/";
        case Layer::theme: return "editor/theme/";
        case Layer::editing: return "graph/editing/";
        case Layer::panels: return "panels/";
        case Layer::graph: return "graph/";
        case Layer::standalone: return "standalone/";
        case Layer::shell: return "editor/";
    }
    return "?";
}

// The layer of a path relative to the source root, with forward slashes.
Layer layerOf(const juce::String& path)
{
    if (path.startsWith("engine/"))
    {
        const auto name = path.fromLastOccurrenceOf("/", false, false);
        // The files that define DorvenAudioProcessor.
        return name.startsWith("PluginProcessor") || name.startsWith("Processor") ? Layer::processor : Layer::engine;
    }
    if (path.startsWith("state/"))
        return Layer::state;
    if (path.startsWith("editor/theme/"))
        return Layer::theme;
    if (path.startsWith("editor/"))
        return Layer::shell;
    if (path.startsWith("graph/editing/"))
        return Layer::editing;
    if (path.startsWith("graph/"))
        return Layer::graph;
    if (path.startsWith("panels/"))
        return Layer::panels;
    if (path.startsWith("standalone/"))
        return Layer::standalone;
    return Layer::none;
}

// Whether a file of the tree at from may include the file at to (both relative to the root).
bool mayInclude(const juce::String& from, const juce::String& to)
{
    using L = Layer;
    const auto source = layerOf(from), target = layerOf(to);
    if (source == L::none || target == L::none)
        return true;

    const auto among = [target](std::initializer_list<Layer> allowed) {
        return std::find(allowed.begin(), allowed.end(), target) != allowed.end();
    };
    switch (source)
    {
        case L::engine: return among({ L::engine, L::processor });
        // The processor owns the file players, the undo and A/B manager and the preset library.
        case L::processor: return among({ L::engine, L::processor, L::state }) || to == "standalone/FilePlayer.h";
        case L::state: return among({ L::engine, L::processor, L::state });
        case L::theme: return among({ L::engine, L::processor, L::state, L::theme });
        case L::editing: return among({ L::engine, L::processor, L::state, L::theme, L::editing });
        case L::panels: return among({ L::engine, L::processor, L::state, L::theme, L::editing, L::panels });
        case L::graph: return among({ L::engine, L::processor, L::state, L::theme, L::editing, L::panels, L::graph });
        case L::standalone: return among({ L::engine, L::processor, L::state, L::theme, L::editing, L::standalone });
        case L::shell:
        case L::none: return true;
    }
    return true;
}

// Folders whose code is the interface: it reads the engine through views, never its band processors.
bool isInterfaceFile(const juce::String& path)
{
    if (path.startsWith("standalone/FilePlayer."))
        return false;
    for (const char* folder : { "editor/", "graph/", "panels/", "standalone/" })
        if (path.startsWith(folder))
            return true;
    return false;
}

// The quoted includes of a source text, each resolved to a path relative to the root: as
// written when it names a file of the tree, else beside the including file; empty otherwise
// (a generated header).
struct Include
{
    int line;
    juce::String written, resolved;
};

std::vector<Include> includesOf(const juce::File& root, const juce::File& file)
{
    std::vector<Include> found;
    juce::StringArray lines;
    lines.addLines(file.loadFileAsString());
    for (int i = 0; i < lines.size(); ++i)
    {
        const auto line = lines[i].trimStart();
        if (! line.startsWithChar('#'))
            continue;
        const auto directive = line.substring(1).trimStart();
        if (! directive.startsWith("include"))
            continue;
        const auto rest = directive.substring(7).trimStart();
        if (! rest.startsWithChar('"'))
            continue;
        const auto written = rest.substring(1).upToFirstOccurrenceOf("\"", false, false);
        juce::String resolved;
        if (root.getChildFile(written).existsAsFile())
            resolved = written;
        else if (const auto beside = file.getParentDirectory().getChildFile(written); beside.existsAsFile())
            resolved = beside.getRelativePathFrom(root).replaceCharacter('\\', '/');
        found.push_back({ i + 1, written, resolved });
    }
    return found;
}

// The text with comments and the contents of string and character literals blanked out.
juce::String codeOnly(const juce::String& text)
{
    juce::String out;
    out.preallocateBytes(text.getNumBytesAsUTF8());
    auto p = text.getCharPointer();
    while (! p.isEmpty())
    {
        const auto c = p.getAndAdvance();
        if (c == '/' && *p == '/')
        {
            while (! p.isEmpty() && *p != '\n')
                ++p;
        }
        else if (c == '/' && *p == '*')
        {
            ++p;
            while (! p.isEmpty() && ! (*p == '*' && p[1] == '/'))
                ++p;
            if (! p.isEmpty())
                p += 2;
            out << ' ';
        }
        else if (c == '"' || c == '\'')
        {
            while (! p.isEmpty() && *p != c && *p != '\n')
                if (p.getAndAdvance() == '\\' && ! p.isEmpty())
                    ++p;
            if (! p.isEmpty() && *p == c)
                ++p;
            out << c << c;
        }
        else
        {
            out << c;
        }
    }
    return out;
}
} // namespace

TEST(Layering, RulesFollowTheLayoutTable)
{
    const struct
    {
        const char* from;
        const char* to;
        bool allowed;
    } rows[] = {
        { "engine/EqEngine.cpp", "engine/BandProcessor.h", true },
        { "engine/EqMatchLearner.cpp", "state/Translations.h", false },
        { "engine/AudioTap.cpp", "standalone/FilePlayer.h", false },
        { "engine/PluginProcessor.h", "standalone/FilePlayer.h", true },
        { "engine/PluginProcessor.h", "state/PresetLibrary.h", true },
        { "engine/ProcessorState.cpp", "standalone/StandaloneBar.h", false },
        { "engine/PluginProcessor.cpp", "editor/theme/Palette.h", false },
        { "state/Translations.cpp", "editor/theme/SegmentedControl.h", false },
        { "state/PresetLibrary.cpp", "engine/ParameterLayout.h", true },
        { "editor/theme/Palette.cpp", "state/SettingsFile.h", true },
        { "editor/theme/Palette.cpp", "graph/editing/ParameterKnob.h", false },
        { "graph/editing/ParameterKnob.cpp", "editor/theme/LookAndFeel.h", true },
        { "graph/editing/BandSelection.cpp", "panels/LevelMeter.h", false },
        { "panels/AnalyserPanel.cpp", "graph/editing/ParameterKnob.h", true },
        { "panels/AnalyserPanel.cpp", "graph/FrequencyGraph.h", false },
        { "graph/GraphPanel.cpp", "panels/LevelMeter.h", true },
        { "graph/GraphPanel.cpp", "editor/HeaderBar.h", false },
        { "standalone/StandaloneBar.cpp", "graph/editing/ParameterKnob.h", true },
        { "standalone/StandaloneBar.cpp", "panels/LevelMeter.h", false },
        { "standalone/StandaloneBar.cpp", "graph/FrequencyGraph.h", false },
        { "editor/PluginEditor.cpp", "graph/GraphPanel.h", true },
        { "editor/PluginEditor.cpp", "standalone/StandaloneBar.h", true },
        { "tests/editor/SomeTest.cpp", "editor/PluginEditor.h", true },
    };
    for (const auto& row : rows)
        EXPECT_EQ(mayInclude(row.from, row.to), row.allowed) << row.from << " -> " << row.to;

    EXPECT_TRUE(isInterfaceFile("graph/editing/BandEditing.cpp"));
    EXPECT_TRUE(isInterfaceFile("standalone/StandaloneBar.cpp"));
    EXPECT_FALSE(isInterfaceFile("standalone/FilePlayer.cpp"));
    EXPECT_FALSE(isInterfaceFile("engine/EqEngine.cpp"));

    EXPECT_EQ(codeOnly("a(); // getBandProcessor\n/* getBandProcessor */ b(\"getBandProcessor\");"),
              "a(); \n  b(\"\");");
}

TEST(Layering, NoIncludeCrossesALayerTheWrongWay)
{
    const auto root = dorven::test::sourceRoot();
    ASSERT_TRUE(root.isDirectory()) << "source folder not found";

    juce::StringArray wrong;
    int checked = 0;
    for (const auto& file : dorven::test::programSources())
    {
        const auto from = file.getRelativePathFrom(root).replaceCharacter('\\', '/');
        for (const auto& include : includesOf(root, file))
        {
            if (include.resolved.isEmpty())
                continue;
            ++checked;
            if (! mayInclude(from, include.resolved))
                wrong.add(from + ":" + juce::String(include.line) + " (" + nameOf(layerOf(from)) + ") includes "
                          + include.written + " (" + nameOf(layerOf(include.resolved)) + ")");
        }
    }
    EXPECT_GT(checked, 100);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " includes cross a layer the wrong way:\n"
                                 << wrong.joinIntoString("\n");
}

TEST(Layering, InterfaceNeverTakesABandProcessor)
{
    const auto root = dorven::test::sourceRoot();
    ASSERT_TRUE(root.isDirectory());

    juce::StringArray offenders;
    for (const auto& file : dorven::test::programSources())
    {
        const auto path = file.getRelativePathFrom(root).replaceCharacter('\\', '/');
        const auto code = codeOnly(file.loadFileAsString());
        // The engine's band processors and phase stage are handed out to tests only ("...ForTests").
        if (isInterfaceFile(path) && (code.contains("getBandProcessor") || code.contains("ForTests(")))
            offenders.add(path);
    }
    EXPECT_TRUE(offenders.isEmpty()) << "interface code takes a band processor or another test-only engine "
                                        "object (read the band monitors instead):\n"
                                     << offenders.joinIntoString("\n");
}

TEST(Layering, InterfacePollsRideTheFrameClock)
{
    const auto root = dorven::test::sourceRoot();
    ASSERT_TRUE(root.isDirectory());

    // A class deriving from juce::Timer wakes the message thread on its own schedule;
    // theme::UiTimer rides the window's frame callback instead (the clock's own fallback timer is
    // the one exception). One-shot calls such as juce::Timer::callAfterDelay are not polls.
    const std::regex ownTimer(R"re([:,]\s*(public|private|protected)?\s*(juce::)?(Multi)?Timer\b)re");
    juce::StringArray offenders;
    for (const auto& file : dorven::test::programSources())
    {
        const auto path = file.getRelativePathFrom(root).replaceCharacter('\\', '/');
        if (! isInterfaceFile(path) || path.startsWith("editor/theme/UiTimer."))
            continue;
        const auto code = codeOnly(file.loadFileAsString()).toStdString();
        if (std::regex_search(code, ownTimer))
            offenders.add(path);
    }
    EXPECT_TRUE(offenders.isEmpty()) << "interface code with a juce::Timer of its own (derive from "
                                        "dorven::theme::UiTimer):\n"
                                     << offenders.joinIntoString("\n");
}
