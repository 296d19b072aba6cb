#include <gtest/gtest.h>

#include "engine/EqEngine.h"
#include "engine/SimdLevel.h"
#include "support/TestSupport.h"

#include <memory>
#include <vector>

using dorven::BandSettings;
using dorven::test::usedBand;

// Gliding bands designed ahead for a whole chunk and run in one chain with a set of coefficients
// per sub-block give the sub-block pass's samples bit for bit (the second engine keeps a learn on a
// dynamic mid band, which holds it to the sub-block pass): frequency, Q and gain glides of every shape, analog and
// not, automation that moves them every few hundred samples, a gain that glides through 0 dB and a
// half-order cut (both run sub-block by sub-block), blocks of 512 and 1024 samples, every level.
TEST(EqEngineGlide, BandsGlidingByChunkGiveTheSubBlockPassSamples)
{
    using namespace dorven;
    auto analog = [](BandSettings b) {
        b.analog = true;
        return b;
    };
    auto dynamic = [](BandSettings b) {
        b.dynamic = true;
        b.threshold = -30.0f;
        b.range = -4.0f;
        return b;
    };
    const std::vector<BandSettings> start {
        usedBand(bell, 90.0f, 4.0f, 1.0f),
        analog(usedBand(bell, 700.0f, -3.0f, 2.0f)),
        usedBand(lowShelf, 120.0f, 3.0f, 0.7f, 12),
        analog(usedBand(highShelf, 5000.0f, -4.0f, 0.9f, 24)),
        usedBand(tiltShelf, 1500.0f, 2.0f, 0.7f, 18),
        usedBand(flatTilt, 1000.0f, -3.0f),
        usedBand(lowCut, 40.0f, 0.0f, 0.8f, 24),
        usedBand(highCut, 15000.0f, 0.0f, 0.7071f, 48),
        usedBand(notch, 3000.0f, 0.0f, 6.0f),
        usedBand(bandPass, 2000.0f, 0.0f, 0.5f),
        usedBand(allPass, 800.0f, 0.0f, 1.5f),
        usedBand(bell, 9000.0f, 5.0f, 3.0f),
        dynamic(usedBand(bell, 300.0f, 2.0f, 1.0f, 12, placeMid)), // learns in the second engine
    };
    const int length = 48000;
    const auto before = dorven::simd::activeLevel();
    for (const auto level : { simd::Level::portable, simd::Level::avx2, simd::Level::avx512 })
    {
        if (dorven::simd::forceLevel(level) != level)
            continue;
        std::vector<std::unique_ptr<EqEngine>> engines;
        for (int e = 0; e < 2; ++e)
        {
            engines.push_back(std::make_unique<EqEngine>());
            for (size_t i = 0; i < start.size(); ++i)
                engines.back()->setBand((int) i, start[i]);
            engines.back()->prepare(48000.0, 2);
        }
        engines[1]->getBandMonitor(12).startLearning();

        dorven::test::NoiseSource noise(3);
        std::vector<float> out[2][2];
        for (auto& engineOut : out)
            for (auto& channel : engineOut)
                channel.resize((size_t) length);
        for (int j = 0; j < length; ++j)
            for (int c = 0; c < 2; ++c)
                out[0][c][(size_t) j] = out[1][c][(size_t) j] = 0.3f * noise.next();

        auto bands = start;
        int position = 0, step = 0;
        while (position < length)
        {
            // Gentle moves (glides) of frequency, gain or Q every 600 samples, in turns.
            for (size_t i = 0; i + 1 < bands.size(); ++i)
            {
                auto& b = bands[i];
                const float up = ((int) i + step) % 2 == 0 ? 1.0f : -1.0f;
                if (step % 3 == 0)
                    b.freq *= up > 0 ? 1.05f : 1.0f / 1.05f;
                else if (step % 3 == 1 && isGainType(b.type))
                    b.gain += up * 1.5f;
                else
                    b.q *= up > 0 ? 1.2f : 1.0f / 1.2f;
            }
            if (step == 6)
                bands[11].gain = -0.5f; // glides through 0 dB
            if (step == 70 || step == 74)
                bands[7].slope = step == 70 ? 15 : 48; // a half-order cut for a while
            for (auto& engine : engines)
                for (size_t i = 0; i < bands.size(); ++i)
                    engine->setBand((int) i, bands[i]);
            const int until = std::min(length, position + 600);
            for (int e = 0; e < 2; ++e)
                for (int at = position; at < until;)
                {
                    const int n = std::min({ step % 2 == 0 ? 512 : 1024, until - at });
                    float* channels[2] = { out[e][0].data() + at, out[e][1].data() + at };
                    engines[(size_t) e]->process(channels, 2, n, nullptr, 0);
                    at += n;
                }
            position = until;
            ++step;
        }
        ASSERT_TRUE(engines[1]->getBandMonitor(12).isLearning());
        for (int c = 0; c < 2; ++c)
            for (int j = 0; j < length; ++j)
                ASSERT_EQ(out[0][c][(size_t) j], out[1][c][(size_t) j])
                    << dorven::simd::levelName(level) << ", channel " << c << ", sample " << j;
    }
    dorven::simd::forceLevel(before);
}
