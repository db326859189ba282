#pragma once
// Shared bits of the core tests: an engine on a stepped clock and a component that records its hooks.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace obtest {

inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

/// Writes "<tag>.<hook>" to the journal for every lifecycle hook.
struct Recorder : ob::Component {
    std::string tag = "r";
    int updates = 0;
    void onCreate() override { journal().push_back(tag + ".create"); }
    void onEnable() override { journal().push_back(tag + ".enable"); }
    void onStart() override { journal().push_back(tag + ".start"); }
    void onUpdate() override {
        ++updates;
        journal().push_back(tag + ".update");
    }
    void onPhysicsStep() override { journal().push_back(tag + ".physics"); }
    void onAfterUpdate() override { journal().push_back(tag + ".after"); }
    void onDisable() override { journal().push_back(tag + ".disable"); }
    void onDestroy() override { journal().push_back(tag + ".destroy"); }
};

class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        journal().clear();
        engine.useSteppedClock();
    }
    /// Frames of 1/60 s.
    void frames(int n, double dt = 1.0 / 60.0) { engine.stepFrames(n, dt); }
    ob::Engine engine;
};

}  // namespace obtest
