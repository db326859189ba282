#pragma once
// How much the renderer spends on a frame: the three levels a player picks from, each a set of limits
// the render passes follow (shadow map, render scale, particles, draw distance, surface detail).
#include <string_view>

namespace ob {

enum class GraphicsLevel { Low, Medium, High };

struct GraphicsQuality {
    GraphicsLevel level = GraphicsLevel::High;
    int shadowMapSize = 2048;  ///< pixels of the sun's shadow map side; 0: no shadows [Limit: 0 or 256..4096]
    float shadowDistance = 60.0f;  ///< metres from the camera that shadows reach at most, 5..500
    float renderScale = 1.0f;      ///< the 3D view's pixels per screen pixel, 0.25..1 (the UI stays sharp)
    float particleScale = 1.0f;    ///< fraction of the particles emitted, 0..1
    float drawDistance = 300.0f;   ///< metres; farther objects are not drawn and fog hides the edge, >= 10
    /// Objects that would cover fewer screen pixels across than this are not drawn (a zombie's hand on
    /// the minimap, a brick far down the street), 0..8.
    float smallFeaturePixels = 1.0f;
    /// The grain, bricks and stains the shaders paint on walls and streets; without it surfaces are flat
    /// colours that keep their windows, signs and road marks, and each pixel costs far less.
    bool surfaceDetail = true;
    /// Cameras that draw into a texture (the minimap) draw every this many frames and keep their image
    /// in between, 1..8.
    int textureCameraInterval = 1;

    /// The settings of a level.
    static GraphicsQuality preset(GraphicsLevel level);
    /// The level named "High", "Medium" or "Low"; false for any other text.
    static bool parse(std::string_view name, GraphicsLevel& out);
};

/// "High", "Medium" or "Low".
const char* graphicsLevelName(GraphicsLevel level);

}  // namespace ob
