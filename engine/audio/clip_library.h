#pragma once
// The clips a game makes by code: it hands its recipes over once at start-up (setClipRecipes), and each
// AudioSystem adds them to its engine's assets as AudioClips under "audio/<name>", so scene data can
// refer to them, for example `fireSound: {asset: audio/shot_ak}`. A clip knows its length at once; its
// samples are made in the background after the first frame (see ClipBaker) or on first play, whichever
// comes first, and never for the null device, which only counts time.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/clip_recipe.h"
#include "engine/core/asset_store.h"

namespace ob {

/// Asset paths of the synthesised clips start with this.
inline constexpr std::string_view kClipPathPrefix = "audio/";

/// Hands over the game's recipes, replacing any before; systems made afterwards install them. Main
/// thread, before the first AudioSystem.
void setClipRecipes(std::vector<ClipRecipe> recipes);
/// The recipes handed over, in the game's order (empty until then).
const std::vector<ClipRecipe>& clipRecipes();

/// Adds a clip per recipe to `store` at "audio/<name>", its samples made on first use; paths already
/// taken are left as they are. Returns what makes the samples of every recipe's clip in `store`, in
/// recipe order, for a baker to make ahead. Main thread only (assets are objects).
std::vector<std::shared_ptr<PcmSource>> installClipLibrary(AssetStore& store);

/// The clip at "audio/<name>" in `store`, or nullptr.
AudioClip* findClip(const AssetStore& store, std::string_view name);

}  // namespace ob
