// The state files' worst cases: parsing the largest document the XML guard admits with its text
// made of references, and a long favourites list (its document, a heart toggle with its write,
// and the look-up the preset list makes for every row).
#include <benchmark/benchmark.h>

#include "engine/PluginProcessor.h"
#include "state/Favourites.h"
#include "state/PresetLibrary.h"
#include "state/SafeXml.h"

#include "BenchHome.h"

#include <string>

namespace
{
std::string referencesInOneAttribute(size_t bytes)
{
    std::string text = "<DORVENPreset name=\"";
    while (text.size() < bytes - 32)
        text += "&amp;";
    return text + "\"/>";
}

void parseReferencesInOneAttribute(benchmark::State& state)
{
    const auto text = referencesInOneAttribute((size_t) state.range(0) << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(dorven::parseXmlSafely(text.data(), text.size()));
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) text.size());
}
BENCHMARK(parseReferencesInOneAttribute)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);

juce::StringArray favouriteIds(int count)
{
    juce::StringArray ids;
    for (int i = 0; i < count; ++i)
        ids.add("user:Folder/Preset " + juce::String(i) + ".dvnpreset");
    return ids;
}

void favouritesDocument(benchmark::State& state)
{
    const auto ids = favouriteIds((int) state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(dorven::favouritesToXml(ids));
}
BENCHMARK(favouritesDocument)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A heart click with this many favourites: the toggle and the write of the whole list.
void favouriteToggle(benchmark::State& state)
{
    const TemporaryHome home;
    {
        DorvenAudioProcessor processor;
        auto& library = processor.presetLibrary;
        dorven::writeFavouritesFile(library.getFavoritesFile(), favouriteIds((int) state.range(0)));
        library.loadFavorites();
        dorven::PresetEntry entry;
        entry.id = "factory:init.flat";
        bool on = true;
        for (auto _ : state)
        {
            library.setFavorite(entry, on);
            on = ! on;
        }
    }
}
BENCHMARK(favouriteToggle)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

void favouriteLookUp(benchmark::State& state)
{
    const TemporaryHome home;
    {
        DorvenAudioProcessor processor;
        auto& library = processor.presetLibrary;
        dorven::writeFavouritesFile(library.getFavoritesFile(), favouriteIds((int) state.range(0)));
        library.loadFavorites();
        const juce::String missing("factory:not.a.favourite");
        for (auto _ : state)
            benchmark::DoNotOptimize(library.isFavorite(missing));
    }
}
BENCHMARK(favouriteLookUp)->Arg(100000)->Unit(benchmark::kMicrosecond);
} // namespace
