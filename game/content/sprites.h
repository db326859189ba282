#pragma once
// The game's sprite recipes by file of drawings (private to game/content; see game_content.h).
#include <vector>

#include "engine/ui/sprite_atlas.h"

namespace content {

/// Shapes, bars, vignettes and markers of the HUD and the touch controls.
void addHudSprites(std::vector<ob::ui::SpriteRecipe>& out);
/// The weapon icons, stars, lock, toggles and the logo.
void addIconSprites(std::vector<ob::ui::SpriteRecipe>& out);

}  // namespace content
