// Reading assets/input.yaml: shapes that load and mistakes that are reported where they are.
#include <gtest/gtest.h>

#include "engine/input/input_map.h"
#include "engine/input/input_script.h"

namespace ob {
namespace {

// Runs short YAML texts through parseInputMap and checks either the filled map or the error, then
// gives both file loaders a path they must refuse. The parser gets its text directly, so the name
// passed beside it only labels errors, which read as file:line:column and a message.
TEST(InputMapFile, ReadsAxesAndButtons) {
    InputMap map;
    std::string error;
    ASSERT_TRUE(parseInputMap(R"(
axes:
  Vertical: {negative: [S], positive: W, stick: {axis: lefty, invert: true, deadZone: 0.2}, speed: 5}
  Mouse X: {mouse: x, scale: 0.25}
buttons:
  Jump: {keys: [Space], pad: [a, righttrigger]}
)",
                              "input.yaml", map, error))
        << error;
    ASSERT_EQ(map.axes.size(), 2u);
    const AxisDef& v = map.axes[0];
    EXPECT_EQ(v.name, "Vertical");
    // A lone key and a list are both accepted: "positive: W" gives a list of one, just as
    // "negative: [S]" is written.
    EXPECT_EQ(v.positive, std::vector<KeyCode>{KeyCode::W});
    EXPECT_TRUE(v.hasStick);
    EXPECT_EQ(v.stick, GamepadAxis::LeftY);
    EXPECT_TRUE(v.invertStick);
    EXPECT_FLOAT_EQ(v.deadZone, 0.2f);
    EXPECT_FLOAT_EQ(v.speed, 5.0f);
    EXPECT_EQ(map.axes[1].mouse, MouseAxis::X);
    EXPECT_FLOAT_EQ(map.axes[1].mouseScale, 0.25f);
    ASSERT_EQ(map.buttons.size(), 1u);
    // One pad list feeds two fields: "a" is a button and lands in pad, while "righttrigger" is an
    // axis and lands in padAxes.
    EXPECT_EQ(map.buttons[0].pad, std::vector<GamepadButton>{GamepadButton::A});
    EXPECT_EQ(map.buttons[0].padAxes, std::vector<GamepadAxis>{GamepadAxis::RightTrigger});
}

TEST(InputMapFile, MistakesNameTheirPlace) {
    struct Case {
        const char* text;
        const char* where;
        const char* what;
    };
    for (const Case& c : {
             // Lines and columns count from 1. A bad value is reported at the value, here the S of
             // Spce in column 18; an unknown field, as in the next case, at its key in column 7.
             Case{"axes:\n  H: {positive: [Spce]}\n", "input.yaml:2:18", "unknown key \"Spce\""},
             Case{"axes:\n  H: {postive: [D]}\n", "input.yaml:2:7", "unknown axis field \"postive\""},
             Case{"axes:\n  H: {mouse: z}\n", "input.yaml:2:14", "mouse must be x, y or wheel"},
             Case{"axes:\n  H: {stick: {axis: leftz}}\n", "input.yaml:2:21", "unknown gamepad axis"},
             Case{"axes:\n  H: {speed: -1}\n", "input.yaml:2:14", "speed must lie in"},
             Case{"buttons:\n  J: {pad: [start, z]}\n", "input.yaml:2:20", "unknown gamepad button \"z\""},
             Case{"buttons:\n  J: [Space]\n", "input.yaml:2:6", "must be a mapping"},
             Case{"keys: {}\n", "input.yaml:1:1", "unknown section \"keys\""},
             Case{"axes: [1, 2\n", "input.yaml:", ""},
         }) {
        // Fresh for each case, so a message left by an earlier one can't satisfy the checks.
        InputMap map;
        std::string error;
        EXPECT_FALSE(parseInputMap(c.text, "input.yaml", map, error)) << c.text;
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
        EXPECT_NE(error.find(c.what), std::string::npos) << error;
    }
}

// Both input files go through the YAML reader's checks: a device would otherwise be read forever.
TEST(InputFiles, ADeviceIsRefusedUnread) {
    const std::string expected = "/dev/zero:1:1: cannot read the file: it is not a regular file";
    InputMap map;
    std::string error;
    EXPECT_FALSE(loadInputMap("/dev/zero", map, error));
    EXPECT_EQ(error, expected);
    InputScript script;
    // The error string is reused, so the loader has to replace its text, not append to it.
    EXPECT_FALSE(loadInputScript("/dev/zero", script, error));
    EXPECT_EQ(error, expected);
}

}  // namespace
}  // namespace ob
