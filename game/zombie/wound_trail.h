#pragma once
// A wounded zombie bleeds as it walks: a drip on the ground every `dropEvery` metres while its health is
// below full, twice as often and smeared along its way once it is down to `badlyHurtBelow` of it. The
// drops of the whole level come from one pool made when the level's first zombie starts, sized by the
// graphics level; when it is full the oldest drop is moved. Nothing drips while the effects setting is off.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/render/graphics_quality.h"

class ZedraZombieStateManager;

class WoundTrail : public ob::Component {
public:
    /// Template of a drop: a flat renderer one unit across (the pool is made from the first zombie's).
    ob::Ref<ob::GameObject> drip;
    /// Metres walked between two drops while hurt, 0.2..20.
    float dropEvery = 1.5f;
    /// Share of full health (0..1) at or under which the zombie is badly hurt.
    float badlyHurtBelow = 0.5f;

    /// Drops a level keeps at once at each graphics level.
    static int poolSize(ob::GraphicsLevel level);

    void onStart() override;
    void onEnable() override;
    void onUpdate() override;

    static void registerType();

private:
    /// Lays a drop on the ground under the zombie; `heading` is its way on the ground (x, z).
    void dripHere(bool badlyHurt, const glm::vec2& heading);

    ob::Ref<ZedraZombieStateManager> brain_;
    glm::vec3 lastPosition_{0.0f};
    float walked_ = 0.0f;
};
