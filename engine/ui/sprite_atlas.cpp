/*
 * Packs small painted sprites into one texture and answers lookups by name. The work is lazy: the
 * first lookup after setRecipes() triggers build(), which lays the sprites out and registers a
 * paint function with the texture store. Painting is separate from layout, so sizes and UVs are
 * known without any pixels. A rebuild clears the sprite list, so pointers from find() must not be
 * kept across setRecipes().
 */
#include "engine/ui/sprite_atlas.h"

#include <algorithm>

#include "engine/core/log.h"

namespace ob::ui {
namespace {

constexpr int kAtlasWidth = 1024;
constexpr int kPad = 2;  // edge pixels repeated around each sprite, so filtering never mixes neighbours

void blit(ob::Image& atlas, const ob::Image& src, int ox, int oy) {
    for (int y = -kPad; y < src.height + kPad; ++y) {
        for (int x = -kPad; x < src.width + kPad; ++x) {
            // Coordinates in the padding clamp to the nearest edge pixel: x = -2 and x = -1 both
            // read column 0.
            const uint8_t* s = src.at(std::clamp(x, 0, src.width - 1), std::clamp(y, 0, src.height - 1));
            std::copy(s, s + 4, atlas.at(ox + x, oy + y));
        }
    }
}

void paintWhite(ob::Image& img) { std::fill(img.rgba.begin(), img.rgba.end(), uint8_t(255)); }

}  // namespace

SpriteAtlas& SpriteAtlas::instance() {
    static SpriteAtlas atlas;
    return atlas;
}

void SpriteAtlas::setRecipes(std::vector<SpriteRecipe> recipes) {
    recipes_ = std::move(recipes);
    // kWhiteTexture is the placeholder used before a build, not a texture this atlas added, so it
    // is left alone.
    if (built_ && texture_ != kWhiteTexture) TextureStore::instance().remove(texture_);
    texture_ = kWhiteTexture;
    built_ = false;
}

void SpriteAtlas::build() {
    built_ = true;
    // Placed first, so find("white") gets this one even if a supplied recipe has the same name.
    std::vector<SpriteRecipe> recipes = {{"white", {8, 8}, {}, paintWhite}};
    recipes.insert(recipes.end(), recipes_.begin(), recipes_.end());

    // Shelves, tallest sprites first.
    std::vector<std::size_t> order(recipes.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Only indices are sorted, so positions still match their recipes; the stable sort keeps equal
    // heights in the given order and the layout repeatable.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return recipes[a].size.y > recipes[b].size.y; });
    std::vector<glm::ivec2> at(recipes.size());
    int x = kPad, y = kPad, shelf = 0;
    for (std::size_t i : order) {
        const glm::ivec2 sz = recipes[i].size;
        // Starts a new shelf when the sprite and its right padding would cross the atlas edge.
        if (x + sz.x + kPad > kAtlasWidth) {
            x = kPad;
            y += shelf + 2 * kPad;
            shelf = 0;
        }
        at[i] = {x, y};
        // Leaves room for this sprite's right padding and the next one's left: 100 pixels wide at
        // x = 2 puts the next at 106.
        x += sz.x + 2 * kPad;
        shelf = std::max(shelf, sz.y);
    }
    // Doubled from 64 until the last shelf and its lower padding fit, so the height stays a power
    // of two.
    int height = 64;
    while (height < y + shelf + kPad) height *= 2;

    sprites_.clear();
    for (std::size_t i = 0; i < recipes.size(); ++i) {
        const SpriteRecipe& r = recipes[i];
        Sprite s;
        s.name = r.name;
        s.size = r.size;
        s.border = r.border;
        // The UVs cover the sprite alone; its padding is reached only by filtering at the edges.
        s.uvMin = glm::vec2(at[i]) / glm::vec2(kAtlasWidth, height);
        s.uvMax = glm::vec2(at[i] + r.size) / glm::vec2(kAtlasWidth, height);
        if (r.name == "white") {
            // Sample well inside so a plain rect is exactly white however it is filtered.
            const glm::vec2 c = (s.uvMin + s.uvMax) * 0.5f,
                            e = glm::vec2(0.5f) / glm::vec2(kAtlasWidth, height);
            // Leaves an area one texel wide around the centre of the 8 by 8 square.
            s.uvMin = c - e;
            s.uvMax = c + e;
        }
        sprites_.push_back(std::move(s));
    }
    // Painted only when a renderer uploads the atlas; the layout above is all the UI needs.
    texture_ = TextureStore::instance().add(kAtlasWidth, height, [recipes, at, height] {
        // May run after build() has returned, so it holds its own copies of the recipes, positions
        // and height.
        ob::Image atlas = makeImage(kAtlasWidth, height, 0, 0, 0, 0);
        for (std::size_t i = 0; i < recipes.size(); ++i) {
            ob::Image img = makeImage(recipes[i].size.x, recipes[i].size.y, 255, 255, 255, 0);
            // A recipe without a paint function keeps the plain fill from the line above.
            if (recipes[i].paint) recipes[i].paint(img);
            blit(atlas, img, at[i].x, at[i].y);
        }
        return atlas;
    });
}

const Sprite* SpriteAtlas::find(std::string_view name) {
    if (!built_) build();
    for (const Sprite& s : sprites_)
        if (s.name == name) return &s;
    return nullptr;
}

const Sprite& SpriteAtlas::white() {
    if (const Sprite* s = find("white")) return *s;
    static const Sprite none;
    return none;
}

TextureId SpriteAtlas::texture() {
    if (!built_) build();
    return texture_;
}

// Going through texture() makes sure the atlas is built before its pixels are requested.
ob::Image SpriteAtlas::image() { return TextureStore::instance().pixels(texture()); }

std::vector<std::string> SpriteAtlas::names() {
    if (!built_) build();
    std::vector<std::string> out;
    for (const Sprite& s : sprites_) out.push_back(s.name);
    return out;
}

}  // namespace ob::ui
