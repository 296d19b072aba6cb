/*
 * Checks the path from audio to equaliser bands on a fixed logarithmic grid of 240 points, 24 per
 * octave from 20 Hz. A curve is learnt from samples or read from a file, or comes from a genre
 * table; the difference of two curves becomes a target, bells are fitted to that target, and the
 * summed response of the bells is compared with it. Everything passes between the steps as plain
 * float vectors indexed by grid point, so a vector of another length counts as malformed. The file
 * tests write their own WAV files into a temporary folder first.
 */
#include <gtest/gtest.h>

#include "engine/EqMatch.h"
#include "support/TestSupport.h"

#include <cmath>
#include <vector>

namespace
{
// Builds a full-length curve with one value at each point; the default of 0 dB serves both as
// neutral input and as the expected result of "nothing to do".
std::vector<float> flat(float value = 0.0f)
{
    return std::vector<float>((size_t) dorven::gridSize, value);
}
} // namespace

// Index and frequency are inverse only up to rounding: the index is the nearest point, 24 *
// log2(hz / 20), and a frequency at or below 20 Hz, zero and negatives included, gives index 0.
TEST(AnalysisGrid, IndexesAndFrequencies)
{
    struct Case
    {
        double hz;
        int index;
    };
    // 100 Hz lies at 24 * log2(5) = 55.73 and so rounds up to 56, while 1000 Hz lies at 135.45 and
    // rounds down to 135.
    for (const auto& c : { Case { 10, 0 }, Case { 20, 0 }, Case { 1000, 135 }, Case { 20000, 239 }, Case { 100, 56 },
                           Case { 10000, 215 }, Case { 0, 0 }, Case { -5, 0 } })
        EXPECT_EQ(dorven::gridIndex(c.hz), c.index) << c.hz;
    EXPECT_DOUBLE_EQ(dorven::gridFrequency(0), 20.0);
    EXPECT_NEAR(dorven::gridFrequency(239), 19897.0, 1.0);
    EXPECT_DOUBLE_EQ(dorven::gridFrequency(24), 40.0);
}

TEST(GenreCurves, NamesAndThePopFigures)
{
    const auto& names = dorven::genreNames();
    ASSERT_EQ(names.size(), 10);
    EXPECT_EQ(names[0], "Pop");
    EXPECT_EQ(names[4], "R&B");
    EXPECT_EQ(names[9], "Ambient");

    const auto pop = dorven::genreTargetCurve(0);
    ASSERT_EQ(pop.size(), 240u);
    EXPECT_NEAR(pop[120], 2.575, 0.005); // 640 Hz
    EXPECT_NEAR(pop[0], 22.4, 0.05);     // 20 Hz
    EXPECT_NEAR(pop[56], 15.9, 0.05);    // 100.8 Hz

    // The underlying figure can be asked for outside the grid too: 10 Hz is an octave below the
    // first point and still gives a finite value.
    EXPECT_DOUBLE_EQ(dorven::genreTargetDb(0, 10.0), -3.0);
    EXPECT_DOUBLE_EQ(dorven::genreTargetDb(0, 1000.0), 0.0);
    EXPECT_DOUBLE_EQ(dorven::genreTargetDb(8, 20000.0), -12.0);
    // A genre index outside 0 to 9 is clamped to the nearer end, so -3 gives the first genre and
    // 42 the last.
    EXPECT_EQ(dorven::genreTargetCurve(-3), pop);
    EXPECT_EQ(dorven::genreTargetCurve(42), dorven::genreTargetCurve(9));
}

TEST(MatchDifference, NeutralSmoothedAndLimited)
{
    EXPECT_EQ(dorven::matchDifference(flat(3.0f), flat(3.0f), 12.0), flat());
    // One curve of 239 points is enough to make the whole call return a neutral curve of full
    // length.
    EXPECT_EQ(dorven::matchDifference(std::vector<float>(239, 1.0f), flat(), 12.0), flat());

    // A constant offset is removed by the level-neutral mean.
    EXPECT_EQ(dorven::matchDifference(flat(5.0f), flat(-1.0f), 12.0), flat());

    // A deep step at the top is clipped to the limit.
    auto reference = flat();
    // The step covers the top 20 points, from about 11.5 kHz upwards.
    for (int k = 220; k < 240; ++k)
        reference[(size_t) k] = 40.0f;
    const auto d = dorven::matchDifference(reference, flat(), 12.0);
    EXPECT_FLOAT_EQ(d[235], 12.0f);
    // The step must have no share in the mean that is subtracted: taken over all 240 points it
    // would be 40 * 20 / 240 = 3.3 dB and would push this point down.
    EXPECT_NEAR(d[100], 0.0f, 1e-6);
    // The average around 217 covers points 213 to 221, two of them on the step, so it comes to
    // about 2 * 40 / 9 = 8.9 dB, which is under the limit.
    EXPECT_GT(d[217], 0.0f); // the nine-point average reaches four points ahead
    EXPECT_LT(d[217], 12.0f);
}

TEST(BandsResponse, SumsTheBandsOnTheGrid)
{
    EXPECT_EQ(dorven::bandsResponse({}, 48000.0), flat());

    dorven::BandSettings bell;
    bell.used = true;
    // Centring the bell exactly on a grid point lets its full gain be read there, without an error
    // from the grid spacing.
    bell.freq = (float) dorven::gridFrequency(135);
    bell.gain = 6.0f;
    bell.q = 2.0f;
    const auto one = dorven::bandsResponse({ bell }, 48000.0);
    EXPECT_NEAR(one[135], 6.0f, 0.05f);
    EXPECT_NEAR(one[10], 0.0f, 0.05f);
    bell.used = false; // flags are not looked at
    // Responses add in dB, so two equal bells of 6 dB give 12 dB at the centre.
    const auto two = dorven::bandsResponse({ bell, bell }, 48000.0);
    EXPECT_NEAR(two[135], 12.0f, 0.1f);
}

TEST(FitBells, FlatOrMalformedTargetsGiveNoBands)
{
    EXPECT_TRUE(dorven::fitBells(flat(), 8, 48000.0, nullptr, false).empty());
    auto small = flat();
    // A ripple that never exceeds 0.5 dB is too small to be worth a band.
    for (int k = 0; k < 240; ++k)
        small[(size_t) k] = 0.5f * (float) std::sin(k * 0.3);
    EXPECT_TRUE(dorven::fitBells(small, 8, 48000.0, nullptr, false).empty());
    // The values are large enough to fit, so only the wrong length of 100 can be the reason for an
    // empty result; in the next call it is the band count of 0.
    EXPECT_TRUE(dorven::fitBells(std::vector<float>(100, 6.0f), 8, 48000.0, nullptr, false).empty());
    EXPECT_TRUE(dorven::fitBells(flat(6.0f), 0, 48000.0, nullptr, false).empty());

    // Points below 25 Hz, above 0.45 x rate or of weight 0 never start a bell.
    auto edges = flat();
    edges[2] = 10.0f;   // 21 Hz
    edges[200] = 10.0f; // 6.4 kHz, above 0.45 x 12 kHz
    // Both spikes are far above the ripple that was ignored before, so the empty result shows that
    // the range alone rules them out: 0.45 * 12000 is 5400 Hz.
    EXPECT_TRUE(dorven::fitBells(edges, 4, 12000.0, nullptr, false).empty());
    auto weights = flat(1.0f);
    weights[150] = 0.0f;
    auto masked = flat();
    masked[150] = 10.0f;
    EXPECT_TRUE(dorven::fitBells(masked, 4, 48000.0, &weights, false).empty());
}

TEST(FitBells, ASpikeFitsOneNarrowBellAndADeepDipIsLimited)
{
    auto spike = flat();
    // A single raised point is narrower than a bell can follow, which drives the fit to its
    // highest Q.
    spike[150] = 10.0f;
    const auto bands = dorven::fitBells(spike, 1, 48000.0, nullptr, true);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_TRUE(bands[0].used);
    EXPECT_TRUE(bands[0].enabled);
    EXPECT_EQ(bands[0].type, dorven::bell);
    EXPECT_FLOAT_EQ(bands[0].freq, (float) dorven::gridFrequency(150));
    EXPECT_FLOAT_EQ(bands[0].q, 6.0f);
    EXPECT_NEAR(bands[0].gain, 10.0f, 0.5f);
    EXPECT_FALSE(bands[0].analog); // cleared on return; the global applies when used

    auto dip = flat();
    // The dip spans 80 steps, about 3.3 octaves, so it needs a low Q; its depth of 24 dB goes past
    // the cut limit of 18 dB.
    for (int k = 80; k <= 160; ++k)
        dip[(size_t) k] = -24.0f;
    const auto cut = dorven::fitBells(dip, 1, 48000.0, nullptr, false);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_FLOAT_EQ(cut[0].gain, -18.0f);
    EXPECT_LT(cut[0].q, 1.0f);
}

// Fitting a genre curve with several bands brings the residual down over the fitted range.
TEST(FitBells, SeveralBandsFollowABroadTarget)
{
    const auto target = dorven::matchDifference(dorven::genreTargetCurve(8), flat(), 12.0);
    const auto bands = dorven::fitBells(target, 8, 48000.0, nullptr, false);
    ASSERT_FALSE(bands.empty());
    ASSERT_LE(bands.size(), 8u);
    const auto response = dorven::bandsResponse(bands, 48000.0);
    double before = 0.0, after = 0.0;
    // Only points 14 to 231 are summed, leaving out the ends of the grid; the fit has to remove
    // more than 70 percent of the absolute deviation there.
    for (int k = dorven::gridIndex(30.0); k <= dorven::gridIndex(16000.0); ++k)
    {
        before += std::abs(target[(size_t) k]);
        after += std::abs(target[(size_t) k] - response[(size_t) k]);
    }
    EXPECT_LT(after, 0.3 * before);
}

namespace
{
// Writes a 16-bit WAV file whose samples come from the given function of channel and index, and
// replaces a file of the same name.
juce::File writeWav(const juce::String& name, int channels, int samples, double rate,
                    std::function<float(int channel, int index)> signal)
{
    auto file = dorven::test::temporaryHome().getChildFile(name);
    // A file output stream starts at the end of an existing file, so a leftover from an earlier
    // run would otherwise stay in front of the new data.
    file.deleteFile();
    juce::WavAudioFormat wav;
    // The writer owns the stream. Both are destroyed on return, which completes the header and
    // closes the file before the caller reads it.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), rate, (unsigned int) channels, 16, {}, 0));
    juce::AudioBuffer<float> buffer(channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample(c, i, signal(c, i));
    writer->writeFromAudioSampleBuffer(buffer, 0, samples);
    return file;
}

// A 1 kHz sine at half scale for a rate of 48 kHz, so one period is exactly 48 samples.
float tone(int index)
{
    return 0.5f * (float) std::sin(2.0 * juce::MathConstants<double>::pi * 1000.0 * index / 48000.0);
}
} // namespace

TEST(SpectrumLearner, FramesOverlapByHalf)
{
    dorven::SpectrumLearner learner;
    EXPECT_EQ(learner.sampleRate(), 48000.0);
    // Before the first complete frame the result is the floor of -150 dB at each point.
    EXPECT_EQ(learner.result(), flat(-150.0f));
    learner.reset(44100.0);
    std::vector<float> samples(48000);
    for (int i = 0; i < 48000; ++i)
        samples[(size_t) i] = tone(i);
    // One sample short of a frame of 8192, so nothing may be analysed yet; the samples must be
    // kept for the next push.
    learner.push(samples.data(), 8191);
    EXPECT_EQ(learner.frames(), 0);
    learner.push(samples.data() + 8191, 48000 - 8191);
    // With a hop of 4096 the count is 1 + floor((48000 - 8192) / 4096) = 10. The unused tail still
    // counts in the total.
    EXPECT_EQ(learner.frames(), 10);
    EXPECT_EQ(learner.totalSamples(), 48000);

    const auto curve = learner.result();
    const auto peak = std::max_element(curve.begin(), curve.end()) - curve.begin();
    // The tone was made for 48 kHz but the learner was told 44.1 kHz, so it appears at 918.75 Hz,
    // which is point 133.
    EXPECT_NEAR((double) peak, (double) dorven::gridIndex(1000.0 * 44100.0 / 48000.0), 2.0);
}

TEST(ReferenceCurve, ReadsMonoAndAveragesStereo)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    const auto mono = writeWav("mono.wav", 1, 48000, 48000.0, [](int, int i) { return tone(i); });
    std::vector<float> monoCurve;
    double seconds = -1.0;
    dorven::ReferenceError error;
    ASSERT_TRUE(dorven::readReferenceCurve(mono, formats, monoCurve, seconds, error, 600.0)) << error.english();
    EXPECT_DOUBLE_EQ(seconds, 1.0);
    EXPECT_EQ(monoCurve.size(), 240u);

    const auto same = writeWav("same.wav", 2, 48000, 48000.0, [](int, int i) { return tone(i); });
    std::vector<float> sameCurve;
    ASSERT_TRUE(dorven::readReferenceCurve(same, formats, sameCurve, seconds, error, 600.0));
    // Equality is exact: averaging two identical channels must give back the mono samples.
    EXPECT_EQ(sameCurve, monoCurve);

    const auto opposite = writeWav("opposite.wav", 2, 48000, 48000.0,
                                   [](int c, int i) { return c == 0 ? tone(i) : -tone(i); });
    std::vector<float> cancelled;
    ASSERT_TRUE(dorven::readReferenceCurve(opposite, formats, cancelled, seconds, error, 600.0));
    // Opposite channels cancel only if the samples are averaged before the spectrum is taken;
    // averaging two spectra would leave the level of the tone.
    EXPECT_LT(cancelled[135], monoCurve[135] - 100.0f);

    // maxSeconds limits what is read.
    ASSERT_TRUE(dorven::readReferenceCurve(mono, formats, monoCurve, seconds, error, 0.5));
    EXPECT_DOUBLE_EQ(seconds, 0.5);
}

// Every failure gives its message and leaves the curve and the seconds as they were.
TEST(ReferenceCurve, FailuresChangeNothing)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const auto home = dorven::test::temporaryHome();

    // 4000 samples at 48 kHz last 0.083 s. The file is readable, so it gets the error code of its
    // own.
    const auto shortFile = writeWav("short.wav", 1, 4000, 48000.0, [](int, int i) { return tone(i); });
    const auto garbage = home.getChildFile("garbage.wav");
    garbage.replaceWithText("this is not audio at all, just some text in a file");
    const auto empty = home.getChildFile("empty.wav");
    empty.replaceWithText("");
    // A valid header with no samples counts as unreadable, not as too short.
    const auto headerOnly = writeWav("silent.wav", 1, 0, 48000.0, [](int, int) { return 0.0f; });
    const auto truncated = writeWav("cut.wav", 2, 48000, 48000.0, [](int, int i) { return tone(i); });
    {
        juce::MemoryBlock bytes;
        truncated.loadFileAsData(bytes);
        // Cutting the file in half keeps the header, which still announces all 48000 samples per
        // channel, so the reader meets the end of the data early.
        bytes.setSize(bytes.getSize() / 2);
        truncated.replaceWithData(bytes.getData(), bytes.getSize());
    }

    using Code = dorven::ReferenceError::Code;
    struct Case
    {
        juce::File file;
        Code code;
        juce::String message;
    };
    const Case cases[] = {
        { shortFile, Code::tooShort, "short.wav is too short (less than 0.2 s)" },
        { garbage, Code::unreadable, "Could not read garbage.wav" },
        { empty, Code::unreadable, "Could not read empty.wav" },
        { headerOnly, Code::unreadable, "Could not read silent.wav" },
        { truncated, Code::unreadable, "Could not read cut.wav" },
        { home.getChildFile("missing.wav"), Code::unreadable, "Could not read missing.wav" },
    };
    for (const auto& c : cases)
    {
        // Marker values that no successful read gives: a curve has 240 points, so clearing or
        // resizing it before the failure would show.
        std::vector<float> curve { 1.0f, 2.0f };
        double seconds = 7.0;
        dorven::ReferenceError error;
        EXPECT_FALSE(dorven::readReferenceCurve(c.file, formats, curve, seconds, error, 600.0)) << c.message;
        EXPECT_EQ(error.code, c.code) << c.message;
        EXPECT_EQ(error.english(), c.message);
        EXPECT_EQ(curve, (std::vector<float> { 1.0f, 2.0f }));
        EXPECT_EQ(seconds, 7.0);
    }
}
