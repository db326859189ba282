#include "game/zombie/wound_trail.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/reflect/registry.h"
#include "game/frontend/graphics_settings.h"
#include "game/zombie/ground_stain.h"
#include "game/zombie/zedra_zombie_state_manager.h"

namespace {

constexpr int kMostDrops = 64;
// A move longer than this in one frame is a zombie put somewhere else, not one walking there.
constexpr float kJumpMetres = 2.0f;
constexpr float kGroundReach = 1.5f;

// The level's drops under one holder object, inactive until laid; a scene load takes them all, and the
// empty refs tell the next level's first zombie to make them again.
struct DripPool {
    ob::Ref<ob::GameObject> holder;
    std::array<ob::Ref<ob::GameObject>, kMostDrops> drops;
    int size = 0;  // drops in turn at the current graphics level
    int next = 0;  // the oldest of them
    ob::Random random{0x7d5a11};
};

DripPool& pool() {
    static DripPool p;
    return p;
}

// Makes sure the first `n` drops exist, and puts away those beyond them (a lower graphics level).
void fillPool(const ob::GameObject& templ, int n) {
    DripPool& p = pool();
    ob::Engine& engine = ob::Engine::current();
    if (!p.holder) {
        p.holder = &engine.createObject("BloodTrails");
        p.size = p.next = 0;
    }
    for (int i = 0; i < n; ++i)
        if (!p.drops[std::size_t(i)]) {
            ob::GameObject& d = engine.instantiate(templ, &p.holder->transform());
            d.setActive(false);
            p.drops[std::size_t(i)] = &d;
        }
    if (n < p.size)
        for (int i = n; i < p.size; ++i)
            if (ob::GameObject* d = p.drops[std::size_t(i)].get()) d->setActive(false);
    p.size = n;
    if (p.next >= n) p.next = 0;
}

}  // namespace

int WoundTrail::poolSize(ob::GraphicsLevel level) {
    switch (level) {
        case ob::GraphicsLevel::Low:
            return 20;
        case ob::GraphicsLevel::Medium:
            return 40;
        case ob::GraphicsLevel::High:
            break;
    }
    return kMostDrops;
}

void WoundTrail::onStart() {
    brain_ = gameObject().getComponent<ZedraZombieStateManager>();
    lastPosition_ = transform().position();
    // Made while the level starts, so a drop never creates an object mid-fight.
    if (const ob::GameObject* templ = drip.get())
        if (GraphicsSettings::feedbackEffectsOn())
            fillPool(*templ, poolSize(GraphicsSettings::currentLevel()));
}

void WoundTrail::onEnable() {
    // Released again somewhere else (a wave spawner's copy): that was no walk.
    lastPosition_ = transform().position();
    walked_ = 0.0f;
}

void WoundTrail::onUpdate() {
    const glm::vec3 at = transform().position();
    const glm::vec2 moved(at.x - lastPosition_.x, at.z - lastPosition_.z);
    lastPosition_ = at;
    const ZedraZombieStateManager* z = brain_.get();
    if (!z) return;
    const ZedraZombieHealth& h = z->ZombieHealthStats;
    const float step = glm::length(moved);
    if (z->isZombieHitted || h.CurrentHealth <= 0 || h.CurrentHealth >= h.Health || step > kJumpMetres) {
        walked_ = 0.0f;
        return;
    }
    walked_ += step;
    const bool badlyHurt = float(h.CurrentHealth) <= float(h.Health) * std::clamp(badlyHurtBelow, 0.0f, 1.0f);
    const float every = std::clamp(dropEvery, 0.2f, 20.0f) * (badlyHurt ? 0.5f : 1.0f);
    if (walked_ < every) return;
    walked_ = std::fmod(walked_, every);
    dripHere(badlyHurt, moved / std::max(step, 1e-6f));
}

void WoundTrail::dripHere(bool badlyHurt, const glm::vec2& heading) {
    const ob::GameObject* templ = drip.get();
    if (!templ || !GraphicsSettings::feedbackEffectsOn()) return;
    ob::RaycastHit ground;
    if (!findGroundBelow(transform().position(), kGroundReach, ground)) return;
    fillPool(*templ, poolSize(GraphicsSettings::currentLevel()));
    DripPool& p = pool();
    ob::GameObject* d = p.drops[std::size_t(p.next)].get();
    p.next = (p.next + 1) % p.size;
    if (!d) return;
    ob::Random& r = p.random;
    // A little to either side of the path, so a trail does not read as a ruled line.
    const glm::vec2 side(heading.y, -heading.x);
    ground.point += glm::vec3(side.x, 0.0f, side.y) * r.range(-0.15f, 0.15f);
    const float along = glm::degrees(std::atan2(heading.x, heading.y));
    if (badlyHurt) {
        // Smeared along the way it drags itself.
        layOnGround(*d, ground, along + r.range(-12.0f, 12.0f),
                    {r.range(0.08f, 0.14f), 1.0f, r.range(0.25f, 0.5f)});
    } else {
        const float s = r.range(0.05f, 0.11f);
        layOnGround(*d, ground, r.range(0.0f, 360.0f), {s, 1.0f, s * r.range(0.8f, 1.3f)});
    }
    d->setActive(true);
}

void WoundTrail::registerType() {
    ob::registerComponent<WoundTrail>("WoundTrail")
        .field("drip", &WoundTrail::drip)
        .field("dropEvery", &WoundTrail::dropEvery)
        .field("badlyHurtBelow", &WoundTrail::badlyHurtBelow);
}
