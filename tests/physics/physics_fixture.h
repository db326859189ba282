#pragma once
// Shared bits of the physics tests: an engine on a stepped clock (one physics step per frame) and quick
// ways to build objects, made whole before they go live so their colliders start with the right shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/character_motion.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/static_geometry.h"

namespace obtest {

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() { engine.useSteppedClock(); }

    /// n frames of exactly one physics step each.
    void steps(int n) { engine.stepFrames(n, 0.02); }
    ob::PhysicsWorld& world() { return ob::PhysicsWorld::of(engine); }

    /// A live object at `pos`, filled by `build` while still dormant.
    ob::GameObject& spawn(const std::string& name, const glm::vec3& pos,
                          const std::function<void(ob::GameObject&)>& build = {}, int layer = 0) {
        auto go = std::make_unique<ob::GameObject>(name);
        go->transform().setLocalPosition(pos);
        go->setLayer(layer);
        if (build) build(*go);
        return engine.adopt(std::move(go));
    }
    ob::GameObject& box(const std::string& name, const glm::vec3& pos, const glm::vec3& size,
                        bool trigger = false, int layer = 0) {
        return spawn(
            name, pos,
            [&](ob::GameObject& go) {
                auto& c = go.addComponent<ob::BoxCollider>();
                c.size = size;
                c.isTrigger = trigger;
            },
            layer);
    }
    ob::GameObject& sphere(const std::string& name, const glm::vec3& pos, float radius, bool trigger = false,
                           int layer = 0) {
        return spawn(
            name, pos,
            [&](ob::GameObject& go) {
                auto& c = go.addComponent<ob::SphereCollider>();
                c.radius = radius;
                c.isTrigger = trigger;
            },
            layer);
    }
    /// Level geometry: boxes given by centre and full size (and optional Euler rotation).
    ob::GameObject& level(const std::vector<ob::StaticBox>& boxes) {
        return spawn("Level", {0, 0, 0},
                     [&](ob::GameObject& go) { go.addComponent<ob::StaticGeometry>().boxes = boxes; });
    }
    /// A 100 m floor whose top is at y = 0.
    ob::GameObject& floor() { return level({ob::StaticBox{{0, -0.5f, 0}, {100, 1, 100}}}); }

    ob::Engine engine;
};

/// Writes "enter:<other>", "stay:<other>", "exit:<other>" for each trigger callback it hears.
struct TriggerLog : ob::Component {
    std::vector<std::string> events;
    std::function<void(ob::Collider&)> onEnter;
    void onTriggerEnter(ob::Collider& c) override {
        events.push_back("enter:" + c.gameObject().name());
        if (onEnter) onEnter(c);
    }
    void onTriggerStay(ob::Collider& c) override { events.push_back("stay:" + c.gameObject().name()); }
    void onTriggerExit(ob::Collider& c) override { events.push_back("exit:" + c.gameObject().name()); }
    int count(const std::string& event) const { return int(std::count(events.begin(), events.end(), event)); }
};

}  // namespace obtest
