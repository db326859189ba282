#pragma once
// Surface looks: a colour and a blend mode. A Material asset can be shared by many renderers (every
// part of every zombie); MeshRenderer::material() gives one renderer its own copy, so one zombie can
// fade while the others keep the shared look.
#include "engine/core/asset_store.h"
#include "engine/reflect/color.h"

namespace ob {

enum class RenderMode {
    Opaque,  ///< alpha ignored, drawn first, casts shadows
    Fade,    ///< alpha blended over what is behind, drawn after the opaque world, far to near
};

class Material : public Asset {
public:
    Color color{0.8f, 0.8f, 0.8f, 1.0f};
    RenderMode mode = RenderMode::Opaque;

    static void registerType();
};

}  // namespace ob
