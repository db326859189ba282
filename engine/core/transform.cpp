/*
 * Stores only local position, rotation and scale, and works out world values by recursing through
 * the parents on each call. Nothing is cached, so moving a parent needs no update of its children,
 * but each world read costs time in proportion to depth. The world setters convert their argument
 * into the parent's space and store the local result.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace ob {

glm::vec3 Transform::localEulerAngles() const { return quatToEuler(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& d) { localRotation_ = eulerToQuat(d); }

glm::mat4 Transform::localToWorldMatrix() const {
    // Read right to left: scale first, then rotate, then move. transformPoint applies the same
    // order without building matrices.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(const glm::vec3& p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
}

glm::quat Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::setRotation(const glm::quat& q) {
    glm::quat n = glm::normalize(q);
    // World rotation is parent * local, so local is inverse(parent) * world. Normalizing keeps
    // rounding errors from building up.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * n) : n;
}

glm::vec3 Transform::eulerAngles() const { return quatToEuler(rotation()); }
void Transform::setEulerAngles(const glm::vec3& d) { setRotation(eulerToQuat(d)); }

glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    // For a root at (1,0,0) with scale 2 and no rotation, local (3,0,0) becomes (7,0,0).
    glm::vec3 p = localPosition_ + localRotation_ * (localScale_ * local);
    return parent_ ? parent_->transformPoint(p) : p;
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    // Undoes transformPoint in reverse order, outermost parent first: in a root at x = 1 with
    // scale 2, world x = 7 becomes 6, then 3.
    glm::vec3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
    glm::vec3 q = glm::inverse(localRotation_) * (p - localPosition_);
    // An axis scaled to 0 has no inverse; it yields 0 rather than infinity or NaN.
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {safeDiv(q.x, localScale_.x), safeDiv(q.y, localScale_.y), safeDiv(q.z, localScale_.z)};
}

glm::vec3 Transform::transformDirection(const glm::vec3& local) const { return rotation() * local; }
glm::vec3 Transform::inverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(rotation()) * world;
}

void Transform::translate(const glm::vec3& delta, Space space) {
    // A Self delta is rotated but not scaled, so its length is in world units.
    setPosition(position() + (space == Space::Self ? transformDirection(delta) : delta));
}

void Transform::rotate(const glm::vec3& eulerDegrees, Space space) {
    glm::quat r = eulerToQuat(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        localRotation_ = glm::normalize(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - position();
    // A target within about 1e-6 units gives no usable direction, so the rotation stays as it is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    setRotation(lookRotation(dir, worldUp));
}

bool Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return true;
    // A cycle would make every walk up the parents endless.
    if (parent && (parent == this || parent->isChildOf(*this))) return false;
    // The world pose is computed through parent_, so it must be read before the link changes.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // World scale 2 under a parent of scale 4 becomes local 0.5. Where the parent's scale is
        // 0, the old world value is kept as the local one.
        auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
        localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
    }
    // Called once links and pose are final, and not at all when the parent is unchanged or
    // refused.
    gameObject_->onParentChanged();
    return true;
}

// Descends one name per step and takes the first child that matches, without trying later siblings
// of the same name if the rest of the path fails. An empty path returns this transform.
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_) {
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

// A root returns 0, the same as a first child.
int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return int(it - parent_->children_.begin());
}

}  // namespace ob
