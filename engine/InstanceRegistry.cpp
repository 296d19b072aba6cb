#include "engine/InstanceRegistry.h"

#include "engine/EqMatchFit.h"

#include <algorithm>
#include <cmath>

namespace dorven
{
namespace
{
constexpr int scratchSize = 8192;

struct SharedHolder
{
    juce::SpinLock lock;
    std::weak_ptr<InstanceRegistry> registry;
};

SharedHolder& sharedHolder()
{
    static SharedHolder holder;
    return holder;
}
} // namespace

InstanceRegistry::InstanceRegistry() : scratch((size_t) scratchSize, 0.0f) {}

InstanceRegistry::~InstanceRegistry()
{
    stopTimer();
}

std::shared_ptr<InstanceRegistry> InstanceRegistry::getShared()
{
    auto& holder = sharedHolder();
    const juce::SpinLock::ScopedLockType guard(holder.lock);
    auto live = holder.registry.lock();
    if (live == nullptr)
    {
        live = std::shared_ptr<InstanceRegistry>(new InstanceRegistry());
        holder.registry = live;
    }
    return live;
}

int InstanceRegistry::registerSource(InstanceSource& source)
{
    const juce::ScopedLock guard(lock);
    int id = 1;
    for (bool clash = true; clash;)
    {
        clash = false;
        for (const auto& entry : entries)
            if (entry->id == id)
            {
                ++id;
                clash = true;
                break;
            }
    }

    auto entry = std::make_unique<Entry>();
    entry->id = id;
    entry->source = &source;
    source.getAudioTap().enabled.exchange(listenerCount > 0);
    entries.push_back(std::move(entry));
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a->id < b->id; });
    return id;
}

void InstanceRegistry::unregisterSource(int id)
{
    const juce::ScopedLock guard(lock);
    entries.erase(std::remove_if(entries.begin(), entries.end(), [id](const auto& e) { return e->id == id; }),
                  entries.end());
}

void InstanceRegistry::addListener()
{
    const juce::ScopedLock guard(lock);
    if (listenerCount++ == 0)
    {
        for (auto& entry : entries)
        {
            entry->spectrum.clear();
            entry->source->getAudioTap().enabled.exchange(true);
        }
        startTimer(tickIntervalMs);
    }
}

void InstanceRegistry::removeListener()
{
    const juce::ScopedLock guard(lock);
    if (listenerCount <= 0)
        return;
    if (--listenerCount == 0)
    {
        stopTimer();
        for (auto& entry : entries)
            entry->source->getAudioTap().enabled.exchange(false);
    }
}

int InstanceRegistry::getListenerCount() const
{
    const juce::ScopedLock guard(lock);
    return listenerCount;
}

std::vector<InstanceRegistry::InstanceInfo> InstanceRegistry::snapshot() const
{
    const juce::ScopedLock guard(lock);
    std::vector<InstanceInfo> rows;
    rows.reserve(entries.size());
    for (const auto& entry : entries)
    {
        InstanceInfo row;
        row.id = entry->id;
        row.name = entry->source->getTrackName().trim();
        if (row.name.isEmpty())
            row.name = "DORVEN " + juce::String(entry->id);
        const auto colour = entry->source->getTrackColour();
        row.colour = colour.getAlpha() == 0 ? defaultColour(entry->id) : colour;
        row.spectrum = entry->spectrum.getCurveDb();
        row.eqCurve = entry->eqCurve.empty() ? std::vector<float>((size_t) gridSize, 0.0f) : entry->eqCurve;
        rows.push_back(std::move(row));
    }
    return rows;
}

void InstanceRegistry::timerCallback()
{
    tick(juce::Time::getMillisecondCounter());
}

void InstanceRegistry::tick(juce::uint32 nowMs)
{
    const juce::ScopedLock guard(lock);
    for (auto& entry : entries)
    {
        auto& tap = entry->source->getAudioTap();
        const double rate = juce::jmax(entry->source->currentSampleRate(), 8000.0);

        int received = 0;
        for (;;)
        {
            const int n = readFromTap(tap, scratch.data(), scratchSize);
            if (n == 0)
                break;
            entry->spectrum.push(scratch.data(), n, rate);
            received += n;
        }

        if (received > 0)
            entry->lastAudioMs = nowMs;
        else if (nowMs - entry->lastAudioMs > 300)
            entry->spectrum.decay(1.0 / 15.0);

        std::array<BandSettings, numBands> bands {};
        entry->source->getBandSnapshot(bands.data());
        if (! entry->eqCurve.empty() && bands == entry->bands && rate == entry->eqCurveSampleRate)
            continue;

        std::vector<BandSettings> active;
        for (const auto& band : bands)
            if (band.used && band.enabled)
                active.push_back(band);
        entry->eqCurve = active.empty() ? std::vector<float>((size_t) gridSize, 0.0f) : bandsResponse(active, rate);
        entry->bands = bands;
        entry->eqCurveSampleRate = rate;
    }
}

std::vector<float> InstanceRegistry::mergeSpectra(const std::vector<std::vector<float>>& spectra)
{
    std::vector<double> sum((size_t) gridSize, 0.0);
    for (const auto& curve : spectra)
        for (size_t j = 0; j < curve.size() && j < (size_t) gridSize; ++j)
            sum[j] += std::pow(10.0, curve[j] / 10.0);
    std::vector<float> out((size_t) gridSize);
    for (size_t j = 0; j < (size_t) gridSize; ++j)
        out[j] = (float) juce::jmax(-120.0, 10.0 * std::log10(sum[j] + 1e-30));
    return out;
}

std::vector<float> InstanceRegistry::findCollisions(const std::vector<float>& own, const std::vector<float>& others)
{
    const size_t n = std::min(own.size(), others.size());
    std::vector<float> result(n, 0.0f);
    if (n == 0)
        return result;

    const float ownTop = *std::max_element(own.begin(), own.begin() + (std::ptrdiff_t) n) - 30.0f;
    const float othersTop = *std::max_element(others.begin(), others.begin() + (std::ptrdiff_t) n) - 30.0f;
    for (size_t i = 0; i < n; ++i)
    {
        if (! (own[i] >= -90.0f && others[i] >= -90.0f))
            continue;
        const float weightOthers = juce::jlimit(0.0f, 1.0f, (others[i] - othersTop) / 10.0f);
        const float weightOwn = juce::jlimit(0.0f, 1.0f, (own[i] - ownTop) / 10.0f);
        const float balance = juce::jlimit(0.0f, 1.0f, (others[i] - own[i] + 12.0f) / 6.0f);
        result[i] = weightOthers * weightOwn * balance;
    }
    return result;
}

juce::Colour InstanceRegistry::defaultColour(int id)
{
    static constexpr juce::uint32 colours[8] = { 0xff4fc3f7, 0xffffb74d, 0xff81c784, 0xfff06292,
                                                 0xffba68c8, 0xfffff176, 0xff4db6ac, 0xffe57373 };
    const int index = (((id - 1) % 8) + 8) % 8;
    return juce::Colour(colours[index]);
}
} // namespace dorven
