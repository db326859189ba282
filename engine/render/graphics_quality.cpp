/*
 * Turns a graphics level into its set of render limits and converts levels to and from their
 * names. parse compares against graphicsLevelName, so the spelling lives in one place.
 */
#include "engine/render/graphics_quality.h"

namespace ob {

// High keeps the struct's default values, so changing a default in the header changes High, and
// also any field the other levels do not override.
GraphicsQuality GraphicsQuality::preset(GraphicsLevel level) {
    GraphicsQuality q;
    q.level = level;
    switch (level) {
        case GraphicsLevel::High:
            break;
        case GraphicsLevel::Medium:
            q.shadowMapSize = 1024;
            q.shadowDistance = 40.0f;
            q.renderScale = 0.8f;
            q.particleScale = 0.6f;
            q.drawDistance = 140.0f;
            q.smallFeaturePixels = 1.5f;
            q.textureCameraInterval = 2;
            break;
        case GraphicsLevel::Low:
            // A phone-class budget: no shadow pass at all, well under half the pixels, flat surfaces and
            // a minimap drawn at 15 frames a second.
            q.shadowMapSize = 0;
            q.shadowDistance = 0.0f;
            // Applies to each side: 0.42 * 0.42 leaves about 18% of the pixels.
            q.renderScale = 0.42f;
            q.particleScale = 0.35f;
            q.drawDistance = 60.0f;
            q.smallFeaturePixels = 2.5f;
            q.surfaceDetail = false;
            q.textureCameraInterval = 4;
            break;
    }
    return q;
}

// The match is exact, including case; on failure out keeps its value.
bool GraphicsQuality::parse(std::string_view name, GraphicsLevel& out) {
    for (GraphicsLevel l : {GraphicsLevel::Low, GraphicsLevel::Medium, GraphicsLevel::High})
        if (name == graphicsLevelName(l)) {
            out = l;
            return true;
        }
    return false;
}

const char* graphicsLevelName(GraphicsLevel level) {
    switch (level) {
        case GraphicsLevel::Low:
            return "Low";
        case GraphicsLevel::Medium:
            return "Medium";
        case GraphicsLevel::High:
            return "High";
    }
    // Reached only by a value outside the enum, for which preset likewise keeps the High limits.
    return "High";
}

}  // namespace ob
