/*
 * Compares the single precision real transform with a double precision one, then transforms back
 * and compares with the input. Both directions run for each size from 4 to 16384 samples.
 */
#include <gtest/gtest.h>

#include "engine/DoubleFft.h"
#include "engine/RealFft.h"
#include "support/TestSupport.h"

#include <cmath>
#include <complex>
#include <vector>

TEST(RealFft, MatchesTheDoublePrecisionTransformAndInvertsExactly)
{
    for (int order = 2; order <= 14; ++order)
    {
        const int n = 1 << order;
        dorven::RealFft fft(order);
        dorven::DoubleFft reference(order);
        dorven::test::NoiseSource noise((std::uint32_t) order);
        std::vector<float> x((size_t) n), back((size_t) n);
        std::vector<double> xd((size_t) n);
        // The float is stored first and then widened, so both transforms get exactly the same
        // values.
        for (int i = 0; i < n; ++i)
            xd[(size_t) i] = x[(size_t) i] = noise.next();

        std::vector<float> re((size_t) fft.numBins()), im((size_t) fft.numBins());
        std::vector<std::complex<double>> expected((size_t) n / 2 + 1);
        fft.forward(x.data(), re.data(), im.data());
        reference.forwardReal(xd.data(), expected.data());
        double worst = 0.0;
        for (int k = 0; k <= n / 2; ++k)
            worst = std::max(worst, std::abs(std::complex<double>(re[(size_t) k], im[(size_t) k]) - expected[(size_t) k]));
        // The error allowed grows with the root of the size, as the bins of noise do: 4e-5 for 4
        // samples, 2.56e-3 for 16384.
        EXPECT_LT(worst, 2e-5 * std::sqrt((double) n)) << order;

        // Counting starts after the buffers exist, so only an allocation inside the inverse can
        // raise it.
        dorven::test::AllocationCounter counter;
        fft.inverse(re.data(), im.data(), back.data());
        EXPECT_EQ(counter.count(), 0u);
        worst = 0.0;
        for (int i = 0; i < n; ++i)
            worst = std::max(worst, (double) std::abs(back[(size_t) i] - x[(size_t) i]));
        // The limit is the same for each size because the inverse returns samples at the input's
        // own scale.
        EXPECT_LT(worst, 2e-6) << order;
    }
}
