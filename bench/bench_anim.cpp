// Animation step costs: the zombie controller on many characters.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/core/log.h"

namespace {

// Stand-ins for the zombie's state callbacks, doing the same parameter work.
struct TurnCallback : ob::StateCallback {
    // Zeroes the integer that the benchmark loop sets to 1 or -1, so one turn request is used up
    // on entry.
    void onStateEnter(ob::Animator& a, const ob::AnimatorStateInfo&, int) override {
        a.setInteger("ZombieTurn", 0);
        a.setBool("ZombieIsTurning", true);
    }
    void onStateExit(ob::Animator& a, const ob::AnimatorStateInfo&, int) override {
        a.setBool("ZombieIsTurning", false);
    }
};
// The start and end times are fractions of the state's length and are registered as fields below.
// Left at their defaults, both 0, they make an empty window.
struct AttackCallback : ob::StateCallback {
    float attackStartTime = 0.0f, attackEndTime = 0.0f;
    bool canAttack = false;
    void onStateEnter(ob::Animator& a, const ob::AnimatorStateInfo&, int) override {
        a.setBool("isAttacking", true);
    }
    void onStateUpdate(ob::Animator&, const ob::AnimatorStateInfo& s, int) override {
        // The window is half open: with 0.3 and 0.6 it is true at 0.3 and false again at 0.6.
        canAttack = s.normalizedTime >= attackStartTime && s.normalizedTime < attackEndTime;
    }
    void onStateExit(ob::Animator& a, const ob::AnimatorStateInfo&, int) override {
        a.setBool("isAttacking", false);
    }
};
struct MotionCallback : ob::StateCallback {
    bool disableMotionWhileHit = true;
    void onStateEnter(ob::Animator& a, const ob::AnimatorStateInfo&, int) override {
        a.setBool("DisableMotion", disableMotionWhileHit);
    }
    // Clears the parameter whatever the field says, so leaving the state gives motion back.
    void onStateExit(ob::Animator& a, const ob::AnimatorStateInfo&, int) override {
        a.setBool("DisableMotion", false);
    }
};

// The benchmark library may call the benchmark function several times in one process; the find
// tests keep a name from being registered twice.
void registerStandIns() {
    auto& types = ob::StateCallbackTypes::instance();
    if (!types.find("ZombieTurnOnSpot")) ob::registerStateCallback<TurnCallback>("ZombieTurnOnSpot");
    if (!types.find("ZombieAttack"))
        ob::registerStateCallback<AttackCallback>("ZombieAttack")
            .field("attackStartTime", &AttackCallback::attackStartTime)
            .field("attackEndTime", &AttackCallback::attackEndTime);
    if (!types.find("ToggleZombieMotion"))
        ob::registerStateCallback<MotionCallback>("ToggleZombieMotion")
            .field("disableMotionWhileHit", &MotionCallback::disableMotionWhileHit);
}

// One animation step (frame step 7) of N zombies on the shipped controller: walk/run blends at spread
// Vertical values, both idles, mirrored halves, and attacks, hits and turns cycling through with their
// callbacks. Goal at 200: under 1 ms.
void BM_AnimatorUpdate(benchmark::State& state) {
    // Comes before the controller is loaded, so the callback names are already known by then.
    registerStandIns();
    ob::Engine engine;
    ob::AnimationSystem animation(engine);
    ob::AnimatorController* controller = ob::loadAnimatorController(
        engine.assets(), std::string(OB_SOURCE_DIR) + "/assets/anim/zombie_controller.yaml");
    if (!controller) {
        state.SkipWithError("zombie controller did not load");
        return;
    }
    const int n = int(state.range(0));
    std::vector<ob::Animator*> zombies;
    for (int i = 0; i < n; ++i) {
        ob::GameObject& go = engine.createObject("Zombie" + std::to_string(i));
        // Rows of 20, two units apart. The division is meant to drop the remainder: zombie 45
        // stands in column 5 of row 2, at x 10 and z 4.
        go.transform().setPosition({float(i % 20) * 2.0f, 0.0f, float(i / 20) * 2.0f});
        ob::buildHumanoidRig(go);
        auto& a = go.addComponent<ob::Animator>();
        a.setController(controller);
        a.setFloat("idleAnimation", float(i % 2));
        // Every third zombie is mirrored and every second one has the other idle, so the mixes do
        // not line up.
        a.setBool("LocomotionMirror", i % 3 == 0);
        zombies.push_back(&a);
    }
    long frame = 0;
    const float dt = 1.0f / 60.0f;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < n; ++i) {
            ob::Animator& a = *zombies[std::size_t(i)];
            // Each zombie runs through a cycle of 240 frames, 4 seconds at this step, shifted by 7
            // frames from its neighbour. Zombie 10 reaches phase 0 at frame 170. As 7 and 240
            // share no factor, 200 zombies are all at different phases, and at most one starts an
            // attack in a frame.
            long phase = (frame + i * 7) % 240;
            // Spreads the values from 0.2 to 1.982. Stepping by 37 modulo 100 gives 100 different
            // values before they repeat; zombie 1 gets 0.866. A zombie keeps its value for the
            // whole run.
            a.setFloat("Vertical", 0.2f + 1.8f * float((i * 37) % 100) / 100.0f);
            if (phase == 0) a.setTrigger("Attack");
            // Half a cycle after the attack, for every fourth zombie. HitID runs from 1 to 3 and
            // is set before the trigger, so both are in place when the step runs.
            if (phase == 120 && i % 4 == 0) {
                a.setInteger("HitID", 1 + i % 3);
                a.setTrigger("HitReaction");
            }
            // Every fifth zombie turns, odd ones with 1 and even ones with -1: zombie 5 gets 1,
            // zombie 10 gets -1.
            if (phase == 180 && i % 5 == 0) a.setInteger("ZombieTurn", i % 2 ? 1 : -1);
        }
        // The parameter writes above are inside the timed loop too, so the result includes their
        // cost.
        animation.animate(engine, dt);
    }
    // Counts one item per zombie and step, so the report also gives zombies per second.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AnimatorUpdate)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
