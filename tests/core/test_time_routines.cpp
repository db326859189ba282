// Time, physics steps, routines, scheduled calls, async tasks and the main-thread queue.
#include <array>
#include <thread>

#include "core_fixture.h"
#include "tests/common/counting_allocator.h"

using namespace ob;
using namespace obtest;

namespace {

struct StepCounter : Component {
    int steps = 0;
    void onPhysicsStep() override { ++steps; }
};

class TimeTest : public EngineTest {};

TEST_F(TimeTest, ScaledTimePhysicsStepsAndTheirCap) {
    auto& c = engine.createObject("c").addComponent<StepCounter>();
    // Kept apart from the counted frames; the exact count of 50 below also requires that this
    // frame adds no step.
    frames(1);  // start
    frames(50, 0.02);
    EXPECT_EQ(c.steps, 50 + 0) << "one 0.02 s step per 0.02 s frame";
    engine.time().setTimeScale(0.0f);
    int before = c.steps;
    double t = engine.time().time;
    frames(10, 0.02);
    EXPECT_EQ(c.steps, before) << "time scale 0 stops physics";
    EXPECT_DOUBLE_EQ(engine.time().time, t);
    EXPECT_NEAR(engine.time().unscaledDeltaTime, 0.02f, 1e-6f);
    engine.time().setTimeScale(1.0f);
    before = c.steps;
    // A third of a second holds 16 whole steps of 0.02 s, so it is the cap of 8 that decides the
    // count here, not the clamp.
    frames(1, 5.0);  // clamped to 1/3 s, capped at 8 steps
    EXPECT_EQ(c.steps - before, Time::kMaxPhysicsStepsPerFrame);
    EXPECT_NEAR(engine.time().unscaledDeltaTime, Time::kMaximumDeltaTime, 1e-6f);
    // 1 + 50 + 10 + 1 frames: those with time stopped are counted too.
    EXPECT_EQ(engine.time().frameCount, 62);
}

struct Routines : Component {
    std::vector<std::string> log;
    // Goes through each kind of wait in turn and logs only after a wait has ended, so the last
    // entry tells which wait the routine is held at.
    Routine waits() {
        log.push_back("begin");
        co_await nextFrame();
        log.push_back("next frame " + std::to_string(Engine::current().time().frameCount));
        co_await seconds(0.5f);
        log.push_back("scaled");
        co_await realSeconds(0.2f);
        log.push_back("real");
        co_await inner();
        log.push_back("after inner");
        co_await endOfFrame();
        log.push_back("end of frame");
    }
    Routine inner() {
        log.push_back("inner");
        co_await nextFrame();
        log.push_back("inner done");
    }
    // Never finishes by itself, so it leaves the running count only when something stops it. It
    // adds one tick per frame, which makes the log length a frame count.
    Routine forever() {
        for (;;) {
            co_await nextFrame();
            log.push_back("tick");
        }
    }
};

TEST_F(TimeTest, RoutineWaitsInOrder) {
    auto& r = engine.createObject("r").addComponent<Routines>();
    r.startRoutine(r.waits());
    EXPECT_EQ(r.log, (std::vector<std::string>{"begin"})) << "runs at once until its first wait";
    frames(1);
    EXPECT_EQ(r.log.back(), "next frame 1");
    engine.time().setTimeScale(0.0f);
    frames(60);
    EXPECT_EQ(r.log.back(), "next frame 1") << "scaled waits stop with time";
    engine.time().setTimeScale(1.0f);
    // 29/60 s is about 0.483, short of the half second, and two more frames make 0.517. The check
    // skips the 30th frame, where rounding could tip the sum either way.
    frames(29, 1.0 / 60);
    EXPECT_EQ(r.log.back(), "next frame 1");
    frames(2, 1.0 / 60);
    EXPECT_EQ(r.log.back(), "scaled");
    engine.time().setTimeScale(0.0f);
    // The 0.2 s wait takes about 12 of these frames; the rest leave room for the nested routine's
    // frame and the end-of-frame wait.
    frames(15, 1.0 / 60);  // 0.25 s of real time with the game stopped
    EXPECT_EQ(r.log, (std::vector<std::string>{"begin", "next frame 1", "scaled", "real", "inner",
                                               "inner done", "after inner", "end of frame"}))
        << "real-time waits ignore the time scale; a nested routine finishes before its caller goes on";
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

TEST_F(TimeTest, RoutinesStopOnDeactivationButNotOnDisable) {
    GameObject& go = engine.createObject("r");
    auto& r = go.addComponent<Routines>();
    r.startRoutine(r.forever());
    frames(2);
    EXPECT_EQ(r.log.size(), 2u);
    r.setEnabled(false);
    frames(1);
    EXPECT_EQ(r.log.size(), 3u) << "disabling a component keeps its routines";
    go.setActive(false);
    frames(3);
    // Activating the object again does not resume the routine: the log stays at three ticks.
    go.setActive(true);
    frames(3);
    EXPECT_EQ(r.log.size(), 3u) << "deactivating the object stopped them";
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

TEST_F(TimeTest, RoutinesEndWithTheirOwner) {
    GameObject& go = engine.createObject("r");
    auto& r = go.addComponent<Routines>();
    r.startRoutine(r.forever());
    // Destroyed while the routine is still held at its first wait, before any frame has run.
    engine.destroy(go);
    frames(3);
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

// A frame larger than any other routine here, so its free list is its own.
Routine bigFrame(int& out) {
    // Read again after the wait, so the array has to live in the coroutine's frame, which makes
    // that frame larger than 2000 bytes.
    std::array<char, 2000> scratch{};
    co_await nextFrame();
    out = scratch[0];
}

TEST_F(TimeTest, RoomKeptReadyLetsThatManyRoutinesStartWithoutAllocating) {
    auto& owner = engine.createObject("crowd").addComponent<Routines>();
    int out = 0;
    engine.routines().keepReady(bigFrame(out), 40);
    // Counting begins once the owner and the kept room exist and ends before the checks, so only
    // the starts themselves are measured.
    gAllocations = 0;
    gCounting = true;
    for (int i = 0; i < 40; ++i) owner.startRoutine(bigFrame(out));
    const long forReady = gAllocations;
    // Two starts past the 40: even if one spare frame were at hand, the second would still have to
    // allocate.
    owner.startRoutine(bigFrame(out));
    owner.startRoutine(bigFrame(out));
    gCounting = false;
    EXPECT_EQ(forReady, 0);
    EXPECT_GT(gAllocations, 0) << "past the room kept, starting allocates again";
    EXPECT_EQ(engine.routines().runningCount(), 42u);
}

struct Invoker : Component {
    int fired = 0;
};

TEST_F(TimeTest, InvokeFiresOnceAfterScaledSeconds) {
    GameObject& go = engine.createObject("i");
    auto& c = go.addComponent<Invoker>();
    c.invoke([&c] { ++c.fired; }, 0.1f);
    frames(5);
    EXPECT_EQ(c.fired, 0);
    frames(2);
    EXPECT_EQ(c.fired, 1);
    // Many more delays' worth of frames pass, so a call that repeated would show.
    frames(20);
    EXPECT_EQ(c.fired, 1);
    // The counter is a local of the test because the component is gone after the destroy and could
    // not be read.
    int fired = 0;
    auto& d = engine.createObject("j").addComponent<Invoker>();
    d.invoke([&fired] { ++fired; }, 0.1f);
    engine.destroy(d.gameObject());
    frames(20);
    EXPECT_EQ(fired, 0) << "a destroyed owner's calls are dropped";
}

// The vector is held by reference across the wait, so it must outlive the task. Callers drop the
// returned Task, and the work still completes.
Task delayed(std::vector<int>& out, int ms, int tag) {
    co_await delayMs(ms);
    out.push_back(tag);
}

Task failing(std::vector<int>& out) {
    co_await delayMs(10);
    out.push_back(1);
    // Thrown after the wait, when the task is resumed from a frame, so no caller is left on the
    // stack to catch it.
    throw std::runtime_error("task broke");
}

TEST_F(TimeTest, AsyncTasksWaitRealMillisecondsOnTheMainThread) {
    std::vector<int> out;
    delayed(out, 0, 0);
    EXPECT_EQ(out, (std::vector<int>{0})) << "0 ms completes at once";
    engine.time().setTimeScale(0.0f);
    // The longer delay is started first, so the order of the results shows that they follow the
    // delay and not the start.
    delayed(out, 500, 500);
    delayed(out, 100, 100);
    engine.stepFrames(5, 0.02);  // 100 ms
    EXPECT_EQ(out, (std::vector<int>{0, 100}));
    // 24 frames of 20 ms make 480 ms, still short of 500; the next frame reaches it. Time scale is
    // 0 all along, so only real time can end these waits.
    engine.stepFrames(19, 0.02);
    EXPECT_EQ(out.size(), 2u);
    engine.stepFrames(1, 0.02);  // 500 ms
    EXPECT_EQ(out, (std::vector<int>{0, 100, 500}));
}

TEST_F(TimeTest, AFailingTaskIsLoggedAndEndsAlone) {
    log::Capture capture;
    log::setConsoleEnabled(false);
    std::vector<int> out;
    failing(out);
    // Due after the failing task has thrown, so its entry shows that the failure did not stop
    // other tasks.
    delayed(out, 20, 2);
    frames(3);
    log::setConsoleEnabled(true);
    EXPECT_EQ(out, (std::vector<int>{1, 2}));
    EXPECT_TRUE(capture.contains("async task failed: task broke"));
}

TEST_F(TimeTest, WorkPostedFromAnotherThreadRunsOnTheMainThread) {
    auto queue = engine.mainThreadQueue();
    std::thread::id ran;
    std::thread poster([&] { queue->post([&] { ran = std::this_thread::get_id(); }); });
    // Joining first means the work has surely been posted, and ran can be read without a race. It
    // still holds the default id, which stands for no thread, so posting alone did not run the
    // work.
    poster.join();
    EXPECT_EQ(ran, std::thread::id());
    frames(1);
    EXPECT_EQ(ran, std::this_thread::get_id());
}

}  // namespace
