// What reading the preset folder finds: each real preset file once, nothing from outside the
// folder, and the temporary files of interrupted saves cleared away.
#include "state/CheckedFile.h"
#include "support/TestSupport.h"

#include "StateTestHelpers.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dorven::test
{
namespace
{
class PresetFolderTest : public ProcessorFixture
{
protected:
    // The user entries' ids, joined.
    juce::String userIds()
    {
        library().refresh();
        juce::StringArray ids;
        for (int i = factoryCount(); i < library().getNumEntries(); ++i)
            ids.add(library().getEntry(i).id);
        return ids.joinIntoString(", ");
    }

    static void link(const juce::String& target, const juce::File& at)
    {
        at.getParentDirectory().createDirectory();
        ASSERT_EQ(::symlink(target.toRawUTF8(), at.getFullPathName().toRawUTF8()), 0) << at.getFullPathName();
    }
};

TEST_F(PresetFolderTest, EachRealFileIsListedOnceAndNothingOutsideTheFolder)
{
    writeText(presetFile("a.dvnpreset"), presetText("a"));
    writeText(presetFile("Sub/b.dvnpreset"), presetText("b"));
    writeText(getDefaultPresetFile(), presetText("Default"));
    const auto outside = writeText(temporaryHome().getChildFile("Elsewhere/c.dvnpreset"), presetText("c"));

    link("..", presetFile("up"));                                 // the DORVEN folder, above
    link("Sub", presetFile("Again"));                             // a folder inside, a second time
    link("a.dvnpreset", presetFile("alias.dvnpreset"));           // a file inside, a second time
    link(outside.getFullPathName(), presetFile("c.dvnpreset"));   // a file outside
    link(outside.getParentDirectory().getFullPathName(), presetFile("Elsewhere"));
    link(presetFile("missing").getFullPathName(), presetFile("dangling.dvnpreset"));

    EXPECT_EQ(userIds(), "user:a.dvnpreset, user:Sub/b.dvnpreset");
}

TEST_F(PresetFolderTest, APresetFolderReachedThroughALinkIsListed)
{
    // Documents on another disk, linked into the home folder.
    const auto real = temporaryHome().getChildFile("Disk/DORVEN");
    writeText(real.getChildFile("Presets/a.dvnpreset"), presetText("a"));
    getUserDataFolder().deleteRecursively();
    link(real.getFullPathName(), getUserDataFolder());
    EXPECT_EQ(userIds(), "user:a.dvnpreset");
    getUserDataFolder().deleteFile();
}

// A writer in another process holds its temporary file's lock until it is killed (kill -9): the
// file stays while it lives and goes at the first read after.
TEST_F(PresetFolderTest, AKilledWritersTemporaryFileGoesAtTheNextRead)
{
    const auto temp = writeText(presetFile(".dorven-00c0ffee.tmp"), "<DORVENPreset name=\"half");
    const auto script = "exec 9<\"" + temp.getFullPathName().toStdString() + "\" && flock 9 && exec sleep 30";
    const char* arguments[] = { "sh", "-c", script.c_str(), nullptr };
    pid_t writer = 0;
    ASSERT_EQ(::posix_spawnp(&writer, "sh", nullptr, nullptr, const_cast<char* const*>(arguments), environ), 0);
    // Until the lock is taken.
    const int probe = ::open(temp.getFullPathName().toRawUTF8(), O_RDONLY);
    for (int i = 0; i < 500 && ::flock(probe, LOCK_EX | LOCK_NB) == 0; ++i)
    {
        ::flock(probe, LOCK_UN);
        juce::Thread::sleep(10);
    }
    ::close(probe);

    library().refresh();
    EXPECT_TRUE(temp.existsAsFile());
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    library().refresh();
    EXPECT_FALSE(temp.exists());
}

TEST_F(PresetFolderTest, TemporaryFilesOfInterruptedWritesAreRemovedWhenTheFolderIsRead)
{
    const juce::StringArray stale { "Presets/.dorven-1a2b3c4d.tmp", "Presets/Sub/.dorven-0000ffff.tmp",
                                    ".dorven-7fffffff.tmp" };
    const juce::StringArray others { "Presets/.dorven-notes.txt", "Presets/a.tmp", "Presets/Sub/a.dvnpreset" };
    for (const auto& name : stale)
        writeText(getUserDataFolder().getChildFile(name), "<DORVENPreset");
    for (const auto& name : others)
        writeText(getUserDataFolder().getChildFile(name), presetText("a"));
    // One still being written, in this process or another.
    const auto busy = getUserDataFolder().getChildFile("Presets/.dorven-12345678.tmp");
    CheckedFileOutput writer(busy);
    ASSERT_TRUE(writer.openedOk());

    library().refresh();
    library().loadFavorites();
    for (const auto& name : stale)
        EXPECT_FALSE(getUserDataFolder().getChildFile(name).exists()) << name;
    for (const auto& name : others)
        EXPECT_TRUE(getUserDataFolder().getChildFile(name).existsAsFile()) << name;
    EXPECT_TRUE(busy.existsAsFile());
}
} // namespace
} // namespace dorven::test
