/*
 * Holds the GLSL ES 3.00 sources of the GL backend as raw strings and turns them into linked
 * programs with known uniform locations. Programs::build sends each vertex and fragment pair
 * through link, which compiles both stages with compile; a failed step logs the driver's message
 * and hands back 0, which build reports as false. Uniform locations are looked up only once the
 * programs have linked, by names that must match the sources letter for letter. The attribute
 * locations written in the shaders follow the Attribute slots, except that the particle and UI
 * shaders use slot 1 for a two-component value. Both build and destroy need the GL context
 * current.
 */
#include "engine/render/gl_shaders.h"

#include <string>

#include "engine/core/log.h"

namespace ob::gl {

namespace {

// The normal trick holds for a model matrix of rotation times scale with no zero scale; a sheared
// matrix would tilt the normals. With scales (2, 1, 1) and no rotation, the normal (1, 1, 0) is
// first divided to (0.25, 1, 0), then multiplied by the matrix to (0.5, 1, 0), which is the
// inverse-transpose result before normalising. The shadow position is pushed out along the normal
// before it is projected, so a lit surface does not shadow itself. vSurface is flat because a
// surface kind must not be interpolated between vertices.
const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iSurface;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vShadow;
flat out vec2 vSurface;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    mat3 m = mat3(iModel);
    // Inverse-transpose of rotation x scale without inverting: divide by the squared column scales.
    vec3 invScaleSq = 1.0 / vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vec3 n = normalize(m * (aNormal * invScaleSq));
    vWorld = world.xyz;
    vNormal = n;
    vColor = aColor * iColor;
    vSurface = iSurface.xy;
    vShadow = uLightViewProjection * vec4(world.xyz + n * uNormalOffset, 1.0);
    gl_Position = uViewProjection * world;
}
)";

// vSurface.x carries the surface kind as a float: up to 0.5 the vertex colour is used as it is,
// above that surfaceColor rounds it to an integer and picks a pattern, and a kind without a branch
// keeps the base colour. Lit windows and signs go into glow, which is added after the lighting so
// they stay bright in the dark, while fog is mixed in last and covers them too. Storeys are 3 m
// high: y = 7 gives floor 2 and fy = 0.33, which falls in the sill band below the window.
const char* kLitFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vShadow;
flat in vec2 vSurface;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform float uShadowStrength;
uniform float uShadowsOn;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uFogOn;
uniform vec3 uCameraPosition;
uniform sampler2DShadow uShadowMap;
uniform float uWindowLights;
uniform int uPointCount;
uniform vec4 uPointPositionRange[2];  // xyz, range in metres
uniform vec3 uPointColor[2];
out vec4 fragColor;

// Procedural surfaces (engine/render/surface.h): patterns from the world position, in metres. Built twice:
// with SURFACE_DETAIL 0 the noise-based grain is left out at compile time (a branch would not save it: a
// software or SIMD GPU runs both sides of it for a block of pixels), keeping windows, signs and marks.
float hash12(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}
#if SURFACE_DETAIL
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash12(i), hash12(i + vec2(1.0, 0.0)), f.x),
               mix(hash12(i + vec2(0.0, 1.0)), hash12(i + vec2(1.0, 1.0)), f.x), f.y);
}
float fbm(vec2 p) { return noise(p) * 0.5 + noise(p * 2.03) * 0.3 + noise(p * 4.1) * 0.2; }
#endif
float band(float x, float lo, float hi) { return step(lo, x) * step(x, hi); }

// Windows on the floors above, a shop front with a sign on the ground floor. u runs along the wall.
vec3 facade(vec3 wall, float u, float y, float seed, inout vec3 glow) {
    float floorNo = floor(y / 3.0);
    float fy = fract(y / 3.0);
    bool ground = floorNo < 0.5;
    float bay = floor(u / 5.0);
    float col = floor(u / 2.5);
    // One hash for the sign of a ground-floor bay or the window of an upper one, as for the grain below.
    float h = hash12(ground ? vec2(bay, seed * 97.0) : vec2(col * 7.0 + floorNo, seed * 31.0));
    if (ground) {
        float fu = fract(u / 5.0);
        if (y > 2.55 && y < 3.0 && h > 0.25) {
            vec3 sign = mix(vec3(0.7, 0.15, 0.1), vec3(0.12, 0.3, 0.55), step(0.6, h));
            sign = mix(sign, vec3(0.85, 0.7, 0.2), step(0.85, h));
            glow += sign * uWindowLights * 0.6;
            return sign;
        }
        if (fu > 0.08 && fu < 0.78 && y > 0.45 && y < 2.4) {
            float lit = step(1.0 - uWindowLights * 0.7, hash12(vec2(bay, seed * 13.0 + 3.0)));
            glow += vec3(1.0, 0.78, 0.45) * lit * 0.8;
            return vec3(0.08, 0.1, 0.12) + vec3(0.1) * step(0.92, fract(fu * 3.0));
        }
        if (fu > 0.83 && fu < 0.97 && y < 2.2) return wall * 0.45;  // a door
        return wall;
    }
    float fu = fract(u / 2.5);
    if (fu > 0.3 && fu < 0.7 && fy > 0.35 && fy < 0.82) {
        float lit = step(1.0 - uWindowLights * 0.45, h);
        glow += vec3(1.0, 0.8, 0.5) * lit * 0.7;
        vec3 glass = mix(vec3(0.1, 0.12, 0.15), vec3(0.2, 0.18, 0.15), step(0.5, h));
        return mix(glass, glass * 1.6, step(0.9, fract(fy * 4.0)));
    }
    if (fy > 0.3 && fy < 0.35 && fu > 0.27 && fu < 0.73) return wall * 0.7;  // sill
    return wall;
}

vec3 surfaceColor(vec3 base, vec3 n, float fade, inout vec3 glow) {
    int kind = int(vSurface.x + 0.5);
    float seed = vSurface.y;
    vec3 w = vWorld;
    bool top = n.y > 0.6;
    bool wall = abs(n.y) < 0.5;
    float u = abs(n.x) > abs(n.z) ? w.z : w.x;
    bool house = kind >= 3 && kind <= 5;
    // Bricks in rows half a brick apart; planks along the board.
    float brickRow = floor(w.y / 0.15);
    float brickU = u / 0.4 + 0.5 * mod(brickRow, 2.0);
    float plank = floor((abs(n.y) > 0.5 ? w.x : w.y) / 0.2);
    // Which slab, brick, tile or plank: one hash at the kind's cell.
    float cell = hash12(kind == 2   ? floor(w.xz / 0.6)
                        : kind == 6 ? floor(vec2(u / 0.3, w.y / 0.2))
                        : kind == 9 ? vec2(plank, seed)
                                    : vec2(floor(brickU), brickRow));
#if SURFACE_DETAIL
    // Every kind's grain from one fbm and two noise lookups at the kind's own coordinates. A software or
    // SIMD GPU runs every branch for a block of pixels, so lookups inside the branches below would all
    // be paid by every pixel.
    vec2 wallUv = vec2(u, w.y);
    vec2 pf = kind == 1 ? w.xz * 2.5
            : house && top ? w.xz * 1.5
            : kind == 4 ? wallUv * 1.2
            : kind == 5 ? wallUv * 3.0
            : (w.xz + w.y) * 3.0;  // rust
    vec2 p1 = kind == 1 ? w.xz * 0.15
            : house ? vec2(u * 3.0, w.y * 0.3)
            : kind == 8 ? w.xz * 4.0
            : kind == 9 ? vec2(u * 0.5, w.y * 20.0)
            : w.xy * 9.0;  // rust
    vec2 p2 = kind == 1 ? w.xz * 3.0 : w.xy * 18.27;
    float grainF = fbm(pf), grain1 = noise(p1), grain2 = noise(p2);
#endif
    vec3 c = base;
    if (kind == 1) {  // asphalt: grain, patches, the lane marks of the main street along z
#if SURFACE_DETAIL
        c *= 0.85 + 0.3 * grainF * fade + 0.1 * (grain1 - 0.5);
#endif
        float centre = band(abs(w.x), 0.0, 0.08) * step(fract(w.z / 4.0), 0.5);
        float edge = band(abs(abs(w.x) - 4.6), 0.0, 0.06);
#if SURFACE_DETAIL
        c = mix(c, vec3(0.85, 0.82, 0.7), max(centre, edge) * (0.65 + 0.35 * grain2));
#else
        c = mix(c, vec3(0.85, 0.82, 0.7), max(centre, edge) * 0.8);
#endif
    } else if (kind == 2) {  // pavement: slabs with dark joints
        vec2 g = fract(w.xz / 0.6);
        float joint = max(band(g.x, 0.0, 0.04), band(g.y, 0.0, 0.04));
        c *= (0.9 + 0.2 * cell) * mix(1.0, 0.6, joint * fade);
        if (!top) c *= 0.8;
    } else if (house) {  // brick, plaster, concrete houses
        if (top) {
            c = vec3(0.22, 0.21, 0.2);  // tar and gravel
#if SURFACE_DETAIL
            c *= 0.8 + 0.4 * grainF;
#endif
        } else {
            vec3 wallc = c;
            if (kind == 3) {
                vec2 b = vec2(fract(brickU), fract(w.y / 0.15));
                float mortar = max(band(b.x, 0.0, 0.06), band(b.y, 0.0, 0.12));
                wallc *= 0.85 + 0.3 * cell;
                wallc = mix(wallc, vec3(0.6, 0.58, 0.54), mortar * fade);
            } else if (kind == 4) {
#if SURFACE_DETAIL
                wallc *= 0.88 + 0.24 * grainF;
#endif
                wallc *= mix(0.75, 1.0, smoothstep(0.0, 0.9, w.y));  // damp at the foot
            } else {
                vec2 p = fract(vec2(u / 1.5, w.y / 1.5));
                float seam = max(band(p.x, 0.0, 0.02), band(p.y, 0.0, 0.02));
                wallc *= mix(1.0, 0.7, seam * fade);
#if SURFACE_DETAIL
                wallc *= 0.9 + 0.2 * grainF;
#endif
            }
#if SURFACE_DETAIL
            // Grime running down from the roof.
            wallc *= 0.85 + 0.15 * grain1;
#endif
            c = wall ? facade(wallc, u, w.y, seed, glow) : wallc;
        }
    } else if (kind == 6) {  // roof: tiles
        vec2 t = fract(vec2(u / 0.3, w.y / 0.2));
        c *= (0.85 + 0.2 * cell) * mix(1.0, 0.65, band(t.y, 0.0, 0.15));
    } else if (kind == 7) {  // rust: orange-brown blotches over old paint
#if SURFACE_DETAIL
        // The blotches' colour from two octaves, the finest one's mean standing in for it.
        float shade = grain1 * 0.5 + grain2 * 0.3 + 0.1;
        c = mix(c, vec3(0.42, 0.22, 0.1) * (0.7 + 0.6 * shade), smoothstep(0.35, 0.65, grainF));
#else
        c = mix(c, vec3(0.42, 0.22, 0.1), 0.5);
#endif
    } else if (kind == 8) {  // car paint: dark windows round the top half, chrome-free
        if (wall && fract(w.y) > 0.55 && fract(w.y) < 0.85) c = vec3(0.06, 0.07, 0.09);
#if SURFACE_DETAIL
        c *= 0.92 + 0.16 * grain1;
#endif
    } else if (kind == 9) {  // wood: grain along the plank and gaps between planks
        c *= 0.8 + 0.3 * cell;
#if SURFACE_DETAIL
        c *= 0.9 + 0.2 * grain1;
#endif
    }
    return c;
}

float sunVisibility() {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // One linear-filtered compare: the driver blends the four nearest texels' results.
    return texture(uShadowMap, p);
}
void main() {
    vec3 n = normalize(vNormal);
    float ndl = max(dot(n, -uSunDirection), 0.0);
    float vis = 1.0;
    if (uShadowsOn > 0.5 && ndl > 0.0) vis = mix(1.0, sunVisibility(), uShadowStrength);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    // Darker close to the ground: a cheap stand-in for occlusion where walls meet the street.
    ambient *= mix(0.7, 1.0, clamp(vWorld.y * 0.6 + 0.55, 0.0, 1.0));
    float dist = distance(vWorld, uCameraPosition);
    vec3 glow = vec3(0.0);
    vec3 albedo = vSurface.x > 0.5 ? surfaceColor(vColor.rgb, n, 1.0 - smoothstep(25.0, 70.0, dist), glow)
                                   : vColor.rgb;
    vec3 light = ambient + uSunColor * (ndl * vis);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPositionRange[i].xyz - vWorld;
        float r = uPointPositionRange[i].w;
        float k = clamp(1.0 - dot(d, d) / (r * r), 0.0, 1.0);
        light += uPointColor[i] * (k * k * (0.3 + 0.7 * max(dot(n, normalize(d)), 0.0)));
    }
    vec3 color = albedo * light + glow;
    float f = clamp((dist - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    f = uFogOn * f * (2.0 - f);
    fragColor = vec4(mix(color, uFogColor, f), vColor.a);
}
)";

// Depth pass from the sun. It places vertices with the same iModel product and light matrix as the
// lit shader, which has to stay so for shadows to line up with their casters. Position and model
// matrix keep the slots they have in the lit shader, so one vertex layout serves both passes.
const char* kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 iModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * (iModel * vec4(aPosition, 1.0)); }
)";

// Nothing to output, since the pass is after depth alone and that comes from gl_Position. The
// empty stage is still required: an ES 3.00 program does not link without a fragment shader.
const char* kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Reads no vertex attributes: draw three vertices starting at 0 and gl_VertexID picks the corners.
// The long edge from (3, -1) to (-1, 3) passes through (1, 1), so one triangle covers the whole
// screen without a diagonal seam. With z equal to w the depth comes out as exactly 1.0, so against
// a depth buffer cleared to 1.0 the test must accept equal values.
const char* kSkyVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
    vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
    vNdc = corners[gl_VertexID];
    gl_Position = vec4(vNdc, 1.0, 1.0);  // on the far plane
}
)";

// Each pixel's point on the far plane is taken back to world space and the camera position
// subtracted, which gives the view direction; the matrix and the camera position must therefore
// belong to the same view. The sun is two powers of one cosine: 5 degrees off centre the cosine is
// 0.996, so the 900th power has dropped to about 0.03 while the 10th is still 0.96, giving a small
// disc inside a wide halo.
const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uFogColor;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
    float h = dir.y;
    // Fog colour at the horizon so distant blocks melt into the sky.
    vec3 col = mix(uFogColor, uHorizon, smoothstep(0.0, 0.12, h));
    col = mix(col, uZenith, smoothstep(0.1, 0.85, h));
    col = mix(col, uFogColor * 0.6, smoothstep(0.0, -0.3, h));
    float sun = max(dot(dir, -uSunDirection), 0.0);
    col += uSunColor * (pow(sun, 900.0) * 1.2 + pow(sun, 10.0) * 0.22);
    fragColor = vec4(col, 1.0);
}
)";

// The scaled scene stretched over the screen: one triangle covering it, filtered.
const char* kUpscaleVertex = R"(#version 300 es
out vec2 vUv;
void main() {
    vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
    vUv = corners[gl_VertexID] * 0.5 + 0.5;
    gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0);
}
)";

// Alpha is forced to 1.0 so that whatever the scene pass left in its alpha channel does not reach
// the screen. The visible part of the triangle spans vUv 0..1; its far corners map to 3 * 0.5 +
// 0.5 = 2.0, which lies off screen and is clipped.
const char* kUpscaleFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uScene, vUv).rgb, 1.0); }
)";

// No model matrix is applied, so positions must arrive in world space with the particle's size and
// facing already worked into them. aCorner does not move the vertex; it is interpolated only to
// tell the fragment shader how far a pixel lies from the centre.
const char* kParticleVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// soft is 1 minus the squared distance from the centre: halfway out it is 0.75, and at a corner of
// (1, 1) it clamps to 0, so a square quad looks round. In the particle case the alpha there is
// scaled by 0.75 * (0.5 + 0.375) = 0.66. The pool case ignores vColor.a and moves the falloff into
// the colour, so the blend function has to be switched together with uPool.
const char* kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
uniform float uPool;
out vec4 fragColor;
void main() {
    float soft = clamp(1.0 - dot(vCorner, vCorner), 0.0, 1.0);
    // A pool of light is blended as ground × (1 + colour): the colour itself carries the falloff.
    if (uPool > 0.5) fragColor = vec4(vColor.rgb * soft, 1.0);
    else fragColor = vec4(vColor.rgb, vColor.a * soft * (0.5 + 0.5 * soft));
}
)";

// Colour sits in slot 2 as in the lit shader, leaving slot 1 unused because lines have no normal.
// Positions are taken as world space.
const char* kLineVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The colour passes through without light or fog, so lines keep their exact colour at any
// distance.
const char* kLineFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Maps canvas units to clip space with y growing upwards: on a 1280 x 720 canvas the point (640,
// 180) becomes (0, -0.5), a quarter of the way up. Both parts of uCanvas must be non-zero. uFlipV
// is 0 or 1, and 1 turns v into 1 - v for textures whose rows run the other way.
const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uCanvas;
uniform float uFlipV;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = vec2(aUv.x, mix(aUv.y, 1.0 - aUv.y, uFlipV));
    vColor = aColor;
    gl_Position = vec4(aPosition / uCanvas * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Texture and vertex colour are multiplied, alpha included, so a plain coloured shape needs white
// opaque texels under it.
const char* kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// Returns a shader the caller must delete, or 0 after logging the error. The null length array
// makes GL read the source up to its terminating zero.
GLuint compile(GLenum type, const char* source, const char* name) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled so the text is terminated even if the driver writes nothing; longer logs are
        // cut to fit.
        char info[2048] = {};
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        log::error("shader ", name, (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)"),
                   " failed: ", info);
        // The caller receives only 0, so this is the last chance to free the object.
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Returns a program the caller owns, or 0 with no GL object left behind.
GLuint link(const char* vs, const char* fs, const char* name) {
    const GLuint v = compile(GL_VERTEX_SHADER, vs, name);
    // The fragment stage is not tried once the vertex stage has failed, so a broken pair logs one
    // error.
    const GLuint f = v ? compile(GL_FRAGMENT_SHADER, fs, name) : 0;
    if (!v || !f) {
        // v is non-zero here only when the fragment stage was the one that failed.
        if (v) glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is merely marked for deletion and lives until its program goes, so
    // deleting the program later frees these as well and no handle needs keeping.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        glGetProgramInfoLog(p, sizeof info, nullptr, info);
        log::error("shader program ", name, " failed to link: ", info);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Locations belong to one linked program, so this runs separately for each lit variant even though
// their uniforms have the same names. A uniform the driver dropped as unused gets -1, which
// glUniform calls silently ignore.
void locateLit(LitProgram& lit) {
    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    const GLuint p = lit.id;
    lit.viewProjection = u(p, "uViewProjection");
    lit.lightViewProjection = u(p, "uLightViewProjection");
    lit.normalOffset = u(p, "uNormalOffset");
    // The direction the light travels, away from the sun: the shader negates it before the dot
    // product and does not normalise it, so it must have unit length.
    lit.sunDirection = u(p, "uSunDirection");
    lit.sunColor = u(p, "uSunColor");
    // How much of the sun a full shadow removes: at 0.7 a hidden point keeps 0.3 of the sunlight.
    // Ambient and point lights are not reduced.
    lit.shadowStrength = u(p, "uShadowStrength");
    // A switch compared with 0.5; when it is off the shadow map is not sampled for lighting.
    lit.shadowsOn = u(p, "uShadowsOn");
    // Sky and ground ambient are mixed by the normal: straight up takes the sky colour, straight
    // down the ground colour, and a wall half of each.
    lit.ambientSky = u(p, "uAmbientSky");
    lit.ambientGround = u(p, "uAmbientGround");
    lit.fogColor = u(p, "uFogColor");
    // Start and end distance in metres, which must differ because the shader divides by their gap.
    // With 50 and 150, a point at 100 m gives 0.5, eased to 0.5 * (2 - 0.5) = 0.75.
    lit.fogRange = u(p, "uFogRange");
    // Multiplied into the fog amount rather than compared, so values between 0 and 1 give partial
    // fog.
    lit.fogOn = u(p, "uFogOn");
    // Sets the distance for fog and also for the surface fade, which thins out fine joints and
    // mortar between 25 and 70 m.
    lit.cameraPosition = u(p, "uCameraPosition");
    // Read through a sampler2DShadow, so the depth texture bound here needs its compare mode
    // switched on. Points outside the map's square or beyond its far end count as sunlit.
    lit.shadowMap = u(p, "uShadowMap");
    // Drives how many windows are lit: at 1.0 an upper window lights when its hash reaches 0.55, a
    // little under half of them; at 0.0 the bound is 1.0, which the hash stays below, so none do.
    lit.windowLights = u(p, "uWindowLights");
    // At most 2, the length of both point light arrays in the shader.
    lit.pointCount = u(p, "uPointCount");
    // The location of the array's first element, from which the whole array can be set in one
    // call. Brightness falls as the square of 1 - d²/r²: with a range of 4 m, a point 2 m away
    // gets 0.75² = 0.56 before the angle counts.
    lit.pointPositionRange = u(p, "uPointPositionRange");
    lit.pointColor = u(p, "uPointColor");
}

}  // namespace

// Links all eight programs before checking any, so one run logs each broken one. After a false
// result the programs that did link still hold their ids, and destroy frees them. Call destroy
// before building again, since the ids are overwritten without being deleted.
bool Programs::build() {
    // The define goes after the #version line, which must come first.
    const std::string lit = kLitFragment;
    // The version line is 15 characters long, so its newline is at index 15 and the define goes in
    // at 16.
    const std::size_t afterVersion = lit.find('\n') + 1;
    // Works on a copy, as insert changes the string in place and the plain variant needs the
    // untouched source. The shader tests the macro's value with #if, so it is defined as 0 or 1
    // rather than left out.
    const std::string detailed = std::string(lit).insert(afterVersion, "#define SURFACE_DETAIL 1\n");
    const std::string plain = std::string(lit).insert(afterVersion, "#define SURFACE_DETAIL 0\n");
    // this-> is needed because the local string lit hides the member of the same name.
    this->lit.id = link(kLitVertex, detailed.c_str(), "lit");
    litPlain.id = link(kLitVertex, plain.c_str(), "lit plain");
    shadow.id = link(kShadowVertex, kShadowFragment, "shadow");
    sky.id = link(kSkyVertex, kSkyFragment, "sky");
    particle.id = link(kParticleVertex, kParticleFragment, "particle");
    line.id = link(kLineVertex, kLineFragment, "line");
    ui.id = link(kUiVertex, kUiFragment, "ui");
    upscale.id = link(kUpscaleVertex, kUpscaleFragment, "upscale");
    // Has to come before the lookups: asking program 0 for a uniform location is a GL error.
    if (!this->lit.id || !litPlain.id || !shadow.id || !sky.id || !particle.id || !line.id || !ui.id ||
        !upscale.id)
        return false;

    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    // Both variants fill the same struct type, so drawing code can take either one through a
    // LitProgram.
    for (LitProgram* l : {&this->lit, &litPlain}) locateLit(*l);
    GLuint p = 0;
    shadow.lightViewProjection = u(shadow.id, "uLightViewProjection");
    p = sky.id;
    sky.inverseViewProjection = u(p, "uInverseViewProjection");
    sky.cameraPosition = u(p, "uCameraPosition");
    sky.zenith = u(p, "uZenith");
    sky.horizon = u(p, "uHorizon");
    sky.fogColor = u(p, "uFogColor");
    sky.sunDirection = u(p, "uSunDirection");
    sky.sunColor = u(p, "uSunColor");
    particle.viewProjection = u(particle.id, "uViewProjection");
    particle.pool = u(particle.id, "uPool");
    line.viewProjection = u(line.id, "uViewProjection");
    ui.canvas = u(ui.id, "uCanvas");
    ui.flipV = u(ui.id, "uFlipV");
    ui.texture = u(ui.id, "uTexture");
    upscale.scene = u(upscale.id, "uScene");
    return true;
}

// Can be called twice or after a failed build, since zero ids are skipped and deleted ones reset.
// The uniform locations keep their old values and mean nothing until the next build.
void Programs::destroy() {
    // A program added to the struct must be listed here as well as in the check in build, or it is
    // never deleted.
    for (GLuint* id :
         {&lit.id, &litPlain.id, &shadow.id, &sky.id, &particle.id, &line.id, &ui.id, &upscale.id}) {
        if (*id) glDeleteProgram(*id);
        *id = 0;
    }
}

}  // namespace ob::gl
