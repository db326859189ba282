// Physics query and step costs in a zombie town: a 100 m × 100 m grid of buildings (static boxes) and
// 200 agent-like capsules, each with its 10 m sensor sphere.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/static_geometry.h"

namespace {

constexpr int kPlayerLayer = 8, kEnemyLayer = 9, kSensorLayer = 12;

// A small fixed-seed generator, so every run sees the same town.
struct Lcg {
    unsigned state = 12345u;
    float next() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    }
    float range(float lo, float hi) { return lo + (hi - lo) * next(); }
};

struct Town {
    ob::Engine engine;
    std::vector<ob::GameObject*> agents;
    std::vector<glm::vec3> rayFrom, rayDir;

    explicit Town(int agentCount) {
        engine.useSteppedClock();
        ob::PhysicsWorld& world = ob::PhysicsWorld::of(engine);
        ob::PhysicsConfig config = world.config();
        std::string error;
        if (!config.layers.loadFile(std::string(OB_SOURCE_DIR) + "/assets/layers.yaml", error)) std::abort();
        world.setConfig(config);
        Lcg rng;
        // Ground and a 10 × 10 grid of 6 m buildings with 4 m streets between them.
        auto level = std::make_unique<ob::GameObject>("Town");
        auto& geo = level->addComponent<ob::StaticGeometry>();
        geo.boxes.push_back({{50, -0.5f, 50}, {100, 1, 100}});
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j) {
                float h = rng.range(4, 12);
                geo.boxes.push_back({{i * 10.0f + 5, h / 2, j * 10.0f + 5}, {6, h, 6}});
            }
        engine.adopt(std::move(level));
        // Agents stand in the streets (the lines x or z = 10k).
        for (int k = 0; k < agentCount; ++k) {
            auto go = std::make_unique<ob::GameObject>("Zombie");
            bool alongX = rng.next() < 0.5f;
            float street = float(int(rng.range(0, 10))) * 10.0f + 0.01f;
            float along = rng.range(1, 99);
            go->transform().setLocalPosition(alongX ? glm::vec3(along, 0, street)
                                                    : glm::vec3(street, 0, along));
            go->setLayer(kEnemyLayer);
            auto& body = go->addComponent<ob::CapsuleCollider>();
            body.center = {0, 0.9f, 0};
            body.radius = 0.35f;
            body.height = 1.8f;
            ob::GameObject& sensor = go->createDormantChild("Sensor Trigger");
            sensor.setLayer(kSensorLayer);
            auto& s = sensor.addComponent<ob::SphereCollider>();
            s.radius = 10.0f;
            s.isTrigger = true;
            agents.push_back(&engine.adopt(std::move(go)));
        }
        auto player = std::make_unique<ob::GameObject>("Player");
        player->transform().setLocalPosition({50.01f, 0, 50.01f});
        player->setLayer(kPlayerLayer);
        player->addComponent<ob::CapsuleCollider>().center = {0, 1, 0};
        engine.adopt(std::move(player));
        engine.stepFrames(1, 0.02);
        // Sight rays: from an agent's eyes towards a point 5 to 30 m away.
        for (int k = 0; k < 256; ++k) {
            glm::vec3 eye =
                agents[std::size_t(k) % agents.size()]->transform().position() + glm::vec3(0, 1.6f, 0);
            float a = rng.range(0, 6.2831853f);
            rayFrom.push_back(eye);
            rayDir.push_back(glm::vec3(std::sin(a), rng.range(-0.05f, 0.05f), std::cos(a)) *
                             rng.range(5, 30));
        }
    }
};

// 200 sight searches: a 10 m sphere overlap around each agent for the player and zombies, triggers
// ignored. Goal: under 200 µs for the 200.
void BM_SphereOverlap(benchmark::State& state) {
    Town town(int(state.range(0)));
    ob::PhysicsWorld& world = ob::PhysicsWorld::of(town.engine);
    std::vector<glm::vec3> centres;
    for (ob::GameObject* a : town.agents) centres.push_back(a->transform().position());
    std::vector<ob::Collider*> found;
    std::size_t total = 0;
    for (auto _ : state) {
        total = 0;
        for (const glm::vec3& c : centres) {
            found.clear();
            world.overlapSphere(c, 10.0f, ob::layerBit(kPlayerLayer) | ob::layerBit(kEnemyLayer),
                                ob::QueryTriggers::Ignore, found);
            total += found.size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["colliders/query"] = double(total) / double(centres.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SphereOverlap)->Arg(200)->Unit(benchmark::kMicrosecond);

// One sight ray (5 to 30 m) through the town against the default ray layers, triggers ignored.
// Goal: under 2 µs.
void BM_Raycast(benchmark::State& state) {
    Town town(200);
    ob::PhysicsWorld& world = ob::PhysicsWorld::of(town.engine);
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & 255u;
        ob::RaycastHit hit;
        hits += world.raycast(town.rayFrom[k], town.rayDir[k], &hit, glm::length(town.rayDir[k]),
                              ob::kDefaultRaycastLayers, ob::QueryTriggers::Ignore);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit rate"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kNanosecond);

// One physics step with every agent moved a little (as agents are) and every sensor's contacts found.
void BM_TriggerStep(benchmark::State& state) {
    Town town(int(state.range(0)));
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.02f;
        for (std::size_t k = 0; k < town.agents.size(); ++k) {
            ob::Transform& tr = town.agents[k]->transform();
            glm::vec3 p = tr.localPosition();
            tr.setLocalPosition(
                {p.x + 0.02f * std::sin(t + float(k)), p.y, p.z + 0.02f * std::cos(t + float(k))});
        }
        town.engine.stepFrames(1, 0.02);
    }
    state.counters["contacts"] = double(ob::PhysicsWorld::of(town.engine).triggerContactCount());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TriggerStep)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
