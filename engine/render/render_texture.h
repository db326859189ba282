#pragma once
// A texture a camera renders into (the minimap) and a UI image shows, by its texture id.
#include "engine/core/asset_store.h"
#include "engine/render/texture_store.h"

namespace ob {

class RenderTexture : public Asset {
public:
    int width = 256;   ///< pixels, 1..4096
    int height = 256;  ///< pixels, 1..4096

    RenderTexture() = default;
    /// A copy gets its own target when first used.
    RenderTexture(const RenderTexture& other) : Asset(other), width(other.width), height(other.height) {}
    ~RenderTexture() override;

    /// The id for UI draw lists and cameras; made on first call and resized to width × height on each call.
    TextureId textureId();

    static void registerType();

private:
    TextureId id_ = 0;
};

}  // namespace ob
