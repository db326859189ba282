/*
 * Turns the engine's live objects into the lists a render backend draws. SceneGatherer::gather
 * runs first and fills a SceneFrame with items, effects, lights, cameras and lighting;
 * buildViewPass then culls, sorts and batches that frame for one camera, and buildShadowPass does
 * so for the sun's map. The frame must stay unchanged while passes are built from it, since the
 * sorts work on pointers into its item list and use their addresses to break ties. Two things
 * outlive a frame: the gatherer's meshes for static geometry, dropped once a frame passes without
 * their use, and the ShadowCache, whose hashes tell which layers of the map need drawing again.
 */
#include "engine/render/render_scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/math.h"
#include "engine/core/stable_sort_small.h"
#include "engine/physics/static_geometry.h"
#include "engine/render/debug_lines.h"
#include "engine/render/ground_light.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/point_light.h"
#include "engine/render/render_environment.h"
#include "engine/render/surface.h"

namespace ob {

namespace {

glm::vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }
glm::vec4 rgba(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// The xor-shifts and odd multipliers can each be undone, so different inputs give different
// results. Zero stays zero.
uint32_t hash32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// At 60 frames a second this is half a second. An object that crosses the limit changes the static
// set, which costs one redraw of the static layer.
constexpr int kStillFramesForStatic = 30;

// Keeps the low ten bits, so there are 1024 possible values and both 0 and 1 can occur.
float unitHash(uint32_t seed) { return float(hash32(seed) & 1023u) / 1023.0f; }

// Level blocks carry no colour: the surface named in the level, else one chosen by shape (big thin
// slabs are streets, long thin strips pavements, tall blocks houses of brick, plaster or concrete,
// small ones parked cars and skips).
Surface blockSurface(const StaticBox& b, uint32_t seed) {
    Surface s = Surface::Plain;
    // A name that parseSurface does not accept falls through to the choice by shape.
    if (!b.surface.empty() && parseSurface(b.surface, s)) return s;
    const float footprint = b.size.x * b.size.z;
    // The wide case must be tested first, since the next line takes every thin block: 10 × 0.2 × 6
    // covers 60 and becomes asphalt, 20 × 0.2 × 1.5 covers 30 and becomes pavement.
    if (b.size.y < 0.6f && footprint > 40.0f) return Surface::Asphalt;
    if (b.size.y < 0.6f) return Surface::Pavement;
    if (b.size.y > 2.5f) {
        // Roughly 45% brick, 35% plaster and 20% concrete. The seed alone decides, so a block
        // keeps its wall from frame to frame.
        const float t = unitHash(seed * 13u + 5u);
        return t < 0.45f ? Surface::Brick : t < 0.8f ? Surface::Plaster : Surface::Concrete;
    }
    // Heights from 0.6 to 2.5 end here: a base of 2 × 4.5 is 9 and gets paint, one of 4 × 4 is 16
    // and gets concrete.
    return footprint < 12.0f ? Surface::Paint : Surface::Concrete;
}

glm::vec4 blockColor(Surface s, uint32_t seed) {
    const float t = unitHash(seed);
    // A tint between −0.03 and 0.03, added to red and taken from blue in the default case so the
    // greys lean warm or cool.
    const float warm = (float((hash32(seed * 7u + 3u) & 255u)) / 255.0f - 0.5f) * 0.06f;
    switch (s) {
        case Surface::Asphalt:
            return {0.3f, 0.3f, 0.31f, 1.0f};
        case Surface::Pavement:
            return {0.55f, 0.53f, 0.5f, 1.0f};
        case Surface::Brick:
            return {0.55f + 0.1f * t, 0.3f + 0.05f * t, 0.24f, 1.0f};
        case Surface::Plaster: {
            // Faded paints: cream, ochre, pale green, dusty pink.
            static const glm::vec3 kPaints[4] = {
                {0.78f, 0.72f, 0.6f}, {0.76f, 0.6f, 0.38f}, {0.58f, 0.66f, 0.56f}, {0.74f, 0.58f, 0.56f}};
            // The low two bits pick one of the four paints, and t dims it to between 90% and 100%.
            const glm::vec3 c = kPaints[hash32(seed * 3u + 1u) & 3u] * (0.9f + 0.1f * t);
            return {c, 1.0f};
        }
        case Surface::Paint: {
            static const glm::vec3 kCars[4] = {
                {0.5f, 0.12f, 0.1f}, {0.16f, 0.25f, 0.42f}, {0.6f, 0.6f, 0.58f}, {0.2f, 0.32f, 0.2f}};
            return {kCars[hash32(seed * 5u + 2u) & 3u], 1.0f};
        }
        default: {
            const float grey = 0.5f + 0.2f * t;
            return {grey + warm, grey, grey - warm, 1.0f};
        }
    }
}

// FNV-1a over raw bytes: a frame's casters are a few hundred matrices.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) {
        // Hashes the object's bytes as they lie in memory, so T must have no padding: its contents
        // are unspecified and could make equal values hash differently.
        bytes(&v, sizeof v);
    }
};

// By mesh; within a mesh in the frame's order, which the items' addresses follow (std::stable_sort
// would take a heap buffer every frame).
bool sortByMesh(const SceneItem* a, const SceneItem* b) {
    return a->mesh.index < b->mesh.index || (a->mesh.index == b->mesh.index && a < b);
}

// By mesh, so each mesh is one batch, and within a batch the nearest first: what is hidden behind is then
// rejected by the depth test before its (costly, procedural) shading.
void sortByMeshNearFirst(std::vector<const SceneItem*>& items, const glm::vec3& eye) {
    // Kept between calls so its memory is reused; one per thread, so callers on different threads
    // do not share it.
    static thread_local std::vector<std::pair<uint64_t, const SceneItem*>> keyed;
    keyed.clear();
    for (const SceneItem* item : items) {
        // The squared distance orders items just as the distance does and saves the root.
        const glm::vec3 d = item->bounds.center() - eye;
        // A non-negative float's bits order as the float does.
        uint32_t bits = 0;
        const float dist = glm::dot(d, d);
        std::memcpy(&bits, &dist, sizeof bits);
        // The mesh index fills the high half and so outranks any distance: mesh 2 at squared
        // distance 1 gives 0x000000023f800000, ahead of everything of mesh 3. Comparing integers
        // also keeps the sort's order strict if a distance is NaN.
        keyed.emplace_back((uint64_t(item->mesh.index) << 32) | bits, item);
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < items.size(); ++i) items[i] = keyed[i].second;
}

void appendBatches(const std::vector<const SceneItem*>& items, bool fade,
                   std::vector<InstanceData>& instances, std::vector<DrawBatch>& batches) {
    for (const SceneItem* item : items) {
        // A batch is one unbroken run in instances. Meshes A, A, B give batches (first 0, count 2)
        // and (first 2, count 1); a change of mesh or fade, or instances added since by someone
        // else, starts a new one.
        if (batches.empty() || !(batches.back().mesh == item->mesh) || batches.back().fade != fade ||
            batches.back().firstInstance + batches.back().instanceCount != instances.size())
            batches.push_back({item->mesh, uint32_t(instances.size()), 0, fade});
        ++batches.back().instanceCount;
        instances.push_back({item->model, item->color, item->surface});
    }
}

// Each pool a flat quad on its ground, each glow a camera-facing quad among the glowing particles.
void addLightPools(const SceneFrame& frame, const Camera& camera, const Frustum& frustum, float reach,
                   ViewPass& out) {
    const glm::quat rot = camera.transform().rotation();
    const glm::vec3 right = rot * kWorldRight, up = rot * kWorldUp;
    // Scales pools and glows alike, so at 0 no lamp adds anything.
    const float burn = frame.lighting.streetLights;
    if (burn <= 0.0f) return;
    for (const GroundLight* g : frame.pools) {
        if (!camera.seesLayer(g->gameObject().layer())) continue;
        const glm::vec3 at = g->transform().position();
        const float r = std::clamp(g->radius, 0.1f, 50.0f);
        const glm::vec3 centre = at - glm::vec3(0.0f, g->drop(), 0.0f);
        // Measured to the pool's near edge. A pool out of reach takes its lamp's glow with it.
        if (glm::distance(centre, out.cameraPosition) - r > reach) continue;
        // Given 5 cm of thickness up and down, so the flat quad is tested as a box with volume.
        const Bounds area{centre - glm::vec3(r, 0.05f, r), centre + glm::vec3(r, 0.05f, r)};
        if (frustum.intersects(area)) {
            // Raised a little so it wins the depth test against the street it lies on.
            const glm::vec3 c = centre + glm::vec3(0.0f, 0.02f, 0.0f);
            const glm::vec4 k(rgb(g->color) * (std::clamp(g->intensity, 0.0f, 8.0f) * burn), 1.0f);
            out.lightPools.push_back({c + glm::vec3(-r, 0, -r), {-1, -1}, k});
            out.lightPools.push_back({c + glm::vec3(r, 0, -r), {1, -1}, k});
            out.lightPools.push_back({c + glm::vec3(r, 0, r), {1, 1}, k});
            out.lightPools.push_back({c + glm::vec3(-r, 0, r), {-1, 1}, k});
        }
        // Tested apart from the pool, as a lamp's head can be in view while the ground below it is
        // not.
        const float h = g->glowSize * 0.5f;
        if (h <= 0.0f || !frustum.intersects(Bounds{at - glm::vec3(h), at + glm::vec3(h)})) continue;
        const glm::vec4 glow(rgb(g->color), 0.9f * burn);
        const glm::vec3 rx = right * h, uy = up * h;
        out.glowParticles.push_back({at - rx - uy, {-1, -1}, glow});
        out.glowParticles.push_back({at + rx - uy, {1, -1}, glow});
        out.glowParticles.push_back({at + rx + uy, {1, 1}, glow});
        out.glowParticles.push_back({at - rx + uy, {-1, 1}, glow});
    }
}

// The lit point lights whose reach the view sees, nearest to the camera first.
void pickPointLights(const SceneFrame& frame, const Frustum& frustum, ViewPass& out) {
    for (const PointLightData& p : frame.pointLights) {
        // The box around the light's sphere of reach, so a light standing outside the view still
        // counts when its range touches it.
        if (!frustum.intersects(Bounds{p.position - glm::vec3(p.range), p.position + glm::vec3(p.range)}))
            continue;
        const float d = glm::distance(p.position, out.cameraPosition);
        int slot = out.pointLightCount;
        if (slot == kMaxPointLights) {
            // Full: replace the farthest if this one is nearer.
            slot = 0;
            for (int i = 1; i < kMaxPointLights; ++i)
                if (glm::distance(out.pointLights[i].position, out.cameraPosition) >
                    glm::distance(out.pointLights[slot].position, out.cameraPosition))
                    slot = i;
            // Nearer lights replace in place, so the slots are not sorted by distance. With two
            // slots, lights at 5, 9 and 7 m leave 5 and 7; a tie keeps the one already there.
            if (glm::distance(out.pointLights[slot].position, out.cameraPosition) <= d) continue;
        } else {
            ++out.pointLightCount;
        }
        out.pointLights[slot] = p;
    }
}

// The map's texels the items' boxes cover, x0, y0, x1, y1, with a margin for the filtered lookups.
glm::ivec4 texelArea(const std::vector<const SceneItem*>& items, const glm::mat4& lightViewProjection,
                     int mapSize) {
    // Starts inside out so the first corner sets both ends. With no items the clamps below give an
    // area of no size, which unite ignores.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const SceneItem* item : items)
        for (int i = 0; i < 8; ++i) {
            // The three bits of i choose min or max on each axis: i = 5 takes max x, min y and max
            // z.
            const glm::vec3 corner(i & 1 ? item->bounds.max.x : item->bounds.min.x,
                                   i & 2 ? item->bounds.max.y : item->bounds.min.y,
                                   i & 4 ? item->bounds.max.z : item->bounds.min.z);
            const glm::vec4 clip = lightViewProjection * glm::vec4(corner, 1.0f);
            // Clip space −1..1 becomes 0..mapSize: on a 2048 map, −0.5 lands on texel 512.
            const glm::vec2 texel = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * float(mapSize);
            lo = glm::min(lo, texel);
            hi = glm::max(hi, texel);
        }
    constexpr int kMargin = 2;
    // Rounds outwards and then adds the margin: 511.3 to 530.2 becomes 509 to 533. The clamp keeps
    // the copy within the map.
    const glm::ivec2 a = glm::clamp(glm::ivec2(glm::floor(lo)) - kMargin, glm::ivec2(0), glm::ivec2(mapSize));
    const glm::ivec2 b = glm::clamp(glm::ivec2(glm::ceil(hi)) + kMargin, glm::ivec2(0), glm::ivec2(mapSize));
    return {a, glm::max(b, a)};
}

glm::ivec4 unite(const glm::ivec4& a, const glm::ivec4& b) {
    // An area without width or height must not take part, or an all-zero one would stretch the
    // result to the map's corner.
    if (a.z <= a.x || a.w <= a.y) return b;
    if (b.z <= b.x || b.w <= b.y) return a;
    return {glm::min(a.x, b.x), glm::min(a.y, b.y), glm::max(a.z, b.z), glm::max(a.w, b.w)};
}

}  // namespace

void SceneGatherer::gather(Engine& engine, SceneFrame& out) {
    // Advanced before anything is gathered: addGeometry stamps the meshes it uses with this
    // number, and addStaticGeometry removes those without it.
    ++frame_;
    out.items.clear();
    out.effects.clear();
    out.pools.clear();
    out.pointLights.clear();
    out.cameras.clear();

    engine.forEachObjectOfType<MeshRenderer>([&out](MeshRenderer& r) {
        if (!r.enabled()) return;
        SceneItem item;
        glm::mat4 local;
        // Also fills local, so it has to run before the model matrix is put together.
        item.mesh = r.resolveMesh(local);
        if (!MeshStore::instance().find(item.mesh)) return;
        // local is applied first, then the object's place in the world.
        item.model = r.transform().localToWorldMatrix() * local;
        const Color c = r.drawColor();
        item.fade = r.drawMode() == RenderMode::Fade;
        // All but invisible, so it is left out altogether and casts no shadow either.
        if (item.fade && c.a <= 0.002f) return;
        item.color = rgba(c);
        if (!item.fade) item.color.a = 1.0f;
        // The second value comes from the object's id, so its look does not flicker between
        // frames.
        item.surface = {float(r.surface), unitHash(r.id().index * 131u + 9u), 0.0f, 0.0f};
        item.bounds = MeshStore::instance().bounds(item.mesh).transformed(item.model);
        item.layerBit = 1u << r.gameObject().layer();
        // A fading object throws a full shadow until its alpha falls below 0.5, then none.
        item.castShadows = r.castShadows && (!item.fade || c.a >= 0.5f);
        // Half a second still (a parked car, a lamp post, a zombie that has fallen): the shadow map's
        // static layer takes it, so it is not drawn again with every frame's movers.
        item.isStatic = r.noteDrawnAt(item.model) >= kStillFramesForStatic;
        out.items.push_back(item);
    });
    addStaticGeometry(engine, out);

    // The frame keeps bare pointers to effects, pools and cameras, so those objects must outlive
    // its use.
    engine.forEachObjectOfType<ParticleEffect>([&out](ParticleEffect& p) {
        if (p.enabled() && !p.particles().empty()) out.effects.push_back(&p);
    });

    engine.forEachObjectOfType<GroundLight>([&out](GroundLight& g) {
        if (g.enabled() && g.intensity > 0.0f) out.pools.push_back(&g);
    });
    const double now = engine.time().time;
    engine.forEachObjectOfType<PointLight>([&out, now](PointLight& p) {
        // Asked for the current time, so a light that is dark at this moment takes no part in the
        // frame. Position, range and colour are copied, not pointed to.
        const float b = p.enabled() ? p.brightness(now) : 0.0f;
        if (b > 0.0f)
            out.pointLights.push_back(
                {p.transform().position(), std::clamp(p.range, 0.1f, 100.0f), rgb(p.color) * b});
    });

    engine.forEachObjectOfType<Camera>([&out](Camera& c) {
        if (c.enabled()) out.cameras.push_back(&c);
    });
    // Lower depth comes first; cameras of equal depth keep the order the engine lists them in, so
    // they do not swap from frame to frame.
    stableSortSmall(out.cameras.begin(), out.cameras.end(),
                    [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    // Without these components the town still gets its dusk: the defaults of each.
    static const RenderEnvironment defaults;
    // The first one found rules, enabled or not (a disabled one means the defaults).
    const RenderEnvironment* env = nullptr;
    bool envFound = false;
    engine.forEachObjectOfType<RenderEnvironment>([&](const RenderEnvironment& e) {
        if (!envFound) env = e.enabled() ? &e : nullptr;
        envFound = true;
    });
    if (!env) env = &defaults;
    SceneLighting& l = out.lighting;
    l.ambientSky = rgb(env->ambientSky);
    l.ambientGround = rgb(env->ambientGround);
    l.fogColor = rgb(env->fogColor);
    l.fogStart = env->fogStart;
    l.windowLights = std::clamp(env->windowLights, 0.0f, 1.0f);
    l.streetLights = std::clamp(env->streetLights, 0.0f, 1.0f);
    // With fog on, the end is held beyond the start: start 20 and end 15 give an end of 20.01.
    l.fogEnd = env->fog ? std::max(env->fogEnd, env->fogStart + 0.01f) : 1e9f;
    if (!env->fog) l.fogStart = 1e9f - 1.0f;
    l.skyZenith = rgb(env->skyZenith);
    l.skyHorizon = rgb(env->skyHorizon);
    out.shadowDistance = std::clamp(env->shadowDistance, 5.0f, 500.0f);

    const Light* sun = nullptr;
    engine.forEachObjectOfType<Light>([&sun](const Light& light) {
        // Disabled lights are passed over here, unlike a disabled environment, which still settles
        // the choice.
        if (!sun && light.enabled()) sun = &light;
    });
    static const Light defaultSun;
    // The direction used when no sun is enabled. defaultSun then gives colour, intensity and
    // shadow settings, but its transform is not read.
    glm::vec3 dir = eulerToQuat({28.0f, -55.0f, 0.0f}) * kWorldForward;
    if (sun)
        dir = sun->transform().forward();
    else
        sun = &defaultSun;
    l.sunDirection = glm::normalize(dir);
    l.sunColor = rgb(sun->color) * std::clamp(sun->intensity, 0.0f, 8.0f);
    l.shadowStrength = std::clamp(sun->shadowStrength, 0.0f, 1.0f);
    // A sun without strength or colour could darken nothing, so the whole shadow pass is spared.
    out.sunShadows = sun->shadows && l.shadowStrength > 0.0f && glm::length(l.sunColor) > 0.0f;
}

void SceneGatherer::addGeometry(const StaticGeometry& g, MeshHandle box, SceneFrame& out) {
    const glm::mat4 world = g.transform().localToWorldMatrix();
    const uint32_t layerBit = 1u << g.gameObject().layer();
    // Raised by one before each box, so a box's look hangs on its object's id and its place in the
    // list; reordering the boxes changes their looks.
    uint32_t seed = g.id().index * 131u;
    for (const StaticBox& b : g.boxes) {
        SceneItem item;
        item.mesh = box;
        // Read from right to left: the unit box is sized, turned, moved to its centre and then
        // placed by the object's transform.
        item.model =
            glm::scale(glm::translate(world, b.center) * glm::mat4_cast(eulerToQuat(b.rotation)), b.size);
        const Surface surface = blockSurface(b, ++seed);
        item.color = blockColor(surface, seed);
        item.surface = {float(surface), unitHash(seed * 31u + 7u), 0.0f, 0.0f};
        item.bounds = MeshStore::instance().bounds(box).transformed(item.model);
        item.layerBit = layerBit;
        item.isStatic = true;
        out.items.push_back(item);
    }
    if (g.meshIndices.size() < 3) return;
    // The generation is part of the key, so a new object that reuses an old index does not get the
    // old one's mesh.
    const uint64_t key = (uint64_t(g.id().index) << 32) | g.id().generation;
    CachedMesh& cached = staticMeshes_[key];
    // The two counts stand for the content: the mesh is built again when either differs or the
    // store no longer has it.
    if (!MeshStore::instance().find(cached.mesh) || cached.vertices != g.meshVertices.size() ||
        cached.indices != g.meshIndices.size()) {
        std::vector<glm::vec3> tris;
        // Leftover indices that make no full triangle are ignored: 8 indices give two triangles.
        for (std::size_t i = 0; i + 2 < g.meshIndices.size(); i += 3)
            for (std::size_t k = 0; k < 3; ++k) {
                const int idx = g.meshIndices[i + k];
                // An index out of range becomes the origin instead of being skipped, which keeps
                // the following corners in step, three to a triangle.
                tris.push_back(idx >= 0 && std::size_t(idx) < g.meshVertices.size() ? g.meshVertices[idx]
                                                                                    : glm::vec3(0.0f));
            }
        // Removed before the handle is overwritten, since afterwards nothing here could name the
        // old mesh.
        MeshStore::instance().remove(cached.mesh);
        cached.mesh = MeshStore::instance().add(meshFromTriangles(tris, {0.46f, 0.45f, 0.43f, 1.0f}));
        cached.vertices = g.meshVertices.size();
        cached.indices = g.meshIndices.size();
    }
    // Stamped even when nothing was rebuilt; otherwise the sweep in addStaticGeometry would remove
    // the mesh of an item just added.
    cached.seenFrame = frame_;
    SceneItem item;
    item.mesh = cached.mesh;
    item.model = world;
    item.bounds = MeshStore::instance().bounds(cached.mesh).transformed(world);
    item.layerBit = layerBit;
    item.isStatic = true;
    out.items.push_back(item);
}

void SceneGatherer::addStaticGeometry(Engine& engine, SceneFrame& out) {
    const ShapeMesh box = sharedShapeMesh(MeshKind::Box, glm::vec3(1.0f));
    engine.forEachObjectOfType<StaticGeometry>([&](const StaticGeometry& g) {
        // Disabled geometry gets no stamp, so its mesh is freed this frame and built again when it
        // is switched back on.
        if (g.enabled()) addGeometry(g, box.mesh, out);
    });
    for (auto it = staticMeshes_.begin(); it != staticMeshes_.end();) {
        if (it->second.seenFrame == frame_) {
            ++it;
            continue;
        }
        MeshStore::instance().remove(it->second.mesh);
        // erase returns the next entry, which is why the loop header does not advance.
        it = staticMeshes_.erase(it);
    }
}

void buildViewPass(const SceneFrame& frame, Camera& camera, TextureId target, glm::ivec2 targetSize,
                   bool shadowsReady, bool debugLines, ViewPass& out, SceneCounts& counts) {
    out.instances.clear();
    out.batches.clear();
    out.particles.clear();
    out.glowParticles.clear();
    out.lightPools.clear();
    out.lines.clear();
    out.pointLightCount = 0;

    const glm::vec4 r = glm::clamp(camera.viewportRect, glm::vec4(0.0f), glm::vec4(1.0f));
    // Fractions of the target become pixels: (0.5, 0, 0.5, 1) on 1280 × 720 gives x 640, y 0, 640
    // × 720. At least one pixel is kept each way, as the height is divided by below.
    out.viewport = {int(std::lround(r.x * float(targetSize.x))), int(std::lround(r.y * float(targetSize.y))),
                    std::max(1, int(std::lround(r.z * float(targetSize.x)))),
                    std::max(1, int(std::lround(r.w * float(targetSize.y))))};
    // Done before the view-projection matrix is read, so the camera already knows the size of this
    // view.
    camera.setPixelSize({out.viewport.z, out.viewport.w});
    out.target = target;
    out.clear = camera.clearFlags;
    out.clearColor = rgba(camera.backgroundColor);
    out.viewProjection = camera.viewProjectionMatrix();
    const Transform& ct = camera.transform();
    out.cameraPosition = ct.position();
    out.fog = camera.projection == CameraProjection::Perspective;
    out.shadows = shadowsReady && camera.receiveShadows;

    const Frustum frustum = Frustum::fromMatrix(out.viewProjection);
    const uint32_t mask = uint32_t(camera.cullingMask);
    const bool perspective = camera.projection == CameraProjection::Perspective;
    const float reach = perspective ? frame.drawDistance : 1e9f;
    // Too small: radius × pixels per metre at its distance below half the threshold. In a perspective
    // view pixels per metre fall with distance, so the test is radius < k × distance.
    const float viewPixels = float(out.viewport.w);
    const float tanHalfFov = std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)) * 0.5f);
    // Pixels per metre at distance d are viewPixels / (2 × d × tanHalfFov), which gives this k.
    // With a threshold of 2 pixels, a 90° field and 720 pixels, k is about 0.0028, so at 100 m
    // anything of radius under 0.28 is dropped.
    const float smallPerMetre = frame.smallFeaturePixels * tanHalfFov / viewPixels;
    // Without perspective the limit is the same at every distance: threshold 2, size 10 and 720
    // pixels give about 0.028.
    const float smallRadius =
        perspective ? 0.0f : frame.smallFeaturePixels * std::max(camera.orthographicSize, 1e-3f) / viewPixels;
    static thread_local std::vector<const SceneItem*> opaque, fading;
    opaque.clear();
    fading.clear();
    for (const SceneItem& item : frame.items) {
        // Items on layers this camera does not draw are counted neither as culled nor as visible.
        if (!(mask & item.layerBit)) continue;
        const float radius = glm::length(item.bounds.extents());
        const float distance = glm::distance(item.bounds.center(), out.cameraPosition);
        const bool tooFar = distance - radius > reach;
        const bool tooSmall = perspective ? radius < smallPerMetre * distance : radius < smallRadius;
        if (tooFar || tooSmall || !frustum.intersects(item.bounds)) {
            ++counts.culled;
            continue;
        }
        ++counts.visible;
        (item.fade ? fading : opaque).push_back(&item);
    }
    const glm::vec3 eye = out.cameraPosition;
    sortByMeshNearFirst(opaque, eye);
    // Farthest first; equals keep the frame's order, which the items' addresses follow. A broken
    // transform's NaN counts as near, so the order stays a strict one.
    auto far = [&eye](const SceneItem* item) {
        const float d = glm::distance(item->bounds.center(), eye);
        return std::isnan(d) ? 0.0f : d;
    };
    std::sort(fading.begin(), fading.end(), [&far](const SceneItem* a, const SceneItem* b) {
        const float da = far(a), db = far(b);
        return da > db || (da == db && a < b);
    });
    appendBatches(opaque, false, out.instances, out.batches);
    // After the opaque ones, so they blend over what lies behind. Only neighbours in the
    // far-to-near order merge, so one mesh may take several batches.
    appendBatches(fading, true, out.instances, out.batches);

    const glm::quat rot = ct.rotation();
    const glm::vec3 right = rot * kWorldRight, up = rot * kWorldUp;
    for (const ParticleEffect* effect : frame.effects) {
        if (!camera.seesLayer(effect->gameObject().layer())) continue;
        std::vector<ParticleVertex>& dst = effect->settings.additive ? out.glowParticles : out.particles;
        // Particles are not tested against the frustum; each one becomes a quad turned to the
        // camera.
        for (const Particle& p : effect->particles()) {
            const float h = effect->sizeOf(p) * 0.5f;
            const glm::vec4 c = rgba(effect->colorOf(p));
            const glm::vec3 rx = right * h, uy = up * h;
            dst.push_back({p.position - rx - uy, {-1, -1}, c});
            dst.push_back({p.position + rx - uy, {1, -1}, c});
            dst.push_back({p.position + rx + uy, {1, 1}, c});
            dst.push_back({p.position - rx + uy, {-1, 1}, c});
            ++counts.particles;
        }
    }

    // Pools and glows belong to a view of the street, not to a map seen from above.
    if (camera.projection == CameraProjection::Perspective) addLightPools(frame, camera, frustum, reach, out);
    // Relies on the camera position and the zeroed light count set above.
    pickPointLights(frame, frustum, out);

    if (debugLines) {
        for (const DebugLine& l : DebugLines::instance().lines()) {
            out.lines.push_back({l.from, rgba(l.color)});
            out.lines.push_back({l.to, rgba(l.color)});
        }
    }
}

void buildShadowPass(const SceneFrame& frame, const Camera& camera, int mapSize, ShadowCache& cache,
                     ShadowPass& out, SceneCounts& counts) {
    out.instances.clear();
    out.staticBatches.clear();
    out.dynamicBatches.clear();
    out.mapSize = mapSize;
    out.enabled = frame.sunShadows && mapSize > 0;
    out.redrawStatic = out.redrawDynamic = false;
    out.copyArea = glm::ivec4(0);
    // Forgetting the cache makes the first pass after shadows return draw both layers in full.
    if (!out.enabled) {
        cache = {};
        return;
    }

    // The part of the view that gets shadows: the frustum cut at the shadow distance.
    const float farPlane = std::min(frame.shadowDistance, camera.farClipPlane);
    const glm::mat4 proj =
        glm::perspectiveLH_NO(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)), camera.aspect(),
                              std::max(1e-3f, camera.nearClipPlane), farPlane);
    const glm::mat4 inv = glm::inverse(proj * camera.viewMatrix());
    glm::vec3 corners[8];
    glm::vec3 center(0.0f);
    for (int i = 0; i < 8; ++i) {
        // The eight corners of clip space, with depth from −1 to 1 to match the projection above;
        // the inverse takes them back to the world.
        const glm::vec4 ndc(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f, 1.0f);
        const glm::vec4 w = inv * ndc;
        corners[i] = glm::vec3(w) / w.w;
        center += corners[i] / 8.0f;
    }
    float radius = 0.0f;
    for (const glm::vec3& c : corners) radius = std::max(radius, glm::distance(c, center));
    // Rounding up absorbs small float noise in the corners, which would otherwise change the box,
    // and with it the static key, as the camera turns.
    radius = std::ceil(radius);

    // Light space: rotation only. The box's centre snaps to a grid a quarter of its size, and the box
    // grows by one grid step so the view still fits: the map stays put while the view turns and walks.
    const glm::mat3 lightRot = glm::mat3_cast(lookRotation(frame.lighting.sunDirection));
    // For a pure rotation the transpose is the inverse.
    const glm::mat3 toLight = glm::transpose(lightRot);
    // A radius of 31 gives a step of 7 and a box of 38. Snapping moves the centre by at most 3.5
    // on each axis, within the 7 added.
    const float step = std::max(1.0f, std::floor(radius * 0.25f));
    radius += step;
    const glm::vec3 c = glm::floor(toLight * center / step + 0.5f) * step;
    const float behind = 80.0f;  // casters between the sun and the view box still throw shadows into it
    const glm::mat4 ortho = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                            c.z - radius - behind, c.z + radius);
    out.lightViewProjection = ortho * glm::mat4(toLight);

    const Frustum frustum = Frustum::fromMatrix(out.lightViewProjection);
    static thread_local std::vector<const SceneItem*> statics, movers;
    statics.clear();
    movers.clear();
    // The light's box decides alone: an object outside the camera's view can still throw its
    // shadow into it.
    for (const SceneItem& item : frame.items)
        if (item.castShadows && frustum.intersects(item.bounds))
            (item.isStatic ? statics : movers).push_back(&item);
    counts.shadowCasters += int(statics.size() + movers.size());

    Hasher staticKey;
    // Matrix and map size are part of the key, so a moved box or a new resolution redraws the
    // static layer even if no block changed.
    staticKey.add(out.lightViewProjection);
    staticKey.add(mapSize);
    for (const SceneItem* item : statics) {
        staticKey.add(item->mesh);
        staticKey.add(item->model);
    }
    Hasher dynamicKey;
    // Seeded with the static key, so a change there changes this one too.
    dynamicKey.add(staticKey.h);
    for (const SceneItem* item : movers) {
        dynamicKey.add(item->mesh);
        dynamicKey.add(item->model);
    }
    out.redrawStatic = !cache.valid || staticKey.h != cache.staticKey;
    out.redrawDynamic = out.redrawStatic || dynamicKey.h != cache.dynamicKey;
    // Stored before anything is drawn, so the caller must carry the pass out: the next call takes
    // the map to be up to date.
    cache.staticKey = staticKey.h;
    cache.dynamicKey = dynamicKey.h;
    cache.valid = true;

    if (out.redrawStatic) {
        // Sorted only after hashing, so the keys follow the frame's order, and only when the layer
        // is drawn.
        std::sort(statics.begin(), statics.end(), sortByMesh);
        appendBatches(statics, false, out.instances, out.staticBatches);
    }
    // Without movers the copy area and dynamic batches stay empty, and the static layer serves as
    // the map.
    if (out.redrawDynamic && !movers.empty()) {
        std::sort(movers.begin(), movers.end(), sortByMesh);
        appendBatches(movers, false, out.instances, out.dynamicBatches);
        // Where the movers were and are: the rest of the frame's map still matches the static layer.
        const glm::ivec4 area = texelArea(movers, out.lightViewProjection, mapSize);
        // If the frame's map came from this same static layer, copying the old and new mover areas
        // wipes the old shadows: (100, 100, 120, 120) and (104, 100, 124, 120) copy (100, 100,
        // 124, 120). Otherwise the whole map is copied.
        out.copyArea = cache.frameMapKey == staticKey.h ? unite(cache.moverArea, area)
                                                        : glm::ivec4(0, 0, mapSize, mapSize);
        // Updated only when movers are drawn. If they vanish for a while, the area still tells
        // where their last shadows lie, and the next copy clears them.
        cache.frameMapKey = staticKey.h;
        cache.moverArea = area;
    }
}

}  // namespace ob
