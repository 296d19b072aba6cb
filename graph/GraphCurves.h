#pragma once

#include "engine/BandSettings.h"
#include "engine/FilterDesign.h"
#include "engine/ResponseGrid.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace dorven
{
// What the curve cache reads of the processor and the engine; the graph implements it on the
// processor's read-only views, tests on plain values. Message thread.
class GraphCurveSource
{
public:
    virtual ~GraphCurveSource() = default;
    // Sample rate in Hz the curves are designed for.
    virtual double sampleRate() const = 0;
    // A number that moves whenever an effective band may have moved: while it stands still, the
    // records read last are current. None: the bands are read at every update.
    virtual std::optional<std::uint32_t> bandsVersion() const { return std::nullopt; }
    // The effective record of band 0..23 (gain scale, gain-Q and analog applied).
    virtual BandSettings effectiveBand(int band) const = 0;
    // The dynamic gain in dB the engine applies to band 0..23 now (0 while inactive).
    virtual float dynamicGainDb(int band) const = 0;
    // The spectral dynamics gains in dB of band 0..23 at the 240 analysis-grid points.
    virtual void spectralGainRow(int band, float* destination) const = 0;
};

// The frequency graph's response curves on its frequency grid: each band's static curve, the
// range and live curves of dynamic bands, and the four summed curves, recomputed only where the
// band records or the dynamic gains moved. Message thread.
class GraphCurves
{
public:
    static constexpr float liveTolerance = 0.02f; // dB a live gain or point may move unseen

    enum SumIndex
    {
        sumMain = 0,
        sumSide = 1,
        sumLeft = 2,
        sumRight = 3
    };

    // Which summed curves have a contributing enabled band (main is set once sums exist).
    struct SumFlags
    {
        bool main = false, side = false, left = false, right = false, mid = false;
    };

    // Brings the cache up to date with the source on the grid; force recomputes every curve.
    // A change of the source's sample rate or of range (dB) forces too. True when anything that
    // is drawn moved (the graph then repaints).
    bool update(const GraphCurveSource& source, const std::vector<double>& grid, double range, bool force);

    // One band's response in dB at every grid frequency (frequencies above half the rate are
    // evaluated at half the rate). out gets exactly grid.size() values.
    static void computeBandCurve(std::vector<float>& out, const FilterSpec& spec, const std::vector<double>& grid,
                                 double sampleRate);
    // The same on the grid of the last update, without trigonometry (the preview uses it).
    void computeCurve(std::vector<float>& out, const FilterSpec& spec) const;

    // Adds each used, enabled band's curve (live for dynamic gain shapes) to the sums of its
    // placement: Stereo to all four, Left, Right, Side to theirs, Mid to the main sum.
    static void sumBands(const std::array<BandSettings, numBands>& records,
                         const std::array<std::vector<float>, numBands>& staticCurves,
                         const std::array<std::vector<float>, numBands>& dynamicCurves, size_t gridSize,
                         std::array<std::vector<float>, 4>& sums, SumFlags& flags);

    // Whether a record is drawn with its range and live curves: used, dynamic, gain shape.
    static bool isDynamicBand(const BandSettings& band) noexcept;

    std::array<BandSettings, numBands> bands {};           // the effective records of the curves
    std::array<std::vector<float>, numBands> bandCurves;    // static responses, dB per grid point
    std::array<std::vector<float>, numBands> rangeCurves;   // dynamic bands: gain + range
    std::array<std::vector<float>, numBands> liveCurves;    // dynamic bands: gain + present change
    std::array<std::vector<float>, 4> sumCurves;            // main, side, left, right
    SumFlags sumFlags;
    std::array<float, numBands> liveGains {};               // dB the live curves were computed for
    double cachedSampleRate = 0.0;
    double cachedRange = 0.0;
    int curvesComputedLastUpdate = 0;                        // filter responses evaluated by update

private:
    void prepareGrid(const std::vector<double>& grid, double sampleRate);
    void computeLiveSpectral(int band, const GraphCurveSource& source, bool& sumsDirty, bool changed);

    ResponseGrid responseGrid;
    std::vector<int> tableIndex;     // analysis-grid entry below each frequency-grid point
    std::vector<float> tableFraction; // weight of the entry above it
    size_t points = 0;      // size of the grid of the last update
    std::optional<std::uint32_t> bandsReadAt; // the source's bandsVersion when bands was read
};
} // namespace dorven
