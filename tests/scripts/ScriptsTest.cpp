#include "support/TestSupport.h"

#include <gtest/gtest.h>

// The install, build, run and test commands, run with stand-ins for cmake, ctest and dpkg-query
// that only write down how they were called, so no test builds anything.
namespace
{
struct FakeTools
{
    FakeTools()
    {
        folder.createDirectory();
        bin.createDirectory();
        // cmake writes its arguments down; a build also leaves an app that writes down its own.
        write("cmake", "echo \"cmake $*\" >>\"$TOOL_LOG\"\n"
                       "if [ \"$1\" = --build ]; then\n"
                       "  app=\"$2/DORVEN_artefacts/Release/Standalone/DORVEN\"\n"
                       "  mkdir -p \"$(dirname \"$app\")\"\n"
                       "  printf '#!/bin/sh\\necho \"app $*\" >>\"$TOOL_LOG\"\\n' >\"$app\"\n"
                       "  chmod +x \"$app\"\n"
                       "fi\n");
        write("ctest", "echo \"ctest $*\" >>\"$TOOL_LOG\"\n");
        write("dpkg-query", "printf 'install ok installed'\n");
        // Never the real package manager, whatever a script asks for.
        write("apt-get", "echo \"apt-get $*\" >>\"$TOOL_LOG\"\nexit 1\n");
        write("sudo", "echo \"sudo $*\" >>\"$TOOL_LOG\"\nexit 1\n");
    }
    ~FakeTools() { folder.deleteRecursively(); }

    void write(const juce::String& name, const juce::String& body)
    {
        const auto file = bin.getChildFile(name);
        file.replaceWithText("#!/bin/sh\n" + body, false, false, "\n");
        file.setExecutePermission(true);
    }

    // Runs a script of scripts/ with a clean environment plus the given variables; returns its
    // exit code, the tools' log in log.
    int run(const juce::String& script, const juce::StringArray& variables, const juce::StringArray& arguments)
    {
        logFile.deleteFile();
        juce::StringArray command { "env", "-i", "PATH=" + bin.getFullPathName() + ":/usr/bin:/bin",
                                    "HOME=" + folder.getFullPathName(), "TOOL_LOG=" + logFile.getFullPathName(),
                                    "BUILD_DIR=" + folder.getChildFile("build").getFullPathName(), "JOBS=2" };
        command.addArray(variables);
        command.addArray({ "bash", dorven::test::sourceRoot().getChildFile("scripts/" + script).getFullPathName() });
        command.addArray(arguments);
        juce::ChildProcess process;
        if (! process.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return -1;
        output = process.readAllProcessOutput();
        process.waitForProcessToFinish(60000);
        log.clear();
        log.addLines(logFile.loadFileAsString().trimEnd());
        log.removeEmptyStrings();
        return (int) process.getExitCode();
    }

    juce::String buildLine() const
    {
        for (const auto& line : log)
            if (line.startsWith("cmake --build"))
                return line;
        return {};
    }

    juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getNonexistentChildFile("dorven-scripts", "", false);
    juce::File bin = folder.getChildFile("bin");
    juce::File logFile = folder.getChildFile("tools.log");
    juce::StringArray log;
    juce::String output;
};
} // namespace

TEST(Scripts, RunBuildsOnlyTheAppThenStartsIt)
{
    FakeTools tools;
    ASSERT_EQ(tools.run("run.sh", { "DISPLAY=:99" }, { "--some-flag" }), 0) << tools.output;
    EXPECT_TRUE(tools.buildLine().endsWith("--target DORVEN_Standalone")) << tools.log.joinIntoString("\n");
    EXPECT_EQ(tools.log[tools.log.size() - 1], "app --some-flag");

    // Without a display nothing is built and the script says why.
    EXPECT_EQ(tools.run("run.sh", {}, {}), 1);
    EXPECT_TRUE(tools.log.isEmpty()) << tools.log.joinIntoString("\n");
    EXPECT_TRUE(tools.output.contains("DISPLAY")) << tools.output;
}

TEST(Scripts, TestBuildsEverythingAndRunsCtest)
{
    FakeTools tools;
    ASSERT_EQ(tools.run("test.sh", { "FUZZ_SECONDS=0" }, {}), 0) << tools.output;
    const auto build = tools.buildLine();
    EXPECT_TRUE(build.isNotEmpty()) << tools.log.joinIntoString("\n");
    EXPECT_FALSE(build.contains("--target")) << build;
    EXPECT_TRUE(tools.log[tools.log.size() - 1].startsWith("ctest")) << tools.log.joinIntoString("\n");
}
