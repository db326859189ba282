// Event channels: raise order, registration, changes to the list during a raise, re-entrancy, failures,
// the singleton accessors across a reload, and a raise that allocates nothing.
#include <atomic>
#include <cstdlib>
#include <map>
#include <new>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "game/events/game_events_manager.h"
#include "game/events/game_play_events_manager.h"
#include "game/events/lazy_instance.h"
#include "game_fixture.h"

// Counts allocations while gCounting is set, to show that a raise allocates nothing.
#include "tests/common/counting_allocator.h"

using namespace gametest;
using Journal = std::vector<std::string>;

namespace {

class GameEventTest : public GameTest {};

TEST_F(GameEventTest, ListenersRunFromLastRegisteredToFirst) {
    GameEvent& menu = channel("Menu");
    menu.Raise();  // no listeners: nothing happens
    listener("A", menu);
    listener("B", menu);
    listener("C", menu);
    menu.Raise();
    // The journal is not cleared after the empty raise above, so anything that raise had written
    // would show here as well.
    EXPECT_EQ(journal(), (Journal{"C", "B", "A"}));
}

TEST_F(GameEventTest, ListenerIsRegisteredOnceAndOnlyWhileEnabled) {
    GameEvent& ch = channel("Pause");
    GameEventListner& a = listener("A", ch);
    ch.Register(&a);  // already registered through onEnable
    ch.UnRegister(nullptr);
    ASSERT_EQ(ch.listners.size(), 1u);
    ch.Raise();
    EXPECT_EQ(journal(), (Journal{"A"})) << "a listener registered twice answers once";

    // Both switches must unregister: first the component's own enabled flag, further down the
    // active state of its object. Each is turned back on, and the raise at the end shows that the
    // listener came back once, not twice.
    a.setEnabled(false);
    EXPECT_TRUE(ch.listners.empty());
    ch.UnRegister(&a);  // not registered: nothing happens
    a.setEnabled(true);
    a.gameObject().setActive(false);
    EXPECT_TRUE(ch.listners.empty()) << "deactivating the object unregisters at once";
    a.gameObject().setActive(true);
    journal().clear();
    ch.Raise();
    EXPECT_EQ(journal(), (Journal{"A"}));
}

// A response that turns off a listener (its own, one already called, or one still to come) must not
// disturb the walk: a removed listener is not called any more, everyone left is called exactly once.
struct DeactivationCase {
    const char* who;          // the listener whose response deactivates
    const char* deactivated;  // the object it deactivates
    Journal firstRaise;
    Journal secondRaise;
};

void PrintTo(const DeactivationCase& c, std::ostream* os) {
    *os << c.who << " deactivates " << c.deactivated;
}

class DeactivationDuringRaise : public GameEventTest,
                                public ::testing::WithParamInterface<DeactivationCase> {};

// Registers A to D, so the list is [A, B, C, D] and an undisturbed raise gives D, C, B, A. The
// hard case is a removal in front of the walk: when C, at index 2, deactivates A, closing the gap
// gives [B, C, D], and a walk that simply went on to index 1 would call C a second time. The
// expected order D, C, B rules that out.
TEST_P(DeactivationDuringRaise, OthersAreStillCalledOnceEach) {
    const DeactivationCase& c = GetParam();
    GameEvent& ch = channel("Clear");
    std::map<std::string, ob::GameObject*> objects;
    // All four objects are made before any action is wired, because a listener may target an
    // object later in the list, as B does with D.
    for (const char* name : {"A", "B", "C", "D"}) objects[name] = &engine.createObject(name);
    for (const char* name : {"A", "B", "C", "D"}) {
        ob::GameObject& go = *objects[name];
        Probe& p = go.addComponent<Probe>();
        // Hit stands first, so a listener that deactivates its own object has already written its
        // name when SetActive runs; C deactivating C therefore still shows C in the first raise.
        std::vector<ob::BoundAction> actions{action(p, "TestProbe", "Hit")};
        if (std::string(name) == c.who)
            actions.push_back(action(*objects[c.deactivated], "GameObject", "SetActive", boolArg(false)));
        addListener(go, ch, std::move(actions));
    }
    ch.Raise();
    EXPECT_EQ(journal(), c.firstRaise);
    journal().clear();
    ch.Raise();
    EXPECT_EQ(journal(), c.secondRaise);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeactivationDuringRaise,
                         ::testing::Values(DeactivationCase{"C", "C", {"D", "C", "B", "A"}, {"D", "B", "A"}},
                                           DeactivationCase{"B", "D", {"D", "C", "B", "A"}, {"C", "B", "A"}},
                                           DeactivationCase{"D", "D", {"D", "C", "B", "A"}, {"C", "B", "A"}},
                                           DeactivationCase{"C", "A", {"D", "C", "B"}, {"D", "C", "B"}},
                                           DeactivationCase{"D", "B", {"D", "C", "A"}, {"D", "C", "A"}}),
                         [](const auto& info) {
                             // Builds names such as BDeactivatesD. GoogleTest needs each name to
                             // be unique and made of letters, digits or underscores, so a new row
                             // must not repeat a pair of the same two objects.
                             return std::string(info.param.who) + "Deactivates" + info.param.deactivated;
                         });

TEST_F(GameEventTest, ListenerEnabledDuringRaiseWaitsForTheNextRaise) {
    GameEvent& ch = channel("Objective");
    ob::GameObject& late = engine.createObject("Late");
    // Switched off before the listener is added, so that adding it does not register it; the
    // ASSERT below confirms the empty list that the test starts from.
    late.setActive(false);
    Probe& lateProbe = late.addComponent<Probe>();
    addListener(late, ch, {action(lateProbe, "TestProbe", "Hit")});
    ASSERT_TRUE(ch.listners.empty());

    listener("A", ch);
    ob::GameObject& b = engine.createObject("B");
    Probe& bProbe = b.addComponent<Probe>();
    // A is at index 0 and B at 1. B answers first and its second action activates Late, which
    // registers at index 2, while the walk goes on down to 0. The next raise starts with Late, as
    // the newest.
    addListener(b, ch,
                {action(bProbe, "TestProbe", "Hit"), action(late, "GameObject", "SetActive", boolArg(true))});

    ch.Raise();
    EXPECT_EQ(journal(), (Journal{"B", "A"})) << "the new listener is behind the walk";
    journal().clear();
    ch.Raise();
    EXPECT_EQ(journal(), (Journal{"Late", "B", "A"}));
}

TEST_F(GameEventTest, RaiseIsReentrant) {
    GameEvent& outer = channel("Restart");
    GameEvent& inner = channel("Playing");
    listener("A", outer);
    GameEventListner& b = listener("B", outer);
    listener("InnerListener", inner);
    b.gameObject().getComponent<Probe>()->raiseOnce = &inner;
    outer.Raise();
    EXPECT_EQ(journal(), (Journal{"B", "InnerListener", "A"})) << "the inner raise completes first";

    // The same channel raised from its own response: the inner walk runs in full, then the outer goes on.
    journal().clear();
    Probe& bp = *b.gameObject().getComponent<Probe>();
    bp.raiseOnce = &outer;
    // Cleared so that the probe raises once more; the first half of the test has used up its
    // single raise.
    bp.raised = false;
    outer.Raise();
    // The outer walk calls B, whose response raises the channel again; the nested walk calls B,
    // which does not raise a second time, and A. Then the outer walk continues with A.
    EXPECT_EQ(journal(), (Journal{"B", "B", "A", "A"}));
}

// Data whose responses raise their own channel again must not crash: the nesting is cut off with one
// error line naming a channel of the loop, and the game goes on.
struct RaiseLoopCase {
    const char* name;
    int channels;    // the loop runs through this many channels (A raises B raises ... raises A)
    int raisesEach;  // how many times each response raises the next channel
};

class RaiseLoop : public GameEventTest, public ::testing::WithParamInterface<RaiseLoopCase> {};

// Wires one listener per channel so that each response raises the next channel and the last one
// raises the first, then starts the loop once from outside. The checks cover the bound on hits,
// the single log line and its wording, not the exact depth at which the raise is refused.
TEST_P(RaiseLoop, IsRefusedWithOneErrorLine) {
    const RaiseLoopCase& c = GetParam();
    std::vector<GameEvent*> loop;
    for (int i = 0; i < c.channels; ++i) loop.push_back(&channel("Loop" + std::to_string(i)));
    std::vector<Probe*> probes;
    for (int i = 0; i < c.channels; ++i) {
        ob::GameObject& go = engine.createObject("L" + std::to_string(i));
        Probe& p = go.addComponent<Probe>();
        probes.push_back(&p);
        std::vector<ob::BoundAction> actions{action(p, "TestProbe", "Hit")};
        // The index wraps round: with one channel (0 + 1) % 1 is 0, so it raises itself; with two,
        // L1 raises Loop0 again.
        for (int k = 0; k < c.raisesEach; ++k)
            actions.push_back(action(*loop[std::size_t(i + 1) % loop.size()], "GameEvent", "Raise"));
        addListener(go, *loop[std::size_t(i)], std::move(actions));
    }
    ob::log::Capture log;
    loop[0]->Raise();
    int hits = 0;
    for (Probe* p : probes) hits += p->hits;
    // With two raises per response, a limit on depth alone lets the hits double at each level: 6
    // levels give 1 + 2 + 4 + 8 + 16 + 32 = 63, but 7 give 127. The single log line asked for
    // below also rules out a separate refusal in every branch.
    EXPECT_LE(hits, 64) << "the nesting is bounded, also when a response raises more than once";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("raise of Loop"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("refused"), std::string::npos) << log.lines()[0];

    // The refusal ends with the chain: a plain raise afterwards reaches its listeners.
    GameEvent& other = channel("Menu");
    listener("Screen", other);
    journal().clear();
    other.Raise();
    EXPECT_EQ(journal(), (Journal{"Screen"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, RaiseLoop,
                         ::testing::Values(RaiseLoopCase{"RaisesItself", 1, 1},
                                           RaiseLoopCase{"ThroughASecondChannel", 2, 1},
                                           RaiseLoopCase{"TwiceEachTime", 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Bad registers after A and so answers first. Its exception leaves Raise before the walk gets to
// A, which is why the journal stays empty.
TEST_F(GameEventTest, FailureInAResponseReachesTheRaiserAndStopsTheWalk) {
    GameEvent& ch = channel("Failed");
    listener("A", ch);
    ob::GameObject& bad = engine.createObject("Bad");
    Probe& p = bad.addComponent<Probe>();
    addListener(bad, ch, {action(p, "TestProbe", "Fail")});
    EXPECT_THROW(ch.Raise(), std::runtime_error);
    EXPECT_TRUE(journal().empty()) << "listeners not yet called are not called";
}

TEST_F(GameEventTest, DestroyedListenerAnswersUntilTheEndOfItsFrame) {
    GameEvent& ch = channel("Menu");
    listener("Screen", ch);
    listener("Hud", ch);
    // A Ref, not a plain pointer: it is tested after the object is gone, and must then read as
    // false instead of dangling.
    ob::Ref<ob::GameObject> screen = engine.find("Screen");
    engine.destroy(*screen);
    ch.Raise();
    EXPECT_EQ(journal(), (Journal{"Hud", "Screen"})) << "destruction waits for the end of the frame";
    frames(1);
    EXPECT_FALSE(screen);
    journal().clear();
    ch.Raise();
    EXPECT_EQ(journal(), (Journal{"Hud"}));
    EXPECT_EQ(ch.listners.size(), 1u);
}

TEST_F(GameEventTest, RaiseWritesTheTraceLine) {
    GameEvent& ch = channel("SurvivalWaveNum");
    std::ostringstream out;
    ob::trace::setStream(&out);
    ob::trace::setEnabled(true);
    ch.Raise();
    ob::trace::setEnabled(false);
    // Detached before the local stream goes out of scope, or later tracing would write to a
    // destroyed object.
    ob::trace::setStream(nullptr);
    EXPECT_NE(out.str().find(" raise SurvivalWaveNum\n"), std::string::npos) << out.str();
}

TEST_F(GameEventTest, RaiseAllocatesNothing) {
    GameEvent& ch = channel("playSound");
    // Creating objects, names and list entries allocates, so all of it is finished before the
    // counter is reset.
    for (int i = 0; i < 100; ++i) listener("L" + std::to_string(i), ch);
    journal().reserve(1000);  // the probe's journal must not be what allocates
    gAllocations = 0;
    gCounting = true;
    ch.Raise();
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_EQ(journal().size(), 100u);
    EXPECT_EQ(journal().front(), "L99");
}

// --- singletons ---

template <class Manager>
void expectInstanceFollowsReload(ob::Engine& engine, Manager* (*accessor)()) {
    // Must be called while no Manager is in the scene. Asking this early also shows that a null
    // answer is not kept: the next lookup has to find the object created after it.
    EXPECT_EQ(accessor(), nullptr) << "no manager in the scene";
    Manager& first = engine.createObject("Old").addComponent<Manager>();
    EXPECT_EQ(accessor(), &first);
    ob::Ref<Manager> cachedByARaiser = &first;

    engine.destroy(first.gameObject());
    // Destruction takes effect at the end of the frame, so one frame has to pass before the old
    // manager is really gone.
    engine.stepFrames(1, 1.0 / 60.0);
    Manager& second = engine.createObject("New").addComponent<Manager>();
    EXPECT_EQ(accessor(), &second) << "the first lookup after the reload finds the new manager";
    // Here cachedByARaiser still refers to the destroyed manager; lazyInstance has to notice that
    // and ask the accessor again.
    EXPECT_EQ(lazyInstance(cachedByARaiser, accessor), &second) << "a component's cached copy follows";
}

TEST_F(GameEventTest, AccessorsFindTheLiveObjectAgainAfterAReload) {
    expectInstanceFollowsReload<GameEventsManager>(engine, &GameEventsManager::Instance);
    expectInstanceFollowsReload<GamePlayEventsManager>(engine, &GamePlayEventsManager::Instance);
    expectInstanceFollowsReload<LevelControl>(engine, &LevelControl::LevelControlInstance);
}

TEST_F(GameEventTest, AfterAReloadRaisesReachOnlyTheNewScenesListeners) {
    GameEvent& menu = channel("Menu");  // assets outlive scene loads
    GameEventsManager& old = engine.createObject("GameEventsManager").addComponent<GameEventsManager>();
    old.Menu = &menu;
    listener("OldScreen", menu);
    ASSERT_EQ(GameEventsManager::Instance(), &old);

    // No frame is stepped after the unload: the old listener has to be off the channel, and the
    // accessor has to let go of the old manager, by the time the new scene raises.
    engine.unloadSceneObjects();
    GameEventsManager& fresh = engine.createObject("GameEventsManager").addComponent<GameEventsManager>();
    fresh.Menu = &menu;
    listener("NewScreen", menu);
    GameEventsManager::Instance()->Menu->Raise();
    EXPECT_EQ(journal(), (Journal{"NewScreen"}));
}

TEST_F(GameEventTest, ScenesCanNameEveryChannelAndOperation) {
    const auto& reg = ob::Registry::instance();
    const ob::TypeDesc* screens = reg.find("GameEventsManager");
    ASSERT_NE(screens, nullptr);
    // Compared as whole vectors, so the order counts too: adding, renaming or moving a channel in
    // the description needs the same change here.
    const std::vector<std::string> screenChannels{"Clear",
                                                  "Failed",
                                                  "InfoMsg",
                                                  "Loading",
                                                  "Menu",
                                                  "MenuBtnEvent",
                                                  "MissionSelection",
                                                  "ModeSelection",
                                                  "Objective",
                                                  "Pause",
                                                  "Playing",
                                                  "Quit",
                                                  "ResponseComplete",
                                                  "ResponseFail",
                                                  "Restart",
                                                  "Resume",
                                                  "Settings",
                                                  "RateUs",
                                                  "SettingsMusic",
                                                  "SettingsSound",
                                                  "SettingsVibration",
                                                  "SettingsEffects",
                                                  "SettingsGraphics",
                                                  "EnemyOffmeshTraversed",
                                                  "playSound",
                                                  "MoreLevelsComingSoon",
                                                  "SurvivalWaveNum"};
    std::vector<std::string> names;
    for (const ob::FieldDesc& f : screens->fields) {  // its own, past Component's
        names.push_back(f.name);
        EXPECT_EQ(f.kind, ob::FieldKind::AssetRef) << f.name;
    }
    EXPECT_EQ(names, screenChannels);

    const ob::TypeDesc* gameplay = reg.find("GamePlayEventsManager");
    ASSERT_NE(gameplay, nullptr);
    names.clear();
    for (const ob::FieldDesc& f : gameplay->fields) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"EnemyDie", "PlayerHide", "playerAutoShootON",
                                               "playerAutoShootOff", "playerHealthkits"}));

    const ob::TypeDesc* event = reg.find("GameEvent");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->role, ob::TypeRole::Asset);
    ASSERT_NE(event->findOperation("Raise"), nullptr);
    EXPECT_EQ(event->findOperation("Raise")->arg, ob::ArgKind::None);
    // Raise takes no argument, so a button can be bound to it directly, while these two need the
    // object to add or remove.
    for (const char* op : {"Register", "UnRegister"}) {
        ASSERT_NE(event->findOperation(op), nullptr) << op;
        EXPECT_EQ(event->findOperation(op)->arg, ob::ArgKind::Object) << op;
    }

    // Types, fields and operations are looked up by these exact strings, odd spelling included; a
    // name tidied up in only one place would make the lookup return null.
    const ob::TypeDesc* listner = reg.find("GameEventListner");
    ASSERT_NE(listner, nullptr);
    ASSERT_NE(listner->findField("gameevent"), nullptr);
    EXPECT_EQ(listner->findField("gameevent")->kind, ob::FieldKind::AssetRef);
    ASSERT_NE(listner->findField("response"), nullptr);
    EXPECT_EQ(listner->findField("response")->kind, ob::FieldKind::Response);
    EXPECT_NE(listner->findOperation("oneventraised"), nullptr);
}

TEST_F(GameEventTest, ButtonBoundToRaiseReachesTheListeners) {
    // A scene button wired straight to a channel's Raise, as the auto-fire buttons are.
    GameEvent& autoOn = channel("playerAutoShootON");
    listener("FireModeHud", autoOn);
    ob::Response press;
    press.actions.push_back(action(autoOn, "GameEvent", "Raise"));
    press.invoke();
    EXPECT_EQ(journal(), (Journal{"FireModeHud"}));
}

}  // namespace
