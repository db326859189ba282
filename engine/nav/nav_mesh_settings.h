#pragma once
// What the navmesh is baked for: the agent's size and reach, and the voxel grid Recast works on.
// Every field notes its units and limits; out-of-range values are brought into range (logged) by
// validated().
#include <cstdint>

namespace ob {

/// How walkable cells are grouped into regions before polygons are made.
enum class NavMeshPartition {
    Watershed,  ///< best polygons, slowest
    Monotone,   ///< fastest, long thin polygons
    Layers,     ///< in between; good for tiles
};

struct NavMeshSettings {
    float agentRadius = 0.5f;           ///< [Units: m] [Limit: >= 0] walls are kept this far from the mesh
    float agentHeight = 2.0f;           ///< [Units: m] [Limit: > 0] free height an agent needs
    float agentMaxClimb = 0.4f;         ///< [Units: m] [Limit: >= 0] highest step an agent walks up
    float agentMaxSlope = 45.0f;        ///< [Units: degrees] [Limit: 0 .. 89] steepest walkable slope
    float cellSize = 0.2f;              ///< [Units: m] [Limit: 0.02 .. 2] horizontal voxel size
    float cellHeight = 0.1f;            ///< [Units: m] [Limit: 0.01 .. 1] vertical voxel size
    float minRegionArea = 2.0f;         ///< [Units: m²] [Limit: >= 0] smaller isolated patches are dropped
    float mergeRegionArea = 20.0f;      ///< [Units: m²] [Limit: >= 0] smaller regions merge into neighbours
    float maxEdgeLength = 12.0f;        ///< [Units: m] [Limit: >= 0, 0 = no limit] longest border edge
    float maxEdgeError = 1.3f;          ///< [Units: cells] [Limit: 0.1 .. 3] border simplification tolerance
    float detailSampleDistance = 6.0f;  ///< [Units: cells] [Limit: 0 or >= 1] height samples spacing
    float detailSampleMaxError = 1.0f;  ///< [Units: cell heights] [Limit: >= 0] height detail tolerance
    float linkEndpointRadius = 1.0f;    ///< [Units: m] [Limit: >= 0.05] link ends snap to mesh this near
    float linkDropHeight = 2.0f;  ///< [Units: m] [Limit: >= 0] link ends drop onto walkable ground this far
    NavMeshPartition partition = NavMeshPartition::Watershed;

    /// A copy with every field inside its limits; logs one warning naming the fields it changed.
    NavMeshSettings validated() const;
    /// Mixes every field into a 64-bit hash (part of the cache key).
    uint64_t hash(uint64_t seed) const;

    /// Registers the record "NavMeshSettings" and its enumeration.
    static void registerType();
};

/// Grids larger than this many cells on a side are refused (tiny cells over a big level).
inline constexpr int kNavMaxGridCells = 8192;

}  // namespace ob
