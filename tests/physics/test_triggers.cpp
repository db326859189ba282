// Trigger contacts: when they begin, last and end, who hears them, and listeners that change the world.
#include "physics_fixture.h"
#include "tests/common/counting_allocator.h"

namespace obtest {
namespace {

// A component whose type name matches the navigation agent's, so its object hears child contacts.
struct NavMeshAgent : ob::Component {};

// Gives each test a trigger zone and a solid visitor, both carrying a TriggerLog that records what
// its object hears as "enter:", "stay:" or "exit:" plus the other object's name, in order. A test
// moves or changes an object, runs steps and compares the logs; contacts begin during a step, not
// when the transform is set. Tests that count by name across several rounds clear the zone's log
// and destroy their guests between rounds, as the fixture's objects live through the whole test.
class Triggers : public PhysicsTest {
protected:
    // A trigger sphere of radius 1 at the origin and a box that starts well outside it.
    void SetUp() override {
        zone = &sphere("Zone", {0, 0, 0}, 1.0f, true);
        zoneLog = &zone->addComponent<TriggerLog>();
        // At size 0.5 its near face is at x = 4.75, far from the zone's edge at 1.
        visitor = &box("Visitor", {5, 0, 0}, {0.5f, 0.5f, 0.5f});
        visitorLog = &visitor->addComponent<TriggerLog>();
    }
    void moveVisitor(float x) { visitor->transform().setPosition({x, 0, 0}); }

    // Borrowed pointers: a test that has one of these objects destroyed must not follow its
    // pointers after that frame. The tests below then read only the surviving side's log.
    ob::GameObject* zone = nullptr;
    ob::GameObject* visitor = nullptr;
    TriggerLog* zoneLog = nullptr;
    TriggerLog* visitorLog = nullptr;
};

// Four steps inside give one enter and three stays, as the step that enters brings no stay. The
// first step outside gives the exit and the other two add nothing.
TEST_F(Triggers, EnterOnceStayEveryStepExitOnceOnBothSides) {
    steps(2);
    EXPECT_TRUE(zoneLog->events.empty());
    moveVisitor(0.5f);
    steps(4);
    moveVisitor(5.0f);
    steps(3);
    const std::vector<std::string> expected{"enter:Visitor", "stay:Visitor", "stay:Visitor", "stay:Visitor",
                                            "exit:Visitor"};
    EXPECT_EQ(zoneLog->events, expected);
    EXPECT_EQ(visitorLog->events,
              (std::vector<std::string>{"enter:Zone", "stay:Zone", "stay:Zone", "stay:Zone", "exit:Zone"}));
    EXPECT_EQ(world().triggerContactCount(), 0);
}

TEST_F(Triggers, TouchingSurfacesCountAndExactShapesDecide) {
    // The box's corner region lies inside the sphere's bounds but outside the sphere itself.
    visitor->transform().setPosition({1.0f, 1.0f, 0});
    // The box's nearest corner is (0.75, 0.75), 1.06 from the centre and so outside the radius of
    // 1, though the sphere's bounds reach x = 1 and y = 1.
    steps(1);
    EXPECT_EQ(zoneLog->count("enter:Visitor"), 0) << "bounds overlap is not a contact";
    visitor->transform().setPosition({0.8f, 0.6f, 0});
    // Now the nearest corner is (0.55, 0.35), about 0.65 from the centre.
    steps(1);
    EXPECT_EQ(zoneLog->count("enter:Visitor"), 1);
}

TEST_F(Triggers, LeavingByDisableDeactivateOrDestroyDeliversExitOnce) {
    enum class Way { DisableCollider, DeactivateObject, DestroyObject };
    for (Way way : {Way::DisableCollider, Way::DeactivateObject, Way::DestroyObject}) {
        SCOPED_TRACE(int(way));
        ob::GameObject& guest = box("Guest", {0, 0.2f, 0}, {0.5f, 0.5f, 0.5f});
        auto& guestLog = guest.addComponent<TriggerLog>();
        // The guests of all rounds share one name, so events left from an earlier round would be
        // counted again.
        zoneLog->events.clear();
        // One step for the enter and one for the first stay.
        steps(2);
        ASSERT_EQ(zoneLog->count("enter:Guest"), 1);
        switch (way) {
            case Way::DisableCollider:
                guest.getComponent<ob::BoxCollider>()->setEnabled(false);
                break;
            case Way::DeactivateObject:
                guest.setActive(false);
                break;
            case Way::DestroyObject:
                engine.destroy(guest);
                break;
        }
        if (way == Way::DestroyObject) {
            // The guest is still there while this step's contacts are delivered, which is why this
            // way counts a second stay before its exit. Its log goes with it and is not read
            // afterwards.
            steps(1);  // destruction happens at the end of the frame
        } else {
            EXPECT_EQ(zoneLog->count("exit:Guest"), 1) << "exit arrives at once";
            // A disabled collider's own object still hears; a deactivated object hears nothing.
            EXPECT_EQ(guestLog.count("exit:Zone"), way == Way::DisableCollider ? 1 : 0);
            // Further steps must not repeat the exit that was already delivered.
            steps(2);
        }
        EXPECT_EQ(zoneLog->count("exit:Guest"), 1);
        EXPECT_EQ(zoneLog->count("stay:Guest"), way == Way::DestroyObject ? 2 : 1);
        // The guest of the DestroyObject round is already gone, so only the other two are
        // destroyed here; the step below lets that happen before the next guest is made.
        if (way != Way::DestroyObject) engine.destroy(guest);
        steps(1);
    }
}

TEST_F(Triggers, ReenablingInsideEntersAgain) {
    moveVisitor(0.2f);
    steps(1);
    auto* c = visitor->getComponent<ob::BoxCollider>();
    c->setEnabled(false);
    // A step with the collider off adds no event, because the exit came at the call above; the
    // next enter is a fresh contact, not a stay.
    steps(1);
    c->setEnabled(true);
    steps(1);
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter:Visitor", "exit:Visitor", "enter:Visitor"}));
}

TEST_F(Triggers, LayersThatDoNotMeetMakeNoContact) {
    // Edits a copy, which has no effect until it is handed back with setConfig.
    ob::PhysicsConfig config = world().config();
    config.layers.setMeet(12, 9, false);
    world().setConfig(config);
    zone->setLayer(12);
    visitor->setLayer(9);
    moveVisitor(0.2f);
    steps(3);
    EXPECT_TRUE(zoneLog->events.empty());
    // The visitor has been inside the zone all along, so the layer change alone, without any
    // movement, must start the contact.
    visitor->setLayer(8);  // layers are read every step
    steps(1);
    EXPECT_EQ(zoneLog->count("enter:Visitor"), 1);
}

// Both boxes enter in the same step, and the listener destroys each as it is reported. Destroying
// the first must not disturb delivery of the second. The log ends with two enters and two exits
// and no stay.
TEST_F(Triggers, ListenerDestroyingTheOtherObjectIsSafe) {
    zoneLog->onEnter = [&](ob::Collider& other) { engine.destroy(other.gameObject()); };
    ob::GameObject& second = box("Second", {0, 0.3f, 0}, {0.2f, 0.2f, 0.2f});
    moveVisitor(0.2f);
    steps(1);
    EXPECT_EQ(zoneLog->count("enter:Visitor"), 1);
    EXPECT_EQ(zoneLog->count("enter:Second"), 1);
    EXPECT_EQ(zoneLog->count("exit:Visitor"), 1) << "the destroyed object leaves at the end of the frame";
    EXPECT_EQ(zoneLog->count("exit:Second"), 1);
    (void)second;
    // Two more steps prove that nothing is still reported for the destroyed boxes: the total stays
    // at four.
    steps(2);
    EXPECT_EQ(zoneLog->events.size(), 4u);
}

// The zone hears the enter first and ends the contact from inside that call. An exit is owed only
// to a listener that got the enter, so the zone logs both events and the visitor neither.
TEST_F(Triggers, ListenerDisablingTheOtherColliderEndsTheContactForBoth) {
    zoneLog->onEnter = [&](ob::Collider& other) { other.setEnabled(false); };
    moveVisitor(0.2f);
    steps(2);
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter:Visitor", "exit:Visitor"}));
    EXPECT_TRUE(visitorLog->events.empty()) << "the visitor never heard its enter, so it hears no exit";
}

TEST_F(Triggers, ListenerDestroyingItselfStopsFurtherCallsToIt) {
    zoneLog->onEnter = [&](ob::Collider&) { engine.destroy(*zone); };
    moveVisitor(0.2f);
    steps(3);
    // The visitor still gets its enter, since the zone lives until the end of the frame, and then
    // exactly one exit. The zone's own log is gone by now and cannot be checked.
    EXPECT_EQ(visitorLog->events, (std::vector<std::string>{"enter:Zone", "exit:Zone"}));
}

TEST_F(Triggers, ChildContactsAlsoReachTheNearestBodyOrAgentAbove) {
    enum class Owner { Rigidbody, Agent, CharacterMotion };
    for (Owner kind : {Owner::Rigidbody, Owner::Agent, Owner::CharacterMotion}) {
        SCOPED_TRACE(int(kind));
        ob::GameObject& root = spawn("Root", {0, 0.3f, 0}, [&](ob::GameObject& go) {
            // Kinematic, so gravity does not pull the root and its hand away.
            if (kind == Owner::Rigidbody) go.addComponent<ob::Rigidbody>().isKinematic = true;
            if (kind == Owner::Agent) go.addComponent<NavMeshAgent>();
            if (kind == Owner::CharacterMotion) {
                auto& cm = go.addComponent<ob::CharacterMotion>();
                cm.radius = 0.1f;
                cm.height = 0.4f;
                cm.center = {20, 0, 0};  // its own capsule is far from the zone
            }
            ob::GameObject& middle = go.createDormantChild("Middle");
            // Neither child is given an offset, so the hand sits at the root's position, 0.3 m
            // from the zone's centre.
            ob::GameObject& hand = middle.createDormantChild("Hand");
            auto& c = hand.addComponent<ob::SphereCollider>();
            c.radius = 0.1f;
            c.isTrigger = kind == Owner::Agent;  // a trigger child counts the same way
        });
        auto& rootLog = root.addComponent<TriggerLog>();
        auto& middleLog = root.transform().find("Middle")->gameObject().addComponent<TriggerLog>();
        auto& handLog = root.transform().find("Middle/Hand")->gameObject().addComponent<TriggerLog>();
        zoneLog->events.clear();
        // The root's count of one must come from the hand: apart from the mover's distant capsule,
        // the root has no collider of its own. The zone, in turn, is told of the hand, whose
        // collider it touched, and not of the root.
        steps(1);
        EXPECT_EQ(handLog.count("enter:Zone"), 1);
        EXPECT_EQ(rootLog.count("enter:Zone"), 1);
        EXPECT_TRUE(middleLog.events.empty()) << "only the nearest body, mover or agent above hears";
        EXPECT_EQ(zoneLog->count("enter:Hand"), 1);
        // Removed before the next round, or its hand would still be in the zone and share the name
        // with the new one.
        engine.destroy(root);
        steps(1);
    }
}

// The sensor lies at the body's own position, so the two shapes overlap from the start. The log is
// on the agent's object, which hears its children's contacts as well, so an empty log rules out a
// report from either collider.
TEST_F(Triggers, CollidersOfOneBodyDoNotTouchEachOther) {
    // A sensor child of an agent overlapping the agent's own body collider: no contact.
    ob::GameObject& zombie = spawn("Zombie", {10, 0, 0}, [&](ob::GameObject& go) {
        go.addComponent<NavMeshAgent>();
        go.addComponent<ob::CapsuleCollider>();
        go.createDormantChild("Sensor").addComponent<ob::SphereCollider>().isTrigger = true;
    });
    auto& log = zombie.addComponent<TriggerLog>();
    steps(2);
    EXPECT_TRUE(log.events.empty());
}

// Each side is a trigger and could report the pair by itself; a single enter and a single stay in
// each log show that it is handled once.
TEST_F(Triggers, TwoTriggersMeetOnce) {
    ob::GameObject& other = sphere("Other", {0.5f, 0, 0}, 0.5f, true);
    auto& otherLog = other.addComponent<TriggerLog>();
    steps(2);
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"enter:Other", "stay:Other"}));
    EXPECT_EQ(otherLog.events, (std::vector<std::string>{"enter:Zone", "stay:Zone"}));
}

// The awareness sensor: a sphere trigger whose radius is set every physics step.
struct Breathing : ob::Component {
    // One radius for each physics step, taken in order; after the last one the collider keeps the
    // radius it has.
    std::vector<float> radii;
    std::size_t next = 0;
    void onPhysicsStep() override {
        if (next < radii.size()) gameObject().getComponent<ob::SphereCollider>()->radius = radii[next++];
    }
};

TEST_F(Triggers, SensorRadiusChangingEveryStepEntersAndExits) {
    // Placed 20 m off along z, so even the largest radius, 5, does not reach the fixture's zone.
    ob::GameObject& sensor = sphere("Sensor", {0, 0, 20}, 0.0f, true);
    auto& breathing = sensor.addComponent<Breathing>();
    // The listener (a zombie body) stands 3 m away; the sensor touches it once its radius passes 2.75.
    ob::GameObject& zombie = box("Zombie", {3, 0, 20}, {0.5f, 0.5f, 0.5f});
    auto& log = zombie.addComponent<TriggerLog>();
    breathing.radii = {0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 4.0f, 2.0f, 0.0f, 0.0f, 5.0f, 0.0f};
    // Row i is what the zombie hears in the step that goes with radii[i]. Its near face is at 3 -
    // 0.25 = 2.75, so radius 2 misses and 3 enters, 4 and 4 stay, 2 exits, and later 5 enters and
    // 0 exits.
    const std::vector<std::string> seen[] = {{},
                                             {},
                                             {},
                                             {"enter:Sensor"},
                                             {"stay:Sensor"},
                                             {"stay:Sensor"},
                                             {"exit:Sensor"},
                                             {},
                                             {},
                                             {"enter:Sensor"},
                                             {"exit:Sensor"}};
    steps(1);  // the breathing component starts on the first frame, before its first physics step
    log.events.clear();
    for (std::size_t i = 0; i < breathing.radii.size(); ++i) {
        SCOPED_TRACE(i);
        steps(1);
        EXPECT_EQ(log.events, seen[i]);
        // Emptied each round, so every row is compared with the events of one step alone.
        log.events.clear();
    }
}

TEST_F(Triggers, InstantiatedCopiesTouchOnTheirOwn) {
    // The template is held by the test and only its copies are placed in the scene.
    auto tmpl = std::make_unique<ob::GameObject>("Marker");
    auto& c = tmpl->addComponent<ob::SphereCollider>();
    c.radius = 0.5f;
    c.isTrigger = true;
    tmpl->addComponent<TriggerLog>();
    // From a template and from a live object: neither copy shares its original's physics state.
    ob::GameObject& first = engine.instantiate(*tmpl, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    ob::GameObject& second = engine.instantiate(first, {20, 0, 0}, glm::quat(1, 0, 0, 0));
    box("Far", {20, 0, 0}, {0.5f, 0.5f, 0.5f});
    // The copies are 20 m apart, each with a different partner. A copy still tied to its
    // original's physics state would report the wrong partner or none.
    steps(1);
    EXPECT_EQ(first.getComponent<TriggerLog>()->events, (std::vector<std::string>{"enter:Zone"}));
    EXPECT_EQ(second.getComponent<TriggerLog>()->events, (std::vector<std::string>{"enter:Far"}));
    EXPECT_EQ(zoneLog->count("enter:Marker(Clone)"), 1);
}

// The sphere sits at the centre of the zone, where two triggers would normally meet, so only its
// zero radius can keep the log empty.
TEST_F(Triggers, ZeroRadiusSensorTouchesNothingEvenInsideABody) {
    ob::GameObject& quiet = sphere("Quiet", {0, 0, 0}, 0.0f, true);
    auto& log = quiet.addComponent<TriggerLog>();
    steps(2);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(Triggers, CharacterMotionSetsOffTriggers) {
    floor();
    ob::GameObject& player = spawn("Player", {-3, 0.09f, 0}, [](ob::GameObject& go) {
        auto& cm = go.addComponent<ob::CharacterMotion>();
        cm.center = {0, 1, 0};
    });
    auto& playerLog = player.addComponent<TriggerLog>();
    zoneLog->events.clear();
    auto* cm = player.getComponent<ob::CharacterMotion>();
    for (int i = 0; i < 15; ++i) {
        // Fifteen moves of 0.2 carry the player from x = -3 to the zone's centre, while the
        // downward part keeps it pressed to the floor.
        cm->move({0.2f, -0.1f, 0});
        steps(1);
    }
    // Counted by name, so stays and contacts with other objects do not matter.
    EXPECT_EQ(zoneLog->count("enter:Player"), 1);
    EXPECT_EQ(playerLog.count("enter:Zone"), 1);
}

// A "Last Known Position" marker: reached, it switches itself off while the step delivers contacts.
struct OffOnArrival : ob::Component {
    // Runs in the middle of contact delivery, so the marker's contact has to end while the step is
    // still working through the others.
    void onTriggerEnter(ob::Collider&) override { gameObject().setActive(false); }
};

TEST_F(Triggers, MarkersSwitchedOffOnArrivalAndOnAgainAllocateNothing) {
    std::vector<ob::GameObject*> markers;
    for (int i = 0; i < 100; ++i) {  // more than records kept spare for anything else
        // The centres span x = 0 to 0.99, so the walker touches all of them at 0.5 and none at 5,
        // where its near face is at 4.75.
        ob::GameObject& m = sphere("Marker", {0.01f * float(i), 0, 4}, 1.0f, true);
        m.addComponent<OffOnArrival>();
        markers.push_back(&m);
    }
    ob::GameObject& walker = box("Walker", {5, 0, 4}, {0.5f, 0.5f, 0.5f});
    // One full cycle: switch the markers on, bring the walker in for a step, then take it out for
    // a step. It leaves the markers off, ready for the next cycle.
    auto round = [&] {
        for (ob::GameObject* m : markers) m->setActive(true);
        walker.transform().setPosition({0.5f, 0, 4});
        steps(1);
        walker.transform().setPosition({5, 0, 4});
        steps(1);
    };
    // An uncounted cycle first, so that storage which grows to fit 100 markers has done so before
    // counting begins.
    round();
    gAllocations = 0;
    gCounting = true;
    round();
    // The second counted cycle shows that the first gave back the records it used; otherwise the
    // spare ones would run out and new ones be allocated.
    round();
    // Switched off before the checks, so that nothing the test framework allocates is counted.
    gCounting = false;
    EXPECT_EQ(gAllocations, 0);
    for (ob::GameObject* m : markers) EXPECT_FALSE(m->activeSelf()) << "each was reached";
}

}  // namespace
}  // namespace obtest
