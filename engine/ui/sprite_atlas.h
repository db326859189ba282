#pragma once
// The UI's sprites, drawn by our own code into one atlas texture so that most widgets share one batch.
// Scene data names sprites by these names:
//
//   white, circle, panel, button (nine-slice), joystick_ring, joystick_knob,
//   handgun, m14, ak, smg, axe (weapon icons), star_filled, star_empty, lock,
//   toggle_on, toggle_off, graphics_on, graphics_off, health_fill, damage_fill,
//   screen_vignette, damage_vignette, crosshair, hit_indicator, minimap_icon, logo
//
// Built on first use (about 30 ms on a desktop, once); main thread only.
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/texture_store.h"

namespace ob::ui {

struct Sprite {
    std::string name;
    glm::ivec2 size{0};     ///< pixels
    glm::vec2 uvMin{0.0f};  ///< top-left in the atlas
    glm::vec2 uvMax{0.0f};  ///< bottom-right
    /// Nine-slice borders in pixels: left, bottom, right, top (0 for sprites drawn whole).
    glm::vec4 border{0.0f};
};

class SpriteAtlas {
  public:
    static SpriteAtlas& instance();

    /// The sprite of that name, or nullptr.
    const Sprite* find(std::string_view name);
    /// A small white area, for images without a sprite (so they batch with the sprites).
    const Sprite& white();
    /// The atlas texture in the texture store.
    TextureId texture();
    /// The atlas pixels (rows from the top).
    const ob::Image& image();
    std::vector<std::string> names();

    /// One sprite to draw: its name, size and borders, and the code that paints it. The painter gets
    /// an image of exactly `size`, transparent, rows from the top.
    struct Recipe {
        std::string name;
        glm::ivec2 size{0};
        glm::vec4 border{0.0f};
        void (*paint)(ob::Image& target) = nullptr;
    };

  private:
    SpriteAtlas() = default;
    void build();

    bool built_ = false;
    ob::Image image_;
    TextureId texture_ = kWhiteTexture;
    std::vector<Sprite> sprites_;
};

namespace detail {
/// Recipe lists, one per file of drawings.
void addIconRecipes(std::vector<SpriteAtlas::Recipe>& out);
void addHudRecipes(std::vector<SpriteAtlas::Recipe>& out);
}  // namespace detail

}  // namespace ob::ui
