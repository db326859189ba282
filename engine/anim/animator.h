#pragma once
// The animation controller component: runs a controller asset's state machine on its object, poses the
// humanoid rig found on the object (or below it), hands the clip's root motion to the object's
// onRootMotion hooks and applies the look-at in the onIKPass step. The AnimationSystem advances every
// enabled Animator once per frame (frame step 7) with the frame's scaled time; a disabled Animator is
// not advanced, so its pose stays frozen.
//
// Per update and layer: the state's time advances; the first transition whose conditions hold (those
// from any state first, then the state's own, each in file order) starts: its triggers are consumed,
// the state hears onStateExit and the destination onStateEnter; otherwise the state hears
// onStateUpdate. No new transition starts while a layer is blending (pending triggers wait).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_pose.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/human_bone.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/anim/state_callback.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace ob {

class Animator : public Component {
public:
    Animator() = default;
    /// A copy keeps the controller and the settings; its state machine starts afresh.
    Animator(const Animator& other);
    ~Animator() override;

    // --- controller ---
    AnimatorController* controller() const { return controller_.get(); }
    /// Replaces the controller asset (nullptr: none). Layers restart in their default states and the
    /// parameters take their defaults; the old controller's callbacks are dropped without onStateExit.
    /// Called from inside a callback, the change takes effect after the current update.
    void setController(AnimatorController* controller);

    // --- parameters (an unknown name or a parameter of another type warns once, and is ignored) ---
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    /// Sets a trigger; it stays set until a transition that tests it fires, or resetTrigger.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);

    // --- states ---
    /// The state a layer plays (during a blend, the one it is leaving). No state: isName is false.
    AnimatorStateInfo getCurrentAnimatorStateInfo(int layer) const;
    /// During a blend, the state a layer is going to; otherwise no state.
    AnimatorStateInfo getNextAnimatorStateInfo(int layer) const;
    bool isInTransition(int layer) const;
    int layerCount() const;

    // --- playback ---
    /// Multiplies every state's speed; 0 holds the pose while callbacks still run.
    float speed = 1.0f;

    // --- root motion ---
    /// When set, the root motion of each update moves and turns the object after the onRootMotion hooks,
    /// unless a hook called consumeRootMotion() (it moved the object itself, or keeps it still).
    bool applyRootMotion = false;
    /// This update's root displacement in world metres (valid during onRootMotion and after the update).
    const glm::vec3& deltaPosition() const { return deltaPosition_; }
    /// This update's root turn about world up.
    const glm::quat& deltaRotation() const { return deltaRotation_; }
    /// Called from onRootMotion: this update's root motion is not applied to the object.
    void consumeRootMotion() { rootMotionConsumed_ = true; }

    // --- look-at (head) ---
    /// Target in world space for the head. Set it, with the weight, during onIKPass: the weight is
    /// cleared at the start of each pass, so the head turns only while a hook keeps asking.
    void setLookAtPosition(const glm::vec3& worldPosition);
    /// weight: overall 0..1; bodyWeight: share of the chest; headWeight: share of the head; clampWeight:
    /// 0 allows any turn, 1 none, 0.5 up to 90°. The rig has no eyes, so eyesWeight is ignored.
    void setLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f,
                         float eyesWeight = 0.0f, float clampWeight = 0.5f);

    // --- rig ---
    /// A bone of the humanoid rig on this object (or below it); nullptr without a rig.
    Transform* getBoneTransform(HumanBone bone) const;

    /// Advances by dt seconds of scaled time: state machine, pose, root motion, IK. The AnimationSystem
    /// calls it; call it directly only for an Animator no system drives. Without `writePose` the bones
    /// keep their last pose (the look-at too); the rest runs as ever.
    void advance(float dt, bool writePose = true);

    void onEnable() override;
    void onDisable() override;
    static void registerType();

private:
    struct ParamValue {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct LayerState {
        int state = -1;
        float time = 0.0f;  // normalised
        float previousTime = 0.0f;
        int next = -1;  // destination while blending
        float nextTime = 0.0f;
        float nextPreviousTime = 0.0f;
        float blendElapsed = 0.0f;
        float blendDuration = 0.0f;
        bool entered = false;
    };

    bool ensureBound() const;
    void bind() const;
    ParamValue* param(std::string_view name, AnimatorParameterType type, const char* what) const;
    void warnOnce(const std::string& text) const;

    void stepLayer(int layer, float dt);
    const AnimatorTransition* findTransition(int layer, const LayerState& ls) const;
    bool conditionsHold(const AnimatorTransition& t) const;
    void startTransition(int layer, LayerState& ls, const AnimatorTransition& t);
    float motionLength(const AnimatorMotion& m) const;
    float stateAdvance(const AnimatorState& s, float dt) const;
    bool mirrored(const AnimatorState& s) const;
    AnimatorStateInfo info(int layer, int state, float time) const;
    void callEnter(int layer, int state, float time);
    void callUpdate(int layer, int state, float time);
    void callExit(int layer, int state, float time);

    void evaluatePose(HumanoidRig* rig, bool writePose);
    void addMotion(const AnimatorMotion& m, float weight, float from, float to, bool loop, bool mirror,
                   bool bones, PoseAccumulator& acc) const;
    void rootMotionStep(const RootMotion& local);
    void ikStep(HumanoidRig* rig, bool writePose);
    void applyLookAt(HumanoidRig* rig);
    HumanoidRig* findRig() const;

    Ref<AnimatorController> controller_;

    // Runtime, rebuilt for each controller (mutable: binding happens on first use, even from getters).
    mutable Ref<AnimatorController> bound_;  // the controller the runtime below was built for
    mutable std::vector<ParamValue> params_;
    mutable std::vector<LayerState> layers_;
    mutable std::vector<std::vector<std::unique_ptr<StateCallback>>> callbacks_;  // by global state index
    mutable Ref<HumanoidRig> rig_;
    mutable bool warnedNoController_ = false;
    bool updating_ = false;

    glm::vec3 deltaPosition_{0.0f};
    glm::quat deltaRotation_{1, 0, 0, 0};
    bool rootMotionConsumed_ = false;
    glm::vec3 lookAtPosition_{0.0f};
    float lookAtWeight_ = 0.0f;
    float lookAtBodyWeight_ = 0.0f;
    float lookAtHeadWeight_ = 1.0f;
    float lookAtClampWeight_ = 0.5f;
    Pose pose_;
};

}  // namespace ob
