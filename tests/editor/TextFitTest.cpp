// Every text of the window shows whole in each language: the stand-alone editor at its default size
// and 100 % scale is taken through states that show every panel, and after each one every text its
// components draw is checked (TextFitChecks).
#include "TextFitChecks.h"

#include "editor/PluginEditor.h"
#include "engine/AnalysisGrid.h"
#include "engine/BandParameters.h"
#include "panels/GlobalPanel.h"
#include "panels/MatchPanel.h"
#include "state/Translations.h"
#include "support/ComponentTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// The editor refers to the processor, so it is declared second and therefore destroyed first.
struct Window
{
    Window()
    {
        // Comes before the editor is built, so the file players are there from the editor's
        // construction on.
        processor.createFilePlayers();
        editor = std::make_unique<DorvenAudioProcessorEditor>(processor);
    }

    DorvenAudioProcessor processor;
    std::unique_ptr<DorvenAudioProcessorEditor> editor;
};

juce::Component& editorOf(Window& w)
{
    return *w.editor;
}
// In milliseconds, just above the 250 ms that the slowest polling panel may take to notice a
// parameter.
constexpr int polled = 260;

// One step of the tour. An entry may stop early: the members left out keep their defaults, so the
// whole editor is checked after 50 ms. An empty setup checks the window as it stands.
struct State
{
    const char* name;
    std::function<void(Window&)> setup;
    // What is checked: the whole editor, or an overlay that covers it.
    std::function<juce::Component&(Window&)> shown = editorOf;
    // How long the panels need to follow: those that poll the parameters do so every 250 ms at most.
    int settleMs = 50;
};

class TextFitTest : public ::testing::TestWithParam<const char*>
{
protected:
    // Runs before the test body builds its window, so the editor is constructed in the language
    // under test.
    void SetUp() override { dorven::i18n::setLanguage(GetParam(), false); }
    void TearDown() override { dorven::i18n::setLanguage("en", false); }
};

// A short stereo WAV file of noise in the temporary home.
juce::File noiseFile(const juce::String& name, double seconds)
{
    const auto file = dorven::test::temporaryHome().getChildFile(name);
    // A juce::FileOutputStream appends to an existing file, so an old one must go first.
    file.deleteFile();
    juce::WavAudioFormat wav;
    // The writer takes over the stream and, when destroyed on return, completes the file before
    // the caller opens it.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), 48000.0, 2, 16, {}, 0));
    // One second gives 48000 frames.
    const int frames = (int) (seconds * 48000.0);
    juce::AudioBuffer<float> buffer(2, frames);
    dorven::test::NoiseSource noise;
    for (int i = 0; i < frames; ++i)
        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample(ch, i, 0.1f * noise.next());
    writer->writeFromAudioSampleBuffer(buffer, 0, frames);
    return file;
}

// Goes through the parameters and not the editor, so panels that poll show the band only after the
// settling time.
void writeBand(Window& w, int index, const dorven::BandSettings& band)
{
    dorven::writeBandSettings(w.processor.apvts, index, band);
}

dorven::BandSettings dynamicBell()
{
    auto b = dorven::test::usedBand(dorven::bell, 2500.0f, 4.0f, 2.0f);
    b.dynamic = true;
    b.sidechain = true;
    return b;
}

// The id must belong to a card of this window, since the result is used without a null test.
// Callers cast the content to its panel type by reference, which throws if the id names another
// panel.
juce::Component& cardContent(Window& w, const char* id)
{
    return w.editor->findCard(id)->getContent();
}

// The states one window is taken through in turn, each added to what came before; every state is
// checked. (One window per language: its first paint renders the glass panels' shadows, which is slow.)
const State states[] = {
    { "start", {} },
    { "help", [](Window& w) { w.editor->showHelp(); },
      [](Window& w) -> juce::Component& { return w.editor->getHelpOverlay(); } },
    { "about",
      [](Window& w) {
          // States build on each other, so an overlay has to be hidden before the next thing is
          // shown.
          w.editor->getHelpOverlay().setVisible(false);
          w.editor->getAboutOverlay().show();
      },
      [](Window& w) -> juce::Component& { return w.editor->getAboutOverlay(); } },
    { "dynamic bell selected, bands listed",
      [](Window& w) {
          w.editor->getAboutOverlay().setVisible(false);
          writeBand(w, 0, dynamicBell());
          writeBand(w, 1, dorven::test::usedBand(dorven::lowCut, 30.0f, 0.0f, 0.7f, 48, dorven::placeSide));
          writeBand(w, 2, dorven::test::usedBand(dorven::highShelf, 9000.0f, -2.5f, 0.7f, 12, dorven::placeMid));
          writeBand(w, 3, dorven::test::usedBand(dorven::notch, 120.0f, 0.0f, 8.0f));
          w.editor->selectBand(0);
      },
      editorOf, polled },
    { "free trigger, spectral, auto timing",
      [](Window& w) {
          // Band 0 is still selected from the state before, so rewriting it is enough to change
          // what the panels show.
          auto b = dynamicBell();
          b.freeTrigger = true;
          b.spectral = true;
          b.autoTiming = true;
          writeBand(w, 0, b);
      },
      editorOf, polled },
    { "brickwall low cut selected",
      [](Window& w) {
          writeBand(w, 5, dorven::test::usedBand(dorven::lowCut, 80.0f, 0.0f, 0.7f, 1000, dorven::placeLeft));
          w.editor->selectBand(5);
      },
      editorOf, polled },
    { "every band used, several selected",
      [](Window& w) {
          // Overwrites the bands set earlier. The type cycles through 0 to 9 while the second
          // value climbs in steps of 30: index 3 gets type 3 and 120.
          for (int i = 0; i < dorven::numBands; ++i)
              writeBand(w, i, dorven::test::usedBand(i % 10, 30.0f * (float) (i + 1), 1.0f));
          w.editor->selectBand(2);
          // Toggling adds these two to band 2, as neither is selected yet.
          w.editor->getBandActions().selection.toggle(3);
          w.editor->getBandActions().selection.toggle(4);
      },
      editorOf, polled },
    { "auto gain and level match on",
      [](Window& w) {
          writeBand(w, 0, dorven::test::usedBand(dorven::bell, 1000.0f, 12.0f));
          dorven::setParameterValue(w.processor.apvts, "autoGain", 1.0f);
          w.processor.setLevelMatch(true);
          // Preparation must precede the blocks. The 50 blocks of 512 samples make 25600, about
          // half a second at 48 kHz.
          w.processor.prepareToPlay(48000.0, 512);
          juce::AudioBuffer<float> buffer(2, 512);
          juce::MidiBuffer midi;
          for (int i = 0; i < 50; ++i)
          {
              // processBlock works in place, so without clearing, each block would be fed the
              // output of the last.
              buffer.clear();
              w.processor.processBlock(buffer, midi);
          }
          w.processor.releaseResources();
          // Ticked by hand so the panel takes up the outcome of the blocks just processed.
          dynamic_cast<dorven::GlobalPanel&>(cardContent(w, "global")).timerCallback();
      },
      editorOf, polled },
    { "match open",
      [](Window& w) {
          w.editor->toggleMatchCard();
          dorven::test::runMessages(300);
      } },
    { "bands card widened by collapsing its neighbours",
      [](Window& w) {
          // In the layout text, 1 leaves a card open and 0 collapses it; here the bands card keeps
          // its 1 while analyzer, processing and match get 0.
          w.editor->applyModuleLayout("band:1,dynamic:1|analyzer:0,bands:1,processing:0,match:0,global:1");
      } },
    { "match reference from a file with a long name",
      [](Window& w) {
          // The curve is handed over directly, so no audio needs analysing. It has one value for
          // each of the gridSize points; the long name is what puts the layout to the test.
          dynamic_cast<dorven::MatchPanel&>(cardContent(w, "match"))
              .setReferenceCurve(std::vector<float>((size_t) dorven::gridSize, -30.0f),
                                 "a very long reference file name for the mix.wav (212 s)");
      } },
    { "every card collapsed",
      [](Window& w) {
          w.editor->applyModuleLayout("band:0,dynamic:0|analyzer:0,bands:0,processing:0,match:0,global:0");
      },
      editorOf, polled },
    // Before a file plays: stopping a playing file waits for an audio callback that never comes here.
    { "live input", [](Window& w) { w.editor->getStandaloneBar()->setLiveInput(1); } },
    { "user presets tab",
      [](Window& w) { w.editor->getSidebar().getTabs().setSelectedIndex(2, juce::sendNotification); } },
    { "favourites tab",
      [](Window& w) { w.editor->getSidebar().getTabs().setSelectedIndex(1, juce::sendNotification); } },
    { "file and reference open",
      [](Window& w) {
          auto& bar = *w.editor->getStandaloneBar();
          bar.openFile(noiseFile("a mix with a rather long file name.wav", 1.0));
          bar.loadReference(noiseFile("reference track with a long name.wav", 1.0), nullptr);
          // Extra time for the opened files to reach the display through messages, on top of the
          // usual settling.
          dorven::test::runMessages(200);
      } },
};

TEST_P(TextFitTest, EveryTextShowsWhole)
{
    Window window;
    for (const auto& state : states)
    {
        if (state.setup)
            state.setup(window);
        // Must come between setup and check, as timers and posted updates run only while messages
        // are handled.
        dorven::test::runMessages(state.settleMs);
        const auto faults = dorven::test::textFitFaults(state.shown(window));
        // An EXPECT lets the tour go on after a fault, so one run reports the faults of every
        // state under its name.
        EXPECT_TRUE(faults.isEmpty()) << state.name << ":\n  " << faults.joinIntoString("\n  ");
    }
}

// The language code becomes the end of the test's name, as in EveryTextShowsWhole/ru.
INSTANTIATE_TEST_SUITE_P(Languages, TextFitTest, ::testing::Values("en", "es", "ru"),
                         [](const auto& info) { return juce::String(info.param).toStdString(); });
} // namespace
