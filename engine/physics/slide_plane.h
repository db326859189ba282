#pragma once
// Private to engine/physics: what a character capsule's move does at one surface it meets. Pure
// geometry, no Bullet: the sweeps find the surfaces, this decides what is left of the move.
#include <functional>
#include <optional>

#include <glm/glm.hpp>

namespace ob::phys {

/// The pass of a character move a surface is met in: along the ground, or down onto it.
enum class SlidePass { Side, Down };

enum class SlideKind {
    Slide,   ///< go on with `move`
    Ground,  ///< landed on walkable ground: the down pass ends here
    Stop,    ///< nothing useful is left: the move ends here
};

struct SlideOutcome {
    SlideKind kind = SlideKind::Stop;
    glm::vec3 move{0.0f};  ///< metres still to go, along the surface (Slide only)
};

/// The normal of the face just below a contact point, or none. Looked up only when the contact's own
/// normal leaves the answer in doubt (a rounded capsule meets a step's edge at a lean).
using FaceBelow = std::function<std::optional<glm::vec3>()>;

/// What is left of `left` (metres not yet moved) after meeting a surface of unit normal `normal`.
/// `wanted` is the whole move of the pass; a slide that would turn back against it stops instead.
/// `minUp` is the least normal.y that can be stood on (the slope limit's cosine). Along the ground
/// only real slopes lift the capsule; edges and steep faces count as upright walls.
SlideOutcome slideOnPlane(SlidePass pass, const glm::vec3& normal, const glm::vec3& left,
                          const glm::vec3& wanted, float minUp, const FaceBelow& faceBelow);

}  // namespace ob::phys
