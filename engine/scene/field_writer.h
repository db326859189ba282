#pragma once
// The building half of field values: runs a plan's writes into live memory. Main thread only (it sets
// references, which reads the object table); nothing here can fail on a checked plan.
#include <cstdint>

#include "engine/core/asset_store.h"
#include "engine/scene/scene_plan.h"

namespace ob::scene {

/// What a program's indices point at while it runs.
struct BuildScope {
    GameObject* const* objects = nullptr;  ///< the unit's built objects; null for an asset's program
    std::uint32_t objectBase = 0;          ///< added to the program's object indices
    const AssetStore* store = nullptr;     ///< assets and templates by path
};

/// The object a target names: null for an empty reference (or a store entry that went missing).
Object* resolveTarget(const Program& program, std::uint32_t target, const BuildScope& scope);

/// Runs the writes [begin, end) of `program` into the fields of `owner` (a component or an asset).
void writeFields(const Program& program, std::uint32_t begin, std::uint32_t end, Object& owner,
                 const BuildScope& scope);

}  // namespace ob::scene
