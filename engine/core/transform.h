#pragma once
// Position, rotation and scale of a GameObject, local to its parent, and the hierarchy itself.
// World values are computed from the chain of parents on demand.
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/object.h"

namespace ob {

class GameObject;

enum class Space { World, Self };

class Transform : public Object {
public:
    explicit Transform(GameObject& owner) : gameObject_(&owner) {}

    GameObject& gameObject() const { return *gameObject_; }

    // Local values (relative to the parent; world values for a root).
    const glm::vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const glm::vec3& p) { localPosition_ = p; }
    const glm::quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const glm::quat& q) { localRotation_ = glm::normalize(q); }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalScale(const glm::vec3& s) { localScale_ = s; }
    /// Degrees, each in [0, 360); applied roll (Z), pitch (X), then yaw (Y).
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    // World values.
    glm::vec3 position() const;
    void setPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void setRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);
    /// World scale, ignoring skew from rotated non-uniform parents.
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const;  ///< world +Z of this object
    glm::vec3 right() const;    ///< world +X
    glm::vec3 up() const;       ///< world +Y

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 transformDirection(const glm::vec3& local) const;  ///< rotation only
    glm::vec3 inverseTransformDirection(const glm::vec3& world) const;

    /// Moves by `delta`, along this object's own axes (Self) or the world's.
    void translate(const glm::vec3& delta, Space space = Space::Self);
    /// Turns by Euler degrees about this object's own axes (Self) or the world's.
    void rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    /// Turns forward toward the target point, keeping `worldUp` as up as far as possible.
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

    // Hierarchy.
    Transform* parent() const { return parent_; }
    /// Re-parents (nullptr: becomes a root). With worldPositionStays the world pose is kept.
    /// Refuses (returns false) a parent that is this transform or one of its descendants.
    bool setParent(Transform* parent, bool worldPositionStays = true);
    std::size_t childCount() const { return children_.size(); }
    Transform* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    const std::vector<Transform*>& children() const { return children_; }
    /// Direct child by name, or a path "a/b/c" of names.
    Transform* find(std::string_view path) const;
    Transform& root();
    bool isChildOf(const Transform& other) const;
    int siblingIndex() const;

private:
    friend class Engine;
    GameObject* gameObject_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace ob
