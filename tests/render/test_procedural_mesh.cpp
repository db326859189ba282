// The primitive shapes: exact counts, closed surfaces wound one way, normals pointing out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <tuple>

#include "engine/render/procedural_mesh.h"

namespace {

using ob::MeshData;

// Runs one set of checks over a table of shapes: the size of the mesh, whether its surface closes,
// and which way faces and normals point. Each row gives a builder with its expected counts, and
// the parameterised tests build a fresh mesh from it. The closed flag switches the checks for the
// plane, which has a rim and no inside. A separate test covers the shared meshes that are
// stretched to a requested size.
struct ShapeCase {
    std::string name;
    std::function<MeshData()> make;
    std::size_t vertices;
    std::size_t triangles;
    bool closed;
};

// Rounds a position to a grid of 1/10000 unit, so that vertices duplicated for separate normals
// count as one point: x = 0.50001 and x = 0.5 both give 5000.
std::tuple<long, long, long> weld(const glm::vec3& p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// Every directed edge must meet its reverse exactly once: a watertight surface wound one way.
std::string edgeFault(const MeshData& m) {
    std::map<std::tuple<long, long, long>, int> ids;
    // emplace leaves an existing entry alone, so a known position returns its old id and a new one
    // gets the next number, starting at 0.
    auto id = [&](uint32_t i) { return ids.emplace(weld(m.positions[i]), int(ids.size())).first->second; };
    std::map<std::pair<int, int>, int> edges;
    for (std::size_t t = 0; t < m.indices.size(); t += 3)
        for (int k = 0; k < 3; ++k) ++edges[{id(m.indices[t + k]), id(m.indices[t + (k + 1) % 3])}];
    for (const auto& [e, n] : edges) {
        // A count of 2 means that two triangles run along the edge in the same direction, so one
        // is wound against the other or is a duplicate.
        if (n != 1) return "edge used " + std::to_string(n) + " times the same way";
        auto back = edges.find({e.second, e.first});
        if (back == edges.end()) return "open edge";
    }
    return "";
}

// GoogleTest finds this by argument-dependent lookup and prints the name for a parameter instead
// of its raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTest, CountsMatchTheDocumentedFormulas) {
    const ShapeCase& c = GetParam();
    const MeshData m = c.make();
    ASSERT_TRUE(m.valid());
    EXPECT_EQ(m.vertexCount(), c.vertices);
    EXPECT_EQ(m.triangleCount(), c.triangles);
}

TEST_P(ShapeTest, SurfaceIsClosedAndWoundConsistently) {
    const ShapeCase& c = GetParam();
    // The plane is one-sided by design: its rim stays open.
    EXPECT_EQ(edgeFault(c.make()), c.closed ? "" : "open edge");
}

TEST_P(ShapeTest, FacesAndNormalsPointOutward) {
    const MeshData m = GetParam().make();
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
        const glm::vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        // Every shape is convex: the whole mesh lies behind each of its faces (the plane: faces up).
        float ahead = 0.0f, behind = 0.0f;
        for (const glm::vec3& p : m.positions) {
            // Signed distance of the vertex from the face's plane, positive on the side that the
            // winding makes the front.
            const float d = glm::dot(glm::normalize(face), p - m.positions[a]);
            ahead = std::max(ahead, d);
            behind = std::min(behind, d);
        }
        ASSERT_LT(ahead, 1e-4f) << "triangle " << t / 3 << " faces inward";
        // A triangle without area also fails here: its normal is NaN, which neither max nor min
        // takes up, so behind stays 0.
        if (GetParam().closed)
            ASSERT_LT(behind, -1e-4f) << "triangle " << t / 3 << " is flat against nothing";
        else
            ASSERT_GT(face.y, 0.0f);
        for (uint32_t v : {a, b, c}) {
            ASSERT_NEAR(glm::length(m.normals[v]), 1.0f, 1e-4f);
            ASSERT_GT(glm::dot(m.normals[v], face), 0.0f) << "vertex normal disagrees with its face";
        }
    }
}

// Expected counts follow from the tessellation. A sphere of 12 segments and 6 rings has 7 rows of
// 13 vertices, and its triangles are 12 × 4 × 2 between the poles plus 12 at each pole, 120 in
// all. A capsule as high as twice its radius has no straight part, so the 2 × 8 triangles of that
// band are subtracted. The cylinder's 40 are 20 round the side and 10 on each cap.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTest,
    ::testing::Values(
        ShapeCase{"Box",
                  [] {
                      // Six faces with four vertices and two triangles each: corners are not
                      // shared, so that each face keeps its own flat normal.
                      return ob::makeBox({1, 2, 3});
                  },
                  24, 12, true},
        ShapeCase{"Ramp",
                  [] {
                      // Three quads and two triangular sides: 3 × 4 + 2 × 3 = 18 vertices and 3 ×
                      // 2 + 2 = 8 triangles.
                      return ob::makeRamp({2, 1, 4});
                  },
                  18, 8, true},
        ShapeCase{"Plane",
                  [] {
                      return ob::makePlane({4, 2});
                  },
                  4, 2, false},
        ShapeCase{"Sphere", [] { return ob::makeSphere(0.5f, 12, 6); }, 7 * 13, 2 * 12 * 5, true},
        // 16 segments: 4 cap rings.
        ShapeCase{"Capsule", [] { return ob::makeCapsule(0.3f, 1.8f, 16); }, 2 * 5 * 17, 4 * 16 * 4, true},
        ShapeCase{"CapsuleWithoutBody", [] { return ob::makeCapsule(0.5f, 1.0f, 8); }, 2 * 3 * 9,
                  4 * 8 * 2 - 2 * 8, true},
        ShapeCase{"Cylinder", [] { return ob::makeCylinder(0.4f, 2.0f, 10); }, 46, 40, true}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

TEST(ShapeMeshes, ShapesOfOneKindShareAMeshSoTheyBatch) {
    const auto a = ob::sharedShapeMesh(ob::MeshKind::Box, {1, 2, 3});
    const auto b = ob::sharedShapeMesh(ob::MeshKind::Box, {4, 0.5f, 1});
    EXPECT_EQ(a.mesh, b.mesh);
    // The scale equals the requested size, so the shared box itself measures one unit along each
    // axis.
    EXPECT_EQ(b.scale, glm::vec3(4, 0.5f, 1));
    // Capsule caps must stay round: one mesh per proportion, scaled uniformly.
    const auto thin = ob::sharedShapeMesh(ob::MeshKind::Capsule, {0.2f, 0.8f, 0.2f});
    // Height over width is 4 here as in thin, so the mesh is shared; fat has a ratio of 2 and
    // needs its own.
    const auto thinBig = ob::sharedShapeMesh(ob::MeshKind::Capsule, {0.4f, 1.6f, 0.4f});
    const auto fat = ob::sharedShapeMesh(ob::MeshKind::Capsule, {0.4f, 0.8f, 0.4f});
    EXPECT_EQ(thin.mesh, thinBig.mesh);
    EXPECT_NE(thin.mesh, fat.mesh);
    const ob::Bounds box = ob::MeshStore::instance().bounds(thinBig.mesh);
    // The mesh's own height times the scale must give back the requested size, whatever size the
    // shared mesh was built at.
    EXPECT_NEAR((box.max.y - box.min.y) * thinBig.scale.y, 1.6f, 1e-4f);
    EXPECT_NEAR((box.max.x - box.min.x) * thinBig.scale.x, 0.4f, 1e-4f);
}

}  // namespace
