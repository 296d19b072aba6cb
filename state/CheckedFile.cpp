#include "state/CheckedFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dorven
{
namespace
{
void syncFolder(const juce::File& folder)
{
    const int fd = ::open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}

// Removes one temporary file when nobody holds its lock: its writer closed it without renaming
// it, or was killed (the system drops a dead process's locks).
void removeIfStale(const juce::File& file)
{
    const auto path = file.getFullPathName();
    const int fd = ::open(path.toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return;
    struct stat opened {}, named {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
        && ::lstat(path.toRawUTF8(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
        ::unlink(path.toRawUTF8());
    ::close(fd);
}
} // namespace

CheckedFileOutput::CheckedFileOutput(const juce::File& file) : buffer(bufferSize)
{
    fd = ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0)
        return;
    // Locked at once; a cleaner that removed the name before the lock was taken leaves a file
    // without a name, which is given up.
    struct stat info {};
    if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &info) != 0 || info.st_nlink == 0)
    {
        ::close(fd);
        fd = -1;
    }
}

CheckedFileOutput::~CheckedFileOutput()
{
    if (fd >= 0)
    {
        flushBuffer();
        ::close(fd);
    }
}

bool CheckedFileOutput::writeAll(const char* data, size_t numBytes)
{
    // A short write is carried on from where it stopped; the next call reports why it stopped
    // (ENOSPC on a full disk).
    while (numBytes > 0)
    {
        const auto written = ::write(fd, data, numBytes);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0)
            return false;
        data += written;
        numBytes -= (size_t) written;
        filePosition += (juce::int64) written;
        end = juce::jmax(end, filePosition);
    }
    return true;
}

bool CheckedFileOutput::flushBuffer()
{
    if (buffered == 0)
        return ok;
    const auto count = buffered;
    buffered = 0;
    if (ok && ! writeAll(buffer.get(), count))
        ok = false;
    return ok;
}

void CheckedFileOutput::flush()
{
    if (fd >= 0)
        flushBuffer();
}

bool CheckedFileOutput::setPosition(juce::int64 newPosition)
{
    if (fd < 0 || newPosition < 0)
        return false;
    if (newPosition == position)
        return true;
    if (! flushBuffer())
        return false;
    if (::lseek(fd, (off_t) newPosition, SEEK_SET) != (off_t) newPosition)
    {
        ok = false;
        return false;
    }
    position = filePosition = newPosition;
    return true;
}

bool CheckedFileOutput::write(const void* data, size_t numBytes)
{
    if (! isOk())
        return false;
    const auto* bytes = static_cast<const char*>(data);
    if (buffered + numBytes > bufferSize && ! flushBuffer())
        return false;
    if (numBytes >= bufferSize)
    {
        if (! writeAll(bytes, numBytes))
            ok = false;
    }
    else
    {
        std::memcpy(buffer.get() + buffered, bytes, numBytes);
        buffered += numBytes;
    }
    position += (juce::int64) numBytes;
    return ok;
}

bool CheckedFileOutput::finish()
{
    if (fd < 0)
        return false;
    bool complete = flushBuffer() && ::fsync(fd) == 0;
    struct stat info {};
    return complete && ::fstat(fd, &info) == 0 && (juce::int64) info.st_size == end;
}

bool moveIntoPlace(const juce::File& from, const juce::File& to)
{
    if (std::rename(from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) != 0)
        return false;
    syncFolder(to.getParentDirectory());
    return true;
}

bool isTemporaryFileName(const juce::String& fileName)
{
    return fileName.startsWith(".dorven-") && fileName.endsWith(".tmp") && fileName.length() > 12;
}

bool replaceFileWithBytes(const juce::File& target, const void* data, size_t size)
{
    // A short hidden name of its own, so that it fits the file system whatever the target's
    // length; a name taken by another writer is never opened (O_EXCL), another is tried.
    juce::Random random;
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const auto temp = target.getSiblingFile(".dorven-" + juce::String::toHexString(random.nextInt()) + ".tmp");
        CheckedFileOutput out(temp);
        if (! out.openedOk())
        {
            if (temp.exists())
                continue;
            return false;
        }
        // The name goes while the lock is still held, so that no cleaner sees it half done.
        const bool complete = out.write(data, size) && out.finish();
        if (! complete || ! moveIntoPlace(temp, target))
        {
            temp.deleteFile();
            return false;
        }
        return true;
    }
    return false;
}

void removeStaleTemporaryFiles(const juce::File& folder, bool recursive)
{
    if (! folder.isDirectory())
        return;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, recursive, ".dorven-*.tmp", juce::File::findFiles,
                                                           juce::File::FollowSymlinks::no))
        if (isTemporaryFileName(entry.getFile().getFileName()))
            removeIfStale(entry.getFile());
}
} // namespace dorven
