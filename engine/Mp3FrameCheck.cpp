// The MP3 part of the check before JUCE's readers (declared in AudioFileChecks.h): frame headers
// read as JUCE's MP3 decoder reads them, so the check looks at the frames that decoder will play.
#include "engine/AudioFileChecks.h"

#include <optional>

namespace dorven
{
namespace
{
struct Mp3Frame
{
    int layer = 0;
    bool mpeg25 = false;
    int lsf = 0;
    int rateIndex = 0;
    int channels = 0;
    int bytes = 0; // header included
};

// JUCE's test for a frame header when no frame has been read yet.
bool looksLikeHeader(juce::uint32 header)
{
    const int layer = (int) (4 - ((header >> 17) & 3));
    return (header & 0xffe00000) == 0xffe00000 && layer != 4 && ((header >> 12) & 15) != 15 && ((header >> 10) & 3) != 3
           && (header & 3) != 2;
}

// The frame a header starts, with its length as JUCE's decoder computes it; none for a header
// that is not one or a frame in free format (no length in its header).
std::optional<Mp3Frame> frameOf(juce::uint32 header)
{
    if (! looksLikeHeader(header))
        return std::nullopt;
    Mp3Frame f;
    f.mpeg25 = (header & (1u << 20)) == 0;
    f.lsf = f.mpeg25 ? 1 : ((header & (1u << 19)) != 0 ? 0 : 1);
    f.layer = (int) (4 - ((header >> 17) & 3));
    f.rateIndex = (int) ((header >> 10) & 3) + (f.mpeg25 ? 6 : f.lsf * 3);
    f.channels = ((header >> 6) & 3) == 3 ? 1 : 2;
    const int bitrateIndex = (int) ((header >> 12) & 15);
    const int padding = (int) ((header >> 9) & 1);
    if (bitrateIndex == 0)
        return std::nullopt;

    // clang-format off
    static constexpr int kbps[2][3][16] {
        { { 0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448 },
          { 0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384 },
          { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 } },
        { { 0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256 },
          { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 },
          { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 } }
    };
    // clang-format on
    static constexpr int frequencies[] { 44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000 };
    const int rate = kbps[f.lsf][f.layer - 1][bitrateIndex];
    const int frequency = frequencies[f.rateIndex];
    if (f.layer == 1)
        f.bytes = ((rate * 12000) / frequency + padding) * 4;
    else if (f.layer == 2)
        f.bytes = (rate * 144000) / frequency + padding;
    else
        f.bytes = (rate * 144000) / (frequency << f.lsf) + padding;
    return f;
}

bool sameStream(const Mp3Frame& a, const Mp3Frame& b)
{
    return a.layer == b.layer && a.mpeg25 == b.mpeg25 && a.lsf == b.lsf && a.rateIndex == b.rateIndex
           && a.channels == b.channels;
}

juce::uint32 bigEndian(const juce::uint8* b)
{
    return ((juce::uint32) b[0] << 24) | ((juce::uint32) b[1] << 16) | ((juce::uint32) b[2] << 8) | b[3];
}

// JUCE's reader skips one ID3v2 tag at the start (by its size, from the end of its 10-byte header).
void skipId3Tag(juce::InputStream& input)
{
    const auto start = input.getPosition();
    juce::uint8 head[10] {};
    if (input.read(head, 10) == 10 && head[0] == 'I' && head[1] == 'D' && head[2] == '3' && head[4] != 0xff
        && ((head[6] | head[7] | head[8] | head[9]) & 0x80) == 0)
    {
        const auto size = ((juce::int64) head[6] << 21) | ((juce::int64) head[7] << 14) | ((juce::int64) head[8] << 7)
                          | (juce::int64) head[9];
        input.setPosition(start + 10 + size);
        return;
    }
    input.setPosition(start);
}
} // namespace

bool startsWithConsistentMp3Frames(juce::InputStream& input)
{
    skipId3Tag(input);
    const auto base = input.getPosition();

    // JUCE's decoder takes the first header among the next 32 KB and a few bytes.
    constexpr int window = 32768 + 4;
    juce::HeapBlock<juce::uint8> bytes((size_t) window);
    const int got = input.read(bytes, window);
    int first = -1;
    for (int i = 0; i + 4 <= got && first < 0; ++i)
        if (looksLikeHeader(bigEndian(bytes + i)))
            first = i;
    if (first < 0)
        return false;

    const auto frame = frameOf(bigEndian(bytes + first));
    if (! frame.has_value())
        return false;
    auto position = base + first;
    auto length = frame->bytes;
    for (int k = 1; k < consistentMp3Frames; ++k)
    {
        position += length;
        juce::uint8 header[4] {};
        if (! input.setPosition(position) || input.read(header, 4) != 4)
            return false;
        const auto next = frameOf(bigEndian(header));
        if (! next.has_value() || ! sameStream(*frame, *next))
            return false;
        length = next->bytes;
    }
    return true;
}
} // namespace dorven
