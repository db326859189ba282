// Navigation from scene data: the level, a link, bake settings and an agent read from YAML, and a
// reload of that scene through the scene manager.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/register_nav_types.h"
#include "engine/scene/yaml_scene_source.h"
#include "nav_fixture.h"

namespace ob::test {
namespace {

// Runs navigation from a YAML scene instead of objects built in code. The floor is two slabs, x
// from -20 to 0 and from 2 to 20, both with their top at y = 0, so the 2 m gap can be crossed only
// by the one-way link. SetUp registers the component types, writes this text to a file and loads
// it; the tests then send the agent over the gap, before and after a reload.
constexpr const char* kScene = R"(
name: "Nav Yard"
objects:
  - name: Level
    components:
      - type: StaticGeometry
        boxes:
          - {center: [-10, -0.5, 0], size: [20, 1, 20]}
          - {center: [11, -0.5, 0], size: [18, 1, 20]}
  - name: Settings
    components: [{type: NavMeshSurface, settings: {agentRadius: 0.4, cellSize: 0.15, partition: Monotone}}]
  - name: Vault
    components:
      - {type: OffMeshLink, startTransform: /Vault/Near, endTransform: /Vault/Far, biDirectional: false}
    children:
      - {name: Near, position: [-0.2, 0, 0]}
      - {name: Far, position: [2.2, 0, 0]}
  - name: Zombie
    position: [-8, 1, 0]
    components: [{type: NavMeshAgent, speed: 2.5, stoppingDistance: 0.5, baseOffset: 1}]
)";

class NavSceneTest : public NavFixture {
protected:
    // The order matters: the base sets up the engine and cacheDir used here, and the types must be
    // known before the scene that names them is loaded.
    void SetUp() override {
        NavFixture::SetUp();
        StaticGeometry::registerType();
        registerNavTypes();
        file = cacheDir + "-scene.yaml";
        std::ofstream(file) << kScene;
        engine->scenes().setSource(&source);
        std::string error;
        ASSERT_TRUE(engine->scenes().loadSceneNow(file, error)) << error;
    }
    void TearDown() override {
        // The engine holds a plain pointer to source, a member of this class that is destroyed
        // before the base's members, so it is taken back first.
        engine->scenes().setSource(nullptr);
        std::filesystem::remove(file);
        NavFixture::TearDown();
    }
    // Looked up anew at each call, since a reload replaces the object and leaves older references
    // dangling.
    NavMeshAgent& zombie() { return *engine->find("Zombie")->getComponent<NavMeshAgent>(); }

    std::string file;
    YamlSceneSource source{"/nonexistent"};
};

TEST_F(NavSceneTest, SceneDataGivesSettingsLinksAndAgents) {
    NavMeshAgent& a = zombie();
    EXPECT_FLOAT_EQ(a.speed, 2.5f);
    EXPECT_FLOAT_EQ(a.baseOffset, 1.0f);
    EXPECT_FLOAT_EQ(engine->find("Settings")->getComponent<NavMeshSurface>()->settings.agentRadius, 0.4f);
    ASSERT_TRUE(a.setDestination({8, 0, 0}));
    EXPECT_EQ(a.pathStatus(), NavMeshPathStatus::PathComplete);
    // About 7.6 m at 2.5 m/s is some 3 s, well inside the limit.
    ASSERT_TRUE(stepUntil(8.0, [&] { return a.isOnOffMeshLink(); }));
    EXPECT_NEAR(a.currentOffMeshLinkData().startPos.x, -0.4f, 0.3f) << "the scene's radius sets the border";
    EXPECT_EQ(a.currentOffMeshLinkData().offMeshLink.get(),
              engine->find("Vault")->getComponent<OffMeshLink>());
    a.completeOffMeshLink();
    EXPECT_TRUE(stepUntil(8.0, [&] { return a.remainingDistance() <= 0.5f; }));
    // Ground at 0 plus the scene's baseOffset of 1.
    EXPECT_NEAR(a.transform().position().y, 1.0f, 0.1f);
}

TEST_F(NavSceneTest, ReloadingTheSceneDoesNotBakeAgain) {
    // A target on the near slab: enough to bake the mesh without using the link.
    ASSERT_TRUE(zombie().setDestination({-2, 0, 5}));
    ASSERT_EQ(world->stats().bakes, 1);
    ASSERT_TRUE(engine->scenes().reloadActiveScene());
    seconds(0.04);  // the load happens at the end of the frame; the next step uses the mesh
    NavMeshAgent& again = zombie();
    ASSERT_TRUE(again.setDestination({8, 0, 0}));
    EXPECT_EQ(world->stats().bakes, 1);
    EXPECT_EQ(world->stats().rebuilds, 2) << "the reload was noticed and the mesh kept";
    EXPECT_EQ(again.pathStatus(), NavMeshPathStatus::PathComplete) << "the reloaded link is in use";
    ASSERT_TRUE(stepUntil(8.0, [&] { return again.isOnOffMeshLink(); }));
    EXPECT_EQ(again.currentOffMeshLinkData().offMeshLink.get(),
              engine->find("Vault")->getComponent<OffMeshLink>());
}

}  // namespace
}  // namespace ob::test
