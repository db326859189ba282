/*
 * Keeps a table from texture id to size, filter and either a pixel source or a render target mark.
 * Changes to an entry raise its version, by which a renderer can tell that its upload is out of
 * date; pixels are made only when asked for.
 */
#include "engine/render/texture_store.h"

#include <algorithm>

#include "engine/core/log.h"

namespace ob {

TextureStore& TextureStore::instance() {
    static TextureStore store;
    return store;
}

TextureId TextureStore::add(int width, int height, PixelSource pixels, TextureFilter filter) {
    if (width < 1 || height < 1 || !pixels) {
        log::error("texture refused: ", width, "x", height, pixels ? "" : " with nothing to paint it");
        return kWhiteTexture;
    }
    Entry e;
    e.width = width;
    e.height = height;
    e.pixels = std::move(pixels);
    e.filter = filter;
    // Ids count up from 1, so 0 stays free for the white texture.
    const TextureId id = next_++;
    entries_.emplace(id, std::move(e));
    return id;
}

bool TextureStore::changed(TextureId id, int width, int height) {
    auto it = entries_.find(id);
    if (it == entries_.end() || it->second.renderTarget || width < 1 || height < 1) return false;
    it->second.width = width;
    it->second.height = height;
    ++it->second.version;
    return true;
}

TextureId TextureStore::addRenderTarget(int width, int height) {
    Entry e;
    e.renderTarget = true;
    e.width = std::clamp(width, 1, 4096);
    e.height = std::clamp(height, 1, 4096);
    const TextureId id = next_++;
    entries_.emplace(id, std::move(e));
    return id;
}

bool TextureStore::resizeRenderTarget(TextureId id, int width, int height) {
    auto it = entries_.find(id);
    if (it == entries_.end() || !it->second.renderTarget) return false;
    width = std::clamp(width, 1, 4096);
    height = std::clamp(height, 1, 4096);
    // An unchanged size keeps the version, so calling this every frame causes no needless rebuild.
    // The comparison comes after clamping: asking for 5000 twice compares 4096 with 4096.
    if (it->second.width == width && it->second.height == height) return true;
    it->second.width = width;
    it->second.height = height;
    ++it->second.version;
    return true;
}

void TextureStore::remove(TextureId id) { entries_.erase(id); }

const TextureStore::Entry* TextureStore::find(TextureId id) const {
    auto it = entries_.find(id);
    // The pointer survives later additions, since an unordered_map does not move its elements, but
    // not the removal of this id.
    return it == entries_.end() ? nullptr : &it->second;
}

Image TextureStore::pixels(TextureId id) const {
    const Entry* e = find(id);
    return e && e->pixels ? e->pixels() : Image{};
}

}  // namespace ob
