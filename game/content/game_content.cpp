/*
 * Collects the clip and sprite recipe tables and installs them in the engine's clip library and
 * sprite atlas, HUD sprites ahead of the icons.
 */
#include "game/content/game_content.h"

#include "engine/audio/clip_library.h"
#include "game/content/sprites.h"

namespace content {

std::vector<ob::ui::SpriteRecipe> gameSpriteRecipes() {
    std::vector<ob::ui::SpriteRecipe> out;
    addHudSprites(out);
    addIconSprites(out);
    return out;
}

void registerGameContent() {
    ob::setClipRecipes(gameClipRecipes());
    ob::ui::SpriteAtlas::instance().setRecipes(gameSpriteRecipes());
}

}  // namespace content
