#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace dorven
{
// The places of the type fields of the chunks that JUCE's WAV or AIFF reader reads into its
// metadata when it opens a file (cue points, loops, markers, comments, texts, XML), found from the
// stream's position on by walking the chunks as that reader walks them; none for other files.
// Chunks of no length are left out: that reader stops at an unknown chunk of no length.
std::vector<juce::int64> metadataChunkPlaces(juce::InputStream& input);

// A buffered stream over another that reads the type of the chunk at each given place as "JUNK",
// a chunk JUCE's readers skip, until stopHiding is called; every other byte as it is. DORVEN never
// uses the metadata, and JUCE's readers read it field by field from the file into a dictionary,
// which costs them far more per byte than the samples: a WAV file of 16 MB of cue points took
// 40 s to open, one of text entries 9 s.
class MetadataHidingStream : public juce::InputStream
{
public:
    MetadataHidingStream(std::unique_ptr<juce::InputStream> source, std::vector<juce::int64> places);

    void stopHiding() { places.clear(); }

    juce::int64 getTotalLength() override { return buffered.getTotalLength(); }
    bool isExhausted() override { return buffered.isExhausted(); }
    int read(void* destination, int maxBytes) override;
    juce::int64 getPosition() override { return buffered.getPosition(); }
    bool setPosition(juce::int64 position) override { return buffered.setPosition(position); }

private:
    juce::BufferedInputStream buffered;
    std::vector<juce::int64> places; // in increasing order
};
} // namespace dorven
