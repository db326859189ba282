/*
 * Brings bake settings into range, hashes them for the cache key and registers them for
 * reflection. validated() works on a copy, gathers the names of the fields it changed and logs
 * them in one warning. The bake input is hashed from such a copy, so limits take effect before the
 * key is made. A new field needs an entry in validated(), hash() and registerType().
 */
#include "engine/nav/nav_mesh_settings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/nav/nav_hash.h"
#include "engine/reflect/registry.h"

namespace ob {

namespace {
// Clamps value in place and adds name to the comma-separated list when it changed: a cellSize of 5
// becomes 2. Infinities end at the nearer limit.
void limit(float& value, float lo, float hi, const char* name, std::string& changed) {
    // NaN is caught first because clamp's comparisons would let it through; it becomes lo.
    float v = std::isnan(value) ? lo : std::clamp(value, lo, hi);
    // Also true for NaN, which is unequal to everything, so that replacement is reported as well.
    if (v != value) {
        changed += changed.empty() ? name : std::string(", ") + name;
        value = v;
    }
}
}  // namespace

NavMeshSettings NavMeshSettings::validated() const {
    constexpr float kBig = 1e6f;
    NavMeshSettings s = *this;
    std::string changed;
    limit(s.agentRadius, 0.0f, 100.0f, "agentRadius", changed);
    limit(s.agentHeight, 0.01f, 100.0f, "agentHeight", changed);
    limit(s.agentMaxClimb, 0.0f, 100.0f, "agentMaxClimb", changed);
    limit(s.agentMaxSlope, 0.0f, 89.0f, "agentMaxSlope", changed);
    limit(s.cellSize, 0.02f, 2.0f, "cellSize", changed);
    limit(s.cellHeight, 0.01f, 1.0f, "cellHeight", changed);
    limit(s.minRegionArea, 0.0f, kBig, "minRegionArea", changed);
    limit(s.mergeRegionArea, 0.0f, kBig, "mergeRegionArea", changed);
    limit(s.maxEdgeLength, 0.0f, kBig, "maxEdgeLength", changed);
    limit(s.maxEdgeError, 0.1f, 3.0f, "maxEdgeError", changed);
    limit(s.detailSampleDistance, 0.0f, 100.0f, "detailSampleDistance", changed);
    // The allowed values are 0 or 1 to 100, which one clamp can't express: 0.4 becomes 1 while 0
    // stays. Runs after the clamp above, which never leaves a changed value inside this gap, so
    // the name is not listed twice.
    if (s.detailSampleDistance > 0.0f && s.detailSampleDistance < 1.0f) {
        s.detailSampleDistance = 1.0f;
        changed += changed.empty() ? "detailSampleDistance" : ", detailSampleDistance";
    }
    limit(s.detailSampleMaxError, 0.0f, 100.0f, "detailSampleMaxError", changed);
    limit(s.linkEndpointRadius, 0.05f, 100.0f, "linkEndpointRadius", changed);
    limit(s.linkDropHeight, 0.0f, 1000.0f, "linkDropHeight", changed);
    // An enum variable can hold a number that matches no enumerator, so anything else falls back
    // to Watershed.
    if (s.partition != NavMeshPartition::Watershed && s.partition != NavMeshPartition::Monotone &&
        s.partition != NavMeshPartition::Layers) {
        s.partition = NavMeshPartition::Watershed;
        changed += changed.empty() ? "partition" : ", partition";
    }
    if (!changed.empty()) log::warning("NavMeshSettings out of range, brought into range: ", changed);
    return s;
}

uint64_t NavMeshSettings::hash(uint64_t seed) const {
    // Copying into one float array gives hashBytes a block without padding. Order matters: moving
    // or adding an entry changes the keys, so existing cache files no longer match. The
    // partition's small integer converts to float exactly.
    const float fields[] = {agentRadius,        agentHeight,    agentMaxClimb,        agentMaxSlope,
                            cellSize,           cellHeight,     minRegionArea,        mergeRegionArea,
                            maxEdgeLength,      maxEdgeError,   detailSampleDistance, detailSampleMaxError,
                            linkEndpointRadius, linkDropHeight, float(int(partition))};
    return hashBytes(seed, fields, sizeof(fields));
}

void NavMeshSettings::registerType() {
    // The enumeration is registered ahead of the record whose partition field uses it.
    registerEnum<NavMeshPartition>({{"Watershed", NavMeshPartition::Watershed},
                                    {"Monotone", NavMeshPartition::Monotone},
                                    {"Layers", NavMeshPartition::Layers}});
    registerRecord<NavMeshSettings>("NavMeshSettings")
        .field("agentRadius", &NavMeshSettings::agentRadius)
        .field("agentHeight", &NavMeshSettings::agentHeight)
        .field("agentMaxClimb", &NavMeshSettings::agentMaxClimb)
        .field("agentMaxSlope", &NavMeshSettings::agentMaxSlope)
        .field("cellSize", &NavMeshSettings::cellSize)
        .field("cellHeight", &NavMeshSettings::cellHeight)
        .field("minRegionArea", &NavMeshSettings::minRegionArea)
        .field("mergeRegionArea", &NavMeshSettings::mergeRegionArea)
        .field("maxEdgeLength", &NavMeshSettings::maxEdgeLength)
        .field("maxEdgeError", &NavMeshSettings::maxEdgeError)
        .field("detailSampleDistance", &NavMeshSettings::detailSampleDistance)
        .field("detailSampleMaxError", &NavMeshSettings::detailSampleMaxError)
        .field("linkEndpointRadius", &NavMeshSettings::linkEndpointRadius)
        .field("linkDropHeight", &NavMeshSettings::linkDropHeight)
        .field("partition", &NavMeshSettings::partition);
}

}  // namespace ob
