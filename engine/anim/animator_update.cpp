// One Animator update: the state machine of each layer (transitions, state callbacks), the pose written
// to the rig, root motion through the onRootMotion hooks, and the IK pass with the head look-at.
#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"

namespace ob {
namespace {

// May a transition with an exit time leave a state whose normalised time went from prev to cur?
bool exitTimeReached(const AnimatorTransition& t, float prev, float cur, bool loop) {
    // With no exit time only the conditions decide.
    if (!t.hasExitTime) return true;
    // Below 1 on a looping state the exit time comes round once per cycle.
    if (loop && t.exitTime < 1.0f) return std::floor(cur - t.exitTime) > std::floor(prev - t.exitTime);
    // Without wrapping the test stays true once the time is reached, so conditions that hold later
    // still fire. In the looping case above, exit time 0.8 is met going from 0.7 to 0.9 (floor
    // goes from -1 to 0) but not from 0.9 to 1.1; if the conditions fail at the crossing, the
    // transition waits for 1.8.
    return cur >= t.exitTime;
}

// Runs one hook and logs what it throws under the name of the component's object, so a failing
// hook neither skips the hooks after it nor leaves the update half done.
template <class Fn>
void guarded(const Component& c, const char* what, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        log::error(what, " on \"", c.gameObject().name(), "\" failed: ", e.what());
    } catch (...) {
        log::error(what, " on \"", c.gameObject().name(), "\" failed");
    }
}

// Turns t (world rotation) so its forward leans toward target by `amount` of the way, at most maxDeg.
void turnToward(Transform& t, const glm::vec3& target, float amount, float maxDeg) {
    glm::vec3 dir = target - t.position();
    // A target at the joint itself gives no direction to normalise.
    if (glm::dot(dir, dir) < 1e-8f || amount <= 0.0f) return;
    glm::quat rot = t.rotation();
    glm::vec3 fwd = rot * kWorldForward;
    float angle = angleBetween(fwd, dir);
    // Already facing the target: the cross product below would be close to zero and give no usable
    // axis.
    if (angle < 1e-3f) return;
    glm::vec3 axis = glm::cross(fwd, glm::normalize(dir));
    if (glm::dot(axis, axis) < 1e-10f) axis = rot * kWorldUp;  // straight behind: turn about up
    // The limit applies before the share: 80 degrees off with maxDeg 60 and amount 0.5 turns 30
    // degrees, not 40.
    float turn = std::min(angle, maxDeg) * std::min(amount, 1.0f);
    t.setRotation(glm::angleAxis(glm::radians(turn), glm::normalize(axis)) * rot);
}

}  // namespace

// ---- blend weights

template <class Fn>
static void forEachChild(const AnimatorMotion& m, float value, Fn&& fn) {
    // Needs at least one child and thresholds in increasing order. Values outside the range hold
    // the first or last child at full weight; otherwise the two neighbours share a weight of 1.
    const auto& ch = m.children;
    if (ch.size() == 1 || value <= ch.front().threshold) return fn(ch.front(), 1.0f);
    if (value >= ch.back().threshold) return fn(ch.back(), 1.0f);
    for (std::size_t i = 0; i + 1 < ch.size(); ++i) {
        if (value >= ch[i + 1].threshold) continue;
        // With thresholds 0 and 2, a value of 0.5 gives u = 0.25, so the children get 0.75 and
        // 0.25. Exactly on a threshold u is 0 and only that child is called. Equal thresholds
        // would divide by zero here.
        float u = (value - ch[i].threshold) / (ch[i + 1].threshold - ch[i].threshold);
        if (u < 1.0f) fn(ch[i], 1.0f - u);
        if (u > 0.0f) fn(ch[i + 1], u);
        return;
    }
}

// The length of a blend is the weighted mean of its children's, so clips of 1 s and 0.5 s at equal
// weight last 0.75 s. All children then share one normalised time and stay in step.
float Animator::motionLength(const AnimatorMotion& m) const {
    if (m.clip) return m.clip->length;
    float len = 0.0f;
    forEachChild(m, params_[std::size_t(m.parameter)].f,
                 [&](const AnimatorBlendChild& c, float w) { len += w * motionLength(c.motion); });
    return len;
}

// Turns seconds into normalised time: 0.03 s in a state 0.75 s long at speed 1 advances it by
// 0.04. A motion without length stands still instead of dividing by zero.
float Animator::stateAdvance(const AnimatorState& s, float dt) const {
    float len = motionLength(s.motion);
    return len > 0.0f ? dt * s.speed / len : 0.0f;
}

// The parameter flips the state's own setting, so a mirrored state whose parameter is true plays
// unmirrored.
bool Animator::mirrored(const AnimatorState& s) const {
    bool byParam = s.mirrorParameter >= 0 && params_[std::size_t(s.mirrorParameter)].b;
    return s.mirror != byParam;
}

// A state index out of range yields a default info with no state; the layer index must be valid.
AnimatorStateInfo Animator::info(int layer, int state, float time) const {
    AnimatorStateInfo i;
    const AnimatorLayer& l = bound_->layers[std::size_t(layer)];
    if (state < 0 || state >= int(l.states.size())) return i;
    const AnimatorState& s = l.states[std::size_t(state)];
    i.state = &s;
    i.layerName = &l.name;
    i.normalizedTime = time;
    i.speed = s.speed;
    i.loop = s.loop;
    float len = motionLength(s.motion);
    // The length is reported as played, so a 2 s motion at speed 2 lasts 1 s. Speed 0 keeps the
    // plain length to avoid a division by zero.
    i.length = s.speed != 0.0f ? len / std::fabs(s.speed) : len;
    return i;
}

// ---- callbacks

void Animator::callEnter(int layer, int state, float time) {
    // Callback instances are kept per state of the whole controller, hence globalIndex and not the
    // index within the layer.
    auto& cbs =
        callbacks_[std::size_t(bound_->layers[std::size_t(layer)].states[std::size_t(state)].globalIndex)];
    if (cbs.empty()) return;
    // Taken once before the loop, so every callback of the state gets the same snapshot even if an
    // earlier one changes parameters.
    AnimatorStateInfo i = info(layer, state, time);
    for (auto& cb : cbs) guarded(*this, "onStateEnter", [&] { cb->onStateEnter(*this, i, layer); });
}

void Animator::callUpdate(int layer, int state, float time) {
    auto& cbs =
        callbacks_[std::size_t(bound_->layers[std::size_t(layer)].states[std::size_t(state)].globalIndex)];
    if (cbs.empty()) return;
    AnimatorStateInfo i = info(layer, state, time);
    for (auto& cb : cbs) guarded(*this, "onStateUpdate", [&] { cb->onStateUpdate(*this, i, layer); });
}

// The caller passes the time at which the state was left, because the layer may already hold the
// destination's time by now.
void Animator::callExit(int layer, int state, float time) {
    auto& cbs =
        callbacks_[std::size_t(bound_->layers[std::size_t(layer)].states[std::size_t(state)].globalIndex)];
    if (cbs.empty()) return;
    AnimatorStateInfo i = info(layer, state, time);
    for (auto& cb : cbs) guarded(*this, "onStateExit", [&] { cb->onStateExit(*this, i, layer); });
}

// ---- state machine

bool Animator::conditionsHold(const AnimatorTransition& t) const {
    // An empty list holds, which leaves the decision to the exit time. Triggers are only read
    // here; startTransition clears them once the transition is really taken.
    for (const AnimatorCondition& c : t.conditions) {
        const ParamValue& v = params_[std::size_t(c.parameter)];
        bool isInt = bound_->parameters[std::size_t(c.parameter)].type == AnimatorParameterType::Int;
        float number = isInt ? float(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If:
                ok = v.b;
                break;
            case ConditionMode::IfNot:
                ok = !v.b;
                break;
            case ConditionMode::Greater:
                ok = number > c.threshold;
                break;
            case ConditionMode::Less:
                ok = number < c.threshold;
                break;
            case ConditionMode::Equals:
                // Equality compares the integer value with the threshold rounded to the nearest
                // whole number, so it makes sense for int parameters only; the loader enforces
                // that.
                ok = v.i == int(std::lround(c.threshold));
                break;
            case ConditionMode::NotEqual:
                ok = v.i != int(std::lround(c.threshold));
                break;
        }
        if (!ok) return false;
    }
    return true;
}

const AnimatorTransition* Animator::findTransition(int layer, const LayerState& ls) const {
    const AnimatorLayer& l = bound_->layers[std::size_t(layer)];
    const AnimatorState& s = l.states[std::size_t(ls.state)];
    // Transitions from any state come before the state's own, and within each list the first match
    // wins, so their order in the file is their priority. Exit times in both lists are measured on
    // the current state.
    if (!s.ignoreAnyState) {
        for (const AnimatorTransition& t : l.anyState) {
            if (t.destination == ls.state && !t.canTransitionToSelf) continue;
            if (exitTimeReached(t, ls.previousTime, ls.time, s.loop) && conditionsHold(t)) return &t;
        }
    }
    for (const AnimatorTransition& t : s.transitions)
        if (exitTimeReached(t, ls.previousTime, ls.time, s.loop) && conditionsHold(t)) return &t;
    return nullptr;
}

void Animator::startTransition(int layer, LayerState& ls, const AnimatorTransition& t) {
    // Cleared before the callbacks run, so a trigger set again inside one is kept. Parameters are
    // shared by the layers: a trigger used up here is no longer set for the layers stepped later.
    for (const AnimatorCondition& c : t.conditions)
        if (bound_->parameters[std::size_t(c.parameter)].type == AnimatorParameterType::Trigger)
            params_[std::size_t(c.parameter)].b = false;
    // Saved because an instant switch overwrites both before the exit callback needs them.
    const int from = ls.state;
    const float fromTime = ls.time;
    if (t.duration <= 0.0f) {
        ls.state = t.destination;
        ls.time = ls.previousTime = t.offset;
    } else {
        // During a blend the source stays in state and the destination in next, until stepLayer
        // promotes it.
        ls.next = t.destination;
        ls.nextTime = ls.nextPreviousTime = t.offset;
        ls.blendElapsed = 0.0f;
        ls.blendDuration = t.duration;
    }
    // Exit and enter both run when the blend starts, not when it ends, and after the layer's
    // fields are set, so callbacks see the transition already under way.
    callExit(layer, from, fromTime);
    callEnter(layer, t.destination, t.offset);
}

void Animator::stepLayer(int layer, float dt) {
    LayerState& ls = layers_[std::size_t(layer)];
    const AnimatorLayer& l = bound_->layers[std::size_t(layer)];
    // The first step only enters the default state at time 0 and drops dt; previous and current
    // time are equal, so no root motion arises.
    if (!ls.entered) {
        ls.entered = true;
        ls.state = l.defaultState;
        ls.time = ls.previousTime = 0.0f;
        callEnter(layer, ls.state, 0.0f);
        return;
    }
    ls.previousTime = ls.time;
    ls.time += stateAdvance(l.states[std::size_t(ls.state)], dt);
    // A running blend is never interrupted: transitions are not looked for until the step after it
    // ends. Both states keep advancing, but only the destination gets updates, since the source
    // has had its exit.
    if (ls.next >= 0) {
        ls.nextPreviousTime = ls.nextTime;
        ls.nextTime += stateAdvance(l.states[std::size_t(ls.next)], dt);
        ls.blendElapsed += dt;
        // With a duration of 0.1 and steps of 0.04 the weights are 0.4 and 0.8, and the third step
        // (0.12) promotes the destination. Its previous time moves along so that root motion
        // continues without a jump.
        if (ls.blendElapsed >= ls.blendDuration) {
            ls.state = ls.next;
            ls.time = ls.nextTime;
            ls.previousTime = ls.nextPreviousTime;
            ls.next = -1;
            callUpdate(layer, ls.state, ls.time);
        } else {
            callUpdate(layer, ls.next, ls.nextTime);
        }
        return;
    }
    if (const AnimatorTransition* t = findTransition(layer, ls)) {
        startTransition(layer, ls, *t);
        return;
    }
    callUpdate(layer, ls.state, ls.time);
}

// ---- pose and root motion

void Animator::addMotion(const AnimatorMotion& m, float weight, float from, float to, bool loop, bool mirror,
                         bool bones, PoseAccumulator& acc) const {
    if (weight <= 0.0f) return;
    if (m.clip) {
        // Looping time wraps, 2.25 to 0.25, while other states hold their last frame, 1.4 to 1.
        // The root delta below gets the unwrapped times, which still show how many cycles were
        // passed.
        float n = loop ? to - std::floor(to) : std::clamp(to, 0.0f, 1.0f);
        if (bones) m.clip->sample(n * m.clip->length, loop, weight, mirror, acc);
        if (!m.clip->root.empty()) acc.addRoot(m.clip->rootDelta(from, to, loop, mirror), weight);
        return;
    }
    forEachChild(m, params_[std::size_t(m.parameter)].f, [&](const AnimatorBlendChild& c, float w) {
        // Weights multiply down nested blends, so the leaves together still add up to the weight
        // passed in.
        addMotion(c.motion, weight * w, from, to, loop, mirror, bones, acc);
    });
}

void Animator::evaluatePose(HumanoidRig* rig, bool writePose) {
    PoseAccumulator acc;
    Pose layerPose;
    RootMotion root;
    for (std::size_t li = 0; li < layers_.size(); ++li) {
        const LayerState& ls = layers_[li];
        const AnimatorLayer& l = bound_->layers[li];
        // A layer that has entered no state has nothing to add.
        if (ls.state < 0) continue;
        if (li > 0 && !writePose) break;  // only the base layer moves the root
        acc.clear();
        float w = ls.next >= 0 && ls.blendDuration > 0.0f
                      ? std::clamp(ls.blendElapsed / ls.blendDuration, 0.0f, 1.0f)
                      : 0.0f;
        const AnimatorState& s = l.states[std::size_t(ls.state)];
        addMotion(s.motion, 1.0f - w, ls.previousTime, ls.time, s.loop, mirrored(s), writePose, acc);
        if (ls.next >= 0) {
            const AnimatorState& n = l.states[std::size_t(ls.next)];
            addMotion(n.motion, w, ls.nextPreviousTime, ls.nextTime, n.loop, mirrored(n), writePose, acc);
        }
        // The base layer fills pose_ and the later ones are blended over it in order, each by its
        // weight and mask. The root is taken here because the accumulator is cleared for the next
        // layer.
        if (li == 0) {
            if (writePose) acc.resolve(pose_);
            root = acc.root();
        } else {
            acc.resolve(layerPose);
            blendPose(pose_, layerPose, l.weight, l.mask);
        }
    }
    if (rig && writePose) rig->applyPose(pose_);
    rootMotionStep(root);
}

void Animator::rootMotionStep(const RootMotion& local) {
    Transform& tr = transform();
    // The clip's movement is local to the character, so it is turned by the rotation held before
    // this step's yaw is added.
    deltaPosition_ = tr.rotation() * local.delta;
    deltaRotation_ = glm::angleAxis(glm::radians(local.yawDeg), kWorldUp);
    // Reset before the hooks so that each update decides anew whether one of them takes over the
    // movement.
    rootMotionConsumed_ = false;
    GameObject& go = gameObject();
    // Walked by index with the size read afresh each time, since a hook may change the component
    // list, which an iterator would not survive.
    for (std::size_t i = 0; i < go.components().size(); ++i) {
        Component* c = go.components()[i].get();
        if (c == this || !c->isActiveAndEnabled()) continue;
        guarded(*this, "onRootMotion", [&] { c->onRootMotion(); });
    }
    if (!applyRootMotion || rootMotionConsumed_) return;
    tr.setPosition(tr.position() + deltaPosition_);
    if (local.yawDeg != 0.0f) tr.setRotation(deltaRotation_ * tr.rotation());
}

void Animator::ikStep(HumanoidRig* rig, bool writePose) {
    // The look-at weight lasts for one update only: a hook has to set it again in every IK pass or
    // the head goes back to the animated pose.
    lookAtWeight_ = 0.0f;
    GameObject& go = gameObject();
    for (std::size_t li = 0; li < layers_.size(); ++li) {
        if (li > 0 && !bound_->layers[li].ikPass) continue;
        for (std::size_t i = 0; i < go.components().size(); ++i) {
            Component* c = go.components()[i].get();
            if (c == this || !c->isActiveAndEnabled()) continue;
            guarded(*this, "onIKPass", [&] { c->onIKPass(int(li)); });
        }
    }
    if (writePose) applyLookAt(rig);  // it turns the head from the pose just written
}

void Animator::applyLookAt(HumanoidRig* rig) {
    if (!rig || lookAtWeight_ <= 0.0f) return;
    // A clamp weight of 0 allows the full 180 degrees, 0.5 allows 90 and 1 allows no turn. The
    // chest gets half of that limit and half of its weight.
    const float maxDeg = 180.0f * (1.0f - lookAtClampWeight_);
    // The chest takes its share first, then the head turns the rest of the way.
    if (Transform* chest = rig->bone(HumanBone::Chest); chest && lookAtBodyWeight_ > 0.0f)
        turnToward(*chest, lookAtPosition_, lookAtWeight_ * lookAtBodyWeight_ * 0.5f, maxDeg * 0.5f);
    if (Transform* head = rig->bone(HumanBone::Head))
        turnToward(*head, lookAtPosition_, lookAtWeight_ * lookAtHeadWeight_, maxDeg);
}

void Animator::advance(float dt, bool writePose) {
    if (!ensureBound()) return;
    updating_ = true;
    const float scaled = dt * speed;
    // All layers step before any pose is evaluated, so a parameter changed by a callback in one
    // layer is seen by the layers after it in the same update.
    for (std::size_t li = 0; li < layers_.size(); ++li) stepLayer(int(li), scaled);
    HumanoidRig* rig = findRig();
    // The order matters: the pose is written, then the object moves, then the IK hooks run on the
    // result. Root motion and hooks still run when writePose is false.
    evaluatePose(rig, writePose);
    ikStep(rig, writePose);
    updating_ = false;
}

}  // namespace ob
