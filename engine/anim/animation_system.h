#pragma once
// Frame step 7 for one Engine: advances every enabled Animator and WeaponAnimation on the engine's live
// objects with the frame's scaled time. Make one per Engine after the engine (and destroy it before);
// it joins the frame on construction and leaves it on destruction.
//
// Level of detail: with a viewpoint set in the frame (the player's camera sets it), an Animator far from
// it samples and writes its pose less often: within kFullRateRange metres every frame, up to
// kHalfRateRange every second frame, beyond that every fourth, staggered so each frame poses its share.
// Its state machine, callbacks, root motion and IK hooks still run every frame; only the bones wait.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/engine.h"

namespace ob {

class Animator;
class WeaponAnimation;

class AnimationSystem final : public EngineSystem {
public:
    explicit AnimationSystem(Engine& engine);
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    void animate(Engine& engine, float dt) override;

    static constexpr float kFullRateRange = 20.0f;
    static constexpr float kHalfRateRange = 40.0f;
    /// Where the scene is seen from in this frame: call it each frame, before step 7 or between frames.
    /// A frame with no call since the last one writes every pose.
    static void setViewpoint(Engine& engine, const glm::vec3& eye);
    /// Every how many frames an Animator this far from the viewpoint writes its pose.
    static int poseInterval(float distance);

    // Internal: components join while enabled (onEnable / onDisable).
    static void track(Animator& a);
    static void untrack(Animator& a);
    static void track(WeaponAnimation& w);
    static void untrack(WeaponAnimation& w);

private:
    Engine& engine_;
    std::vector<ObjectId> scratch_;
    glm::vec3 viewpoint_{0.0f};
    long viewpointFrame_ = -2;  // the frame count when it was set
};

}  // namespace ob
