/*
 * Gives navigation tests an engine whose clock advances only when a test steps it. SetUp picks a
 * cache directory and starts the engine; TearDown destroys the engine before deleting the
 * directory. The helpers add objects to the current engine and hand out references into it, so
 * these end with startEngine() or with the object's destruction. Tests build the level first, then
 * add agents and step time through seconds() or stepUntil().
 */
#pragma once
// A stepped engine with its own NavWorld (cache in a fresh temporary directory) and helpers that build
// box levels and agents.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_world.h"
#include "engine/nav/off_mesh_link.h"
#include "engine/physics/static_geometry.h"

namespace ob::test {

// Seconds per step, so 50 steps make one second; both stepping helpers use it.
constexpr double kStep = 0.02;

// The process id keeps test processes running side by side apart, and the counter does so for
// tests within one process. Anything left under the same name is deleted first, so the cache
// starts empty.
inline std::string freshCacheDirectory() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("outbreak-nav-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    return dir.string();
}

class NavFixture : public ::testing::Test {
protected:
    void SetUp() override {
        log::setConsoleEnabled(false);
        cacheDir = freshCacheDirectory();
        startEngine();
    }
    void TearDown() override {
        engine.reset();
        std::filesystem::remove_all(cacheDir);
        log::setConsoleEnabled(true);
    }

    /// A new engine (a restart), with a NavWorld on the same cache directory.
    void startEngine() {
        // Without this the assignment below would build the new engine while the old one still
        // lived, so two would overlap on one cache directory.
        engine.reset();
        engine = std::make_unique<Engine>();
        engine->useSteppedClock();
        NavWorldDef def;
        def.cacheDirectory = cacheDir;
        world = &NavWorld::create(*engine, def);
    }

    /// One box whose top is at `top`, spanning [x0, x1] × [z0, z1].
    GameObject& box(float x0, float x1, float z0, float z1, float top, float thickness = 1.0f,
                    bool walkable = true) {
        GameObject& go = engine->createObject("Box");
        auto& g = go.addComponent<StaticGeometry>();
        StaticBox b;
        // The centre lies half the thickness below the top: top 3 with thickness 3 fills 0 to 3.
        b.center = {(x0 + x1) / 2, top - thickness / 2, (z0 + z1) / 2};
        b.size = {x1 - x0, thickness, z1 - z0};
        b.walkable = walkable;
        g.boxes.push_back(b);
        return go;
    }

    NavMeshAgent& agent(const glm::vec3& at, float baseOffset = 0.0f) {
        GameObject& go = engine->createObject("Agent");
        // Here `at` is a point on the ground, and the pivot goes baseOffset above it. The object
        // is placed before the component is added, so the agent finds it in position.
        go.transform().setPosition(at + glm::vec3(0, baseOffset, 0));
        auto& a = go.addComponent<NavMeshAgent>();
        a.baseOffset = baseOffset;
        return a;
    }

    OffMeshLink& link(const glm::vec3& from, const glm::vec3& to, bool biDirectional = true) {
        GameObject& go = engine->createObject("Link");
        GameObject& a = engine->createObject("Start", &go.transform());
        GameObject& b = engine->createObject("End", &go.transform());
        a.transform().setPosition(from);
        b.transform().setPosition(to);
        auto& l = go.addComponent<OffMeshLink>();
        l.startTransform = &a.transform();
        l.endTransform = &b.transform();
        l.biDirectional = biDirectional;
        return l;
    }

    // Adding 0.5 rounds to the nearest step, so a quotient that lands just under a whole number
    // does not lose one.
    void seconds(double s) { engine->stepFrames(int(s / kStep + 0.5), kStep); }

    /// Steps until `done` holds or `limit` seconds pass; true when it held.
    template <class Fn>
    bool stepUntil(double limit, Fn&& done) {
        // The condition is asked after each step and not before the first, so at least one step
        // passes even if it already holds. A `done` with side effects runs once per step.
        for (int i = 0; i < int(limit / kStep); ++i) {
            engine->stepFrames(1, kStep);
            if (done()) return true;
        }
        return false;
    }

    // Leaves height out, so a raised pivot or a goal above the ground does not count as distance.
    static float flatDistance(const glm::vec3& a, const glm::vec3& b) {
        return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
    }

    std::string cacheDir;
    std::unique_ptr<Engine> engine;
    NavWorld* world = nullptr;
};

}  // namespace ob::test
