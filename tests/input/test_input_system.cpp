// The engine's active input source: latched first in every frame, handed over and back by drivers.
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/input_system.h"
#include "engine/input/mapped_input.h"

namespace ob {
namespace {

/// A system that joined the frame before the input system did, reading input in step 1.
struct EarlyReader : EngineSystem {
    // Overwritten in each frame with what this system saw.
    bool sawKey = false;
    void platformEvents(Engine& engine) override {
        sawKey = InputSystem::of(engine).active().getKeyDown(KeyCode::Space);
    }
};

TEST(InputSystem, EveryPlatformStepSeesThisFramesLatchWhateverTheOrderOfSystems) {
    Engine engine;
    EarlyReader reader;
    // Added before this test first asks for the InputSystem, which puts the reader ahead of it.
    engine.addSystem(&reader);
    InputSystem::of(engine).scripted().pressKey(KeyCode::Space);
    engine.stepFrames(1, 1.0 / 60.0);
    EXPECT_TRUE(reader.sawKey) << "the press is latched before any system's platform events";
    engine.removeSystem(&reader);
}

// beginScripted returns the source that was active, and endScripted puts it back just when the
// scripted source is still the active one. In the second round other was set in between, so device
// does not return.
TEST(InputSystem, ADriverHandsTheGameBackUnlessAnotherSourceWasSetMeanwhile) {
    Engine engine;
    InputSystem& input = InputSystem::of(engine);
    MappedInput device, other;
    input.setActive(&device);
    Input* previous = input.beginScripted();
    EXPECT_EQ(&input.active(), &input.scripted());
    input.endScripted(previous);
    EXPECT_EQ(&input.active(), &device);

    previous = input.beginScripted();
    input.setActive(&other);
    input.endScripted(previous);
    EXPECT_EQ(&input.active(), &other);
    // Null selects the scripted source, so active() still has something to refer to.
    input.setActive(nullptr);
    EXPECT_EQ(&input.active(), &input.scripted());
}

TEST(InputSystem, ANewEngineStartsWithAFreshSource) {
    for (int run = 0; run < 2; ++run) {
        // The previous engine is destroyed with W still held, and the new one may even get the
        // same address; state kept outside the engine would show as a held W in run 1.
        auto engine = std::make_unique<Engine>();
        ScriptedInput& in = InputSystem::of(*engine).scripted();
        engine->stepFrames(1, 1.0 / 60.0);
        EXPECT_FALSE(in.getKey(KeyCode::W)) << "run " << run << ": nothing left from an engine before";
        in.pressKey(KeyCode::W);
        engine->stepFrames(1, 1.0 / 60.0);
        EXPECT_TRUE(in.getKey(KeyCode::W));
    }
}

}  // namespace
}  // namespace ob
