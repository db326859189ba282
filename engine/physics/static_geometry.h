#pragma once
// Level geometry made of primitive blocks (and optional triangle meshes), in the object's local space.
// One description serves three readers: physics makes static colliders from it, the navmesh baker
// takes the walkable triangles, and the renderer draws it.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace ob {

struct StaticBox {
    glm::vec3 center{0.0f};    ///< metres, local to the object
    glm::vec3 size{1.0f};      ///< full extents, metres
    glm::vec3 rotation{0.0f};  ///< Euler degrees, local
    bool walkable = true;      ///< its top can carry navmesh
    /// How it is drawn: a surface name of the renderer ("brick", "asphalt", ...); empty: chosen by shape.
    std::string surface{};
};

class StaticGeometry : public Component {
public:
    std::vector<StaticBox> boxes;
    /// Optional triangle mesh: vertices local to the object, three indices a triangle.
    std::vector<glm::vec3> meshVertices;
    std::vector<int> meshIndices;
    bool meshWalkable = true;

    /// Appends world-space triangles (three vertices each) of every part, or only the walkable ones.
    void appendWorldTriangles(std::vector<glm::vec3>& out, bool walkableOnly) const;

    /// The box whose top a point on the ground stands on (within `tolerance` metres above or below it),
    /// the highest if several; nullptr when the point is on none.
    const StaticBox* boxUnder(const glm::vec3& worldPoint, float tolerance = 0.1f) const;

    static void registerType();

    /// Its parts are static collision while it is enabled; edits and moves count from the next physics step.
    void onEnable() override;
    void onDisable() override;
};

}  // namespace ob
