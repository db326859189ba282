// The ten mission levels of the real gameplay scene: every zombie can walk from each of its candidate
// points to the player's start over the town's navmesh (jumping down and vaulting where the town makes
// it), each briefing names the count that completes its level, and each area hands its patrol paths to
// the zombies of its level; the fences and oil drums of the streets stop shots and are walked round.
#include <cctype>
#include <set>

#include "engine/nav/off_mesh_link.h"
#include "engine/physics/physics.h"
#include "game/frontend/mission_objectives_manager.h"
#include "game/level/level_area.h"
#include "game/level/level_control.h"
#include "scene_fixture.h"

using namespace zombietest;

namespace {

constexpr int kLevels = 10;

class TownLevels : public ZombieSceneTest {
protected:
    /// The gameplay scene, loaded as the game loads it; its level controller.
    LevelControl& loadTown() {
        std::string error;
        EXPECT_TRUE(ob::loadStartupScene(engine, source, "scenes/Gameplay", error)) << error;
        LevelControl* level = LevelControl::LevelControlInstance();
        EXPECT_NE(level, nullptr);
        return *level;
    }

    static float flat(const glm::vec3& a, const glm::vec3& b) {
        return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
    }

    /// The first whole number in `text`, or -1.
    static int firstNumber(const std::string& text) {
        for (std::size_t i = 0; i < text.size(); ++i)
            if (std::isdigit(static_cast<unsigned char>(text[i]))) return std::stoi(text.substr(i));
        return -1;
    }
};

TEST_F(TownLevels, EveryZombieOfEveryLevelCanWalkFromEachCandidatePointToThePlayersStart) {
    LevelControl& level = loadTown();
    ASSERT_EQ(level.levelStarts().size(), std::size_t(kLevels));
    ASSERT_EQ(level.playerMissionInfo.size(), std::size_t(kLevels));
    ASSERT_TRUE(nav->build()) << "the town bakes a navmesh";

    std::vector<glm::vec3> raised;  // points on platforms that only a link leaves
    for (int n = 1; n <= kLevels; ++n) {
        ASSERT_TRUE(level.levelStarts()[n - 1]) << "level " << n << " has a start";
        const glm::vec3 start = level.levelStarts()[n - 1]->position();
        ob::NavMeshHit hit;
        ASSERT_TRUE(nav->samplePosition(start, 1.0f, hit))
            << "level " << n << ": the start is off the navmesh";
        EXPECT_LT(flat(hit.position, start), 0.3f) << "level " << n << ": the start is by a wall";

        const ZombiesDataManager* set = level.playerMissionInfo[n - 1].myLevelZombiesObj.get();
        ASSERT_NE(set, nullptr) << "level " << n;
        for (std::size_t j = 0; j < set->zombiesPos.size(); ++j) {
            const auto& points = set->zombiesPos[j].myLevelZombiesRandomPos;
            for (std::size_t k = 0; k < std::min<std::size_t>(3, points.size()); ++k) {
                const glm::vec3 p = points[k];
                std::ostringstream where;
                where << "level " << n << " zombie " << j << " point " << k << " (" << p.x << ", " << p.y
                      << ", " << p.z << ")";
                ASSERT_TRUE(nav->samplePosition(p, 1.0f, hit)) << where.str() << " is off the navmesh";
                EXPECT_LT(flat(hit.position, p), 0.3f) << where.str() << " is inside or against a block";
                EXPECT_LT(std::abs(hit.position.y - p.y), 0.3f) << where.str() << " floats or is buried";

                ob::NavMeshPath path;
                ASSERT_TRUE(nav->calculatePath(p, start, path)) << where.str();
                EXPECT_EQ(path.status, ob::NavMeshPathStatus::PathComplete)
                    << where.str() << " cannot reach the start";
                EXPECT_LT(flat(path.corners.back(), start), 0.5f) << where.str();
                if (p.y > 1.0f) raised.push_back(p);
            }
        }
    }

    // The raised platforms are left by their links alone: with every link off, their zombies are stuck.
    ASSERT_FALSE(raised.empty()) << "some zombies wait on a dock or a terrace";
    for (ob::OffMeshLink* link : engine.findObjectsOfType<ob::OffMeshLink>()) link->activated = false;
    for (const glm::vec3& p : raised) {
        ob::NavMeshPath path;
        nav->calculatePath(p, level.levelStarts()[0]->position(), path);
        EXPECT_NE(path.status, ob::NavMeshPathStatus::PathComplete)
            << "(" << p.x << ", " << p.y << ", " << p.z << ") walks off its platform without a link";
    }
}

// Every fence and oil drum placed in the town: a shot across it stops on it, near a fence's end and at
// a drum's drawn rim too (the drum's block is smaller than the drum), and the navmesh leaves a hole there.
TEST_F(TownLevels, EveryFenceAndOilDrumStopsAShotAcrossItAndZombiesWalkRoundIt) {
    loadTown();
    ASSERT_TRUE(nav->build());
    steps(1);
    int fences = 0, drums = 0;
    for (ob::StaticGeometry* g : engine.findObjectsOfType<ob::StaticGeometry>()) {
        const ob::Transform& t = g->transform();
        const bool fence = t.find("PostMiddle") != nullptr;
        if (!fence && !t.find("HoopLow")) continue;
        (fence ? fences : drums)++;
        const std::string name = g->gameObject().name();
        // Across the board face or the drum's round side, off its middle by nearly half its width.
        const glm::vec3 middle = t.transformPoint({0, fence ? 0.7f : 0.44f, 0});
        const glm::vec3 across = t.transformDirection({0, 0, 1}), along = t.transformDirection({1, 0, 0});
        const float offsets[] = {0.0f, fence ? 1.9f : 0.27f};
        for (float off : offsets) {
            const glm::vec3 from = middle + along * off - across * 2.0f;
            ob::RaycastHit hit;
            EXPECT_TRUE(
                ob::Physics::raycast(from, across, hit, 2.0f, ob::kAllLayers, ob::QueryTriggers::Ignore))
                << name << ": a shot " << off << " m off its middle passes through";
        }
        ob::NavMeshHit onMesh;
        const glm::vec3 ground(middle.x, 0.0f, middle.z);
        if (nav->samplePosition(ground, 2.0f, onMesh)) {
            EXPECT_GT(flat(onMesh.position, ground), 0.4f) << name << ": zombies walk through it";
        }
    }
    EXPECT_GT(fences, 0);
    EXPECT_GT(drums, 0);
}

TEST_F(TownLevels, EachBriefingNamesTheKillCountThatCompletesItsLevel) {
    LevelControl& level = loadTown();
    std::string error;
    ob::GameObject* briefing = source.loadTemplate(engine, "templates/screens/Objective_GUI", error);
    ASSERT_NE(briefing, nullptr) << error;
    const MissionObjectivesManager* objectives = briefing->getComponent<MissionObjectivesManager>();
    ASSERT_NE(objectives, nullptr);
    ASSERT_GE(objectives->missionObjectivesText.size(), std::size_t(kLevels));
    ASSERT_EQ(level.playerMissionInfo.size(), std::size_t(kLevels));

    int previous = 0;
    for (int n = 1; n <= kLevels; ++n) {
        const MissionsData& mission = level.playerMissionInfo[n - 1];
        const auto& lines = objectives->missionObjectivesText[n - 1].missionObjectives;
        ASSERT_GE(lines.size(), 2u) << "level " << n;
        EXPECT_EQ(firstNumber(lines[0]), mission.numOfTotalZombiesInMission)
            << "level " << n << ": \"" << lines[0] << "\" against the count that completes the level";

        const ZombiesDataManager* set = mission.myLevelZombiesObj.get();
        ASSERT_NE(set, nullptr) << "level " << n;
        EXPECT_EQ(int(set->noOfZombies.size()), mission.numOfTotalZombiesInMission)
            << "level " << n << ": every zombie placed must be killed, and no more";
        int bosses = 0;
        for (const auto& zombie : set->noOfZombies) {
            ASSERT_TRUE(zombie) << "level " << n;
            bosses += zombie->name() == "Boss";
        }
        EXPECT_EQ(bosses, mission.numOfBossZombiesInMission) << "level " << n;
        EXPECT_EQ(bosses, n == kLevels ? 1 : 0) << "level " << n << ": the boss waits for the last level";
        EXPECT_GT(mission.numOfTotalZombiesInMission, previous) << "level " << n << ": counts rise";
        previous = mission.numOfTotalZombiesInMission;
    }
}

TEST_F(TownLevels, TheAreaOfTheLevelPlayedGivesEachZombieItsNearestPatrolPath) {
    LevelControl::currentLevelNum = 6;
    loadTown();
    steps(1);  // the level controller creates the zombies, then the areas start

    const std::vector<ZedraZombieStateManager*> horde = engine.findObjectsOfType<ZedraZombieStateManager>();
    ASSERT_EQ(horde.size(), 11u);
    LevelArea* hall = nullptr;
    for (LevelArea* area : engine.findObjectsOfType<LevelArea>())
        if (area->levelNum == 6) hall = area;
    ASSERT_NE(hall, nullptr);
    std::set<const WaypointsPath*> own;
    for (const auto& path : hall->patrolPaths) own.insert(path.get());
    ASSERT_EQ(own.size(), 2u);

    std::set<const WaypointsPath*> used;
    for (ZedraZombieStateManager* z : horde) {
        const WaypointsPath* path = z->patrolBehaviour.PatrolPath.get();
        ASSERT_NE(path, nullptr) << z->gameObject().name() << " has no patrol";
        EXPECT_TRUE(own.count(path)) << "a path of another area";
        EXPECT_EQ(path, hall->nearestPath(z->transform().position()));
        used.insert(path);
    }
    EXPECT_EQ(used.size(), 2u) << "the terrace zombies walk the terrace, the others the forecourt";
}

}  // namespace
