// Off-mesh crossings (along the curve, both ends, an unlisted first name, the hand-over to a scripted
// figure), two zombies at one link, hunger and eating, and sound attractors.
#include <algorithm>
#include <vector>

#include "engine/nav/off_mesh_link.h"
#include "engine/physics/rigidbody.h"
#include "game/events/game_events_manager.h"
#include "game/zombie/audio_target.h"
#include "zombie_fixture.h"

using namespace zombietest;

namespace {

// Scene pieces for the crossing tests: two grounds split by a gap, a named link over it, a heard
// event and a ready-made curve. The tests place a zombie on one side and a player on the other,
// set isInGamePlayState, then step frame by frame and poll isTraversing to find where a crossing
// begins and ends.
class ZombieTraversal : public ZombieTest {
protected:
    /// Two grounds with a 3 m ditch between z = 0 and z = 3, joined by a "Vault"/"JumpBack" link.
    void ditch() {
        // The grounds cover z from -40 to 0 and from 3 to 43. Nothing fills the 3 m between them,
        // so the link is the way across.
        box(-0.0f - 40, 0.0f);
        box(3.0f, 3.0f + 40);
        ob::GameObject& go = engine.createObject("Link");
        ob::GameObject& a = engine.createObject("Start", &go.transform());
        ob::GameObject& b = engine.createObject("End", &go.transform());
        // Each end sits 0.2 m in from its edge, on the ground rather than over the gap, which
        // makes the link 3.4 m long.
        a.transform().setPosition({0, 0, -0.2f});
        b.transform().setPosition({0, 0, 3.2f});
        auto& l = go.addComponent<ob::OffMeshLink>();
        l.startTransform = &a.transform();
        l.endTransform = &b.transform();
        auto& names = go.addComponent<OffMeshLinkIdentifier>();
        // The start name is the animator bool expected of a zombie entering from the z = 0 side,
        // the end name that of one entering from the z = 3 side.
        names.startBoolName = "Vault";
        names.endBoolName = "Climb";
    }
    void box(float z0, float z1) {
        ob::GameObject& go = engine.createObject("Ground");
        auto& g = go.addComponent<ob::StaticGeometry>();
        ob::StaticBox b;
        // Half the 1 m thickness below zero puts the walkable top at y = 0. For z0 = 3 and z1 = 43
        // the centre is z = 23 and the length 40.
        b.center = {0, -0.5f, (z0 + z1) / 2};
        b.size = {20, 1, z1 - z0};
        g.boxes.push_back(b);
    }
    /// The screen channel holder with EnemyOffmeshTraversed heard by a probe.
    void offmeshChannel() {
        GameEventsManager& events =
            engine.createObject("GameEventsManager").addComponent<GameEventsManager>();
        GameEvent& e = channel("EnemyOffmeshTraversed");
        events.EnemyOffmeshTraversed = &e;
        // The probe's entries land in the journal, whose size Crossing reads to count how often
        // the event was raised.
        listener("OffmeshProbe", e);
    }
    /// The vault crossing: a hump of 0.5 m at mid-crossing, 1.5 s.
    static OffmeshLinksAreas vault(const std::string& name) {
        OffmeshLinksAreas v;
        v.AnimatorBool = name;
        v.TransitDuration = 1.5f;
        // Key times run from 0 to 1 over the whole crossing, so with 1.5 s the peak comes 0.75 s
        // after the start.
        v.offmeshCurve.keys = {{0, 0}, {0.5f, 0.5f}, {1, 0}};
        return v;
    }
};

// One direction over the ditch. fromZ and toZ must lie on opposite sides of it, and animation is
// the bool that direction has to switch on.
struct CrossingCase {
    const char* name;
    float fromZ, toZ;
    const char* animation;
};

class Crossing : public ZombieTraversal, public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(Crossing, FollowsTheLinksCurveInAStraightLineForItsDurationThenWalksOn) {
    const CrossingCase& c = GetParam();
    ditch();
    offmeshChannel();
    player({0, 0, c.toZ});
    LevelControl::isInGamePlayState = true;
    // Yaw 0 looks along +z and 180 along -z, so the zombie faces the player in both directions.
    ZedraZombieStateManager& z = zombie({0, 0, c.fromZ}, c.fromZ < c.toZ ? 0.0f : 180.0f);
    // Both names get the same curve and duration, so the height and time checks below hold
    // whichever end is entered.
    z.offmeshBehaviour.OffMeshAreas = {vault("Vault"), vault("Climb")};
    TraceCapture trace;
    // -1 means not seen yet. Each time is written once, and setting ended also stops the loop.
    double started = -1, ended = -1;
    float top = 0, sideways = 0;
    glm::vec3 startAt{0.0f};
    // 1500 steps of 0.02 s allow 30 s for the walk and the crossing. Stepping one frame at a time
    // catches the change of isTraversing to within a frame.
    for (int k = 0; k < 1500 && ended < 0; ++k) {
        steps(1);
        if (started < 0 && z.offmeshBehaviour.isTraversing) {
            started = engine.time().time;
            startAt = z.transform().position();
            EXPECT_EQ(gametest::journal().size(), 1u)
                << "EnemyOffmeshTraversed is raised as the crossing starts";
            EXPECT_TRUE(z.animator()->getBool(c.animation));
        }
        if (started >= 0) {
            top = std::max(top, z.transform().position().y);
            // The link runs along z, so a change of x since the start is drift off the line.
            sideways = std::max(sideways, std::abs(z.transform().position().x - startAt.x));
        }
        if (started >= 0 && !z.offmeshBehaviour.isTraversing) ended = engine.time().time;
    }
    ASSERT_GE(started, 0.0) << "the zombie reaches the link";
    ASSERT_GE(ended, 0.0);
    // The behaviour keeps the name of its last crossing, while the animator's own bool must be off
    // again, as checked below.
    EXPECT_EQ(z.offmeshBehaviour.currentAnimatorBool, c.animation);
    // The tolerance is two and a half steps, since both times are read at frame ends.
    EXPECT_NEAR(ended - started, 1.5, 0.05);
    EXPECT_NEAR(top, 0.5f, 0.05f) << "the curve lifts it at mid-crossing";
    EXPECT_LT(sideways, 0.2f) << "on a straight line";
    EXPECT_FALSE(z.animator()->getBool(c.animation));
    EXPECT_FALSE(z.offmeshBehaviour.hasTraversed);
    // Still one entry after landing, so the end of a crossing does not raise the event again.
    EXPECT_EQ(gametest::journal().size(), 1u);
    const std::string who = "zombie " + z.traceName() + " offmesh ";
    EXPECT_EQ(trace.lines(who + "start " + c.animation).size(), 1u);
    EXPECT_EQ(trace.lines(who + "end " + c.animation).size(), 1u);
    const float landed = z.transform().position().z;
    seconds(1.0);
    EXPECT_GT(std::abs(z.transform().position().z - landed), 0.3f) << "it walks on from the far end";
}

// The two cases mirror each other: the zombie starts 4 m from its edge of the ditch and the player
// stands 5 m beyond the opposite edge.
INSTANTIATE_TEST_SUITE_P(Ends, Crossing,
                         ::testing::Values(CrossingCase{"FromTheStartEnd", -4, 8, "Vault"},
                                           CrossingCase{"FromTheOtherEnd", 7, -5, "Climb"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZombieTraversal, TwoZombiesComingAtALinkFromEitherSideBothCrossToThePlayer) {
    // Each holds the other off the link's start; neither may stand there for good (a wave that never ends).
    ditch();
    player({0, 0, 8});
    LevelControl::isInGamePlayState = true;
    std::vector<ZedraZombieStateManager*> zombies;
    // They start 2.6 m apart at the same distance from the ditch, so they reach the link at about
    // the same time.
    for (float side : {-1.0f, 1.0f}) {
        zombies.push_back(&zombie({1.3f * side, 0, -3}));
        zombies.back()->offmeshBehaviour.OffMeshAreas = {vault("Vault"), vault("Climb")};
    }
    // z = 3 is the near edge of the far ground, so a zombie still on the link does not count as
    // across.
    auto across = [](ZedraZombieStateManager* z) { return z->transform().position().z > 3.0f; };
    // At most 1000 frames, or 20 s, ending early once both are over.
    for (int k = 0; k < int(20.0 / kStep) && !std::all_of(zombies.begin(), zombies.end(), across); ++k)
        steps(1);
    for (ZedraZombieStateManager* z : zombies)
        EXPECT_TRUE(across(z)) << z->traceName() << " stays at z " << z->transform().position().z;
}

TEST_F(ZombieTraversal, AFirstCrossingWithAnUnlistedNameGoesStraightAtTheAgentsSpeedAndCompletes) {
    ditch();
    player({0, 0, 8});
    LevelControl::isInGamePlayState = true;
    ZedraZombieStateManager& z = zombie({0, 0, -4});
    // With no entries the link's "Vault" finds no curve or duration, so the crossing has to work
    // without either.
    z.offmeshBehaviour.OffMeshAreas.clear();
    double started = -1, ended = -1;
    float top = 0;
    for (int k = 0; k < 1500 && ended < 0; ++k) {
        steps(1);
        if (started < 0 && z.offmeshBehaviour.isTraversing) started = engine.time().time;
        if (started >= 0) top = std::max(top, z.transform().position().y);
        if (started >= 0 && !z.offmeshBehaviour.isTraversing) ended = engine.time().time;
    }
    ASSERT_GE(ended, 0.0) << "the zombie does not stick on the link";
    EXPECT_LT(top, 0.05f) << "flat";
    // No listed duration exists to compare with, so the measured time is held against the one the
    // behaviour set for itself.
    EXPECT_NEAR(ended - started, z.offmeshBehaviour.currentTransitDuration, 0.05);
    EXPECT_GT(z.transform().position().z, 3.0f) << "on the far side";
}

TEST_F(ZombieTraversal, AHandOverDuringACrossingTurnsTheZombieIntoTheScriptedFigure) {
    ditch();
    player({0, 0, 8});
    LevelControl::isInGamePlayState = true;
    ZedraZombieStateManager& z = zombie({0, 0, -4});
    // Taken now because the hand-over removes the state manager. After that z dangles, and the
    // later checks go through go and figure.
    ob::GameObject& go = z.gameObject();
    auto owned = std::make_unique<ChangeZombieState>();
    owned->setEnabled(false);  // as a scene would list it: waiting for the hand-over
    auto& figure = static_cast<ChangeZombieState&>(
        go.addComponentOwned(std::move(owned), ob::componentTypeOf<ChangeZombieState>()));
    EXPECT_FLOAT_EQ(z.patrolBehaviour.PatrolDelay, 0.1f) << "its creation sets the figure's walk";
    z.hasTraversedOffmeshMenu();  // not crossing: nothing
    for (int k = 0; k < 1500 && !z.offmeshBehaviour.isTraversing; ++k) steps(1);
    // The flag is up during the crossing, which is when a hand-over request counts. Crossing
    // checks that it is down again after landing.
    ASSERT_TRUE(z.offmeshBehaviour.hasTraversed);
    auto& body = go.addComponent<ob::Rigidbody>();  // the scripted figure's body
    body.isKinematic = true;
    z.hasTraversedOffmeshMenu();
    // The hand-over is delayed: the state manager must still exist after 1.1 s and be gone after
    // 1.3 s.
    seconds(1.1);
    EXPECT_NE(go.getComponent<ZedraZombieStateManager>(), nullptr);
    seconds(0.2);
    EXPECT_EQ(go.getComponent<ZedraZombieStateManager>(), nullptr);
    EXPECT_EQ(go.getComponent<ob::NavMeshAgent>(), nullptr);
    EXPECT_TRUE(figure.enabled());
    EXPECT_TRUE(body.freezePositionX && body.freezePositionY && body.freezeRotationY);
}

TEST_F(ZombieTraversal, TheScriptedZombieTemplateHandsItselfOverOnItsFirstCrossing) {
    ditch();
    std::string error;
    // The event comes from the same source as the template, and the test never calls
    // hasTraversedOffmeshMenu. The crossing itself has to set off the hand-over.
    auto* crossed =
        dynamic_cast<GameEvent*>(source.loadAsset(engine, "data/events/EnemyOffmeshTraversed", error));
    ASSERT_NE(crossed, nullptr) << error;
    engine.createObject("GameEventsManager").addComponent<GameEventsManager>().EnemyOffmeshTraversed =
        crossed;
    player({0, 0, 8});
    LevelControl::isInGamePlayState = true;
    ZedraZombieStateManager& walker = zombie({6, 0, -4});  // a plain zombie crossing beside it
    ZedraZombieStateManager& z = zombie({0, 0, -4}, 0.0f, "templates/zombies/ScriptedZombie");
    ob::GameObject& go = z.gameObject();
    auto* figure = go.getComponent<ChangeZombieState>();
    ASSERT_NE(figure, nullptr);
    EXPECT_FALSE(figure->enabled()) << "waiting for the hand-over";
    for (int k = 0; k < 1500 && !z.offmeshBehaviour.isTraversing; ++k) steps(1);
    ASSERT_TRUE(z.offmeshBehaviour.isTraversing) << "it reaches the link";
    // Counted from the start of the crossing, the same total wait as in the test above. From here
    // on z must not be used.
    seconds(1.3);
    EXPECT_EQ(go.getComponent<ZedraZombieStateManager>(), nullptr);
    EXPECT_EQ(go.getComponent<ob::NavMeshAgent>(), nullptr);
    EXPECT_TRUE(figure->enabled());
    ASSERT_NE(go.getComponent<ob::Animator>(), nullptr);
    ob::AnimatorController* figureAnim = dynamic_cast<ob::AnimatorController*>(
        source.loadAsset(engine, "anim/zombie_figure_controller", error));
    // Compares pointers, so the figure must hold the very controller object that the source
    // returns for this path.
    EXPECT_EQ(go.getComponent<ob::Animator>()->controller(), figureAnim);
    auto* body = go.getComponent<ob::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->freezePositionX && body->freezePositionY && body->freezePositionZ &&
                body->freezeRotationY);
    const glm::vec3 at = go.transform().position();
    seconds(1.0);
    EXPECT_LT(glm::distance(go.transform().position(), at), 0.01f) << "the figure stays where it stopped";
    EXPECT_NE(walker.gameObject().getComponent<ZedraZombieStateManager>(), nullptr)
        << "a zombie without the figure is not handed over";
}

// --- hunger and eating ---

TEST_F(ZombieTraversal, AFullBellyLastsItsDurationThenEmptiesAtTheRateAndSnapsToZeroNearTheBottom) {
    ground();
    ZedraZombieStateManager& z = zombie({0, 0, 0});
    ZombieEatingBehaviour& eat = z.eatingBehaviour;
    EXPECT_FLOAT_EQ(eat.currentHunger, 100.0f);
    seconds(15.0);
    EXPECT_NEAR(eat.currentHunger, 100.0f, 0.1f);
    // Two seconds past the full period cost 6 points, a rate of 3 a second.
    seconds(2.0);
    EXPECT_NEAR(eat.currentHunger, 94.0f, 0.2f);
    EXPECT_TRUE(eat.canEat);
    // One step takes 0.06, which would leave 0.97. Reading exactly 0 shows the snap.
    eat.currentHunger = 1.03f;
    steps(1);
    EXPECT_FLOAT_EQ(eat.currentHunger, 0.0f);
}

class ZombieEating : public ZombieTraversal {
protected:
    // Tag, layer, trigger sphere and food component together make up a food source; the tests pass
    // just its place.
    ob::GameObject& food(glm::vec3 at) {
        ob::GameObject& go = engine.createObject("Carcass");
        go.setTag("Food");
        go.setLayer(14);
        go.transform().setPosition(at);
        auto& s = go.addComponent<ob::SphereCollider>();
        s.isTrigger = true;
        s.radius = 0.6f;
        go.addComponent<ZedraZombieFood>();
        return go;
    }
    /// A zombie at the origin, hungry and free to eat.
    ZedraZombieStateManager& hungry() {
        ZedraZombieStateManager& z = zombie({0, 0, 0});
        z.eatingBehaviour.currentHunger = 50.0f;
        // Marks the full-belly period as already over, so hunger drains from the first frame
        // instead of after 15 s.
        z.eatingBehaviour._timer = z.eatingBehaviour.bellyFilledDuration;
        return z;
    }
};

TEST_F(ZombieEating, AHungryZombieClaimsFoodItSeesEatsUntilFullAndLetsItGo) {
    ground();
    ob::GameObject& meal = food({0, 0, 4});
    ob::log::Capture log;
    ZedraZombieStateManager& z = hungry();
    // Hides the fixture's asset source of the same name; in this test it means the meal.
    auto& source = *meal.getComponent<ZedraZombieFood>();
    int eatingAt = -1;
    for (int k = 0; k < 500 && eatingAt < 0; ++k) {
        steps(1);
        if (z.currentZombieState == ZombieStates::Eating) eatingAt = k;
    }
    ASSERT_GE(eatingAt, 0);
    const float before = z.eatingBehaviour.currentHunger;  // the walk there took some
    EXPECT_TRUE(log.contains("Started chasing FOOD"));
    // The claim is kept on the food itself: its state and the zombie holding it change together.
    EXPECT_EQ(source._availability, FoodAvailability::UnAvailable);
    EXPECT_EQ(source._Zombie.get(), &z);
    seconds(2.0);
    EXPECT_TRUE(z.eatingBehaviour.isEating);
    EXPECT_TRUE(z.animator()->getBool("Eating"));
    EXPECT_NEAR(z.eatingBehaviour.currentHunger, before + 6.0f * 2.0f, 0.5f) << "6 a second";
    seconds(10.0);  // full after less than 10 s of eating
    EXPECT_TRUE(log.contains("Belly Full"));
    EXPECT_FALSE(z.eatingBehaviour.isEating);
    EXPECT_EQ(source._availability, FoodAvailability::Available);
    EXPECT_FALSE(z.eatingBehaviour.currentFoodSource);
    // Still exactly 100 some time after the meal ended, because a filled belly does not drain at
    // once.
    EXPECT_FLOAT_EQ(z.eatingBehaviour.currentHunger, 100.0f);
}

TEST_F(ZombieEating, AFullZombieIgnoresFoodAndAHitStopsAMealAtOnce) {
    ground();
    ob::GameObject& meal = food({0, 0, 4});
    ZedraZombieStateManager& full = zombie({2, 0, 0});
    // Asked directly, without stepping, so an empty tag means the target was refused rather than
    // not yet noticed.
    full.chaseBehaviour.CanChaseThisTarget(&meal.transform());
    EXPECT_TRUE(full.chaseBehaviour.currentChasingTargetTag.empty()) << "not hungry";

    ZedraZombieStateManager& z = hungry();
    for (int k = 0; k < 500 && !z.eatingBehaviour.isEating; ++k) steps(1);
    ASSERT_TRUE(z.eatingBehaviour.isEating);
    z.ZombieHealthStats.onDamage(10);
    // No frame runs between the hit and these checks, so the hit itself must end the meal, change
    // the state and free the food.
    EXPECT_FALSE(z.eatingBehaviour.isEating);
    EXPECT_EQ(z.currentZombieState, ZombieStates::Patrolling);
    EXPECT_EQ(meal.getComponent<ZedraZombieFood>()->_availability, FoodAvailability::Available);
}

TEST_F(ZombieEating, AZombieKilledMidMealStaysDead) {
    ground();
    food({0, 0, 4});
    ZedraZombieStateManager& z = hungry();
    for (int k = 0; k < 500 && !z.eatingBehaviour.isEating; ++k) steps(1);
    ASSERT_TRUE(z.eatingBehaviour.isEating);
    z.ZombieHealthStats.onDamage(1000);
    // A hit during a meal normally sends the zombie back to patrolling. These frames give any such
    // late change time to show over the death.
    steps(5);
    EXPECT_EQ(z.currentZombieState, ZombieStates::Die);
}

// --- sound attractors ---

TEST_F(ZombieTraversal, ANoisePulseDrawsNearbyZombiesThenStaysAsADestination) {
    ground();
    ob::GameObject& can = engine.createObject("NoiseMaker");
    can.transform().setPosition({0, 0, 4});
    auto& noise = can.addComponent<AudioTarget>();
    noise.enableAtStart = true;
    // The near zombie is 4 m from the noise, inside the range, and the far one 14 m away, outside
    // it.
    noise.AudioRange = 5.0f;
    ZedraZombieStateManager& near = zombie({0, 0, 0}, 180.0f);  // facing away: it hears, not sees
    ZedraZombieStateManager& far = zombie({0, 0, -10}, 180.0f);
    // Brackets the pulse: nothing at about 0.45 s, a chase by about 0.55 s.
    seconds(0.45);
    EXPECT_EQ(near.currentZombieState, ZombieStates::Idle);
    seconds(0.1);
    EXPECT_EQ(near.currentZombieState, ZombieStates::Chasing);
    EXPECT_EQ(near.chaseBehaviour.currentChasingTargetTag, "AwarenessTrigger");
    EXPECT_NE(far.currentZombieState, ZombieStates::Chasing);
    seconds(0.4);
    // By about 0.95 s the noise maker has one child, the spot that remains as a place to go to.
    ASSERT_EQ(can.transform().childCount(), 1u);
    ob::GameObject& spot = can.transform().child(0)->gameObject();
    EXPECT_EQ(spot.name(), "Destination");
    EXPECT_TRUE(spot.compareTag("Destination"));
    EXPECT_EQ(spot.layer(), 11);
}

}  // namespace
