#include "engine/physics/slide_plane.h"

namespace ob::phys {

SlideOutcome slideOnPlane(SlidePass pass, const glm::vec3& normal, const glm::vec3& left,
                          const glm::vec3& wanted, float minUp, const FaceBelow& faceBelow) {
    auto walkable = [&](const glm::vec3& n) { return n.y >= minUp; };
    glm::vec3 n = normal;
    if (pass == SlidePass::Down && n.y > 0.0f) {
        // On a step's edge the contact normal leans; the face below tells the truth.
        if (walkable(n)) return {SlideKind::Ground};
        const std::optional<glm::vec3> face = faceBelow();
        if (face && walkable(*face)) return {SlideKind::Ground};
    }
    if (pass == SlidePass::Side) {
        // Stepping up is the up pass's job, so only a face that is a slope all the way down lifts us.
        bool slope = false;
        if (walkable(n)) {
            const std::optional<glm::vec3> face = faceBelow();
            slope = face && glm::dot(*face, n) > 0.98f;
        }
        if (!slope) {
            n.y = 0.0f;
            const float nl = glm::length(n);
            if (nl < 1e-4f) return {SlideKind::Stop};
            n /= nl;
        }
    }
    const glm::vec3 move = left - n * glm::dot(left, n);
    if (glm::dot(move, wanted) <= 0.0f) return {SlideKind::Stop};  // would turn back: stop, not jitter
    return {SlideKind::Slide, move};
}

}  // namespace ob::phys
