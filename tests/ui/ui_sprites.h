#pragma once
// Sprites of the UI tests, handed to the atlas as a game hands its own: a nine-slice "button" (64 px,
// 20 px borders) and a solid "gold" square.
#include <algorithm>

#include "engine/ui/sprite_atlas.h"

namespace obtest {

/// Hands them over (again: a test may have handed the atlas others).
inline void useTestSprites() {
    ob::ui::SpriteAtlas::instance().setRecipes(
        {{"button",
          {64, 64},
          glm::vec4(20.0f),
          [](ob::Image& img) { std::fill(img.rgba.begin(), img.rgba.end(), uint8_t(255)); }},
         {"gold", {64, 64}, {}, [](ob::Image& img) {
              for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
                  img.rgba[i] = 240;
                  img.rgba[i + 1] = 180;
                  img.rgba[i + 2] = 40;
                  img.rgba[i + 3] = 255;
              }
          }}});
}

}  // namespace obtest
