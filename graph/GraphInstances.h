#pragma once

#include "engine/InstanceRegistry.h"
#include "graph/GraphGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

class DorvenAudioProcessor;

namespace dorven
{
// The frequency graph's view of the other instances of the process: which ones are shown, the
// collision map against them, their instance menu and the overlay they draw. Listens to the
// process-wide registry only while something is shown. Message thread only.
class GraphInstances
{
public:
    // Menu ids: 1 collisions on/off, 2 hide all, 1000 + registry id to show or hide one instance.
    static constexpr int collisionsItem = 1;
    static constexpr int hideAllItem = 2;
    static constexpr int instanceItemBase = 1000;

    // repaint is called whenever the overlay changed.
    GraphInstances(DorvenAudioProcessor& processor, std::function<void()> repaint);
    ~GraphInstances();

    void setInstanceShown(int id, bool shown);
    void setShowCollisions(bool on);
    // Listens to the registry exactly while collisions are on or an instance is shown.
    void updateOverlay();
    // Fresh snapshot, drops instances that went away, recomputes the collision map.
    void refresh();

    // The instance menu from a fresh registry snapshot.
    juce::PopupMenu buildMenu() const;
    void handleMenuResult(int result);

    // Collision bands, the shown instances' spectra and curves, and their legend.
    void paint(juce::Graphics& g, const GraphAxes& axes) const;
    // One point per analysis-grid value: x of its frequency, y on the spectrum or the curve scale.
    static juce::Path curvePath(const std::vector<float>& values, bool isSpectrum, const GraphAxes& axes);

    bool isActive() const { return overlayActive; }
    bool isShowingCollisions() const { return showCollisions; }
    const std::set<int>& getShownIds() const { return shownIds; }
    const std::vector<float>& getCollisions() const { return collisions; }
    int getCollisionTracks() const { return collisionTracks; }

private:
    DorvenAudioProcessor& processor;
    std::shared_ptr<InstanceRegistry> registry;
    std::function<void()> repaint;

    std::set<int> shownIds;
    bool showCollisions = false;
    bool overlayActive = false;
    std::vector<InstanceRegistry::InstanceInfo> instances;
    std::vector<float> collisions;
    int collisionTracks = 0;

    JUCE_DECLARE_NON_COPYABLE(GraphInstances)
};
} // namespace dorven
