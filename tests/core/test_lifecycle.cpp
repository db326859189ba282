// Lifecycle order, activation, destruction and Ref behaviour of the runtime.
#include <algorithm>

#include "core_fixture.h"

using namespace ob;
using namespace obtest;

namespace {

// Empties the journal as it reads it, so an expectation sees just the hooks that ran since the
// previous call. Tests also call it and drop the result to discard the entries of their setup.
std::vector<std::string> take() {
    std::vector<std::string> j = journal();
    journal().clear();
    return j;
}

bool hasEntry(const std::vector<std::string>& j, const std::string& e) {
    return std::find(j.begin(), j.end(), e) != j.end();
}

class LifecycleTest : public EngineTest {};

TEST_F(LifecycleTest, CreationRunsCreateThenEnableAtOnceAndStartBeforeFirstUpdate) {
    GameObject& go = engine.createObject("A");
    auto& r = go.addComponent<Recorder>();
    r.tag = "a";
    // onCreate/onEnable ran inside addComponent, with the default tag.
    EXPECT_EQ(take(), (std::vector<std::string>{"r.create", "r.enable"}));
    frames(1);
    // A 1/60 s frame holds no physics step yet (0.0167 < 0.02).
    EXPECT_EQ(take(), (std::vector<std::string>{"a.start", "a.update", "a.after"}));
    // Two frames add up to 0.0333 s, enough for one 0.02 s physics step, and it runs ahead of the
    // frame's update.
    frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"a.physics", "a.update", "a.after"}));
}

// Creates its child from inside the update loop. The flag limits this to one child; otherwise each
// later frame would add another with the same tag and blur the journal.
struct Spawner : Component {
    bool spawned = false;
    void onUpdate() override {
        if (spawned) return;
        spawned = true;
        auto& r = Engine::current().createObject("child").addComponent<Recorder>();
        r.tag = "new";
    }
};

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsAndUpdatesNextFrame) {
    engine.createObject("spawner").addComponent<Spawner>();
    frames(1);
    auto j = take();
    EXPECT_FALSE(hasEntry(j, "new.update")) << "created this frame: first update is the next frame's";
    EXPECT_FALSE(hasEntry(j, "new.start"));
    frames(1);
    j = take();
    // The order check below compares positions in the journal, which means something just when the
    // entry is really there.
    ASSERT_TRUE(hasEntry(j, "new.start"));
    EXPECT_LT(std::find(j.begin(), j.end(), "new.start"), std::find(j.begin(), j.end(), "new.update"));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdatesAndStartWaitsForEnable) {
    GameObject& go = engine.createObject("A");
    auto& r = go.addComponent<Recorder>();
    r.setEnabled(false);
    // Drops the create, enable and disable entries made by the setup, so the empty check below is
    // about the three frames alone.
    take();
    frames(3);
    EXPECT_EQ(r.updates, 0);
    EXPECT_TRUE(take().empty());
    r.setEnabled(true);
    // This fourth frame brings the clock to 0.0667 s and passes the physics step due at 0.06 s.
    // The component has not started when that step runs, so no physics entry appears.
    frames(1);
    // Physics steps skip components that have not started yet.
    EXPECT_EQ(take(), (std::vector<std::string>{"r.enable", "r.start", "r.update", "r.after"}));
    r.setEnabled(false);
    r.setEnabled(true);
    frames(1);
    EXPECT_FALSE(hasEntry(take(), "r.start")) << "onStart runs once";
}

TEST_F(LifecycleTest, DeactivationDisablesAtOnceAndReactivationEnables) {
    GameObject& parent = engine.createObject("P");
    GameObject& child = engine.createObject("C", &parent.transform());
    auto& r = child.addComponent<Recorder>();
    frames(1);
    take();
    // Switching off the parent changes the child's state in the hierarchy but not the child's own
    // flag. That is why switching the parent on again is enough to bring the child back, without a
    // second onStart.
    parent.setActive(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"r.disable"}));
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(r.isActiveAndEnabled());
    frames(2);
    EXPECT_TRUE(take().empty());
    parent.setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"r.enable"}));
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectIsCreatedOnFirstActivation) {
    GameObject& go = engine.createObject("A");
    go.setActive(false);
    // On an inactive object addComponent runs no hooks; onCreate and onEnable both wait for the
    // first setActive(true).
    go.addComponent<Recorder>();
    EXPECT_TRUE(take().empty());
    go.setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"r.create", "r.enable"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAfterTheFrameAndRefsReadEmpty) {
    GameObject& go = engine.createObject("A");
    GameObject& child = engine.createObject("B", &go.transform());
    auto& r = child.addComponent<Recorder>();
    Ref<GameObject> ref(go);
    Ref<Recorder> compRef(r);
    frames(1);
    take();
    // Destroying the parent takes the child with it, which is why the child's component and the
    // lookup of "B" are checked below.
    engine.destroy(go);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    frames(1);
    auto j = take();
    EXPECT_TRUE(hasEntry(j, "r.update")) << "a destroyed object still runs the rest of its frame";
    // The last two entries must be disable and then destroy, after the normal hooks of the frame.
    EXPECT_EQ(j.back(), "r.destroy");
    EXPECT_EQ(j[j.size() - 2], "r.disable");
    EXPECT_FALSE(ref);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(engine.find("B"), nullptr);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
    GameObject& go = engine.createObject("A");
    auto& r = go.addComponent<Recorder>();
    Ref<Recorder> ref(r);
    // The component overload removes just this component; its object stays alive and can still be
    // found by name.
    engine.destroy(r);
    frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(go.getComponent<Recorder>(), nullptr);
    EXPECT_EQ(engine.find("A"), &go);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsScaledTime) {
    GameObject& go = engine.createObject("A");
    Ref<GameObject> ref(go);
    // The delay counts frame time: 29 frames of 1/60 s stay short of 0.5 s, and the 30th reaches
    // it.
    engine.destroy(go, 0.5f);
    frames(29);  // 0.483 s
    EXPECT_TRUE(ref);
    frames(1);
    EXPECT_FALSE(ref);
}

// Asks for another destruction while the engine is already carrying one out. The Ref is tested
// first because the victim may be gone by then.
struct DestroysOthers : Component {
    Ref<GameObject> victim;
    void onDestroy() override {
        if (victim) Engine::current().destroy(*victim);
    }
};

TEST_F(LifecycleTest, OnDestroyMayDestroyMoreInTheSameFrame) {
    GameObject& a = engine.createObject("A");
    GameObject& b = engine.createObject("B");
    a.addComponent<DestroysOthers>().victim = b;
    Ref<GameObject> rb(b);
    engine.destroy(a);
    // A single frame must be enough, so requests made from within onDestroy have to be handled in
    // the same pass and not left for the next frame.
    frames(1);
    EXPECT_FALSE(rb);
}

// Uses an engine of its own, as the test needs neither the journal nor the fixture's clock.
TEST(RefTest, SlotReuseDoesNotRevive) {
    Engine engine;
    GameObject& a = engine.createObject("A");
    Ref<GameObject> old(a);
    engine.destroy(a);
    engine.stepFrames(1, 0.01);
    // New objects reuse freed slots; the old handle must not see them.
    for (int i = 0; i < 4; ++i) engine.createObject("new");
    EXPECT_FALSE(old);
    EXPECT_EQ(old.get(), nullptr);
}

struct Throws : Component {
    void onUpdate() override { throw std::runtime_error("boom"); }
};

TEST_F(LifecycleTest, AFailingHookIsLoggedAndTheFrameGoesOn) {
    // The capture has to exist before the frames run to see the message. Console output is a
    // global setting, so it is turned back on before the checks.
    log::Capture capture;
    log::setConsoleEnabled(false);
    engine.createObject("bad").addComponent<Throws>();
    auto& r = engine.createObject("good").addComponent<Recorder>();
    frames(2);
    log::setConsoleEnabled(true);
    // Two updates show that the exception stops neither the other object's hook nor the frames
    // that follow, though it is thrown again in the second one.
    EXPECT_EQ(r.updates, 2);
    EXPECT_TRUE(capture.contains("onUpdate of \"bad\" failed: boom"));
}

struct AppPause : Component {
    std::vector<bool> seen;
    void onAppPause(bool p) override { seen.push_back(p); }
};

TEST_F(LifecycleTest, AppPauseReachesEnabledComponents) {
    auto& a = engine.createObject("a").addComponent<AppPause>();
    auto& b = engine.createObject("b").addComponent<AppPause>();
    // A disabled component must get neither the pause nor the resume, so its list stays empty.
    b.setEnabled(false);
    engine.sendAppPause(true);
    engine.sendAppPause(false);
    EXPECT_EQ(a.seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(b.seen.empty());
}

}  // namespace

namespace {

// Adds a sibling component from inside onCreate, so the object's component list grows while the
// engine is still bringing the object in.
struct AddsOnCreate : ob::Component {
    void onCreate() override { gameObject().addComponent<obtest::Recorder>().tag = "added"; }
};

TEST_F(LifecycleTest, AComponentAddedDuringAdoptionIsRegisteredOnce) {
    // The object is built outside the engine and handed over by unique_ptr. `tree` is null after
    // the move, so the test looks the object up by name.
    auto tree = std::make_unique<ob::GameObject>("tree");
    tree->addComponent<AddsOnCreate>();
    engine.adopt(std::move(tree));
    frames(1);
    auto* r = engine.find("tree")->getComponent<obtest::Recorder>();
    ASSERT_NE(r, nullptr);
    // A component registered twice would count 2 after this one frame.
    EXPECT_EQ(r->updates, 1) << "one update per frame, not one per registration";
    EXPECT_EQ(engine.findObjectsOfType<obtest::Recorder>().size(), 1u);
}

}  // namespace

namespace {

// The frame loop passes over types without their own per-frame hooks; an inherited or hidden one
// must still be called.
struct UpdatesInBase : ob::Component {
    int updates = 0;
    void onUpdate() override { ++updates; }
};
// Declares no hook itself, so its onUpdate is found just by looking through the base class.
struct InheritsUpdate : UpdatesInBase {};
// The override is private: code outside the class cannot name it, yet a virtual call through
// Component still reaches it.
class HidesItsUpdate : public ob::Component {
public:
    int updates = 0;

private:
    void onUpdate() override { ++updates; }
};
struct NoHooks : ob::Component {};

TEST_F(LifecycleTest, InheritedAndPrivateHooksAreCalledAndATypeWithoutHooksIsPassedOver) {
    auto& go = engine.createObject("hooks");
    auto& inherits = go.addComponent<InheritsUpdate>();
    auto& hides = go.addComponent<HidesItsUpdate>();
    auto& none = go.addComponent<NoHooks>();
    frames(2);
    EXPECT_EQ(inherits.updates, 2);
    EXPECT_EQ(hides.updates, 2);
    EXPECT_EQ(none.hooks(), 0u);
    // hooks() is a bit mask. Comparing for equality also proves that no other hook's bit is set by
    // mistake.
    EXPECT_EQ(inherits.hooks(), unsigned(ob::kHookUpdate));
}

}  // namespace
