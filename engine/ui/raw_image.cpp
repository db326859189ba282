/*
 * Draws a texture, or a part of it, as one quad over the widget's laid-out rectangle, so that
 * rotation and scale carry over to the picture.
 */
#include "engine/ui/raw_image.h"

#include "engine/reflect/registry.h"

namespace ob::ui {

void RawImage::populate(UiDrawList& out, const DrawState& state) {
    const TextureId tex = texture ? texture->textureId() : kWhiteTexture;
    glm::vec2 corners[4];
    state.layout.corners(corners);
    // uvRect counts from the bottom; the draw list's v counts from the top.
    const float u0 = uvRect.x, u1 = uvRect.x + uvRect.z;
    // With y 0.25 and height 0.5, vBottom is 0.75 and vTop 0.25.
    const float vBottom = 1.0f - uvRect.y, vTop = 1.0f - (uvRect.y + uvRect.w);
    const glm::vec2 uvs[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
    out.addQuad(corners, uvs, drawColor(state.alpha), tex);
}

void RawImage::registerType() {
    registerComponent<RawImage>("RawImage")
        .base<Graphic>()
        .field("texture", &RawImage::texture)
        .field("uvRect", &RawImage::uvRect);
}

}  // namespace ob::ui
