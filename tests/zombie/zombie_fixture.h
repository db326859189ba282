#pragma once
// The zombie tests' world: a stepped engine with physics (the game's layer table), a navmesh over a
// flat ground, animation, the real zombie template, and a fixture player: tag "Player" on layer Player
// with a collider, a "VantorFPSController" and a "PlayerHealth" that records every OnDamage. The
// fixture stands in for the player, which is built on its own; the zombie code meets both only by
// their registered names.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../game/game_fixture.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/register_anim_types.h"
#include "engine/audio/register_audio_types.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/trace.h"
#include "engine/nav/nav_world.h"
#include "engine/nav/register_nav_types.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/register_physics_types.h"
#include "engine/physics/static_geometry.h"
#include "engine/render/register_render_types.h"
#include "engine/scene/yaml_scene_source.h"
#include "game/waves/spawn_helper.h"
#include "game/waves/wave_spawner.h"
#include "game/zombie/zedra_zombie_state_manager.h"

namespace zombietest {

constexpr double kStep = 0.02;  // one frame = one physics step

struct FixturePlayerHealth : ob::Component {
    int currentHealth = 100;
    std::vector<int> hits;  // every OnDamage amount, in order
    std::vector<double> hitTimes;
    void OnDamage(int amount) {
        hits.push_back(amount);
        hitTimes.push_back(ob::gameTime().time);
        currentHealth -= amount;
        // The victim's own line, as the player writes one: it must come after the attacker's.
        if (ob::trace::enabled()) ob::trace::emit("player hit " + std::to_string(amount));
    }
};

struct FixturePlayerController : ob::Component {
    ob::Ref<FixturePlayerHealth> Health;
    int damageEffects = 0;
    void TakeDamageEffect() { ++damageEffects; }
};

/// Stands in for the player's voice lines, met by name: `enableDialogues` and PlayKillsDialogue.
struct FixtureDialogues : ob::Component {
    bool enableDialogues = true;
    int killLines = 0;
    void PlayKillsDialogue() { ++killLines; }
};

inline void registerZombieTestTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    ob::registerPhysicsTypes();
    ob::registerNavTypes();
    ob::registerAnimTypes();
    ob::registerRenderTypes();
    ob::registerAudioTypes();
    registerGameTypes();
}

/// The fixture player and its neighbours under the game's registered names. The registry is one per
/// process, so an executable that loads the real player (the gameplay scene) never calls this.
inline void registerFixturePlayerTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    ob::registerComponent<FixturePlayerHealth>("PlayerHealth")
        .field("currentHealth", &FixturePlayerHealth::currentHealth)
        .operation("OnDamage", &FixturePlayerHealth::OnDamage);
    ob::registerComponent<FixturePlayerController>("VantorFPSController")
        .field("Health", &FixturePlayerController::Health)
        .operation("TakeDamageEffect", &FixturePlayerController::TakeDamageEffect);
    ob::registerComponent<FixtureDialogues>("gc_PlayerDialoguesManager")
        .field("enableDialogues", &FixtureDialogues::enableDialogues)
        .operation("PlayKillsDialogue", &FixtureDialogues::PlayKillsDialogue);
}

class ZombieTest : public gametest::GameTest {
protected:
    /// `fixturePlayer` false keeps the game's own player types (see registerFixturePlayerTypes).
    explicit ZombieTest(bool fixturePlayer = true) : source(std::string(OB_SOURCE_DIR) + "/assets") {
        registerZombieTestTypes();
        if (fixturePlayer) registerFixturePlayerTypes();
        ob::log::setConsoleEnabled(false);
        std::string error;
        ob::PhysicsWorld::defaults().layers.reset();
        EXPECT_TRUE(ob::PhysicsWorld::defaults().layers.loadFile(
            std::string(OB_SOURCE_DIR) + "/assets/layers.yaml", error))
            << error;
        ob::PhysicsWorld::of(engine);
        ob::NavWorldDef def;
        def.useCache = false;
        nav = &ob::NavWorld::create(engine, def);
        animation = std::make_unique<ob::AnimationSystem>(engine);
    }
    ~ZombieTest() override {
        ob::trace::setEnabled(false);
        ob::trace::setStream(nullptr);
        ob::log::setConsoleEnabled(true);
    }

    /// A flat walkable ground of (2·half) m square at y = 0.
    void ground(float half = 30.0f) {
        ob::GameObject& go = engine.createObject("Ground");
        auto& g = go.addComponent<ob::StaticGeometry>();
        ob::StaticBox b;
        b.center = {0, -0.5f, 0};
        b.size = {2 * half, 1.0f, 2 * half};
        g.boxes.push_back(b);
    }

    /// A wall (not walkable) on layer Default between two x..z corners, 3 m high.
    void wall(glm::vec3 center, glm::vec3 size) {
        ob::GameObject& go = engine.createObject("Wall");
        auto& g = go.addComponent<ob::StaticGeometry>();
        ob::StaticBox b;
        b.center = center;
        b.size = size;
        b.walkable = false;
        g.boxes.push_back(b);
    }

    struct PlayerParts {
        ob::GameObject* go = nullptr;
        FixturePlayerHealth* health = nullptr;
        FixturePlayerController* controller = nullptr;
    };

    /// The fixture player standing at `at`.
    PlayerParts player(glm::vec3 at) {
        ob::GameObject& go = engine.createObject("Player");
        go.setTag("Player");
        go.setLayer(8);
        go.transform().setPosition(at);
        auto& body = go.addComponent<ob::CapsuleCollider>();
        body.center = {0, 0.9f, 0};
        body.radius = 0.3f;
        body.height = 1.8f;
        PlayerParts p;
        p.go = &go;
        p.health = &go.addComponent<FixturePlayerHealth>();
        p.controller = &go.addComponent<FixturePlayerController>();
        p.controller->Health = p.health;
        return p;
    }

    /// The template at that path (loaded once).
    ob::GameObject& zombieTemplate(const std::string& path = "templates/zombies/Zedra") {
        std::string error;
        ob::GameObject* t = source.loadTemplate(engine, path, error);
        EXPECT_NE(t, nullptr) << error;
        return *t;
    }

    /// A zombie of the template at `at`, facing `yaw` degrees.
    ZedraZombieStateManager& zombie(glm::vec3 at, float yaw = 0.0f,
                                    const std::string& path = "templates/zombies/Zedra") {
        ob::GameObject& z = engine.instantiate(zombieTemplate(path), at, ob::eulerToQuat({0.0f, yaw, 0.0f}));
        return *z.getComponent<ZedraZombieStateManager>();
    }

    /// Makes `z` a wave zombie after `target`, as the spawner places one: a spawner of its own (off, so
    /// it runs no waves) with one wave holding it and one spawn point holding it.
    Zedra::WaveSpawner& joinWave(ZedraZombieStateManager& z, ob::Transform& target) {
        auto& spawner = engine.createObject("Waves").addComponent<Zedra::WaveSpawner>();
        spawner.setEnabled(false);
        ob::GameObject& point = engine.createObject("Point");
        spawner._SpawnPoints.push_back({&point.transform(), 2, 1});
        spawner._Waves.emplace_back()._myZombies.emplace_back(&z.gameObject());
        z.gameObject().addComponent<Zedra::SpawnHelper>().Initialize(&target, 0, &point.transform(),
                                                                     &spawner);
        return spawner;
    }

    /// Frames of one physics step each.
    void steps(int n) { frames(n, kStep); }
    void seconds(double s) { steps(int(s / kStep + 0.5)); }

    /// Traced lines while it lives.
    struct TraceCapture {
        std::ostringstream out;
        TraceCapture() {
            ob::trace::setStream(&out);
            ob::trace::setEnabled(true);
        }
        ~TraceCapture() {
            ob::trace::setEnabled(false);
            ob::trace::setStream(nullptr);
        }
        std::vector<std::string> lines(const std::string& containing) const {
            std::vector<std::string> r;
            std::istringstream in(out.str());
            for (std::string l; std::getline(in, l);)
                if (l.find(containing) != std::string::npos) r.push_back(l);
            return r;
        }
    };

    ob::YamlSceneSource source;
    ob::NavWorld* nav = nullptr;
    std::unique_ptr<ob::AnimationSystem> animation;
};

}  // namespace zombietest
