// Animator: binding to a controller, parameters by name, state queries, look-at settings and bones.
// The per-update work (state machine, pose, root motion, IK) is in animator_update.cpp.
#include "engine/anim/animator.h"

#include "engine/anim/animation_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/reflect/registry.h"

namespace ob {

// The runtime is left out on purpose: callbacks_ owns its objects through unique_ptr and cannot be
// copied. With bound_ empty, the copy's first ensureBound() builds its own parameters, layers and
// callbacks.
Animator::Animator(const Animator& other)
    : Component(other),
      speed(other.speed),
      applyRootMotion(other.applyRootMotion),
      controller_(other.controller_) {}

// Removing an id that is not in the list does nothing, so this is harmless after onDisable() and
// covers destruction without it.
Animator::~Animator() { AnimationSystem::untrack(*this); }

void Animator::onEnable() { AnimationSystem::track(*this); }
void Animator::onDisable() { AnimationSystem::untrack(*this); }

// Only a controller that differs from the bound one causes a rebind; passing the current one again
// keeps its states and parameter values.
void Animator::setController(AnimatorController* controller) {
    controller_ = controller;
    ensureBound();
}

// Binding is lazy: each public call that needs the runtime comes through here first and compares
// the wanted controller with the bound one. A controller_ changed directly, as its reflected field
// allows, is therefore picked up at the next call. Rebinding during an update would destroy the
// callbacks and layers that the update is still using.
bool Animator::ensureBound() const {
    AnimatorController* c = controller_.get();
    // Inside an update the old binding stays until the update is over.
    if (!updating_ && c != bound_.get()) bind();
    return bound_.get() != nullptr;
}

// Throws away all runtime state and rebuilds it from the asset. bound_ is set even for a null
// controller, so the comparison in ensureBound() then matches and does not bind again on each
// call.
void Animator::bind() const {
    AnimatorController* c = controller_.get();
    bound_ = c;
    params_.clear();
    layers_.clear();
    callbacks_.clear();
    if (!c) return;
    // params_ runs parallel to the controller's parameter list; param() uses the same index for
    // both.
    params_.resize(c->parameters.size());
    for (std::size_t i = 0; i < c->parameters.size(); ++i) {
        const AnimatorParameter& p = c->parameters[i];
        params_[i].f = p.defaultFloat;
        params_[i].i = p.defaultInt;
        params_[i].b = p.defaultBool;
    }
    // Fresh layers have `entered` false and no state, which the queries below read as the default
    // state at time 0.
    layers_.resize(c->layers.size());
    // One list per state across all layers, so globalIndex must be unique in the controller and
    // below stateCount. Callbacks keep file order within a state, and a definition that yields no
    // object is skipped.
    callbacks_.resize(std::size_t(c->stateCount));
    for (const AnimatorLayer& layer : c->layers)
        for (const AnimatorState& s : layer.states)
            for (const StateCallbackDef& def : s.callbacks)
                if (auto cb = def.instantiate())
                    callbacks_[std::size_t(s.globalIndex)].push_back(std::move(cb));
}

// With a controller bound, the controller decides whether a text is new, so animators sharing it
// share that memory. Without one, this animator's own flag lets a single warning through, and
// bind() does not reset it.
void Animator::warnOnce(const std::string& text) const {
    AnimatorController* c = bound_.get();
    if (c ? c->firstWarning(text) : !warnedNoController_) log::warning(text);
    if (!c) warnedNoController_ = true;
}

// Common path of all parameter access. The name is looked up in the bound controller, not the
// wanted one: after setController() inside a callback, names still refer to the old controller
// until the update ends, and values set meanwhile are lost in the rebind. The returned pointer
// goes into params_, so use it at once; a rebind invalidates it.
Animator::ParamValue* Animator::param(std::string_view name, AnimatorParameterType type,
                                      const char* what) const {
    if (!ensureBound()) {
        warnOnce("Animator on \"" + (gameObject().name()) + "\" has no controller");
        return nullptr;
    }
    const AnimatorController& c = *bound_.get();
    int i = c.findParameter(name);
    if (i < 0) {
        warnOnce("Animator: controller \"" + c.path() + "\" has no parameter \"" + std::string(name) + "\"");
        return nullptr;
    }
    AnimatorParameterType actual = c.parameters[std::size_t(i)].type;
    if (actual != type) {
        warnOnce("Animator: " + std::string(what) + " on parameter \"" + std::string(name) +
                 "\" of controller \"" + c.path() + "\", which is of another type");
        return nullptr;
    }
    return &params_[std::size_t(i)];
}

void Animator::setFloat(std::string_view name, float value) {
    if (ParamValue* p = param(name, AnimatorParameterType::Float, "SetFloat")) p->f = value;
}
float Animator::getFloat(std::string_view name) const {
    const ParamValue* p = param(name, AnimatorParameterType::Float, "GetFloat");
    return p ? p->f : 0.0f;
}
void Animator::setInteger(std::string_view name, int value) {
    if (ParamValue* p = param(name, AnimatorParameterType::Int, "SetInteger")) p->i = value;
}
int Animator::getInteger(std::string_view name) const {
    const ParamValue* p = param(name, AnimatorParameterType::Int, "GetInteger");
    return p ? p->i : 0;
}
void Animator::setBool(std::string_view name, bool value) {
    if (ParamValue* p = param(name, AnimatorParameterType::Bool, "SetBool")) p->b = value;
}
bool Animator::getBool(std::string_view name) const {
    const ParamValue* p = param(name, AnimatorParameterType::Bool, "GetBool");
    return p && p->b;
}
void Animator::setTrigger(std::string_view name) {
    // Triggers share the bool slot, so setting one twice before it is consumed counts once. The
    // type check in param() keeps setBool() from touching a trigger.
    if (ParamValue* p = param(name, AnimatorParameterType::Trigger, "SetTrigger")) p->b = true;
}
void Animator::resetTrigger(std::string_view name) {
    if (ParamValue* p = param(name, AnimatorParameterType::Trigger, "ResetTrigger")) p->b = false;
}

// Counts the bound layers, so merely asking can bind the controller.
int Animator::layerCount() const { return ensureBound() ? int(layers_.size()) : 0; }

AnimatorStateInfo Animator::getCurrentAnimatorStateInfo(int layer) const {
    if (!ensureBound() || layer < 0 || layer >= int(layers_.size())) return {};
    // The checks above come first because ensureBound() may rebuild layers_; a reference taken
    // earlier could dangle.
    const LayerState& ls = layers_[std::size_t(layer)];
    // Before the first update the layer reads as its default state at time 0.
    int state = ls.entered ? ls.state : bound_->layers[std::size_t(layer)].defaultState;
    return info(layer, state, ls.entered ? ls.time : 0.0f);
}

AnimatorStateInfo Animator::getNextAnimatorStateInfo(int layer) const {
    if (!ensureBound() || layer < 0 || layer >= int(layers_.size())) return {};
    const LayerState& ls = layers_[std::size_t(layer)];
    // A negative `next` marks a layer that is not blending, the same test isInTransition() uses.
    return ls.next >= 0 ? info(layer, ls.next, ls.nextTime) : AnimatorStateInfo{};
}

bool Animator::isInTransition(int layer) const {
    if (!ensureBound() || layer < 0 || layer >= int(layers_.size())) return false;
    return layers_[std::size_t(layer)].next >= 0;
}

void Animator::setLookAtPosition(const glm::vec3& worldPosition) { lookAtPosition_ = worldPosition; }

void Animator::setLookAtWeight(float weight, float bodyWeight, float headWeight, float /*eyesWeight*/,
                               float clampWeight) {
    // Clamps to 0..1, so a weight of 1.5 is stored as 1 and -0.2 as 0.
    auto c01 = [](float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); };
    lookAtWeight_ = c01(weight);
    lookAtBodyWeight_ = c01(bodyWeight);
    lookAtHeadWeight_ = c01(headWeight);
    lookAtClampWeight_ = c01(clampWeight);
}

// Looks on the object itself first, then below it, and remembers the result. A miss is not
// remembered as final: the search runs again at each call, so a rig added later is found, at the
// cost of repeated searches on objects without one.
HumanoidRig* Animator::findRig() const {
    if (HumanoidRig* rig = rig_.get()) return rig;
    HumanoidRig* rig = gameObject().getComponent<HumanoidRig>();
    if (!rig) rig = gameObject().getComponentInChildren<HumanoidRig>(true);
    rig_ = rig;
    return rig;
}

Transform* Animator::getBoneTransform(HumanBone bone) const {
    HumanoidRig* rig = findRig();
    return rig ? rig->bone(bone) : nullptr;
}

void Animator::registerType() {
    registerAsset<AnimatorController>("AnimatorController");
    registerAssetKind("AnimatorController", readControllerAsset);
    auto t = registerComponent<Animator>("Animator");
    t.field("controller", &Animator::controller_)
        .field("applyRootMotion", &Animator::applyRootMotion)
        .field("speed", &Animator::speed);
    // The casts spell out the exact signature, so these lines would still compile if setTrigger or
    // resetTrigger gained another overload.
    t.operation("SetTrigger", static_cast<void (Animator::*)(std::string_view)>(&Animator::setTrigger));
    t.operation("ResetTrigger", static_cast<void (Animator::*)(std::string_view)>(&Animator::resetTrigger));
}

}  // namespace ob
