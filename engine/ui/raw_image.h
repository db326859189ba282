#pragma once
// A UI image of a whole texture instead of an atlas sprite: what a camera renders into (the minimap).
#include "engine/core/ref.h"
#include "engine/render/render_texture.h"
#include "engine/ui/graphic.h"

namespace ob::ui {

class RawImage : public Graphic {
public:
    /// The texture shown; empty draws a plain rectangle of `color`.
    Ref<RenderTexture> texture;
    /// Part of the texture shown: x, y, width, height as fractions, origin at the bottom-left.
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    void populate(UiDrawList& out, const DrawState& state) override;

    static void registerType();
};

}  // namespace ob::ui
