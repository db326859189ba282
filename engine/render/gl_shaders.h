#pragma once
// GLSL ES 3.00 programs of the GL backend, and building them. Private to engine/render.
#include <GLES3/gl3.h>

namespace ob::gl {

/// Vertex attribute slots shared by every mesh program.
enum Attribute : GLuint {
    kPosition = 0,
    kNormal = 1,
    kColor = 2,
    kInstanceModel = 3,  ///< four slots: 3..6
    kInstanceColor = 7,
    kInstanceSurface = 8,
};

struct LitProgram {
    GLuint id = 0;
    GLint viewProjection, lightViewProjection, normalOffset, sunDirection, sunColor, shadowStrength,
        shadowsOn, ambientSky, ambientGround, fogColor, fogRange, fogOn, cameraPosition, shadowMap,
        windowLights, pointCount, pointPositionRange, pointColor;
};
struct ShadowProgram {
    GLuint id = 0;
    GLint lightViewProjection;
};
struct SkyProgram {
    GLuint id = 0;
    GLint inverseViewProjection, cameraPosition, zenith, horizon, fogColor, sunDirection, sunColor;
};
struct ParticleProgram {
    GLuint id = 0;
    GLint viewProjection, pool;
};
struct LineProgram {
    GLuint id = 0;
    GLint viewProjection;
};
struct UiProgram {
    GLuint id = 0;
    GLint canvas, flipV, texture;
};

struct UpscaleProgram {
    GLuint id = 0;
    GLint scene;
};

struct Programs {
    LitProgram lit;
    ShadowProgram shadow;
    SkyProgram sky;
    ParticleProgram particle;
    LineProgram line;
    UiProgram ui;
    UpscaleProgram upscale;
    LitProgram litPlain;  ///< lit without the procedural surfaces (the lowest graphics level)

    /// Compiles and links every program; false (logged with the compiler's words) on the first failure.
    bool build();
    void destroy();
};

}  // namespace ob::gl
