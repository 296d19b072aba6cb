// The FFT plans' wisdom file: the input as the file, and the input after this processor's header
// (where the reader checks the sum line before FFTW sees anything), imported; then plans made
// from whatever wisdom was taken, run, and the wisdom forgotten for the next input.
#include "FuzzSupport.h"

#include "engine/FftPlans.h"

#include <fftw3.h>

#include <string>

namespace
{
// The header line saveWisdom writes on this processor.
const std::string& header()
{
    static const std::string text = [] {
        const auto file = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("header.wisdom");
        dorven::fftplans::saveWisdom(file);
        const auto all = file.loadFileAsString();
        return all.substring(0, all.indexOf("\n") + 1).toStdString();
    }();
    return text;
}

void planAndRun()
{
    for (const int n : { 16, 64 })
    {
        float* t = fftwf_alloc_real((size_t) n);
        fftwf_complex* s = fftwf_alloc_complex((size_t) (n / 2 + 1));
        for (int i = 0; i < n; ++i)
            t[i] = (float) i;
        if (fftwf_plan p = fftwf_plan_dft_r2c_1d(n, t, s, FFTW_MEASURE | FFTW_WISDOM_ONLY))
        {
            fftwf_execute(p);
            fftwf_destroy_plan(p);
        }
        if (fftwf_plan p = fftwf_plan_dft_c2r_1d(n, s, t, FFTW_ESTIMATE))
        {
            fftwf_execute(p);
            fftwf_destroy_plan(p);
        }
        fftwf_free(s);
        fftwf_free(t);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dorven::fuzz::setUp();
    const auto file = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("input.wisdom");
    dorven::fuzz::writeInput(file, data, size);
    dorven::fftplans::importWisdom(file);
    planAndRun();
    fftwf_forget_wisdom();

    std::string text = header();
    text.append((const char*) data, size);
    file.replaceWithData(text.data(), text.size());
    dorven::fftplans::importWisdom(file);
    planAndRun();
    fftwf_forget_wisdom();
    return 0;
}
