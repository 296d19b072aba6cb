/*
 * Connects the panel's controls to the settings, keeps their shown state current and paints the
 * status line. Clicks write to the "UI" tree, the graph or a callback; timerCallback then reads
 * the state back and sets the controls without notification, so a change made elsewhere shows up
 * the same way and nothing loops. frame() is the single clock: it ticks the graph and the meters
 * and, at a slower rate, calls timerCallback. The layout depends on which buttons are visible, so
 * a change of visibility must be followed by resized(), which also recomputes the rectangles that
 * paint uses.
 */
#include "graph/GraphPanel.h"

#include "editor/theme/DrawingHelpers.h"
#include "editor/theme/Palette.h"
#include "engine/PluginProcessor.h"
#include "engine/UiProperties.h"
#include "graph/editing/BandActions.h"
#include "panels/ComboSelection.h"

namespace dorven
{
using theme::Role;

GraphPanel::GraphPanel(DorvenAudioProcessor& p, BandActions& actions)
    : graph(p, actions),
      inMeter(p.inputLevels, "IN"),
      outMeter(p.outputLevels, "OUT"),
      loudnessView(p.loudnessMeter),
      resonanceTool(p, actions),
      fullScreenButton(25, theme::colourOf(Role::textDim)),
      processor(p),
      modeValue(p.apvts.getRawParameterValue("mode"))
{
    outMeter.outputColours = true;
    outMeter.repaint();

    rangeControl.setTooltip("Vertical range of the EQ scale (expands automatically while dragging a band past the edge)");
    // The property holds the segment's index, not decibels: 2 selects "12 dB".
    rangeControl.setSelectedIndex(ui::getInt(processor.uiState, ui::displayRange), juce::dontSendNotification);
    rangeControl.onChange = [this](int index)
    {
        ui::setInt(processor.uiState, ui::displayRange, index);
        graph.repaint();
    };

    analyzerBox.addItemList({ "Off", "Pre", "Post", "Pre + Post" }, 1);
    analyzerBox.setTooltip(
        "Spectrum analyzer: before the EQ (Pre), after it (Post), or both. More options in the Analyzer panel.");
    analyzerBox.onChange = [this]
    {
        acceptComboPick(analyzerBox);
        // The index is -1 while nothing is selected, and that must not reach the stored mode.
        if (analyzerBox.getSelectedItemIndex() >= 0)
            ui::setInt(processor.uiState, ui::analyzerMode, analyzerBox.getSelectedItemIndex());
    };

    freezeButton.setTooltip("Freeze: the spectrum stops falling and builds up its maximum");
    freezeButton.setColour(juce::TextButton::buttonOnColourId, theme::colourOf(Role::cyan));
    // Only the property is flipped here; the button lights when timerCallback next reads it.
    freezeButton.onClick = [this]
    { ui::setBool(processor.uiState, ui::analyzerFreeze, ! ui::getBool(processor.uiState, ui::analyzerFreeze)); };

    pianoButton.setTooltip("Piano keys under the graph: see which note a band sits on");
    pianoButton.setColour(juce::TextButton::buttonOnColourId, theme::colourOf(Role::accent).withAlpha((juce::uint8) 0xb2));
    pianoButton.onClick = [this]
    {
        graph.setPianoVisible(! graph.isPianoVisible());
        // Syncing at once lights the button now instead of up to three frames later.
        timerCallback();
    };

    fullRangeButton.setTooltip(
        "Show the full frequency range again (Ctrl+wheel on the graph zooms, dragging the scale pans)");
    fullRangeButton.onClick = [this]
    {
        // These are the limits that timerCallback compares the zoom with, so the sync below hides
        // this button and lays the toolbar out again.
        graph.setZoom(10.0, 40000.0);
        timerCallback();
    };

    matchButton.setTooltip("EQ Match: make this track sound like a reference (opens the EQ Match panel)");
    matchButton.setColour(juce::TextButton::buttonOnColourId, theme::colourOf(Role::accent).withAlpha((juce::uint8) 0xb2));
    matchButton.onClick = [this]
    {
        // The owner may leave the callback unset, and calling an empty std::function throws.
        if (onMatch)
            onMatch();
        timerCallback();
    };

    sketchButton.setTooltip("EQ Sketch: draw the curve you want on the graph; bands are added to follow it. Click "
                            "again to stop.");
    sketchButton.setColour(juce::TextButton::buttonOnColourId, theme::colourOf(Role::cyan).withAlpha((juce::uint8) 0x99));
    sketchButton.onClick = [this]
    {
        graph.setSketchMode(! graph.isSketchMode());
        timerCallback();
    };

    resonancesButton.setTooltip("Resonances: play the material; after 8 s (or a second click) narrow cuts are added "
                                "where single frequencies stick out. One undo step. Tip: switch them to Dynamic to "
                                "cut only when they ring.");
    resonancesButton.setColour(juce::TextButton::buttonOnColourId,
                               theme::colourOf(Role::amber).withAlpha((juce::uint8) 0x99));
    resonancesButton.onClick = [this] { resonanceTool.toggle(); };
    resonanceTool.onStatus = [this](const juce::String& text) { graph.setStatusMessage(text); };
    // timerCallback does not touch this button: the tool reports its own changes, including when
    // it stops listening by itself.
    resonanceTool.onStateChange = [this]
    { resonancesButton.setToggleState(resonanceTool.isListening(), juce::dontSendNotification); };

    tracksButton.setTooltip("Other DORVEN instances in this project: show their spectrum and EQ curve here, and where "
                            "they collide with this track");
    tracksButton.setColour(juce::TextButton::buttonOnColourId, theme::colourOf(Role::red).withAlpha(0.55f));
    tracksButton.onClick = [this] { graph.showInstanceMenu(&tracksButton); };

    fullScreenButton.setTooltip("Full screen (F11); click again to return");
    fullScreenButton.framed = true;
    fullScreenButton.onClick = [this]
    {
        if (onFullScreen)
            onFullScreen(&fullScreenButton);
    };

    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &graph, &inMeter, &outMeter, &loudnessView, &rangeControl, &analyzerBox, &freezeButton,
             &fullScreenButton, &pianoButton, &fullRangeButton, &matchButton, &sketchButton, &tracksButton,
             &resonancesButton })
        addAndMakeVisible(c);
    // Must come after the loop above, which makes every child visible. The standalone program has
    // no host project with other instances, and the layout gives a hidden button no space.
    tracksButton.setVisible(processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone);

    // frame() calls the graph's timerCallback itself, so the graph's own timer would only run it a
    // second time.
    graph.stopTimer();
    inMeter.followOwnersTimer();
    outMeter.followOwnersTimer();
    loudnessView.followOwnersTimer();
    // Set before the timer starts, because FrameTimer calls onFrame without testing it.
    frames.onFrame = [this] { frame(); };
    // Gives the toolbar its real state before the first frame. The loop above made "Full range"
    // visible, so on an unzoomed graph this call hides it.
    timerCallback();
    frames.startTimer(FrequencyGraph::refreshIntervalMs);
}

// Stops the frames before any member is destroyed, since each frame reaches the graph and the
// meters through the captured this.
GraphPanel::~GraphPanel() { frames.stopTimer(); }

void GraphPanel::frame()
{
    // One time stamp in seconds serves both meters, so IN and OUT move by the same interval.
    const double now = juce::Time::getMillisecondCounterHiRes() / 1000.0;
    graph.timerCallback();
    inMeter.tick(now);
    outMeter.tick(now);
    if (frameCount % 2 == 0)
        loudnessView.tick();
    if (frameCount % 3 == 0)
        timerCallback();
    // The count wraps at 6, the least common multiple of 2 and 3, so both rhythms stay even across
    // the wrap: the loudness view runs on frames 0, 2 and 4, the toolbar on 0 and 3.
    frameCount = (frameCount + 1) % 6;
}

juce::String GraphPanel::statusText() const
{
    const int mode = juce::roundToInt(modeValue->load(std::memory_order_relaxed));
    // Any mode other than 1 or 2 reads as "Zero Latency".
    auto text = i18n::tr(mode == 2 ? "Linear Phase" : mode == 1 ? "Natural Phase" : "Zero Latency");
    if (processor.anySpectralBandActive())
        text << " + " << i18n::tr("spectral");
    // For example, 4464 samples at 48000 Hz give 93 ms. The floor of 1 keeps the division valid
    // while the sample rate is still 0.
    const double ms = processor.computeLatencySamples() * 1000.0 / juce::jmax(processor.currentSampleRate(), 1.0);
    if (ms > 0.0)
        text << "  |  " << juce::roundToInt(ms) << " ms";
    return text;
}

void GraphPanel::languageChanged()
{
    // The key that timerCallback compares does not include the language, so the text has to be
    // made again here.
    shownStatus = statusText();
    repaint(layout.status);
    repaint(layout.analyzerLabel);
}

void GraphPanel::timerCallback()
{
    // The line is made of parameters (mode, spectral bands, latency) and the sample rate, and
    // made again only when one of them moved (a language switch makes it itself); the whole
    // text is the key for the repaint.
    const auto madeFor = std::make_pair(processor.parameterChangeCount(), processor.currentSampleRate());
    // statusMadeFor starts empty and an empty optional differs from any pair, so the first call
    // always makes the text.
    if (madeFor != statusMadeFor)
    {
        statusMadeFor = madeFor;
        if (const auto status = statusText(); status != shownStatus)
        {
            shownStatus = status;
            repaint(layout.status);
        }
    }

    const int range = ui::getInt(processor.uiState, ui::displayRange);
    // The stored range can change without a click here. Setting the index without notification
    // keeps onChange from writing it back.
    if (range != rangeControl.getSelectedIndex())
    {
        rangeControl.setSelectedIndex(range, juce::dontSendNotification);
        rangeControl.repaint();
    }
    // Item ids start at 1 while the stored mode starts at 0, so mode 0 is the item "Off" with id
    // 1.
    followComboSelection(analyzerBox, ui::getInt(processor.uiState, ui::analyzerMode) + 1);

    freezeButton.setToggleState(ui::getBool(processor.uiState, ui::analyzerFreeze), juce::dontSendNotification);
    pianoButton.setToggleState(graph.isPianoVisible(), juce::dontSendNotification);
    // Without an isMatchOpen callback the button stays unlit.
    matchButton.setToggleState(isMatchOpen && isMatchOpen(), juce::dontSendNotification);
    sketchButton.setToggleState(graph.isSketchMode(), juce::dontSendNotification);
    auto& instances = graph.getInstances();
    tracksButton.setToggleState(! instances.getShownIds().empty() || instances.isShowingCollisions(),
                                juce::dontSendNotification);

    // The limits lie 1 % inside 10 Hz and 40 kHz, so rounding in the zoom does not count as
    // zoomed.
    const bool zoomed = graph.getZoomLow() > 10.1 || graph.getZoomHigh() < 39600.0;
    if (zoomed != fullRangeButton.isVisible())
    {
        fullRangeButton.setVisible(zoomed);
        resized();
    }
}

void GraphPanel::resized()
{
    // Both visibility flags are inputs to the layout. Every rectangle is replaced, including those
    // for the status line and the label, which have no component and are used by paint.
    layout = GraphPanelLayout::compute(getWidth(), getHeight(), fullRangeButton.isVisible(), tracksButton.isVisible());
    rangeControl.setBounds(layout.range);
    fullScreenButton.setBounds(layout.fullScreen);
    freezeButton.setBounds(layout.freeze);
    analyzerBox.setBounds(layout.analyzer);
    pianoButton.setBounds(layout.piano);
    sketchButton.setBounds(layout.sketch);
    matchButton.setBounds(layout.match);
    resonancesButton.setBounds(layout.resonances);
    tracksButton.setBounds(layout.tracks);
    fullRangeButton.setBounds(layout.fullRange);
    loudnessView.setBounds(layout.loudness);
    inMeter.setBounds(layout.inMeter);
    outMeter.setBounds(layout.outMeter);
    graph.setBounds(layout.graph);
}

void GraphPanel::paint(juce::Graphics& g)
{
    const auto font = theme::themeFont(12.5f);
    const auto dim = theme::colourOf(Role::textDim);
    // At 150 px or less the status line is left out entirely, dot included.
    if (layout.status.getWidth() > 150)
    {
        const auto teal = theme::colourOf(Role::teal);
        const juce::Point<float> centre((float) layout.status.getX() + 6.0f, (float) layout.status.getCentreY());
        g.setColour(teal.withAlpha((juce::uint8) 0x4c));
        g.fillEllipse(juce::Rectangle<float>(14.0f, 14.0f).withCentre(centre));
        g.setColour(teal);
        g.fillEllipse(juce::Rectangle<float>(8.0f, 8.0f).withCentre(centre));

        g.setFont(font);
        g.setColour(dim);
        // The halo is centred 6 px in with a radius of 7, so it ends at 13 px and the text starts
        // clear of it at 18. Text that is too long ends in an ellipsis.
        g.drawText(shownStatus, layout.status.withTrimmedLeft(juce::jmin(layout.status.getWidth(), 18)),
                   juce::Justification::centredLeft, true);
    }
    // The compact layout leaves this rectangle empty, which drops the label.
    if (! layout.analyzerLabel.isEmpty())
    {
        g.setFont(font);
        g.setColour(dim);
        g.drawFittedText(i18n::tr("Analyzer"), layout.analyzerLabel.withTrimmedRight(8),
                         juce::Justification::centredRight, 1, theme::minimumTextScale);
    }
}
} // namespace dorven
