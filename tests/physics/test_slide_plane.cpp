// What a character's move does at one surface: walls, step edges, slopes and ground, pass by pass.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/slide_plane.h"

namespace obtest {
namespace {

using ob::phys::SlideKind;
using ob::phys::SlidePass;

// A 45 degree slope limit, as CharacterMotion's default.
const float kMinUp = std::cos(glm::radians(45.0f)) - 1e-4f;

glm::vec3 tilted(float degrees) {  // a face rising towards +Z, tilted this far from level
    const float a = glm::radians(degrees);
    return {0.0f, std::cos(a), -std::sin(a)};
}

TEST(SlideOnPlane, TableOfSurfaces) {
    constexpr SlidePass Side = SlidePass::Side, Down = SlidePass::Down;
    constexpr SlideKind Slide = SlideKind::Slide, Ground = SlideKind::Ground, stop = SlideKind::Stop;
    const std::optional<glm::vec3> none;
    const glm::vec3 up{0, 1, 0}, wall{0, 0, -1}, diagonal{1, 0, 1}, ahead{0, 0, 1}, down{0, -0.5f, 0};
    const glm::vec3 edge = glm::normalize(glm::vec3(0, 1, -1));  // a step's edge met by the rounded bottom
    auto along = [](glm::vec3 v, glm::vec3 n) { return v - n * glm::dot(v, n); };
    struct Case {
        SlidePass pass;
        glm::vec3 normal;
        std::optional<glm::vec3> face;  // what lies just below the contact
        glm::vec3 left;
        SlideKind kind;
        glm::vec3 move;
        const char* what;
    };
    const Case cases[] = {
        {Side, wall, none, diagonal, Slide, {1, 0, 0}, "a wall met at an angle keeps the part along it"},
        {Side, wall, none, ahead, stop, {}, "a wall met head on stops the move"},
        {Side, edge, up, diagonal, Slide, {1, 0, 0}, "a step's edge is a wall: it never lifts the capsule"},
        {Side, tilted(20), tilted(20), ahead, Slide, along(ahead, tilted(20)), "a gentle slope is walked up"},
        {Side, tilted(60), tilted(60), ahead, stop, {}, "a slope too steep to stand on is a wall"},
        {Side, -up, none, diagonal, stop, {}, "a surface facing straight down gives nothing to slide along"},
        {Down, up, none, down, Ground, {}, "level ground ends the down pass"},
        {Down, tilted(70), up, down, Ground, {}, "a leaning edge over level ground is ground"},
        {Down, tilted(60), tilted(60), down, Slide, along(down, tilted(60)), "a steep slope is slid down"},
        {Down, tilted(70), none, down, Slide, along(down, tilted(70)), "a lean over nothing is slid down"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ob::phys::SlideOutcome out =
            ob::phys::slideOnPlane(c.pass, c.normal, c.left, c.left, kMinUp, [&] { return c.face; });
        EXPECT_EQ(out.kind, c.kind);
        if (c.kind != SlideKind::Slide) continue;
        EXPECT_NEAR(out.move.x, c.move.x, 1e-5f);
        EXPECT_NEAR(out.move.y, c.move.y, 1e-5f);
        EXPECT_NEAR(out.move.z, c.move.z, 1e-5f);
    }
}

TEST(SlideOnPlane, ASlideThatWouldTurnBackAgainstTheWholeMoveStops) {
    // In a corner: the first wall turned (1, 0, 1) into +X, and the second one would turn it back.
    const glm::vec3 wanted{1, 0, 1}, left{1, 0, 0};
    const glm::vec3 corner = glm::normalize(glm::vec3(-1, 0, -0.8f));
    const auto out =
        ob::phys::slideOnPlane(SlidePass::Side, corner, left, wanted, kMinUp, [] { return std::nullopt; });
    EXPECT_EQ(out.kind, SlideKind::Stop);
}

}  // namespace
}  // namespace obtest
