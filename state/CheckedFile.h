#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace dorven
{
// An output stream onto a file it creates (never one that exists) that notices every failed or
// short write, and that checks at the end that the file holds every byte written. JUCE's
// FileOutputStream drops a write that stops short, as on a full disk, when it flushes, so a file
// cut off in the middle would pass for complete. While open, the file is locked (flock), which
// tells removeStaleTemporaryFiles that its writer is still at work. Any one thread.
class CheckedFileOutput : public juce::OutputStream
{
public:
    explicit CheckedFileOutput(const juce::File& file);
    ~CheckedFileOutput() override;

    bool openedOk() const { return fd >= 0; }
    // False once the file could not be created or a write, seek or sync failed.
    bool isOk() const { return ok && fd >= 0; }
    // Writes out what is buffered and syncs the file to the disk: true only when every write
    // succeeded and the file's size is the end of what was written. The file stays open (and
    // locked) until the stream is deleted, so that it can be renamed first.
    bool finish();

    void flush() override;
    bool setPosition(juce::int64 newPosition) override;
    juce::int64 getPosition() override { return position; }
    bool write(const void* data, size_t numBytes) override;

private:
    bool flushBuffer();
    bool writeAll(const char* data, size_t numBytes);

    static constexpr size_t bufferSize = 65536;
    int fd = -1;
    bool ok = true;
    juce::int64 position = 0;     // where the next byte goes
    juce::int64 filePosition = 0; // the descriptor's offset
    juce::int64 end = 0;          // one past the furthest byte written
    juce::HeapBlock<char> buffer;
    size_t buffered = 0;          // bytes in buffer, to go at filePosition

    JUCE_DECLARE_NON_COPYABLE(CheckedFileOutput)
};

// Writes through to a stream it does not own, for writers (JUCE's audio format writers) that
// delete the stream they are given.
class BorrowedOutputStream : public juce::OutputStream
{
public:
    explicit BorrowedOutputStream(juce::OutputStream& target) : stream(target) {}
    void flush() override { stream.flush(); }
    bool setPosition(juce::int64 newPosition) override { return stream.setPosition(newPosition); }
    juce::int64 getPosition() override { return stream.getPosition(); }
    bool write(const void* data, size_t numBytes) override { return stream.write(data, numBytes); }

private:
    juce::OutputStream& stream;
};

// Puts from in the place of to in one step (POSIX rename: to never stops existing on the way),
// then syncs the folder so that the new name survives a crash.
bool moveIntoPlace(const juce::File& from, const juce::File& to);

// Replaces target with the bytes through a new hidden temporary file beside it
// (".dorven-<hex>.tmp"): written, synced and checked complete before it is renamed over the
// target. When anything fails the temporary file is removed, the old target stays as it was, and
// the result is false.
bool replaceFileWithBytes(const juce::File& target, const void* data, size_t size);

// True for the names replaceFileWithBytes gives its temporary files.
bool isTemporaryFileName(const juce::String& fileName);

// Removes the temporary files of replaceFileWithBytes in the folder (and in the folders below it
// when recursive) whose writer is gone: an interrupted save leaves one behind. A file still
// locked by its writer, in this process or another, stays. Symbolic links are not followed.
void removeStaleTemporaryFiles(const juce::File& folder, bool recursive);
} // namespace dorven
