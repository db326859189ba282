/*
 * Builds the vertex and index lists of the primitive shapes and hands out shared copies of them.
 * Box, ramp and plane are put together from flat faces, while sphere, capsule and cylinder wall
 * are turned from a profile of Rows by addLathe. Their triangles all pass through addTriangle,
 * which settles the winding from the vertex normals. sharedShapeMesh picks a builder for a
 * unit-sized shape, keeps the result in MeshStore and pairs its handle with the scale that
 * restores the asked size.
 */
#include "engine/render/procedural_mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace ob {

namespace {

constexpr float kPi = 3.14159265358979f;

uint32_t addVertex(MeshData& m, const glm::vec3& p, const glm::vec3& n, const glm::vec4& color) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.colors.push_back(color);
    return uint32_t(m.positions.size() - 1);
}

// Adds the triangle facing the way its vertex normals point; slivers of no area are left out.
void addTriangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
    // The cross product's length is twice the area, so the test on its square drops triangles
    // whose doubled area is under 1e-7. Only the indices are held back; the vertices stay in the
    // mesh.
    const glm::vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (glm::dot(face, face) < 1e-14f) return;
    const glm::vec3 expected = m.normals[a] + m.normals[b] + m.normals[c];
    // Swapping two corners reverses the winding, so callers may pass corners in either direction,
    // but the normals must already be in place.
    if (glm::dot(face, expected) < 0.0f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

void addQuad(MeshData& m, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
             const glm::vec3& n, const glm::vec4& color) {
    const uint32_t a = addVertex(m, p0, n, color), b = addVertex(m, p1, n, color);
    const uint32_t c = addVertex(m, p2, n, color), d = addVertex(m, p3, n, color);
    // The corners must follow each other round the edge, because the quad is cut along p0 to p2.
    addTriangle(m, a, b, c);
    addTriangle(m, a, c, d);
}

void addFlatTriangle(MeshData& m, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                     const glm::vec3& n, const glm::vec4& color) {
    // C++ leaves the order of these three calls open, so the vertices may land in any order; the
    // indices stay right and addTriangle settles the winding.
    addTriangle(m, addVertex(m, p0, n, color), addVertex(m, p1, n, color), addVertex(m, p2, n, color));
}

// Rows of rings joined by bands; each row is (height, ring radius, normal's y and radial parts).
struct Row {
    float y;
    float radius;
    float normalY;
    float normalRadial;
};

void addLathe(MeshData& m, const std::vector<Row>& rows, int segments, const glm::vec4& color) {
    const uint32_t base = uint32_t(m.positions.size());
    for (const Row& r : rows) {
        // One vertex more than there are segments: the last lies where the first does, so the band
        // loop can take a + 1 without wrapping round.
        for (int j = 0; j <= segments; ++j) {
            const float theta = 2.0f * kPi * float(j) / float(segments);
            const glm::vec3 dir(std::sin(theta), 0.0f, std::cos(theta));
            const glm::vec3 p = dir * r.radius + glm::vec3(0, r.y, 0);
            const glm::vec3 n = glm::normalize(dir * r.normalRadial + glm::vec3(0, r.normalY, 0));
            addVertex(m, p, n, color);
        }
    }
    const uint32_t stride = uint32_t(segments + 1);
    for (uint32_t i = 0; i + 1 < rows.size(); ++i) {
        for (uint32_t j = 0; j < uint32_t(segments); ++j) {
            // a and b are neighbours on one ring, c and d their partners on the next. With 16
            // segments the stride is 17, so i = 1, j = 0 gives base + 17, 18, 34 and 35.
            const uint32_t a = base + i * stride + j, b = a + 1, c = a + stride, d = c + 1;
            addTriangle(m, a, c, d);
            addTriangle(m, a, d, b);
        }
    }
}

}  // namespace

MeshData makeBox(const glm::vec3& size, const glm::vec4& color) {
    MeshData m;
    const glm::vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            glm::vec3 n(0.0f), u(0.0f), v(0.0f);
            n[axis] = sign;
            // The two half edges of the face come from the other axes in cyclic order: for axis 1
            // (Y), u runs along Z and v along X.
            u[(axis + 1) % 3] = h[(axis + 1) % 3];
            v[(axis + 2) % 3] = h[(axis + 2) % 3];
            const glm::vec3 c = n * h[axis];
            addQuad(m, c - u - v, c + u - v, c + u + v, c - u + v, n, color);
        }
    }
    return m;
}

MeshData makeRamp(const glm::vec3& size, const glm::vec4& color) {
    MeshData m;
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 lb(-h.x, -h.y, -h.z), rb(h.x, -h.y, -h.z);  // low edge, on the ground at −Z
    const glm::vec3 lf(-h.x, -h.y, h.z), rf(h.x, -h.y, h.z);    // ground at +Z
    const glm::vec3 lt(-h.x, h.y, h.z), rt(h.x, h.y, h.z);      // top edge at +Z
    addQuad(m, lb, rb, rf, lf, {0, -1, 0}, color);
    addQuad(m, lf, rf, rt, lt, {0, 0, 1}, color);
    // Perpendicular to the slope: the climb is (0, size.y, size.z), and its dot product with (0,
    // size.z, −size.y) is zero.
    addQuad(m, lb, lt, rt, rb, glm::normalize(glm::vec3(0.0f, size.z, -size.y)), color);
    addFlatTriangle(m, lb, lf, lt, {-1, 0, 0}, color);
    addFlatTriangle(m, rb, rf, rt, {1, 0, 0}, color);
    return m;
}

MeshData makePlane(const glm::vec2& size, const glm::vec4& color) {
    MeshData m;
    const float x = size.x * 0.5f, z = size.y * 0.5f;
    addQuad(m, {-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}, {0, 1, 0}, color);
    return m;
}

MeshData makeSphere(float radius, int segments, int rings, const glm::vec4& color) {
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    std::vector<Row> rows;
    for (int i = 0; i <= rings; ++i) {
        // phi runs from 0 at the top pole to pi at the bottom. The ring shrinks to a point at
        // both, so each end band keeps one triangle per segment.
        const float phi = kPi * float(i) / float(rings);
        rows.push_back({std::cos(phi) * radius, std::sin(phi) * radius, std::cos(phi), std::sin(phi)});
    }
    MeshData m;
    addLathe(m, rows, segments, color);
    return m;
}

MeshData makeCapsule(float radius, float height, int segments, const glm::vec4& color) {
    segments = std::max(3, segments);
    height = std::max(height, 2.0f * radius);
    const int capRings = std::max(2, segments / 4);
    // Half the straight part: radius 0.5 and height 2 give 0.5, so the wall runs from y = 0.5 to
    // −0.5. The clamp above keeps it from going negative.
    const float body = height * 0.5f - radius;
    std::vector<Row> rows;
    for (int k = 0; k <= capRings; ++k) {
        const float phi = 0.5f * kPi * float(k) / float(capRings);
        rows.push_back({body + std::cos(phi) * radius, std::sin(phi) * radius, std::cos(phi), std::sin(phi)});
    }
    // Starts with a second equator row; the band between the two equators is the wall. When body
    // is 0 they coincide and addTriangle drops that band.
    for (int k = 0; k <= capRings; ++k) {
        const float phi = 0.5f * kPi + 0.5f * kPi * float(k) / float(capRings);
        rows.push_back(
            {-body + std::cos(phi) * radius, std::sin(phi) * radius, std::cos(phi), std::sin(phi)});
    }
    MeshData m;
    addLathe(m, rows, segments, color);
    return m;
}

MeshData makeCylinder(float radius, float height, int segments, const glm::vec4& color) {
    segments = std::max(3, segments);
    const float h = height * 0.5f;
    MeshData m;
    addLathe(m, {{h, radius, 0.0f, 1.0f}, {-h, radius, 0.0f, 1.0f}}, segments, color);
    for (float sign : {1.0f, -1.0f}) {
        const glm::vec3 n(0, sign, 0);
        const uint32_t centre = addVertex(m, {0, sign * h, 0}, n, color);
        const uint32_t first = uint32_t(m.positions.size());
        for (int j = 0; j <= segments; ++j) {
            const float theta = 2.0f * kPi * float(j) / float(segments);
            addVertex(m, {std::sin(theta) * radius, sign * h, std::cos(theta) * radius}, n, color);
        }
        for (int j = 0; j < segments; ++j)
            addTriangle(m, centre, first + uint32_t(j), first + uint32_t(j) + 1);
    }
    return m;
}

ShapeMesh sharedShapeMesh(MeshKind kind, const glm::vec3& size, int segments) {
    // Kind, segments and (capsules only) the length-to-width ratio in hundredths.
    using Key = std::tuple<int, int, int>;
    static std::map<Key, MeshHandle> cache;
    segments = std::clamp(segments, 3, 64);
    int ratio = 0;
    glm::vec3 scale = size;
    if (kind == MeshKind::Capsule) {
        const float width = std::max(1e-4f, std::max(size.x, size.z));
        // A size of 0.5 × 1.8 × 0.5 gives ratio 360: a mesh 1 wide and 3.6 long, scaled by 0.5
        // back to 1.8. The floor of 100 turns a capsule shorter than its width into a ball.
        ratio = std::max(100, int(std::lround(size.y / width * 100.0f)));
        scale = {size.x, width, size.z};  // the mesh is one unit wide and `ratio` hundredths long
    }
    if (kind == MeshKind::Plane) scale.y = 1.0f;
    // Shapes without rounding ignore segments, so 0 stands for any count and they share one entry.
    const Key key{int(kind),
                  kind == MeshKind::Box || kind == MeshKind::Ramp || kind == MeshKind::Plane ? 0 : segments,
                  ratio};
    auto it = cache.find(key);
    MeshHandle handle = it != cache.end() ? it->second : MeshHandle{};
    // Asks the store and not just the cache, so a mesh removed there is built afresh and its entry
    // overwritten.
    if (!MeshStore::instance().find(handle)) {
        MeshData data;
        switch (kind) {
            case MeshKind::Box:
                data = makeBox(glm::vec3(1.0f));
                break;
            case MeshKind::Ramp:
                data = makeRamp(glm::vec3(1.0f));
                break;
            case MeshKind::Plane:
                data = makePlane(glm::vec2(1.0f));
                break;
            case MeshKind::Sphere:
                data = makeSphere(0.5f, segments, std::max(2, segments / 2));
                break;
            case MeshKind::Capsule:
                data = makeCapsule(0.5f, float(ratio) / 100.0f, segments);
                break;
            case MeshKind::Cylinder:
                data = makeCylinder(0.5f, 1.0f, segments);
                break;
            case MeshKind::Custom:
                return {};
        }
        handle = MeshStore::instance().add(std::move(data));
        cache[key] = handle;
    }
    return {handle, scale};
}

}  // namespace ob
