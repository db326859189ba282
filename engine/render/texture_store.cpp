#include "engine/render/texture_store.h"

#include <algorithm>

#include "engine/core/log.h"

namespace ob {

TextureStore& TextureStore::instance() {
    static TextureStore store;
    return store;
}

TextureId TextureStore::add(Image image, TextureFilter filter) {
    if (image.empty()) {
        log::error("texture refused: empty image");
        return kWhiteTexture;
    }
    Entry e;
    e.width = image.width;
    e.height = image.height;
    e.image = std::move(image);
    e.filter = filter;
    const TextureId id = next_++;
    entries_.emplace(id, std::move(e));
    return id;
}

bool TextureStore::update(TextureId id, Image image) {
    auto it = entries_.find(id);
    if (it == entries_.end() || it->second.renderTarget || image.empty()) return false;
    it->second.width = image.width;
    it->second.height = image.height;
    it->second.image = std::move(image);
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
    if (it->second.width == width && it->second.height == height) return true;
    it->second.width = width;
    it->second.height = height;
    ++it->second.version;
    return true;
}

void TextureStore::remove(TextureId id) {
    entries_.erase(id);
}

const TextureStore::Entry* TextureStore::find(TextureId id) const {
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace ob
