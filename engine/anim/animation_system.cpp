#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/weapon_animation.h"

namespace ob {
namespace {

// Enabled components by id, for every engine; each system picks its own engine's.
std::vector<ObjectId>& animators() {
    static std::vector<ObjectId> list;
    return list;
}
std::vector<ObjectId>& weaponPlayers() {
    static std::vector<ObjectId> list;
    return list;
}

void add(std::vector<ObjectId>& list, ObjectId id) {
    if (id && std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}
void remove(std::vector<ObjectId>& list, ObjectId id) { std::erase(list, id); }

template <class T>
void advanceAll(const std::vector<ObjectId>& list, std::vector<ObjectId>& scratch, Engine& engine, float dt) {
    // A snapshot: callbacks may enable or disable players while we go.
    scratch.assign(list.begin(), list.end());
    for (ObjectId id : scratch) {
        auto* c = static_cast<T*>(ObjectTable::instance().find(id));
        if (!c || c->gameObject().engine() != &engine || !c->isActiveAndEnabled()) continue;
        c->advance(dt);
    }
}

}  // namespace

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine) { engine_.addSystem(this); }
AnimationSystem::~AnimationSystem() { engine_.removeSystem(this); }

void AnimationSystem::animate(Engine& engine, float dt) {
    advanceAll<Animator>(animators(), scratch_, engine, dt);
    advanceAll<WeaponAnimation>(weaponPlayers(), scratch_, engine, dt);
}

void AnimationSystem::track(Animator& a) { add(animators(), a.id()); }
void AnimationSystem::untrack(Animator& a) { remove(animators(), a.id()); }
void AnimationSystem::track(WeaponAnimation& w) { add(weaponPlayers(), w.id()); }
void AnimationSystem::untrack(WeaponAnimation& w) { remove(weaponPlayers(), w.id()); }

}  // namespace ob
