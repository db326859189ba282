/*
 * Keeps process-wide lists of enabled animators and weapon players, and steps those that belong to
 * one engine when that engine's frame calls animate(). Components enter and leave the lists by id
 * through track() and untrack(), while each system registers itself so that setViewpoint() can
 * find it by engine. The viewpoint then decides how often an animator writes its bones.
 */
#include "engine/anim/animation_system.h"

#include <algorithm>
#include <cmath>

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
    // Null ids and duplicates are dropped, so tracking a component twice does not advance it twice
    // in a frame.
    if (id && std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}
void remove(std::vector<ObjectId>& list, ObjectId id) { std::erase(list, id); }

std::vector<AnimationSystem*>& systems() {
    static std::vector<AnimationSystem*> list;
    return list;
}

// Each id is looked up again just before its step, so a player that an earlier callback destroyed
// or disabled is skipped, and one enabled meanwhile waits for the next frame. The cast relies on
// `list` holding ids of T only.
template <class T, class Step>
void advanceAll(const std::vector<ObjectId>& list, std::vector<ObjectId>& scratch, Engine& engine,
                Step&& step) {
    // A snapshot: callbacks may enable or disable players while we go.
    scratch.assign(list.begin(), list.end());
    for (ObjectId id : scratch) {
        auto* c = static_cast<T*>(ObjectTable::instance().find(id));
        if (!c || c->gameObject().engine() != &engine || !c->isActiveAndEnabled()) continue;
        step(*c);
    }
}

}  // namespace

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine) {
    engine_.addSystem(this);
    systems().push_back(this);
}
AnimationSystem::~AnimationSystem() {
    std::erase(systems(), this);
    engine_.removeSystem(this);
}

int AnimationSystem::poseInterval(float distance) {
    // The limits belong to the slower rate: exactly 20 metres gives 2, exactly 40 gives 4.
    return distance < kFullRateRange ? 1 : distance < kHalfRateRange ? 2 : 4;
}

void AnimationSystem::setViewpoint(Engine& engine, const glm::vec3& eye) {
    for (AnimationSystem* s : systems())
        if (&s->engine_ == &engine) {
            s->viewpoint_ = eye;
            s->viewpointFrame_ = engine.time().frameCount;
        }
}

void AnimationSystem::animate(Engine& engine, float dt) {
    const long frame = engine.time().frameCount;
    // At frame 100 a viewpoint from frame 99 still counts, one from 98 does not. The initial -2
    // makes frame 0 write every pose.
    const bool everyPose = viewpointFrame_ < frame - 1;  // none set in this frame or just before it
    advanceAll<Animator>(animators(), scratch_, engine, [&](Animator& a) {
        bool writePose = everyPose;
        if (!writePose) {
            const glm::vec3 d = a.transform().position() - viewpoint_;
            const int every = poseInterval(std::sqrt(glm::dot(d, d)));
            // The id's index shifts the phase: with an interval of 4, index 5 writes on frames 3,
            // 7 and 11, index 6 on 2, 6 and 10.
            writePose = every == 1 || (frame + long(a.id().index)) % every == 0;
        }
        a.advance(dt, writePose);
    });
    // Runs after the animators, so weapon players step when this frame's bones have been written.
    // They have no distance saving.
    advanceAll<WeaponAnimation>(weaponPlayers(), scratch_, engine,
                                [&](WeaponAnimation& w) { w.advance(dt); });
}

void AnimationSystem::track(Animator& a) { add(animators(), a.id()); }
void AnimationSystem::untrack(Animator& a) { remove(animators(), a.id()); }
void AnimationSystem::track(WeaponAnimation& w) { add(weaponPlayers(), w.id()); }
void AnimationSystem::untrack(WeaponAnimation& w) { remove(weaponPlayers(), w.id()); }

}  // namespace ob
