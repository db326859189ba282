// Vibration behind the player's setting.
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/vibration.h"

namespace {

TEST(Vibration, RunsTheMotorOnlyWhenThereIsOneAndTheSettingAllowsIt) {
    EXPECT_FALSE(ob::vibration::vibrate(50)) << "a desktop has no motor";
    std::vector<int> runs;
    ob::vibration::setMotor([&](int ms) { runs.push_back(ms); });
    bool allowed = true;
    ob::vibration::setGate([&] { return allowed; });
    EXPECT_TRUE(ob::vibration::vibrate(50));
    allowed = false;
    EXPECT_FALSE(ob::vibration::vibrate(50)) << "turned off in the settings";
    allowed = true;
    // A length of 0 is raised to 1 and 60000 is cut to the maximum, while the refused call adds no
    // run.
    EXPECT_TRUE(ob::vibration::vibrate(0));
    EXPECT_TRUE(ob::vibration::vibrate(60000));
    EXPECT_EQ(runs, (std::vector<int>{50, 1, ob::vibration::kMaxMilliseconds})) << "lengths kept in range";
    // Both hooks refer to locals of this test, so they are cleared before those locals go away.
    ob::vibration::setGate({});
    ob::vibration::setMotor({});
}

}  // namespace
