// A save killed at any moment (kill -9) leaves the old file or the new one, whole, and no temporary
// file once the folder is read again. The writer is this test program run again in writer mode.
#include "state/CheckedFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <random>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace dorven
{
namespace
{
constexpr const char* writerVariable = "DORVEN_TEST_KILLED_WRITER_TARGET";

// Two versions of a preset of different lengths, so that a cut-off file cannot pass for either.
juce::MemoryBlock version(int which)
{
    juce::String text = "<DORVENPreset version=\"" + juce::String(which) + "\">";
    for (int i = 0; i < (which == 0 ? 600 : 1500); ++i)
        text << "<BAND index=\"" << i << "\" frequency=\"1000.0\" gain=\"" << which << ".5\"/>\n";
    text << "</DORVENPreset>\n";
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

juce::int64 sizeOf(const juce::File& file)
{
    struct stat info {};
    return ::stat(file.getFullPathName().toRawUTF8(), &info) == 0 ? (juce::int64) info.st_size : -1;
}

int temporaryFilesIn(const juce::File& folder)
{
    int count = 0;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles))
        if (isTemporaryFileName(entry.getFile().getFileName()))
            ++count;
    return count;
}

// Writer mode: run again with the variable set, the test program saves the two versions in turn
// until it is killed, before any test starts.
[[maybe_unused]] const bool writerMode = [] {
    const char* target = std::getenv(writerVariable);
    if (target == nullptr)
        return false;
    const juce::File file(target);
    const auto first = version(0), second = version(1);
    for (int i = 0;; ++i)
    {
        const auto& bytes = i % 2 == 0 ? second : first;
        replaceFileWithBytes(file, bytes.getData(), bytes.getSize());
    }
}();

TEST(KilledWriter, OldOrNewFileStaysWhole)
{
    const auto folder = juce::File::createTempFile("killed-writer");
    ASSERT_TRUE(folder.createDirectory());
    const auto target = folder.getChildFile("Preset.dvnpreset");
    const auto first = version(0), second = version(1);
    ASSERT_TRUE(replaceFileWithBytes(target, first.getData(), first.getSize()));

    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName().toStdString();
        const std::string variable = std::string(writerVariable) + "=" + target.getFullPathName().toStdString();
    std::vector<char*> environment;
    for (char** e = environ; *e != nullptr; ++e)
        environment.push_back(*e);
    environment.push_back(const_cast<char*>(variable.c_str()));
    environment.push_back(nullptr);

    std::mt19937 random(20261227);
    int killedWhileWriting = 0;
    for (int round = 0; round < 24; ++round)
    {
        const char* arguments[] = { self.c_str(), nullptr };
        pid_t writer = 0;
        ASSERT_EQ(::posix_spawn(&writer, self.c_str(), nullptr, nullptr, const_cast<char* const*>(arguments),
                                environment.data()),
                  0);
        // Once the writer has replaced the file at least once, kill it at a random moment.
        const auto before = sizeOf(target);
        for (int i = 0; i < 2000 && sizeOf(target) == before; ++i)
            ::usleep(1000);
        ::usleep((useconds_t) std::uniform_int_distribution<int>(0, 12000)(random));
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);

        killedWhileWriting += temporaryFilesIn(folder) > 0 ? 1 : 0;
        juce::MemoryBlock now;
        ASSERT_TRUE(target.loadFileAsData(now)) << "round " << round << ": the preset is gone";
        EXPECT_TRUE(now == first || now == second)
            << "round " << round << ": " << now.getSize() << " bytes, neither version (" << first.getSize()
            << " or " << second.getSize() << ")";
        removeStaleTemporaryFiles(folder, false);
        EXPECT_EQ(temporaryFilesIn(folder), 0) << "round " << round;
    }
    // The kills fell inside saves, not only between them.
    EXPECT_GT(killedWhileWriting, 0);
    folder.deleteRecursively();
}
} // namespace
} // namespace dorven
