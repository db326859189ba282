// The Animator running a controller: transitions by parameter and trigger, state callbacks with their
// normalised time, blends, mirroring, parameters by name, freezing, replacing the controller, root
// motion, the head look-at and fewer poses far from the viewpoint.
#include <string>
#include <vector>

#include "anim_fixture.h"
#include "engine/core/log.h"

namespace obtest {
namespace {

using ob::HumanBone;

// Records what a state hears, and how often its normalised time enters [windowStart, windowEnd).
struct Probe : ob::StateCallback {
    // Prefixes this probe's journal entries; the controller file can set it, as it can the window.
    std::string tag = "probe";
    float windowStart = 0.4f;
    float windowEnd = 0.6f;

    // Shared by every Probe, because the tests never hold the instances that a controller runs.
    // The fixture's constructor empties it along with the other statics.
    static std::vector<std::string>& journal() {
        static std::vector<std::string> j;
        return j;
    }
    static inline int windowsOpened = 0;
    static inline std::vector<float> updateTimes;
    bool inWindow = false;

    void onStateEnter(ob::Animator&, const ob::AnimatorStateInfo& s, int) override {
        journal().push_back(tag + ".enter");
        EXPECT_FLOAT_EQ(s.normalizedTime, 0.0f);
        // Starts each play outside the window, so a play that was left inside it cannot hide the
        // opening of the next one.
        inWindow = false;
    }
    void onStateUpdate(ob::Animator&, const ob::AnimatorStateInfo& s, int) override {
        // Folds a run of updates into one entry, so the journal shows the order of events and does
        // not depend on the number of frames. The empty() test comes first because back() needs an
        // element.
        if (journal().empty() || journal().back() != tag + ".update") journal().push_back(tag + ".update");
        updateTimes.push_back(s.normalizedTime);
        bool now = s.normalizedTime >= windowStart && s.normalizedTime < windowEnd;
        // Counts the step into the window, not the frames spent there: a 1 s clip at 60 frames a
        // second has about 12 updates between 0.4 and 0.6 and adds 1.
        if (now && !inWindow) ++windowsOpened;
        inWindow = now;
    }
    void onStateExit(ob::Animator&, const ob::AnimatorStateInfo& s, int) override {
        journal().push_back(tag + ".exit");
        // Holds for states that are left by an exit time of 1 or more. A Probe on a state that a
        // condition can cut short would fail here.
        EXPECT_GE(s.normalizedTime, 1.0f) << "left on its exit time";
    }
};

// Records the layers of the IK passes it hears.
struct LayerCounter : ob::Component {
    std::vector<int> layers;
    void onIKPass(int layer) override { layers.push_back(layer); }
};

class AnimatorTest : public AnimTest {
protected:
    AnimatorTest() {
        ob::registerStateCallback<Probe>("Probe")
            .field("tag", &Probe::tag)
            .field("windowStart", &Probe::windowStart)
            .field("windowEnd", &Probe::windowEnd);
        // Statics outlive a test when several run in one process, so what the last one left is
        // cleared before any frame runs.
        Probe::journal().clear();
        Probe::windowsOpened = 0;
        Probe::updateTimes.clear();
        write("clips/still.yaml", "length: 1\nloop: true\n");
        // Bone keys are time, pitch, yaw and roll. The walk holds the arm at −30° and its root
        // advances 1 m in its 1 s; the run below holds −90° and covers 3 m. The blend and root
        // motion tests count on these numbers.
        write("clips/walk.yaml",
              "length: 1\nloop: true\nbones: {LeftUpperArm: [[0, -30, 0, 0]]}\nroot: [[0, 0, 0, 0], [1, 0, "
              "1, 0]]\n");
        write("clips/run.yaml",
              "length: 1\nloop: true\nbones: {LeftUpperArm: [[0, -90, 0, 0]]}\nroot: [[0, 0, 0, 0], [1, 0, "
              "3, 0]]\n");
        write("clips/jump.yaml", "length: 0.5\nbones: {Spine: [[0, 20, 0, 0]]}\n");
        // Turns the arm by 90° in 1 s, or 1.5° a frame, so a bone that was posed differs visibly
        // from the frame before.
        write("clips/swing.yaml", "length: 1\nbones: {RightUpperArm: [[0, 0, 0, 0], [1, -90, 0, 0]]}\n");
        // Poses one arm with yaw and roll and no pitch, so that mirroring shows both as a change
        // of side and as a change of sign.
        write("clips/reach.yaml", "length: 1\nbones: {LeftUpperArm: [[0, 0, 20, 10]]}\n");
    }

    // The durations are 0, so a change of state is a cut and the new state is current on the next
    // check instead of being blended in. Move has no transition that tests Jump, which lets a
    // trigger wait there. A Vertical of exactly 0.5 meets neither condition and changes nothing.
    ob::AnimatorController* locomotion() {
        return controller(R"(
parameters:
  - {name: Vertical, type: float}
  - {name: Jump, type: trigger}
  - {name: Count, type: int, default: 3}
  - {name: Angry, type: bool, default: true}
layers:
  - name: Base Layer
    states:
      - name: Idle
        clip: still
        transitions:
          - {to: Move, conditions: ["Vertical > 0.5"], duration: 0}
          - {to: Jump, conditions: [Jump], duration: 0}
      - name: Move
        blend: Vertical
        children: [{threshold: 1, clip: walk}, {threshold: 2, clip: run}]
        transitions: [{to: Idle, conditions: ["Vertical < 0.5"], duration: 0}]
      - name: Jump
        clip: jump
        transitions: [{to: Idle, exitTime: 1, duration: 0}]
)",
                          "locomotion.yaml");
    }

    // Reads the rotation relative to the parent bone, so turning or moving the character does not
    // affect the comparison. The Animator must have a rig: without one the bone pointer is null.
    static glm::quat boneRotation(ob::Animator& a, HumanBone b) {
        return a.getBoneTransform(b)->localRotation();
    }
};

TEST_F(AnimatorTest, TransitionsFollowFloatParameters) {
    ob::Animator& a = character(locomotion());
    frames(1);
    EXPECT_TRUE(a.getCurrentAnimatorStateInfo(0).isName("Idle"));
    a.setFloat("Vertical", 1.0f);
    frames(1);
    EXPECT_TRUE(a.getCurrentAnimatorStateInfo(0).isName("Move"));
    // isName takes the bare state name as well as the one prefixed with its layer.
    EXPECT_TRUE(a.getCurrentAnimatorStateInfo(0).isName("Base Layer.Move"));
    a.setFloat("Vertical", 0.2f);
    frames(1);
    EXPECT_TRUE(a.getCurrentAnimatorStateInfo(0).isName("Idle"));
}

TEST_F(AnimatorTest, TriggerFiresOnceAndWaitsUntilATransitionTestsIt) {
    ob::Animator& a = character(locomotion());
    frames(1);
    a.setTrigger("Jump");
    frames(1);
    EXPECT_TRUE(a.getCurrentAnimatorStateInfo(0).isName("Jump"));
    frames(40);  // 0.67 s: the 0.5 s jump is over
    EXPECT_TRUE(a.getCurrentAnimatorStateInfo(0).isName("Idle"));
    frames(40);
    EXPECT_TRUE(a.getCurrentAnimatorStateInfo(0).isName("Idle")) << "the trigger was consumed by its jump";

    // Set while moving (no transition out of Move tests it), it fires on the way back through Idle.
    a.setFloat("Vertical", 1.0f);
    frames(1);
    a.setTrigger("Jump");
    frames(5);
    EXPECT_TRUE(a.getCurrentAnimatorStateInfo(0).isName("Move"));
    a.setFloat("Vertical", 0.0f);
    // Two hops are needed, Move to Idle and then Idle to Jump, so one frame would not be enough.
    frames(2);
    EXPECT_TRUE(a.getCurrentAnimatorStateInfo(0).isName("Jump"));
    a.setTrigger("Jump");
    a.resetTrigger("Jump");
    frames(60);
    EXPECT_TRUE(a.getCurrentAnimatorStateInfo(0).isName("Idle")) << "a reset trigger does not fire";
}

TEST_F(AnimatorTest, CallbacksHearEnterUpdatesAndExitWithTheWindowOncePerPlay) {
    ob::Animator& a = character(controller(R"(
parameters: [{name: Go, type: trigger}]
layers:
  - name: Base Layer
    states:
      - name: Wait
        clip: still
        transitions: [{to: Swing, conditions: [Go], duration: 0.1}]
      - name: Swing
        clip: swing
        callbacks: [{type: Probe, tag: swing, windowStart: 0.4, windowEnd: 0.6}]
        transitions: [{to: Wait, exitTime: 1.0, duration: 0.1}]
)"));
    frames(1);
    EXPECT_TRUE(Probe::journal().empty());
    // The second play shows that the trigger, the callbacks and the window work again after a full
    // round, so the window count must equal the number of plays so far.
    for (int play = 1; play <= 2; ++play) {
        a.setTrigger("Go");
        frames(1);
        EXPECT_TRUE(a.isInTransition(0));
        // While the 0.1 s blend runs, Swing is the next state and Wait is still the current one.
        EXPECT_TRUE(a.getNextAnimatorStateInfo(0).isName("Swing"));
        frames(75);  // 1.25 s: the 1 s swing has played and been left
        EXPECT_TRUE(a.getCurrentAnimatorStateInfo(0).isName("Wait"));
        EXPECT_EQ(Probe::windowsOpened, play);
    }
    EXPECT_EQ(Probe::journal(), (std::vector<std::string>{"swing.enter", "swing.update", "swing.exit",
                                                          "swing.enter", "swing.update", "swing.exit"}));
    ASSERT_FALSE(Probe::updateTimes.empty());
    // The first update comes after time has moved on from the 0 seen on entry, and within three
    // frames: 3/60 of the 1 s clip is 0.05.
    EXPECT_GT(Probe::updateTimes.front(), 0.0f);
    EXPECT_LT(Probe::updateTimes.front(), 0.05f);
}

TEST_F(AnimatorTest, LoopingTimeGrowsPastOneAndTheWindowOpensOnlyInTheFirstPlay) {
    ob::Animator& a = character(controller(R"(
layers:
  - name: Base Layer
    states:
      - name: Loop
        clip: still
        callbacks: [{type: Probe, tag: loop}]
)"));
    // The first frame enters the state, and the other 150 last 2.5 s.
    frames(1 + 150);  // 2.5 plays of a 1 s loop
    EXPECT_NEAR(a.getCurrentAnimatorStateInfo(0).normalizedTime, 2.5f, 0.02f);
    EXPECT_FLOAT_EQ(a.getCurrentAnimatorStateInfo(0).length, 1.0f);
    // Time runs on through 1.4 and 2.4 instead of wrapping to 0.4, so later rounds of the loop
    // miss the window.
    EXPECT_EQ(Probe::windowsOpened, 1);
}

struct BlendCase {
    float vertical;
    float pitch;  // of the left upper arm: walk holds −30, run −90
};
class AnimatorBlendTest : public AnimatorTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(AnimatorBlendTest, PoseBlendsBetweenWalkAndRunByVertical) {
    ob::Animator& a = character(locomotion());
    a.setFloat("Vertical", GetParam().vertical);
    frames(3);
    ASSERT_TRUE(a.getCurrentAnimatorStateInfo(0).isName("Move"));
    EXPECT_LT(
        angleBetween(boneRotation(a, HumanBone::LeftUpperArm), ob::eulerToQuat({GetParam().pitch, 0, 0})),
        0.5f);
}
// The thresholds are 1 for walk and 2 for run. At 1.5 each counts half, (−30 − 90) / 2 = −60. At
// 3, past the last threshold, the pose stays that of the run.
INSTANTIATE_TEST_SUITE_P(Thresholds, AnimatorBlendTest,
                         ::testing::Values(BlendCase{1.0f, -30}, BlendCase{1.5f, -60}, BlendCase{2.0f, -90},
                                           BlendCase{3.0f, -90}));

TEST_F(AnimatorTest, UpperLayerOverridesItsMaskedBonesByItsWeight) {
    write("clips/wave.yaml",
          "length: 1\nloop: true\nbones: {LeftUpperArm: [[0, -90, 0, 0]], Spine: [[0, 40, 0, 0]]}\n");
    ob::Animator& a = character(controller(R"(
layers:
  - name: Base Layer
    states: [{name: Walk, clip: walk}]
  - name: Arms
    weight: 0.5
    mask: [LeftUpperArm]
    ikPass: true
    states: [{name: Wave, clip: wave}]
)"));
    auto& tracker = a.gameObject().addComponent<LayerCounter>();
    frames(2);
    EXPECT_TRUE(a.getCurrentAnimatorStateInfo(1).isName("Arms.Wave"));
    // The walk holds −30° and the wave −90°; at a weight of 0.5 the arm goes half the way, to
    // −60°.
    EXPECT_LT(angleBetween(boneRotation(a, HumanBone::LeftUpperArm), ob::eulerToQuat({-60, 0, 0})), 0.5f);
    EXPECT_LT(angleBetween(boneRotation(a, HumanBone::Spine), glm::quat(1, 0, 0, 0)), 0.1f)
        << "outside the mask";
    // Two frames, with layer 0 before layer 1 in each. The base layer is heard without asking,
    // while the upper one sets ikPass.
    EXPECT_EQ(tracker.layers, (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(AnimatorTest, MirrorParameterSwapsSidesAndFlipsYawAndRoll) {
    ob::Animator& a = character(controller(R"(
parameters: [{name: ReachMirror, type: bool}]
layers:
  - name: Base Layer
    states: [{name: Reach, clip: reach, mirrorParameter: ReachMirror}]
)"));
    const glm::quat identity(1, 0, 0, 0);
    frames(2);
    EXPECT_LT(angleBetween(boneRotation(a, HumanBone::LeftUpperArm), ob::eulerToQuat({0, 20, 10})), 0.1f);
    EXPECT_LT(angleBetween(boneRotation(a, HumanBone::RightUpperArm), identity), 0.1f);
    a.setBool("ReachMirror", true);
    frames(1);
    // The left arm's 20° of yaw and 10° of roll arrive on the right arm with their signs turned;
    // pitch would keep its sign. The left arm takes over the right one's empty pose and returns to
    // identity.
    EXPECT_LT(angleBetween(boneRotation(a, HumanBone::RightUpperArm), ob::eulerToQuat({0, -20, -10})), 0.1f);
    EXPECT_LT(angleBetween(boneRotation(a, HumanBone::LeftUpperArm), identity), 0.1f);
}

TEST_F(AnimatorTest, ParametersByNameAndUnknownNamesWarnOnce) {
    ob::Animator& a = character(locomotion());
    EXPECT_EQ(a.getInteger("Count"), 3) << "defaults before the first update";
    EXPECT_TRUE(a.getBool("Angry"));
    a.setInteger("Count", -2);
    a.setBool("Angry", false);
    a.setFloat("Vertical", 0.25f);
    EXPECT_EQ(a.getInteger("Count"), -2);
    EXPECT_FALSE(a.getBool("Angry"));
    EXPECT_FLOAT_EQ(a.getFloat("Vertical"), 0.25f);

    ob::log::Capture log;
    a.setFloat("Nope", 1.0f);
    // This write and the read below repeat the unknown name, yet a single warning is expected for
    // the three calls.
    a.setFloat("Nope", 2.0f);
    EXPECT_FLOAT_EQ(a.getFloat("Nope"), 0.0f);
    a.setBool("Vertical", true);  // a float, not a bool
    // A setter of the wrong type leaves the value as it was and does not convert true to 1.
    EXPECT_FLOAT_EQ(a.getFloat("Vertical"), 0.25f);
    int nope = 0, wrongType = 0;
    for (const std::string& line : log.lines()) {
        nope += line.find("\"Nope\"") != std::string::npos;
        wrongType += line.find("SetBool on parameter \"Vertical\"") != std::string::npos;
    }
    EXPECT_EQ(nope, 1);
    EXPECT_EQ(wrongType, 1);

    // An Animator with neither controller nor rig must still take these calls: no state matches,
    // bones are null, and a frame passes without a crash.
    ob::Animator& bare = engine.createObject("Bare").addComponent<ob::Animator>();
    bare.setTrigger("Attack");
    EXPECT_FALSE(bare.getCurrentAnimatorStateInfo(0).isName("Idle"));
    EXPECT_EQ(bare.getBoneTransform(HumanBone::Head), nullptr);
    frames(1);
}

TEST_F(AnimatorTest, DisabledAnimatorFreezesItsPoseAndTime) {
    ob::Animator& a = character(locomotion());
    a.setFloat("Vertical", 1.5f);
    frames(10);
    a.setEnabled(false);
    // Copies the rotation, so the later comparison is with the pose at the moment of disabling.
    // That check is an exact one, since a frozen bone is not written at all.
    glm::quat arm = boneRotation(a, HumanBone::LeftUpperArm);
    float time = a.getCurrentAnimatorStateInfo(0).normalizedTime;
    // Set while disabled, the value takes effect once the Animator runs again: the arm goes from
    // −60° to −30°, well over the 10° asked for below.
    a.setFloat("Vertical", 1.0f);
    frames(30);
    EXPECT_EQ(boneRotation(a, HumanBone::LeftUpperArm), arm);
    EXPECT_FLOAT_EQ(a.getCurrentAnimatorStateInfo(0).normalizedTime, time);
    a.setEnabled(true);
    frames(1);
    EXPECT_GT(angleBetween(boneRotation(a, HumanBone::LeftUpperArm), arm), 10.0f);
}

TEST_F(AnimatorTest, ReplacingTheControllerRestartsInItsDefaultState) {
    ob::Animator& a = character(locomotion());
    a.setFloat("Vertical", 1.0f);
    frames(3);
    // The default state is the second in the list, so starting in it cannot be mistaken for
    // starting in the first.
    ob::AnimatorController* other = controller(R"(
parameters: [{name: Vertical, type: float, default: 0.75}]
layers:
  - name: Only
    defaultState: Second
    states: [{name: First, clip: still}, {name: Second, clip: jump}]
)",
                                               "other.yaml");
    a.setController(other);
    // Checked before any frame runs: setController itself replaces the old 1.0.
    EXPECT_FLOAT_EQ(a.getFloat("Vertical"), 0.75f) << "parameters take the new defaults";
    frames(2);
    EXPECT_TRUE(a.getCurrentAnimatorStateInfo(0).isName("Second"));
    EXPECT_EQ(a.controller(), other);
}

// Reads the root motion of each update; optionally keeps the object still.
struct RootReader : ob::Component {
    bool consume = false;
    glm::vec3 total{0.0f};
    void onRootMotion() override {
        auto* a = gameObject().getComponent<ob::Animator>();
        // Added before the motion is consumed, so the total also covers the updates in which the
        // object stays put.
        total += a->deltaPosition();
        if (consume) a->consumeRootMotion();
    }
};

TEST_F(AnimatorTest, RootMotionMovesTheObjectUnlessAHookTakesIt) {
    ob::Animator& a = character(locomotion());
    a.applyRootMotion = true;
    // The walk moves along the character's own forward axis, so after this turn its motion must
    // show in x and leave z near 0.
    a.transform().setEulerAngles({0, 90, 0});  // facing +X
    auto& reader = a.gameObject().addComponent<RootReader>();
    a.setFloat("Vertical", 1.0f);  // walk: 1 m per second
    // One frame to enter Move and 60 to walk, which makes 1 s at 1 m/s.
    frames(61);
    EXPECT_NEAR(a.transform().position().x, 1.0f, 0.05f);
    EXPECT_NEAR(a.transform().position().z, 0.0f, 0.01f);
    EXPECT_NEAR(reader.total.x, a.transform().position().x, 1e-4f);

    reader.consume = true;
    glm::vec3 before = a.transform().position();
    frames(30);
    EXPECT_NEAR(glm::distance(a.transform().position(), before), 0.0f, 1e-5f);
    // The 1 m walked before plus 30 frames, or 0.5 m, that the hook heard but the object did not
    // move.
    EXPECT_NEAR(reader.total.x, 1.5f, 0.06f) << "the hook still hears the motion";
}

// Looks at a target during the IK pass while `look` is set.
struct HeadTracker : ob::Component {
    bool look = true;
    glm::vec3 target{0.0f};
    std::vector<int> layers;
    void onIKPass(int layer) override {
        layers.push_back(layer);
        // The layer is recorded before this return, so the pass is counted even when no look-at is
        // asked for.
        if (!look) return;
        auto* a = gameObject().getComponent<ob::Animator>();
        a->setLookAtPosition(target);
        // The weight lasts for one pass, so it has to be set again every time for the head to keep
        // looking.
        a->setLookAtWeight(1.0f);
    }
};

TEST_F(AnimatorTest, LookAtTurnsTheHeadOnlyWhileTheIKPassAsks) {
    ob::Animator& a = character(locomotion());
    auto& tracker = a.gameObject().addComponent<HeadTracker>();
    ob::Transform* head = a.getBoneTransform(HumanBone::Head);
    glm::vec3 headPos = head->position();
    tracker.target = headPos + glm::vec3(3, 0, 3);  // 45° to the right
    frames(2);
    EXPECT_EQ(tracker.layers, (std::vector<int>{0, 0}));
    // ob::angleBetween takes two directions here, unlike the fixture's function of the same name,
    // which takes rotations. The direction is measured from where the head is after posing.
    EXPECT_LT(ob::angleBetween(head->forward(), tracker.target - head->position()), 1.0f);

    tracker.target = headPos + glm::vec3(0, 0, -3);  // straight behind: clamped to 90°
    frames(1);
    EXPECT_NEAR(ob::angleBetween(head->forward(), glm::vec3(0, 0, 1)), 90.0f, 1.0f);

    tracker.look = false;
    frames(1);
    EXPECT_LT(ob::angleBetween(head->forward(), glm::vec3(0, 0, 1)), 0.5f)
        << "weight cleared for the next pass";
}

TEST_F(AnimatorTest, FarFromTheViewpointBonesArePosedLessOftenAndTheRestRunsEveryFrame) {
    ob::AnimatorController* c = controller(R"(
layers:
  - name: Base Layer
    states:
      - {name: Swing, clip: swing}
)",
                                           "swing.yaml");
    struct Watched {
        ob::Animator* a;
        float distance;
        int posed = 0;
    };
    std::vector<Watched> cast;
    // The expected rates follow from these distances: over eight frames the character at 10 is
    // posed 8 times, the one at 30 every second frame, so 4 times, and the one at 60 every fourth,
    // so 2 times.
    for (float d : {10.0f, 30.0f, 60.0f}) {
        // The characters run the same controller and start on the same frame, so their times stay
        // equal and the near one can serve as the reference for the others.
        ob::Animator& a = character(c, "Zombie" + std::to_string(int(d)));
        a.transform().setPosition({d, 0, 0});
        cast.push_back({&a, d});
    }
    frames(2);  // in the state
    const int kFrames = 8;
    for (int f = 0; f < kFrames; ++f) {
        std::vector<glm::quat> before;
        // Taken for the whole cast before the step, because the check below tells a posed bone by
        // its having changed.
        for (Watched& w : cast) before.push_back(boneRotation(*w.a, HumanBone::RightUpperArm));
        // Given anew before each frame, since it does not carry over to later ones.
        ob::AnimationSystem::setViewpoint(engine, {0, 1.6f, 0});
        frames(1);
        const float time = cast[0].a->getCurrentAnimatorStateInfo(0).normalizedTime;
        for (std::size_t i = 0; i < cast.size(); ++i) {
            Watched& w = cast[i];
            EXPECT_FLOAT_EQ(w.a->getCurrentAnimatorStateInfo(0).normalizedTime, time) << "time runs on";
            const glm::quat now = boneRotation(*w.a, HumanBone::RightUpperArm);
            // The swing moves on every frame of this test, which ends after 12 of the clip's 60,
            // so an unchanged rotation means that the bone was not written.
            if (now == before[i]) continue;
            ++w.posed;
            EXPECT_LT(angleBetween(now, boneRotation(*cast[0].a, HumanBone::RightUpperArm)), 1e-3f)
                << "a pose written late is this frame's pose, not an old one";
        }
    }
    EXPECT_EQ(cast[0].posed, kFrames) << "near: every frame";
    EXPECT_EQ(cast[1].posed, kFrames / 2);
    EXPECT_EQ(cast[2].posed, kFrames / 4);

    const glm::quat far = boneRotation(*cast[2].a, HumanBone::RightUpperArm);
    frames(1);
    frames(1);  // no viewpoint given since the last frame: every pose again
    // The far character catches up at once: its arm has moved by more than 1° and again matches
    // the near one's.
    EXPECT_GT(angleBetween(boneRotation(*cast[2].a, HumanBone::RightUpperArm), far), 1.0f);
    EXPECT_LT(angleBetween(boneRotation(*cast[2].a, HumanBone::RightUpperArm),
                           boneRotation(*cast[0].a, HumanBone::RightUpperArm)),
              1e-3f);
}

}  // namespace
}  // namespace obtest
