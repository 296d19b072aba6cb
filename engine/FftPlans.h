#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <initializer_list>

namespace dorven::fftplans
{
// The plans of one real transform size, shared by every RealFft of that size. Each slot holds an
// fftwf_plan: the estimated one made on first use, replaced by a measured one once that exists.
// A plan put into a slot is never destroyed, so a transform that loaded it can always finish.
struct Slots
{
    std::atomic<void*> forward { nullptr };
    std::atomic<void*> inverse { nullptr };
};

// The slots of 2^order points (order 2..16), with estimated plans made now if there are none yet.
// May plan (not the audio thread).
Slots& slotsFor(int order);

// The sizes the engine transforms: the phase stage's 512 and 2048 points, the spectral stage's
// 2048 to 16384.
inline constexpr std::initializer_list<int> engineOrders = { 9, 11, 12, 13, 14 };

// Imports FFTW wisdom from the file when it is a regular file of at most 1 MiB that was written by
// saveWisdom on a processor and FFTW of this kind; anything else (missing, damaged, foreign, a pipe
// or a folder) is left alone and false returned. Never blocks on the file.
bool importWisdom(const juce::File& file);

// Writes FFTW's wisdom with this processor's header through a temporary file that replaces the
// target only when complete; false when nothing was replaced.
bool saveWisdom(const juce::File& file);

// Measured plans (FFTW_MEASURE) for the orders: wisdom from the file first, measurement of what it
// lacks (a second or two per size the first time, at most two per plan), the wisdom saved back
// when it grew, then each size's slots take the measured plans. Blocking: off the audio thread.
// stop (may be null) ends it between two plans. True when every order has its measured plans.
bool useMeasuredPlans(const juce::File& wisdomFile, std::initializer_list<int> orders = engineOrders,
                      const std::atomic<bool>* stop = nullptr);

// Once per program: useMeasuredPlans for the engine's sizes on a background thread, which the
// program waits for at exit (stopped at the next plan). Later calls do nothing.
void measurePlansInBackground(const juce::File& wisdomFile);

// True when the size's slots hold measured plans.
bool measuredPlansInUse(int order);

// Puts the estimated plans back into every slot (tests that compare both kinds).
void useEstimatedPlans();
} // namespace dorven::fftplans
