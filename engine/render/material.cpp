/*
 * Binds Material and RenderTexture to reflection, and ties each RenderTexture to one entry in the
 * TextureStore.
 */
#include "engine/render/material.h"

#include "engine/reflect/registry.h"
#include "engine/render/render_texture.h"

namespace ob {

void Material::registerType() {
    registerEnum<RenderMode>({{"Opaque", RenderMode::Opaque}, {"Fade", RenderMode::Fade}});
    registerAsset<Material>("Material").field("color", &Material::color).field("mode", &Material::mode);
}

RenderTexture::~RenderTexture() {
    if (id_) TextureStore::instance().remove(id_);
}

// The target is made on first use, and again if the store no longer knows the id. Otherwise each
// call passes on the current width and height.
TextureId RenderTexture::textureId() {
    TextureStore& store = TextureStore::instance();
    if (!id_ || !store.find(id_))
        id_ = store.addRenderTarget(width, height);
    else
        store.resizeRenderTarget(id_, width, height);
    return id_;
}

void RenderTexture::registerType() {
    registerAsset<RenderTexture>("RenderTexture")
        .field("width", &RenderTexture::width)
        .field("height", &RenderTexture::height);
}

}  // namespace ob
