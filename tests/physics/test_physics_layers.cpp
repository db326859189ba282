// The layer table read from data: pairs that do not meet, by name or number, and errors with a place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/physics/physics_layers.h"

namespace obtest {
namespace {

// Loads layer tables from YAML and asks which pairs of layers meet. One test reads the game's own
// table from the source tree; the other writes small files to the test's temporary directory
// through this helper, which returns the path to load. A table starts with all pairs meeting, and
// loading takes pairs away.
std::string writeTemp(const std::string& name, const std::string& text) {
    auto path = std::filesystem::path(::testing::TempDir()) / name;
    std::ofstream(path) << text;
    return path.string();
}

TEST(PhysicsLayers, GameTableKeepsSensorsApartAndEverythingElseMeeting) {
    ob::PhysicsLayers layers;
    std::string error;
    ASSERT_TRUE(layers.loadFile(std::string(OB_SOURCE_DIR) + "/assets/layers.yaml", error)) << error;
    EXPECT_FALSE(layers.meet(12, 12));
    EXPECT_FALSE(layers.meet(12, 13));
    EXPECT_FALSE(layers.meet(11, 12));
    EXPECT_FALSE(layers.meet(12, 9)) << "a zombie's sensor passes over other zombies";
    EXPECT_TRUE(layers.meet(12, 8)) << "and the player";
    EXPECT_TRUE(layers.meet(13, 9)) << "the player's awareness sensor meets zombies";
    EXPECT_TRUE(layers.meet(0, 0));
}

TEST(PhysicsLayers, ReadsNamesAndNumbersAndReportsWhereItIsWrong) {
    const std::string good = writeTemp("ob_layers_good.yaml",
                                       "layers: {0: Default, 8: Player, 9: Enemy}\n"
                                       "ignoreCollisions:\n  - [Player, 9]\n  - [3, 3]\n");
    ob::PhysicsLayers layers;
    std::string error;
    ASSERT_TRUE(layers.loadFile(good, error)) << error;
    // The file lists the pair once, as a name and a number; it must hold in both orders.
    EXPECT_FALSE(layers.meet(8, 9));
    EXPECT_FALSE(layers.meet(9, 8));
    // A layer may be told to ignore itself. Layer 8 is not, so it still meets itself.
    EXPECT_FALSE(layers.meet(3, 3));
    EXPECT_TRUE(layers.meet(8, 8));

    const std::string bad =
        writeTemp("ob_layers_bad.yaml", "layers: {8: Player}\nignoreCollisions:\n  - [Player, Ghost]\n");
    ob::PhysicsLayers untouched;
    ASSERT_FALSE(untouched.loadFile(bad, error));
    // The unknown name stands on the file's third line, and the message must give file and line.
    EXPECT_NE(error.find("ob_layers_bad.yaml:3:"), std::string::npos) << error;
    EXPECT_NE(error.find("Ghost"), std::string::npos) << error;
    EXPECT_TRUE(untouched.meet(8, 8)) << "a failed load changes nothing";

    EXPECT_TRUE(untouched.loadFile("/nonexistent/layers.yaml", error)) << "no file: everything meets";
}

}  // namespace
}  // namespace obtest
