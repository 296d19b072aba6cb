// An export onto a nearly full disk: every size short of what the file needs fails with a message
// and leaves the existing target as it was.
#include <gtest/gtest.h>

#include "AudioFiles.h"
#include "standalone/OfflineRenderer.h"
#include "support/SmallDisk.h"

using namespace dorven;

namespace
{
TEST(ExportOnAFullDisk, AnExportThatDoesNotFitKeepsTheOldFile)
{
    // The source lies beside the small disk's folder, not in it, so it takes none of the space
    // measured below.
    const auto source = test::writeWav(test::homeFile("full-disk/song.wav"), 2, 44100.0, 20000,
                                       [](int channel, int frame) { return 0.25f * std::sin(0.01f * (float) (frame + channel)); });
    const auto folder = test::homeFile("full-disk/out");
    test::SmallDisk disk(folder, 1024 * 1024);
    if (! disk.isMounted())
        GTEST_SKIP() << disk.whyNot().toStdString();

    const auto target = folder.getChildFile("song (DORVEN).wav");
    // Text instead of audio, so that any write to the target shows up in the comparison after each
    // failed export.
    target.replaceWithText("the previous export");
    OfflineRenderer::Job job;
    job.sourcePath = source.getFullPathName();
    job.targetPath = target.getFullPathName();
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    // The size of the export, from one made with room to spare.
    job.targetPath = folder.getChildFile("probe.wav").getFullPathName();
    juce::String probeMessage;
    ASSERT_TRUE(OfflineRenderer::render(job, formats, nullptr, {}, probeMessage)) << probeMessage;
    const auto needed = (size_t) folder.getChildFile("probe.wav").getSize();
    // 20000 frames of 2 channels at 3 bytes are 120000 bytes of samples; the header makes the file
    // larger still.
    ASSERT_GT(needed, (size_t) 20000 * 2 * 3);
    // The probe has to go before the disk is filled: it would take up space and count as a third
    // file in the folder.
    folder.getChildFile("probe.wav").deleteFile();
    job.targetPath = target.getFullPathName();

    // Rounded up to whole 4096-byte pages: a file of 120500 bytes needs 30. With pages - 1 = 29
    // only 118784 bytes are free, so that case fails just at the end of the file.
    const size_t pages = (needed + 4095) / 4096;
    for (size_t freePages : { (size_t) 0, (size_t) 1, pages / 2, pages - 1 })
    {
        ASSERT_TRUE(disk.leaveFree(freePages * 4096)) << freePages;
        juce::String message;
        EXPECT_FALSE(OfflineRenderer::render(job, formats, nullptr, {}, message)) << freePages << " pages free";
        EXPECT_EQ(message, "Writing failed (disk full?)") << freePages;
        EXPECT_EQ(target.loadFileAsString(), "the previous export") << freePages;
        // A partly written file left behind by the failed export would make this three.
        EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 2) << "target and filler only";
        disk.clearFiller();
    }

    // Exactly enough pages for the new file while the old target still takes up its own, so this
    // is the tightest case that must succeed.
    ASSERT_TRUE(disk.leaveFree(pages * 4096));
    juce::String message;
    EXPECT_TRUE(OfflineRenderer::render(job, formats, nullptr, {}, message)) << message;
    EXPECT_EQ(message, "Exported song (DORVEN).wav");
    EXPECT_EQ((size_t) target.getSize(), needed);
}
} // namespace
