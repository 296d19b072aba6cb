#pragma once

#include "editor/theme/PrimaryButton.h"
#include "editor/theme/UiTimer.h"
#include "engine/EqMatchLearner.h"
#include "panels/MatchWriter.h"
#include "panels/ReferenceAnalysis.h"
#include "state/Translations.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class DorvenAudioProcessor;

namespace dorven
{
class BandActions;

// The "EQ Match" module: a reference curve (from a file, the EQ input, the sidechain, a genre target
// or the stand-alone reference track) and the learned curve of the mix; it draws their difference and
// "Match" fits bells to it into free slots as one undo step. Reads the two EQ-match taps while it
// learns; reference files are analysed in the background. Message thread only.
class MatchPanel : public juce::Component,
                   public i18n::Translatable,
                   public juce::SettableTooltipClient,
                   private theme::UiTimer
{
public:
    // What is being learned.
    enum Source
    {
        none = 0,
        referenceFromInput = 1,
        referenceFromSidechain = 2,
        mixFromInput = 3
    };

    struct Layout
    {
        juce::Rectangle<int> title, match, replace, refLabel, file, input, sc, genre, refStatus, mixLabel, learn,
            mixStatus, bandCount, amount, curve;
    };

    static constexpr double maxReferenceSeconds = 600.0;
    // Timer periods: a learning row counts its seconds; otherwise the panel only follows the
    // reference track and the sidechain.
    static constexpr int learningTickMs = 50;
    static constexpr int idleTickMs = 250;

    MatchPanel(DorvenAudioProcessor& processor, BandActions& bandActions);
    ~MatchPanel() override;

    // Opens the reference file dialog.
    void chooseReferenceFile();
    // Starts analysing a file into the reference in the background; the reference row says so
    // until the result arrives.
    void loadReferenceFile(const juce::File& file);
    bool isAnalysingReference() const { return analysis.isRunning(); }

    void showGenreMenu();
    // A genre target (index limited to 0..9) becomes the reference; stops a reference learning.
    void selectGenre(int genre);

    void startLearning(int source);
    void stopLearning();
    void feedLearner();
    int getLearningSource() const { return learningSource; }

    // Reference minus learned (level-neutral, smoothed, within +-12 dB) times the amount; empty
    // unless both curves are set.
    std::vector<float> differenceCurve() const;
    // Fits and writes the match; the number of bands written.
    int match();

    void setReferenceCurve(std::vector<float> curve, const juce::String& status);
    void setLearnedCurve(std::vector<float> curve, const juce::String& status);
    const std::vector<float>& getReferenceCurve() const { return referenceCurve; }
    const std::vector<float>& getLearnedCurve() const { return learnedCurve; }
    const juce::String& getReferenceStatus() const { return referenceStatus; }
    const juce::String& getLearnedStatus() const { return learnedStatus; }
    const std::vector<MatchBand>& getMatchBands() const { return matchBands; }

    void updateButtons();
    void languageChanged() override;
    void timerCallback() override;

    // Below this width beside the source buttons the reference status gets a line of its own.
    static constexpr int minimumStatusWidth = 160;
    static Layout layoutFor(juce::Rectangle<int> bounds);
    void paint(juce::Graphics& g) override;
    // Over a status line the tooltip is its whole text; elsewhere there is none.
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void resized() override;

    // The millisecond clock the no-audio rule reads; tests replace it.
    std::function<juce::uint32()> clock = [] { return juce::Time::getMillisecondCounter(); };

    theme::TextButton fileButton { "File..." }, inputButton { "Input" }, scButton { "SC" }, genreButton { "Genre..." },
        learnButton { "Learn" }, matchButton { "Match" }, replaceButton { "Replace" };
    juce::ComboBox bandCountBox;
    juce::Slider amountSlider;

private:
    void referenceAnalysed(const ReferenceAnalysis::Result& result, bool adopted);
    void adoptReferenceTrack();
    void updateSidechainButton();
    void fillBandCountItems();
    juce::String learnedSecondsText() const;

    DorvenAudioProcessor& processor;
    BandActions& bandActions;
    std::vector<float> referenceCurve, learnedCurve;
    juce::String referenceStatus { "not set" }, learnedStatus { "not learned" };
    int learningSource = none;
    SpectrumLearner learner;
    std::vector<float> scratch;
    std::vector<MatchBand> matchBands;
    juce::String adoptedReferencePath;
    double lastLearnedSeconds = 0.0;
    juce::uint32 lastGrowthMs = 0;
    juce::AudioFormatManager formatManager;
    std::unique_ptr<juce::FileChooser> fileChooser;
    ReferenceAnalysis analysis;
    Layout layout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MatchPanel)
};
} // namespace dorven
