#pragma once
// The synthesised clips the game plays: made once per process on first use, then added to an engine's
// assets as AudioClips under "audio/<name>" so scene data can refer to them, for example
// `fireSound: {asset: audio/shot_ak}`. The names, in table order:
//
//   shot_handgun shot_m14 shot_ak shot_smg empty_click reload equip melee_swing melee_hit
//   zombie_groan_1..3 zombie_bite_1..3 zombie_hurt_1..3
//   footstep_slow footstep_fast jump land player_hit player_death
//   button_click button_complete button_failed wave_start wave_end wave_finish
//   mission_complete mission_failed menu_music (stereo, 32 s, loops seamlessly)
//
// All are 44.1 kHz, 16-bit, mono unless noted, and the same bytes on every run.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/asset_store.h"

namespace ob {

/// Asset paths of the synthesised clips start with this.
inline constexpr std::string_view kClipPathPrefix = "audio/";

/// A synthesised clip's name and, in one line, what it is made of.
struct SynthClipInfo {
    std::string_view name;
    std::string_view makeup;
};

/// Every synthesised clip, in table order.
const std::vector<SynthClipInfo>& synthClipTable();

/// Synthesises every clip afresh, in table order, sharing the work between up to four threads (see
/// BM_SynthAll for the time it takes).
std::vector<std::shared_ptr<const PcmBuffer>> synthesiseAllClips();

/// The synthesised set, made on the first call and kept for the process (the first call may come from
/// any thread; later ones return at once).
const std::vector<std::shared_ptr<const PcmBuffer>>& synthClips();

/// Adds every synthesised clip to `store` as an AudioClip at "audio/<name>"; paths already taken are
/// left as they are. Main thread only (assets are objects).
void installClipLibrary(AssetStore& store);

/// The clip at "audio/<name>" in `store`, or nullptr.
AudioClip* findClip(const AssetStore& store, std::string_view name);

}  // namespace ob
