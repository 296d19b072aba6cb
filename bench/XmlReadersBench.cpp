// Every XML reader of outside input with the worst texts its guard admits: documents of nearly
// maxXmlTextBytes in the shapes that cost the most per byte (an element, an attribute or a text run
// every few bytes, many distinct names), given to the XML guard's parse alone and to each reader as
// the application calls it: the state block, a preset file (loaded, listed and drawn as a
// thumbnail), the favourites and settings files and both clipboard texts. One read per iteration,
// as at start-up; the argument is the text's size in KiB.
#include <benchmark/benchmark.h>

#include "engine/PluginProcessor.h"
#include "panels/PresetThumbnail.h"
#include "state/Clipboard.h"
#include "state/Favourites.h"
#include "state/PresetLibrary.h"
#include "state/SafeXml.h"
#include "state/SettingsFile.h"

#include "BenchHome.h"

#include <functional>
#include <string>

namespace
{
// head, then piece(0), piece(1) ... while they fit, then tail: at most bytes in all, and with
// nodesPerPiece, no more pieces than the guard's limit of elements, attributes and texts takes.
std::string fill(const std::string& head, const std::function<std::string(int)>& piece, const std::string& tail,
                 size_t bytes, size_t nodesPerPiece = 0)
{
    const size_t pieces = nodesPerPiece > 0 ? (dorven::maxXmlNodes - 16) / nodesPerPiece : SIZE_MAX;
    std::string text = head;
    text.reserve(bytes);
    for (int i = 0; (size_t) i < pieces; ++i)
    {
        const auto next = piece(i);
        if (text.size() + next.size() + tail.size() > bytes)
            break;
        text += next;
    }
    return text + tail;
}

std::string manyAttributes(int count, const char* value)
{
    std::string text = "<e";
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "='" + value + "'";
    return text + "/>";
}

std::function<std::string(int)> same(const char* piece)
{
    return [text = std::string(piece)](int) { return text; };
}

size_t sizeOf(const benchmark::State& state)
{
    return juce::jmin((size_t) state.range(0) << 10, dorven::maxXmlTextBytes);
}

void report(benchmark::State& state, const std::string& text)
{
    state.SetBytesProcessed((int64_t) state.iterations() * (int64_t) text.size());
    state.counters["admitted"] = dorven::isAcceptableXml(text.data(), text.size()) ? 1 : 0;
}

const std::vector<std::pair<const char*, std::function<std::string(size_t)>>>& xmlShapes()
{
    static const std::vector<std::pair<const char*, std::function<std::string(size_t)>>> shapes {
        { "elements", [](size_t n) { return fill("<r>", same("<a/>"), "</r>", n, 1); } },
        { "textBetweenElements", [](size_t n) { return fill("<r>", same("x<a/>"), "</r>", n, 2); } },
        { "oneAttributeRepeated", [](size_t n) { return fill("<r", same(" a=''"), "/>", n, 1); } },
        { "distinctAttributeNames",
          [](size_t n) {
              return fill(
                  "<r", [](int i) { return " a" + std::to_string(i) + "=''"; }, "/>", n, 1);
          } },
        { "distinctTagNames",
          [](size_t n) {
              return fill(
                  "<r>", [](int i) { return "<a" + std::to_string(i) + "/>"; }, "</r>", n, 1);
          } },
        { "elementsOfManyReferencedAttributes",
          [](size_t n) { return fill("<r>", same(manyAttributes(32, "&amp;").c_str()), "</r>", n, 33); } },
    };
    return shapes;
}

void parseWorstShape(benchmark::State& state)
{
    const auto& [name, make] = xmlShapes()[(size_t) state.range(1)];
    state.SetLabel(name);
    const auto text = make(sizeOf(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(dorven::parseXmlSafely(text.data(), text.size()));
    report(state, text);
}
BENCHMARK(parseWorstShape)
    ->ArgsProduct({ { 1024, 16384 }, { 0, 1, 2, 3, 4, 5 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

juce::MemoryBlock stateBlock(const std::string& xml)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    out.writeInt(0x21324356);
    out.writeInt((int) xml.size() + 1);
    out.write(xml.data(), xml.size());
    out.writeByte(0);
    return block;
}

const std::vector<std::pair<const char*, std::function<std::string(size_t)>>>& stateShapes()
{
    static const std::string head = "<DORVENState version=\"1\"><PARAMETERS>",
                             tail = "</PARAMETERS><UI/></DORVENState>";
    static const std::vector<std::pair<const char*, std::function<std::string(size_t)>>> shapes {
        { "junkParams",
          [](size_t n) {
              return fill(
                  head, [](int i) { return "<PARAM id=\"junk" + std::to_string(i) + "\" value=\"0\"/>"; }, tail, n, 3);
          } },
        { "emptyParams", [](size_t n) { return fill(head, same("<PARAM/>"), tail, n, 1); } },
        { "oneParamRepeated",
          [](size_t n) {
              return fill(
                  head,
                  [](int i) { return std::string("<PARAM id=\"b01_gain\" value=\"") + (i % 2 ? "3" : "4") + "\"/>"; },
                  tail, n, 3);
          } },
        { "uiAttributeRepeated",
          [](size_t n) { return fill("<DORVENState><UI", same(" presetName=''"), "/></DORVENState>", n, 1); } },
        { "distinctUiNames",
          [](size_t n) {
              return fill(
                  "<DORVENState><UI", [](int i) { return " a" + std::to_string(i) + "=''"; }, "/></DORVENState>", n, 1);
          } },
    };
    return shapes;
}

// setStateInformation, then one undo step and one save, which copy the parameter tree it left.
void stateBlockRestore(benchmark::State& state)
{
    const TemporaryHome home;
    const auto& [name, make] = stateShapes()[(size_t) state.range(1)];
    state.SetLabel(name);
    const auto text = make(sizeOf(state));
    const auto block = stateBlock(text);
    DorvenAudioProcessor processor;
    for (auto _ : state)
    {
        processor.setStateInformation(block.getData(), (int) block.getSize());
        processor.stateManager.pushUndo();
        juce::MemoryBlock saved;
        processor.getStateInformation(saved);
        benchmark::DoNotOptimize(saved.getData());
    }
    report(state, text);
    state.counters["parameterTreeChildren"] = processor.apvts.state.getNumChildren();
}
BENCHMARK(stateBlockRestore)
    ->ArgsProduct({ { 1024, 16384 }, { 0, 1, 2, 3, 4 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

const std::vector<std::pair<const char*, std::function<std::string(size_t)>>>& presetShapes()
{
    static const std::string head = "<DORVENPreset name=\"Worst\"><Global/>", tail = "</DORVENPreset>";
    static const std::vector<std::pair<const char*, std::function<std::string(size_t)>>> shapes {
        { "validBands", [](size_t n) { return fill(head, same("<Band/>"), tail, n, 1); } },
        { "invalidBands", [](size_t n) { return fill(head, same("<Band type='x'/>"), tail, n, 2); } },
        { "bandsOfUnknownAttributes", [](size_t n) { return fill(head + "<Band", same(" x=''"), "/>" + tail, n, 1); } },
    };
    return shapes;
}

// A preset file loaded from the folder, as a click in the preset list loads it.
void presetFileLoad(benchmark::State& state)
{
    const TemporaryHome home;
    const auto& [name, make] = presetShapes()[(size_t) state.range(1)];
    state.SetLabel(name);
    const auto text = make(sizeOf(state));
    DorvenAudioProcessor processor;
    const auto file = dorven::getPresetFolder().getChildFile("Worst.dvnpreset");
    file.getParentDirectory().createDirectory();
    file.replaceWithData(text.data(), text.size());
    juce::String error;
    for (auto _ : state)
        benchmark::DoNotOptimize(processor.presetLibrary.loadFromFile(file, &error));
    report(state, text);
}
BENCHMARK(presetFileLoad)->ArgsProduct({ { 16384 }, { 0, 1, 2 } })->Unit(benchmark::kMillisecond)->Iterations(1);

// The thumbnail the preset list draws for a preset, from its parsed document.
void presetThumbnail(benchmark::State& state)
{
    const auto& [name, make] = presetShapes()[(size_t) state.range(1)];
    state.SetLabel(name);
    const auto text = make(sizeOf(state));
    const auto xml = dorven::parseXmlSafely(text.data(), text.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(dorven::presetThumbnailCurve(xml.get()));
    report(state, text);
}
BENCHMARK(presetThumbnail)->ArgsProduct({ { 16384 }, { 0 } })->Unit(benchmark::kMillisecond)->Iterations(1);

// The preset list at start-up with a folder of files of 1000 distinct names each (none the same in
// two files): every file's names go through JUCE's process-wide pool of names.
void presetListOfManyNames(benchmark::State& state)
{
    const TemporaryHome home;
    const int files = (int) state.range(0);
    const auto folder = dorven::getPresetFolder();
    folder.createDirectory();
    for (int f = 0; f < files; ++f)
    {
        const auto text = fill(
            "<DORVENPreset",
            [f](int i) {
                return i < 1000 ? " n" + std::to_string(f) + "_" + std::to_string(i) + "=''" : std::string(4096, ' ');
            },
            "/>", 16000);
        folder.getChildFile("P" + juce::String(f) + ".dvnpreset").replaceWithData(text.data(), text.size());
    }
    for (auto _ : state)
        DorvenAudioProcessor processor; // lists the folder in its constructor
}
BENCHMARK(presetListOfManyNames)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);

void favouritesRead(benchmark::State& state)
{
    const TemporaryHome home;
    const auto text = fill(
        "<DORVENFavorites formatVersion=\"1\">",
        [](int i) { return "<Preset id=\"user:" + std::to_string(i) + ".dvnpreset\"/>"; }, "</DORVENFavorites>",
        sizeOf(state), 2);
    const auto file =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("dorven-bench-favourites.xml");
    file.replaceWithData(text.data(), text.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(dorven::readFavouritesFile(file));
    file.deleteFile();
    report(state, text);
}
BENCHMARK(favouritesRead)->Arg(16384)->Unit(benchmark::kMillisecond)->Iterations(1);

// A settings file of attributes none of which is the key: one read and one write of a key.
void settingsReadAndWrite(benchmark::State& state)
{
    const TemporaryHome home;
    const auto text = fill("<DORVEN_SETTINGS", same(" a=''"), "/>", sizeOf(state), 1);
    dorven::getSettingsFile().getParentDirectory().createDirectory();
    for (auto _ : state)
    {
        dorven::getSettingsFile().replaceWithData(text.data(), text.size());
        benchmark::DoNotOptimize(dorven::readSetting("language"));
        dorven::writeSetting("skin", "dark");
    }
    report(state, text);
}
BENCHMARK(settingsReadAndWrite)->Arg(16384)->Unit(benchmark::kMillisecond)->Iterations(1);

// Both clipboard texts: settings pasted into the processor, and a band read from the text.
void clipboardPaste(benchmark::State& state)
{
    const TemporaryHome home;
    const bool band = state.range(1) != 0;
    const auto text =
        band ? fill("<Band", same(" x=''"), "/>", sizeOf(state), 1)
             : fill("<DORVENPreset name=\"Worst\"><Global/>", same("<Band/>"), "</DORVENPreset>", sizeOf(state), 1);
    state.SetLabel(band ? "band" : "settings");
    const auto clipboard = juce::String::fromUTF8(text.data(), (int) text.size());
    DorvenAudioProcessor processor;
    juce::String error;
    for (auto _ : state)
        benchmark::DoNotOptimize(band ? dorven::bandFromClipboardText(clipboard).has_value()
                                      : processor.presetLibrary.pasteSettings(clipboard, &error));
    report(state, text);
}
BENCHMARK(clipboardPaste)->ArgsProduct({ { 16384 }, { 0, 1 } })->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
