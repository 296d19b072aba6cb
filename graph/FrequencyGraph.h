#pragma once

#include "editor/theme/UiTimer.h"
#include "engine/SpectrumAnalyser.h"
#include "graph/GraphLayerCache.h"
#include "graph/GraphCurves.h"
#include "graph/GraphGeometry.h"
#include "graph/GraphInstances.h"
#include "graph/editing/BandActions.h"
#include "graph/editing/LinkedEdit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class DorvenAudioProcessor;

namespace dorven
{
// The interactive response display: logarithmic frequency axis with zoom, the curves of every
// band and their sums, the spectra before and after the equaliser and of the sidechain, the
// piano strip and the handles by which bands are created and moved. This class holds the view
// state and the geometry; gestures, keys, menus, the sketch, painting and the other-instances
// view are in files of their own. Message thread only.
class FrequencyGraph : public juce::Component,
                       public juce::SettableTooltipClient,
                       public theme::UiTimer
{
public:
    // What a point of the graph is over.
    enum class PressTarget
    {
        band = 0,
        curve = 1,
        spectrumPeak = 2,
        scale = 3,
        soloBadge = 4,
        empty = 5
    };

    static constexpr int refreshIntervalMs = 33;

    FrequencyGraph(DorvenAudioProcessor& processor, BandActions& actions);
    ~FrequencyGraph() override;

    // Called with the primary band (or -1) after every change of the band selection.
    std::function<void(int)> onSelectionChange;
    // Called with a band when its handle is double-clicked.
    std::function<void(int)> onBandDoubleClick;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    // True when the key was used; unused keys travel on to the editor.
    bool keyPressed(const juce::KeyPress& key) override;

    // View model.
    void updateLayout();
    // Refreshes the curve cache (force: every curve); repaints when anything moved.
    void updateCurves(bool force);
    void readAnalyzerSettings();
    double getDisplayRange() const;
    // Zoom in Hz, limited to 10..40000 with at least an octave; stored in the "UI" tree.
    void setZoom(double low, double high);
    void setPianoVisible(bool shown);
    // Only that band when it is used, else nothing selected.
    void selectBand(int band);

    // Coordinate maps of the current layout, zoom, display range and spectrum floor.
    GraphAxes axes() const;
    float frequencyToX(double hz) const { return axes().frequencyToX(hz); }
    double xToFrequency(float x) const { return axes().xToFrequency(x); }
    float decibelsToY(double dB) const { return axes().decibelsToY(dB); }
    double yToDecibels(float y) const { return axes().yToDecibels(y); }
    float spectrumToY(float dB) const { return axes().spectrumToY(dB); }
    juce::Point<float> handlePosition(int band) const;

    // Hit tests.
    PressTarget pressTargetAt(juce::Point<float> p) const;
    int bandAt(juce::Point<float> p) const;
    bool isOnSpectrumPeak(juce::Point<float> p) const;
    BandSettings bandToCreateAt(juce::Point<float> p, PressTarget target) const;

    // Gestures.
    void updateHover(juce::Point<float> p);
    void updateLasso(juce::Point<float> pressPoint, juce::Point<float> current);
    void selectAllBands();
    void endDrag();
    void setSketchMode(bool on);
    void finishSketch();
    // The graph panel's status line, shown for 8 s from now.
    void setStatusMessage(const juce::String& message);

    // Menus: built from the present state, shown at the mouse, results carried out later.
    juce::PopupMenu buildBandMenu(int band) const;
    juce::PopupMenu buildEmptyAreaMenu(juce::Point<float> p) const;
    void handleBandMenuResult(int band, const BandSettings& captured, int result);
    void handleEmptyAreaMenuResult(double frequencyHz, double gainDb, int result);

    // Other instances of the process (the graph panel's "Tracks" button).
    void showInstanceMenu(juce::Component* target);
    void setInstanceShown(int id, bool shown);
    void setShowCollisions(bool on);
    void updateInstanceOverlay();
    void refreshOtherInstances();
    GraphInstances& getInstances() { return instances; }

    // Read-only views for the painters, the graph panel and tests.
    juce::Rectangle<float> getPlotArea() const { return plotArea; }
    juce::Rectangle<float> getScaleArea() const { return scaleArea; }
    juce::Rectangle<float> getPianoArea() const { return pianoArea; }
    juce::Rectangle<float> getSoloBadgeArea() const { return soloBadgeArea; }
    const std::vector<double>& getGrid() const { return grid; }
    const GraphCurves& getCurves() const { return curves; }
    double getZoomLow() const { return zoomLow; }
    double getZoomHigh() const { return zoomHigh; }
    bool isPianoVisible() const { return pianoVisible; }
    bool isSketchMode() const { return sketchMode; }
    int getAnalyzerMode() const { return analyzerMode; }
    float getSpectrumFloor() const { return spectrumFloor; }
    PressTarget getHoverTarget() const { return hoverTarget; }
    int getHoverBand() const { return hoverBand; }
    int getPressedBand() const { return pressedBand; }
    bool isLassoActive() const { return lassoActive; }
    const SpectrumAnalyser& getPreAnalyser() const { return preAnalyser; }
    const SpectrumAnalyser& getPostAnalyser() const { return postAnalyser; }
    const SpectrumAnalyser& getSidechainAnalyser() const { return sidechainAnalyser; }
    SpectrumAnalyser& getPreAnalyser() { return preAnalyser; }
    SpectrumAnalyser& getPostAnalyser() { return postAnalyser; }
    SpectrumAnalyser& getSidechainAnalyser() { return sidechainAnalyser; }
    DorvenAudioProcessor& getProcessor() const { return processor; }
    // Renders of the cached static layers and of the cached curve layer.
    int getBackgroundRenders() const { return backgroundCache.getRenderCount(); }
    int getCurveLayerRenders() const { return curvesCache.getRenderCount(); }
    // Every cached layer is drawn anew at the next paint.
    void invalidateLayers()
    {
        backgroundCache.invalidate();
        curvesCache.invalidate();
    }
    BandActions& getActions() const { return actions; }

private:
    friend class GraphPainter;
    friend class GraphCurvePainter;
    friend class GraphOverlayPainter;

    // Parameter writes of a band drag.
    void startBandDrag(const juce::MouseEvent& e);
    void moveBandDrag(const juce::MouseEvent& e);
    bool createPendingBand();
    void panTo(float x);
    void showBandMenu(int band);
    void showEmptyAreaMenu(juce::Point<float> p);
    void wheelOverBand(int band, float delta, bool fine);
    bool stepGain(int primary, float step);
    bool stepFrequency(int primary, double factor);
    bool selectNextBand(int primary, bool backwards);
    void updateCursor(juce::Point<float> p);
    // True when the spectrum, hold or tips state moved since the last repaint.
    bool analysersMoved(bool pulled);
    bool tipsStateChanged();
    // True when the processor's solo band, solo level or sidechain state shown moved since the last check.
    bool processorViewChanged();
    float gainScaleFactor() const;

    DorvenAudioProcessor& processor;
    BandActions& actions;

    // Layout and view.
    juce::Rectangle<float> plotArea, scaleArea, pianoArea, soloBadgeArea;
    std::vector<double> grid;
    GraphCurves curves;
    SpectrumAnalyser preAnalyser, postAnalyser, sidechainAnalyser;
    int analyzerMode = 3;
    bool analyzerTilt = true;
    bool analyzerFrozen = false;
    bool analyzerSidechain = false;
    float spectrumFloor = -90.0f;
    double zoomLow = 10.0, zoomHigh = 40000.0;
    bool pianoVisible = false;
    std::vector<float> lastShownPre, lastShownPost, lastShownSidechain;
    int lastTipsState = -1;
    int shownSolo = -1;
    float shownSoloLevel = 0.0f;
    bool shownSidechain = false;
    bool statusShown = false;

    // Hover.
    int hoverBand = -1;
    PressTarget hoverTarget = PressTarget::empty;
    juce::Point<float> lastMousePos;
    BandSettings hoverCandidate;
    std::vector<float> previewCurve;

    // Press and drag.
    int pressedBand = -1;
    bool dragging = false;
    int pressMode = 0;    // 0 none, 1 a click selects only this band, 2 a click deselects it
    bool altToggle = false;
    int axisLock = 0;     // 0 free, 1 horizontal only, 2 vertical only
    juce::Point<float> pressPos, lastDragPos, handlePos;
    LinkedEdit linkedEdit;
    bool dragHasGain = false;

    // Creating.
    bool pendingCreate = false;
    BandSettings pendingBand;
    bool createdByDrag = false;

    // Temporary solo (Ctrl+Alt press).
    bool tempSolo = false;
    int savedSolo = -1;

    // Panning.
    bool panning = false;
    double panLow = 10.0, panHigh = 40000.0;

    // Lasso.
    bool lassoActive = false;
    juce::Rectangle<float> lassoRect;
    std::vector<int> lassoBase;

    // Sketch.
    bool sketchMode = false;
    bool sketching = false;
    std::vector<juce::Point<float>> sketchPoints;

    // Status line set by the graph panel.
    juce::String statusMessage;
    juce::uint32 statusTime = 0;

    GraphInstances instances;
    GraphLayerCache<BackdropKey> backgroundCache;
    GraphLayerCache<CurvesKey> curvesCache;
    juce::uint64 curvesVersion = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FrequencyGraph)
};
} // namespace dorven
