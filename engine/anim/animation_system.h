#pragma once
// Frame step 7 for one Engine: advances every enabled Animator and WeaponAnimation on the engine's live
// objects with the frame's scaled time. Make one per Engine after the engine (and destroy it before);
// it joins the frame on construction and leaves it on destruction.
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

    // Internal: components join while enabled (onEnable / onDisable).
    static void track(Animator& a);
    static void untrack(Animator& a);
    static void track(WeaponAnimation& w);
    static void untrack(WeaponAnimation& w);

private:
    Engine& engine_;
    std::vector<ObjectId> scratch_;
};

}  // namespace ob
