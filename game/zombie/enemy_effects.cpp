/*
 * Holds three independent components for a zombie's death and its blood. DropItems copies its
 * templates around the body at scale 0 and grows them in a routine, EnemyEffectsManager places a
 * single effect, and BloodSpreadCS widens its own object frame by frame.
 */
#include "game/zombie/enemy_effects.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/reflect/registry.h"

void DropItems::Drop(float delay) {
    if (!_DropItems.empty()) startRoutine(SpawnItems(delay));
}

ob::Routine DropItems::SpawnItems(float delay) {
    ob::Engine& engine = ob::Engine::current();
    const glm::vec3 at = transform().position();
    // Refs rather than pointers, since a copy may be destroyed during the delay or the growth;
    // such copies are skipped.
    std::vector<ob::Ref<ob::GameObject>> made;
    for (const auto& t : _DropItems) {
        const ob::GameObject* item = t.get();
        if (!item) continue;
        // Only x and z of the random point are used, so items scatter sideways within dropRange
        // and start 1 m above the body's position.
        const glm::vec3 r = ob::gameRandom().insideUnitSphere();
        ob::GameObject& copy = engine.instantiate(
            *item, {at.x + r.x * dropRange, at.y + 1.0f, at.z + r.z * dropRange}, glm::quat(1, 0, 0, 0));
        copy.transform().setLocalScale(glm::vec3(0.0f));
        made.emplace_back(&copy);
    }
    co_await ob::seconds(delay);
    float s = 0.0f;
    float elapsed = 0.0f;
    while (elapsed < 0.25f) {
        // Closes a growing share of the gap to full size: nothing at 0 s, half of what remains at
        // 0.125 s.
        s += (1.0f - s) * std::min(1.0f, 4.0f * elapsed);
        for (const auto& m : made)
            if (ob::GameObject* go = m.get()) go->transform().setLocalScale(glm::vec3(s));
        elapsed += ob::gameTime().deltaTime;
        co_await ob::nextFrame();
    }
}

void EnemyEffectsManager::InstantiateEffect() {
    if (const ob::GameObject* fx = disappearEffect.get())
        ob::Engine::current().instantiate(*fx, transform().position(), glm::quat(1, 0, 0, 0));
}

void BloodSpreadCS::onUpdate() {
    glm::vec3 s = transform().localScale();
    // Both axes must be below their limits, so the first to arrive stops both. With the default
    // values, a stain laid at 0.05 reaches 0.2 after about 3 s. The last step may pass the limit
    // slightly.
    if (s.x < SpreadArea_X && s.z < SpreadArea_Z) {
        const float dt = ob::gameTime().deltaTime;
        s.x += Speed_x * dt;
        s.z += Speed_z * dt;
        transform().setLocalScale(s);
    }
}

void DropItems::registerType() {
    ob::registerComponent<DropItems>("DropItems")
        .field("_DropItems", &DropItems::_DropItems)
        .field("dropRange", &DropItems::dropRange);
}

void EnemyEffectsManager::registerType() {
    ob::registerComponent<EnemyEffectsManager>("EnemyEffectsManager")
        .field("disappearEffect", &EnemyEffectsManager::disappearEffect)
        .operation("InstantiateEffect", &EnemyEffectsManager::InstantiateEffect);
}

void BloodSpreadCS::registerType() {
    ob::registerComponent<BloodSpreadCS>("BloodSpreadCS")
        .field("SpreadArea_X", &BloodSpreadCS::SpreadArea_X)
        .field("SpreadArea_Z", &BloodSpreadCS::SpreadArea_Z)
        .field("Speed_x", &BloodSpreadCS::Speed_x)
        .field("Speed_z", &BloodSpreadCS::Speed_z);
}
