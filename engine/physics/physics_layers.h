#pragma once
// Which of the 32 layers meet: colliding bodies and trigger contacts happen only between layers that meet.
// Queries do not use this table; they take a layer mask of their own. Read from assets/layers.yaml:
//
//   layers: {0: Default, 8: Player, 12: Sensor, ...}   # names (read by the scene loader too)
//   ignoreCollisions:                                   # pairs that do NOT meet; all others meet
//     - [Sensor, Sensor]
//     - [4, UI]
#include <cstdint>
#include <string>

namespace ob {

/// A set of layers, bit i for layer i.
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
/// Every layer but 2 ("Ignore Raycast"): what rays use when the caller names no layers.
inline constexpr LayerMask kDefaultRaycastLayers = ~(LayerMask(1) << 2);
/// The mask of one layer; 0 for a number outside 0..31.
constexpr LayerMask layerBit(int layer) { return layer >= 0 && layer < 32 ? LayerMask(1) << layer : 0; }

class PhysicsLayers {
public:
    static constexpr int kCount = 32;

    /// True when layers a and b (0..31) meet; numbers outside 0..31 meet nothing.
    bool meet(int a, int b) const {
        return a >= 0 && a < kCount && b >= 0 && b < kCount && ((masks_[a] >> b) & 1u) != 0;
    }
    /// Sets both directions of a pair.
    void setMeet(int a, int b, bool meet);
    /// The layers that layer `layer` meets.
    LayerMask meetMask(int layer) const { return layer >= 0 && layer < kCount ? masks_[layer] : 0; }
    /// Every pair meets again.
    void reset();

    /// Reads `ignoreCollisions:` (names resolved through the file's `layers:`, or numbers). A missing file is
    /// no error and leaves everything meeting; a malformed one returns false with "file:line:column: what"
    /// in `error` and leaves the table unchanged.
    bool loadFile(const std::string& path, std::string& error);

private:
    LayerMask masks_[kCount] = {
        kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers,
        kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers,
        kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers,
        kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers, kAllLayers};
};

}  // namespace ob
