#pragma once
// The UI's sprites, drawn by code into one atlas texture so that most widgets share one batch. The game
// hands its sprite recipes over at start-up (setRecipes); scene data names sprites by their names. The
// atlas has one sprite of its own, "white", for images without a sprite.
//
// Built on first use; main thread only.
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

/// One sprite to draw: its name, size and borders, and the code that paints it. The painter gets an
/// image of exactly `size`, transparent white, rows from the top.
struct SpriteRecipe {
    std::string name;
    glm::ivec2 size{0};      ///< pixels, each [1, 1024]
    glm::vec4 border{0.0f};  ///< nine-slice borders in pixels: left, bottom, right, top
    void (*paint)(ob::Image& target) = nullptr;
};

class SpriteAtlas {
public:
    static SpriteAtlas& instance();

    /// The game's sprites, replacing any before; the atlas is built again on next use.
    void setRecipes(std::vector<SpriteRecipe> recipes);

    /// The sprite of that name, or nullptr.
    const Sprite* find(std::string_view name);
    /// A small white area, for images without a sprite (so they batch with the sprites).
    const Sprite& white();
    /// The atlas texture in the texture store.
    TextureId texture();
    /// The atlas pixels (rows from the top), painted afresh: renderers get them from the texture store.
    ob::Image image();
    std::vector<std::string> names();

private:
    SpriteAtlas() = default;
    void build();

    std::vector<SpriteRecipe> recipes_;
    bool built_ = false;
    TextureId texture_ = kWhiteTexture;
    std::vector<Sprite> sprites_;
};

}  // namespace ob::ui
