#include "standalone/OfflineRenderer.h"

#include "engine/AudioFileChecks.h"
#include "engine/EqEngine.h"
#include "state/CheckedFile.h"
#include "state/Translations.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dorven
{
namespace
{
constexpr int blockSize = 4096;

bool anySpectral(const std::array<BandSettings, numBands>& bands)
{
    for (const auto& band : bands)
        if (band.used && band.dynamic && band.spectral && isGainType(band.type))
            return true;
    return false;
}

// Moves from to the first free name of stem + ".part.wav", stem + ".part (2).wav", ... beside the
// target, never over a file that exists; the name it took, or an invalid file when none.
juce::File keepBeside(const juce::File& from, const juce::File& target)
{
    const auto stem = target.getFileNameWithoutExtension();
    for (int n = 1; n <= 100; ++n)
    {
        const auto kept = target.getSiblingFile(stem + ".part" + (n > 1 ? " (" + juce::String(n) + ")" : "") + ".wav");
        const int moved = ::renameat2(AT_FDCWD, from.getFullPathName().toRawUTF8(), AT_FDCWD,
                                      kept.getFullPathName().toRawUTF8(), RENAME_NOREPLACE);
        if (moved == 0)
            return kept;
        if (errno == EINVAL && ! kept.exists()
            && std::rename(from.getFullPathName().toRawUTF8(), kept.getFullPathName().toRawUTF8()) == 0)
            return kept; // a file system without no-replace renames
        if (errno != EEXIST && errno != EINVAL)
            break;
    }
    return {};
}

} // namespace

OfflineRenderer::OfflineRenderer() : juce::Thread("DORVEN export")
{
}

OfflineRenderer::~OfflineRenderer()
{
    stopThread(10000);
}

bool OfflineRenderer::start(const Job& newJob, Completion completion)
{
    // A thread whose export is over may still be on its way out: let it go first.
    if (isThreadRunning() && ! (renderDone.load() && waitForThreadToExit(1000)))
        return false;
    if (formatManager.getNumKnownFormats() == 0)
        formatManager.registerBasicFormats();

    job = newJob;
    onFinished = std::move(completion);
    progress.store(0.0f, std::memory_order_relaxed);
    renderDone.store(false);
    if (launchThread())
        return true;
    onFinished = nullptr;
    return false;
}

bool OfflineRenderer::launchThread()
{
    return startThread(juce::Thread::Priority::low);
}

void OfflineRenderer::run()
{
    juce::String message;
    const bool ok = render(job, formatManager, &progress, [this] { return threadShouldExit(); }, message);
    renderDone.store(true);
    juce::MessageManager::callAsync([callback = onFinished, ok, message] {
        if (callback)
            callback(ok, message);
    });
}

bool OfflineRenderer::replaceFile(const juce::File& from, const juce::File& to)
{
    return moveIntoPlace(from, to);
}

bool OfflineRenderer::render(const Job& job, juce::AudioFormatManager& formats, std::atomic<float>* progress,
                             const std::function<bool()>& shouldCancel, juce::String& message)
{
    const juce::File source(job.sourcePath);
    const juce::File target(job.targetPath);
    const auto setProgress = [progress](float value) {
        if (progress != nullptr)
            progress->store(value, std::memory_order_relaxed);
    };
    const auto readError = [&] { return i18n::trFormat("Could not read {file}", { { "file", source.getFileName() } }); };

    auto reader = source.existsAsFile() ? createAudioReader(formats, source) : nullptr;
    if (reader == nullptr || ! hasReadableLayout(*reader))
    {
        message = readError();
        return false;
    }
    if (isSameFile(source, target))
    {
        message = exportOntoSourceMessage();
        return false;
    }

    const int channels = juce::jlimit(1, 2, (int) reader->numChannels);
    const double rate = reader->sampleRate;
    const juce::int64 length = juce::jmax((juce::int64) 0, reader->lengthInSamples);
    const auto folder = target.getParentDirectory();
    const auto writeError = [&] { return i18n::trFormat("Could not write to {file}", { { "file", folder.getFullPathName() } }); };

    // A new, hidden file beside the target: never a name that another file may already have.
    // Its destructor removes it on every path that does not move it onto the target.
    if (! folder.isDirectory())
    {
        message = writeError();
        return false;
    }
    juce::TemporaryFile partial(target, juce::TemporaryFile::useHiddenFile);
    // A stream that notices a short write on a full disk; the writer gets a view of it, so that it
    // outlives the writer for the final check.
    CheckedFileOutput output(partial.getFile());
    if (! output.openedOk())
    {
        message = writeError();
        return false;
    }
    auto stream = std::make_unique<BorrowedOutputStream>(output);
    std::unique_ptr<juce::AudioFormatWriter> writer(
        juce::WavAudioFormat().createWriterFor(stream.get(), rate, (unsigned int) channels, 24, {}, 0));
    if (writer == nullptr)
    {
        message = i18n::tr("Could not create the WAV writer");
        return false;
    }
    stream.release(); // the writer owns it now

    auto engine = std::make_unique<EqEngine>();
    for (int i = 0; i < (int) job.bands.size(); ++i)
        engine->setBand(i, job.bands[(size_t) i]);
    auto globals = job.globals;
    globals.bypass = false;
    globals.levelMatch = false;
    engine->setGlobals(globals);
    engine->prepare(rate, channels);

    const int latency = latencyForMode(juce::jlimit(0, 2, globals.mode), juce::jlimit(0, 2, globals.lpResolution),
                                       anySpectral(job.bands), rate);
    const juce::int64 total = length + latency;
    juce::AudioBuffer<float> work(2, blockSize);
    float* const* channelPointers = work.getArrayOfWritePointers();
    int toSkip = latency;
    bool cancelled = false;
    const auto failWrite = [&] {
        message = i18n::tr("Writing failed (disk full?)");
        return false;
    };

    for (juce::int64 pos = 0; pos < total; pos += blockSize)
    {
        if (shouldCancel && shouldCancel())
        {
            cancelled = true;
            break;
        }
        const int n = (int) juce::jmin((juce::int64) blockSize, total - pos);
        // Cleared through the pointers: AudioBuffer::clear skips a buffer it believes is still clear.
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::clear(channelPointers[ch], n);
        if (pos < length && ! reader->read(channelPointers, channels, pos, (int) juce::jmin(length - pos, (juce::int64) n)))
        {
            message = readError();
            return false;
        }
        engine->process(channelPointers, channels, n, nullptr, 0);

        const int skip = juce::jmin(toSkip, n);
        toSkip -= skip;
        if (n > skip)
        {
            const float* out[2] = { channelPointers[0] + skip, channelPointers[1] + skip };
            if (! writer->writeFromFloatArrays(out, channels, n - skip))
                return failWrite();
        }
        setProgress((float) ((double) (pos + n) / (double) juce::jmax(total, (juce::int64) 1)));
    }

    if (cancelled)
    {
        writer.reset();
        message = i18n::tr("Export cancelled");
        return false;
    }

    // The header and the last buffered bytes: a failure here is a failed write too.
    if (! writer->flush() || ! output.isOk())
        return failWrite();
    writer.reset();
    // Everything on the disk, the file as long as what was written, before it replaces the target.
    if (! output.finish())
        return failWrite();
    setProgress(1.0f);

    if (! replaceFile(partial.getFile(), target))
    {
        // The finished render stays beside the target, under a name the user can find.
        const auto kept = keepBeside(partial.getFile(), target);
        message = kept == juce::File()
                      ? i18n::trFormat("Could not replace {file}", { { "file", target.getFullPathName() } })
                      : i18n::trFormat("Could not replace {file}. The finished export was kept as {kept}.",
                                       { { "file", target.getFullPathName() }, { "kept", kept.getFullPathName() } });
        return false;
    }
    message = i18n::trFormat("Exported {file}", { { "file", target.getFileName() } });
    return true;
}

bool isSameFile(const juce::File& a, const juce::File& b)
{
    if (a == b)
        return true;
    struct stat sa
    {
    }, sb {};
    return ::stat(a.getFullPathName().toRawUTF8(), &sa) == 0 && ::stat(b.getFullPathName().toRawUTF8(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

juce::String exportOntoSourceMessage()
{
    return i18n::tr("The export cannot replace the file it reads. Choose another name.");
}

juce::File exportTargetFor(const juce::File& chosen)
{
    if (chosen.getFileName().endsWithIgnoreCase(".wav") && chosen.getFileName().length() > 4)
        return chosen;
    return chosen.getSiblingFile(chosen.getFileName() + ".wav");
}

juce::File suggestedExportFile(const juce::File& source)
{
    const auto name = source.getFileName();
    const int dot = name.lastIndexOfChar('.');
    const auto stem = dot > 0 ? name.substring(0, dot) : name;
    return source.getSiblingFile(stem + " (DORVEN).wav");
}
} // namespace dorven
