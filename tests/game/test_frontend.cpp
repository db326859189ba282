// Small scene behaviours, on the stepped clock.
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/input/input_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/frontend/destroy_me.h"
#include "game/frontend/null_the_parent.h"
#include "game/frontend/simple_camera_rotation.h"
#include "game/frontend/simple_rotation.h"
#include "game/frontend/translate_in_axis.h"
#include "game/screens/gameplay_gui_assigner.h"
#include "game_fixture.h"

using namespace gametest;

namespace {

// Step length passed to frames(), so n frames last n/60 s. Frame counts below stop a little short
// of a delay and then go just past it, which pins the delay from both sides.
constexpr double kFrame = 1.0 / 60.0;

// Each axis is compared on its own, so a failure names the axis; tol bounds each component, not
// the distance between the points.
void expectNear(const glm::vec3& a, const glm::vec3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class FrontendTest : public GameTest {
protected:
    /// A child at local (1, 2, 3) under a moved, turned parent; the child's NullTheParent is set up first.
    NullTheParent& detachingChild(bool onStart, float timer) {
        ob::GameObject& parent = engine.createObject("Parent");
        // With the parent moved and turned, the child's world position is (10 + 3, 2, -1) = (13,
        // 2, -1), far from its local (1, 2, 3). A detach that kept the local pose would therefore
        // be caught.
        parent.transform().setPosition({10, 0, 0});
        parent.transform().setEulerAngles({0, 90, 0});
        ob::GameObject& child = engine.createObject("Child", &parent.transform());
        child.transform().setLocalPosition({1, 2, 3});
        // The fields are filled in before the component is attached, because attaching to an
        // active object can already run its enable step, which would otherwise see the default
        // values.
        auto c = std::make_unique<NullTheParent>();
        c->NullOnStart = onStart;
        c->NullTimer = timer;
        // Taken before the move, which empties c; ownership passes to the child, so the reference
        // lives only as long as that component.
        NullTheParent& ref = *c;
        child.addComponentOwned(std::move(c), ob::componentTypeOf<NullTheParent>());
        return ref;
    }
};

TEST_F(FrontendTest, NullTheParentDetachesAfterItsTimerAndAgainAfterEachEnabling) {
    NullTheParent& n = detachingChild(false, 0.5f);
    ob::Transform& child = n.transform();
    ob::Transform* parent = child.parent();
    const glm::vec3 world = child.position();
    frames(27, kFrame);  // 0.45 s
    EXPECT_EQ(child.parent(), parent);
    frames(4, kFrame);  // 0.52 s
    EXPECT_EQ(child.parent(), nullptr);
    expectNear(child.position(), world);
    EXPECT_NEAR(child.eulerAngles().y, 90.0f, 1e-3f) << "the world pose is kept";

    // The final check against `world` relies on this call keeping the world pose: the child must
    // come back under its parent without shifting.
    child.setParent(parent, true);
    n.setEnabled(false);
    n.setEnabled(true);
    frames(27, kFrame);
    EXPECT_EQ(child.parent(), parent);
    frames(4, kFrame);
    EXPECT_EQ(child.parent(), nullptr) << "re-enabling schedules the detach again";
    frames(40, kFrame);  // a later detach of a root object is harmless
    // Now the child has no parent, and 40 frames (0.667 s) outlast the 0.5 s timer, so the detach
    // fires on a root object.
    n.setEnabled(false);
    n.setEnabled(true);
    frames(40, kFrame);
    EXPECT_EQ(child.parent(), nullptr);
    expectNear(child.position(), world);
}

TEST_F(FrontendTest, NullTheParentOnStartDetachesOnlyOnce) {
    NullTheParent& n = detachingChild(true, 0.2f);
    ob::Transform& child = n.transform();
    ob::Transform* parent = child.parent();
    // 10 frames are 0.167 s, short of the 0.2 s delay; the 5 that follow bring the total to 0.25
    // s.
    frames(10, kFrame);
    EXPECT_EQ(child.parent(), parent) << "the delay starts at the first frame, not before";
    frames(5, kFrame);
    EXPECT_EQ(child.parent(), nullptr);

    child.setParent(parent, true);
    n.setEnabled(false);
    n.setEnabled(true);
    // Half a second is well over the 0.2 s delay, so a second detach would have shown by now.
    frames(30, kFrame);
    EXPECT_EQ(child.parent(), parent) << "enabling does not schedule it again";
}

TEST_F(FrontendTest, TranslateInAxisMovesInScaledTimeAndSnapsBackOnEnable) {
    ob::GameObject& go = engine.createObject("Banner");
    auto owned = std::make_unique<TranslateInAxis>();
    owned->StartPosition = {0, -100, 0};
    owned->y_Axis = 50.0f;
    TranslateInAxis& t = *owned;
    go.addComponentOwned(std::move(owned), ob::componentTypeOf<TranslateInAxis>());
    go.transform().setLocalPosition({7, 7, 7});  // start restores StartPosition

    // One second at 50 units per second takes y from -100 to -50. Had the start not restored
    // StartPosition, x and z would still be 7.
    frames(60, kFrame);
    expectNear(go.transform().localPosition(), {0, -50, 0}, 1e-2f);
    frames(30, kFrame);
    expectNear(go.transform().localPosition(), {0, -25, 0}, 1e-2f);

    engine.time().setTimeScale(0.0f);
    frames(30, kFrame);
    expectNear(go.transform().localPosition(), {0, -25, 0}, 1e-2f);  // frozen while time is stopped
    engine.time().setTimeScale(0.5f);
    // 60 frames at half speed are 0.5 scaled seconds, or 25 units: -25 + 25 = 0.
    frames(60, kFrame);
    expectNear(go.transform().localPosition(), {0, 0, 0}, 1e-2f);  // 50 units per scaled second

    engine.time().setTimeScale(1.0f);
    go.setActive(false);
    go.setActive(true);
    // No frame runs between the enabling and this check, so the snap must happen inside setActive
    // itself; hence the tight tolerance.
    expectNear(go.transform().localPosition(), {0, -100, 0}, 1e-6f);
    t.setEnabled(false);
    frames(10, kFrame);
    t.setEnabled(true);
    expectNear(go.transform().localPosition(), {0, -100, 0}, 1e-6f);
}

TEST_F(FrontendTest, TranslateInAxisMovesAlongTheObjectsOwnAxes) {
    ob::GameObject& go = engine.createObject("Turned");
    go.transform().setEulerAngles({0, 90, 0});  // own +Z is world +X
    TranslateInAxis& t = go.addComponent<TranslateInAxis>();
    t.z_Axis = 10.0f;
    frames(60, kFrame);
    // Movement along the parent's axes would have ended at (0, 0, 10) instead.
    expectNear(go.transform().localPosition(), {10, 0, 0}, 1e-2f);
}

TEST_F(FrontendTest, TranslateInAxisMovesAUiObjectOnItsCanvas) {
    ob::GameObject& canvas = engine.createObject("Canvas");
    canvas.addComponent<ob::ui::Canvas>();
    canvas.addComponent<ob::ui::RectTransform>();
    ob::GameObject& go = engine.createObject("Tip", &canvas.transform());
    auto& rect = go.addComponent<ob::ui::RectTransform>();
    rect.rotation = 90.0f;  // own +x is the canvas' +y
    auto& t = go.addComponent<TranslateInAxis>();
    t.StartPosition = {-200, 0, 0};
    t.x_Axis = 100.0f;
    // Read before the first frame, so the rect is not yet at StartPosition. Its x will jump by
    // that offset as well as move, which is why only y is compared later.
    const glm::vec2 before = rect.screenCenter();
    frames(60, kFrame);
    EXPECT_NEAR(rect.anchoredPosition.x, -200.0f, 1e-2f);
    EXPECT_NEAR(rect.anchoredPosition.y, 100.0f, 1e-2f);
    EXPECT_GT(rect.screenCenter().y - before.y, 50.0f) << "the drawn rect moves, not only the 3D transform";
    go.setActive(false);
    go.setActive(true);
    // Exact equality works because enabling assigns the position afresh instead of adding to the
    // old one.
    EXPECT_EQ(rect.anchoredPosition, glm::vec2(-200, 0));
}

TEST_F(FrontendTest, AnimationKeyframeCallSetsTheOtherAnimationFlag) {
    // The smallest controller the test needs: one Bool parameter and one layer with a single
    // state. index() is called last, once those lists are complete.
    auto owned = std::make_unique<ob::AnimatorController>();
    owned->parameters.push_back({"IsOtherAnim", ob::AnimatorParameterType::Bool});
    owned->layers.emplace_back();
    owned->layers.back().states.emplace_back();
    owned->index();
    auto* controller =
        static_cast<ob::AnimatorController*>(engine.assets().addAsset("anim/banner.yaml", std::move(owned)));
    ob::GameObject& banner = engine.createObject("Banner");
    auto& animator = banner.addComponent<ob::Animator>();
    animator.setController(controller);
    auto& events = banner.addComponent<AnimationsEventManager>();
    ASSERT_FALSE(animator.getBool("IsOtherAnim"));
    ob::Response keyframe;
    // Bound by registered type and operation name, as scene data would be, so this also fails if
    // the operation is not registered under that name.
    keyframe.actions.push_back(action(events, "AnimationsEventManager", "eventAnimTrigger"));
    keyframe.invoke();
    EXPECT_TRUE(animator.getBool("IsOtherAnim"));

    // Without an animation controller on its object the call does nothing.
    engine.createObject("Plain").addComponent<AnimationsEventManager>().eventAnimTrigger();
}

TEST_F(FrontendTest, DestroyMeRemovesItsObjectAfterItsFirstFrame) {
    ob::GameObject& effect = engine.createObject("HeadshotEffect");
    effect.addComponent<DestroyMe>();
    effect.setActive(false);  // spawned dormant: the timer must not run before its first frame
    // The Ref turns null when the object is destroyed, so it can be tested afterwards; the plain
    // reference `effect` must not be used by then.
    ob::Ref<ob::GameObject> ref = &effect;
    // A full second, longer than the delay of about 0.7 s, so a timer running while inactive would
    // have removed the object.
    frames(60, kFrame);
    ASSERT_TRUE(ref);
    ref->setActive(true);
    frames(1, kFrame);   // its first frame
    frames(41, kFrame);  // 0.683 s later
    EXPECT_TRUE(ref);
    frames(2, kFrame);  // 0.717 s later
    EXPECT_FALSE(ref);
}

struct RotationCase {
    int fps;
    float expectedAfterOneSecond;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// RotationCase; failures then show "60 fps" rather than raw bytes.
void PrintTo(const RotationCase& c, std::ostream* os) { *os << c.fps << " fps"; }

class SimpleRotationRate : public FrontendTest, public ::testing::WithParamInterface<RotationCase> {};

// The turn is a fixed 3 degrees per frame and is not scaled by frame time: 60 frames give 180
// degrees, 30 give 90, though both cases simulate one second.
TEST_P(SimpleRotationRate, TurnsByItsSpeedEveryFrame) {
    ob::GameObject& go = engine.createObject("Pickup");
    go.transform().setEulerAngles({10, 0, 0});
    go.addComponent<Zedra::SimpleRotation>();
    frames(GetParam().fps, 1.0 / GetParam().fps);
    const glm::vec3 e = go.transform().eulerAngles();
    EXPECT_NEAR(e.y, GetParam().expectedAfterOneSecond, 1e-2f);
    EXPECT_NEAR(e.x, 10.0f, 1e-2f) << "pitch is kept";
    // Folds the angle into -180 to 180, so a roll reported as 359.999 counts as -0.001 and not as
    // a full turn away from zero.
    EXPECT_NEAR(std::fmod(e.z + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-2f);
}

// The lambda supplies the test name suffix, such as "60fps"; GoogleTest needs these to be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(FrameRates, SimpleRotationRate,
                         ::testing::Values(RotationCase{60, 180.0f}, RotationCase{30, 90.0f}),
                         [](const auto& info) { return std::to_string(info.param.fps) + "fps"; });

TEST_F(FrontendTest, SimpleCameraRotationFollowsTheHorizontalMouseAxis) {
    ob::GameObject& go = engine.createObject("MenuCamera");
    auto& rot = go.addComponent<Zedra::SimpleCameraRotation>();
    // The axis holds its value until it is set again, so all ten frames see it: 2 x 3 degrees x 10
    // = 60.
    ob::InputSystem::of(engine).scripted().setAxis("Mouse X", 2.0f);
    frames(10, kFrame);
    EXPECT_NEAR(go.transform().eulerAngles().y, 60.0f, 1e-2f) << "3 degrees per unit, per frame";
    ob::InputSystem::of(engine).scripted().setAxis("Mouse X", -0.5f);
    // The new speed applies from the next frame: -0.5 x 4 x 10 = -20 degrees, taking the yaw from
    // 60 to 40.
    rot.rotationSpeed = 4.0f;
    frames(10, kFrame);
    EXPECT_NEAR(go.transform().eulerAngles().y, 40.0f, 1e-2f);
    ob::InputSystem::of(engine).scripted().setAxis("Mouse X", 0.0f);
    frames(10, kFrame);
    EXPECT_NEAR(go.transform().eulerAngles().y, 40.0f, 1e-2f);
}

}  // namespace
