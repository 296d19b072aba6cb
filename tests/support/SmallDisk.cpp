/*
 * Mounts a tmpfs of a chosen size on a folder and fills it on request. The constructor records
 * either success or the reason for failure, and without a mount freeBytes() gives 0 and
 * leaveFree() gives false. leaveFree() sizes its filler from freeBytes(), and clearFiller() gives
 * the space back.
 */
#include "support/SmallDisk.h"

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/statvfs.h>

namespace dorven::test
{
namespace
{
constexpr size_t page = 4096;
const char* fillerName = ".small-disk-filler";
} // namespace

SmallDisk::SmallDisk(const juce::File& mountPoint, size_t sizeInBytes) : folder(mountPoint)
{
    folder.createDirectory();
    const auto options = "size=" + juce::String((juce::int64) sizeInBytes) + ",mode=0755";
    if (::mount("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, options.toRawUTF8()) == 0)
        mounted = true;
    else
        reason = "cannot mount a small tmpfs on " + folder.getFullPathName() + " (" + juce::String(std::strerror(errno))
                 + "): the full-disk cases need root";
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH succeeds even while a file on the disk is still open.
    if (mounted)
        ::umount2(folder.getFullPathName().toRawUTF8(), MNT_DETACH);
}

size_t SmallDisk::freeBytes() const
{
    struct statvfs info {};
    if (! mounted || ::statvfs(folder.getFullPathName().toRawUTF8(), &info) != 0)
        return 0;
    return (size_t) info.f_bavail * (size_t) info.f_frsize;
}

bool SmallDisk::leaveFree(size_t bytes)
{
    // Asking for 10000 leaves 8192, as 10000 % 4096 = 1808; with 1048576 free, the filler grows by
    // 1040384.
    bytes -= bytes % page;
    const auto available = freeBytes();
    if (! mounted || available < bytes)
        return false;
    juce::FileOutputStream filler(folder.getChildFile(fillerName));
    if (! filler.openedOk())
        return false;
    // JUCE opens an existing file at its end.
    if (! filler.writeRepeatedByte(0, available - bytes))
        return false;
    // The stream buffers writes, so they must reach the disk before it is measured.
    filler.flush();
    return freeBytes() == bytes;
}

void SmallDisk::clearFiller()
{
    folder.getChildFile(fillerName).deleteFile();
}
} // namespace dorven::test
