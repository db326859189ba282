#pragma once
// The game's content made by code, handed to the engine at start-up: the 40 sound recipes (installed as
// "audio/<name>" clips) and the sprites of the UI atlas. The names are what scene data refers to:
//
//   clips:   shot_handgun shot_m14 shot_ak shot_smg shot_tail empty_click reload equip melee_swing melee_hit
//            zombie_groan_1..3 zombie_bite_1..3 zombie_hurt_1..3
//            footstep_slow footstep_fast footstep_concrete footstep_metal footstep_wood jump land player_hit
//            player_death button_click button_complete button_failed wave_start wave_end wave_finish
//            mission_complete mission_failed menu_music (stereo, 32 s, loops seamlessly)
//            chase_music (stereo, 8 s, loops seamlessly)
//   sprites: circle, panel, button (nine-slice), joystick_ring, joystick_knob,
//            handgun, m14, ak, smg, axe (weapon icons), star_filled, star_empty, lock,
//            toggle_on, toggle_off, graphics_on, graphics_off, health_fill, damage_fill,
//            damage_vignette, crosshair, hit_indicator, minimap_icon, logo
//            (and the engine's own "white")
//
// Clips are 44.1 kHz, 16-bit, mono unless noted, and the same bytes on every run.
#include <vector>

#include "engine/audio/clip_recipe.h"
#include "engine/ui/sprite_atlas.h"

namespace content {

/// Every clip recipe, in table order (the longest, the music, last).
std::vector<ob::ClipRecipe> gameClipRecipes();
/// Every sprite recipe, HUD shapes first.
std::vector<ob::ui::SpriteRecipe> gameSpriteRecipes();
/// Hands both to the engine (clip library and sprite atlas). Main thread, before the first AudioSystem
/// and the first drawn image; again is harmless.
void registerGameContent();

}  // namespace content
