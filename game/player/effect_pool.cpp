/*
 * Hands out effect instances from lists kept per template and takes them back when their time is
 * up. spawnPooledEffect looks for an inactive instance, makes one if there is none, then places,
 * activates and restarts it. From there PooledEffect adds up its age each frame and deactivates
 * the object, and being inactive is what marks an instance as free.
 */
#include "game/player/effect_pool.h"

#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/reflect/registry.h"
#include "engine/render/particle_effect.h"

namespace {

struct Pool {
    std::vector<ob::Ref<ob::GameObject>> items;
};

// By template object; entries whose instances went with a scene are pruned as they are met.
std::unordered_map<std::uint64_t, Pool>& pools() {
    static std::unordered_map<std::uint64_t, Pool> p;
    return p;
}

}  // namespace

void PooledEffect::onEnable() { age = 0.0f; }

void PooledEffect::onUpdate() {
    age += ob::Engine::current().time().deltaTime;
    if (age < lifetime) return;
    // Detached first, so an idle instance is not destroyed along with the object it was attached
    // to.
    gameObject().transform().setParent(nullptr);
    gameObject().setActive(false);
}

ob::GameObject& spawnPooledEffect(const ob::GameObject& templ, const glm::vec3& position,
                                  const glm::quat& rotation, ob::Transform* parent, float lifetime) {
    ob::Engine& engine = ob::Engine::current();
    const ob::ObjectId id = templ.id();
    // Generation in the high half, index in the low: generation 1 and index 7 give 4294967303, so
    // a reused index gets its own list.
    Pool& pool = pools()[(std::uint64_t(id.generation) << 32) | id.index];
    ob::GameObject* effect = nullptr;
    for (std::size_t i = 0; i < pool.items.size();) {
        ob::GameObject* go = pool.items[i].get();
        if (!go) {  // gone with its parent or a scene load
            // The last entry fills the gap and i stays put, so the moved entry is tested next.
            pool.items[i] = pool.items.back();
            pool.items.pop_back();
            continue;
        }
        if (!go->activeSelf()) {
            effect = go;
            break;
        }
        ++i;
    }
    if (!effect) {
        effect = &engine.instantiate(templ, position, rotation);
        if (!effect->getComponent<PooledEffect>()) effect->addComponent<PooledEffect>();
        pool.items.emplace_back(effect);
    }
    effect->transform().setParent(parent);
    effect->transform().setPosition(position);
    effect->transform().setRotation(rotation);
    effect->getComponent<PooledEffect>()->lifetime = lifetime;
    // onEnable zeroes a reused instance's age here.
    effect->setActive(true);
    static std::vector<ob::ParticleEffect*> particles;  // kept: no allocation per hit once grown
    particles.clear();
    effect->getComponentsInChildren<ob::ParticleEffect>(particles);
    for (ob::ParticleEffect* p : particles) {
        p->clear();
        p->play();
    }
    return *effect;
}

void PooledEffect::registerType() {
    ob::registerComponent<PooledEffect>("PooledEffect").field("lifetime", &PooledEffect::lifetime);
}
