#include "engine/render/gl_shaders.h"

#include <string>

#include "engine/core/log.h"

namespace ob::gl {

namespace {

const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vShadow;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    mat3 m = mat3(iModel);
    // Inverse-transpose of rotation x scale without inverting: divide by the squared column scales.
    vec3 invScaleSq = 1.0 / vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vec3 n = normalize(m * (aNormal * invScaleSq));
    vWorld = world.xyz;
    vNormal = n;
    vColor = aColor * iColor;
    vShadow = uLightViewProjection * vec4(world.xyz + n * uNormalOffset, 1.0);
    gl_Position = uViewProjection * world;
}
)";

const char* kLitFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vShadow;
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
uniform float uShadowTexel;
out vec4 fragColor;
float sunVisibility() {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float o = 0.5 * uShadowTexel;
    float s = texture(uShadowMap, vec3(p.xy + vec2(-o, -o), p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(o, -o), p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(-o, o), p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(o, o), p.z));
    return s * 0.25;
}
void main() {
    vec3 n = normalize(vNormal);
    float ndl = max(dot(n, -uSunDirection), 0.0);
    float vis = 1.0;
    if (uShadowsOn > 0.5 && ndl > 0.0) vis = mix(1.0, sunVisibility(), uShadowStrength);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    // Darker close to the ground: a cheap stand-in for occlusion where walls meet the street.
    ambient *= mix(0.7, 1.0, clamp(vWorld.y * 0.6 + 0.55, 0.0, 1.0));
    vec3 color = vColor.rgb * (ambient + uSunColor * (ndl * vis));
    float f = clamp((distance(vWorld, uCameraPosition) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    f = uFogOn * f * (2.0 - f);
    fragColor = vec4(mix(color, uFogColor, f), vColor.a);
}
)";

const char* kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 iModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * (iModel * vec4(aPosition, 1.0)); }
)";

const char* kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

const char* kSkyVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
    vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
    vNdc = corners[gl_VertexID];
    gl_Position = vec4(vNdc, 0.0, 1.0);
}
)";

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

const char* kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float soft = clamp(1.0 - dot(vCorner, vCorner), 0.0, 1.0);
    fragColor = vec4(vColor.rgb, vColor.a * soft * (0.5 + 0.5 * soft));
}
)";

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

const char* kLineFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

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

const char* kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

GLuint compile(GLenum type, const char* source, const char* name) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        log::error("shader ", name, (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)"),
                   " failed: ", info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const char* vs, const char* fs, const char* name) {
    const GLuint v = compile(GL_VERTEX_SHADER, vs, name);
    const GLuint f = v ? compile(GL_FRAGMENT_SHADER, fs, name) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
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

}  // namespace

bool Programs::build() {
    lit.id = link(kLitVertex, kLitFragment, "lit");
    shadow.id = link(kShadowVertex, kShadowFragment, "shadow");
    sky.id = link(kSkyVertex, kSkyFragment, "sky");
    particle.id = link(kParticleVertex, kParticleFragment, "particle");
    line.id = link(kLineVertex, kLineFragment, "line");
    ui.id = link(kUiVertex, kUiFragment, "ui");
    if (!lit.id || !shadow.id || !sky.id || !particle.id || !line.id || !ui.id) return false;

    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    GLuint p = lit.id;
    lit.viewProjection = u(p, "uViewProjection");
    lit.lightViewProjection = u(p, "uLightViewProjection");
    lit.normalOffset = u(p, "uNormalOffset");
    lit.sunDirection = u(p, "uSunDirection");
    lit.sunColor = u(p, "uSunColor");
    lit.shadowStrength = u(p, "uShadowStrength");
    lit.shadowsOn = u(p, "uShadowsOn");
    lit.ambientSky = u(p, "uAmbientSky");
    lit.ambientGround = u(p, "uAmbientGround");
    lit.fogColor = u(p, "uFogColor");
    lit.fogRange = u(p, "uFogRange");
    lit.fogOn = u(p, "uFogOn");
    lit.cameraPosition = u(p, "uCameraPosition");
    lit.shadowMap = u(p, "uShadowMap");
    lit.shadowTexel = u(p, "uShadowTexel");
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
    line.viewProjection = u(line.id, "uViewProjection");
    ui.canvas = u(ui.id, "uCanvas");
    ui.flipV = u(ui.id, "uFlipV");
    ui.texture = u(ui.id, "uTexture");
    return true;
}

void Programs::destroy() {
    for (GLuint* id : {&lit.id, &shadow.id, &sky.id, &particle.id, &line.id, &ui.id}) {
        if (*id) glDeleteProgram(*id);
        *id = 0;
    }
}

}  // namespace ob::gl
