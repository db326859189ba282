#pragma once
// Shared bits of the animation tests: an engine on a stepped clock with the animation system, a scratch
// folder for controller and clip files, and a zombie-shaped character (rig + Animator).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/humanoid_rig.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace obtest {

class AnimTest : public ::testing::Test {
protected:
    AnimTest() {
        engine.useSteppedClock();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "ob_anim_" + std::string(info->test_suite_name()) + "_" + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        // GoogleTest's TempDir is the build's own folder: other checkouts run these same tests at once.
        dir = std::filesystem::path(::testing::TempDir()) / name;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "clips");
    }
    ~AnimTest() override { std::filesystem::remove_all(dir); }

    /// Writes a file under the scratch folder and returns its path.
    std::string write(const std::string& name, const std::string& text) {
        std::filesystem::path p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    }
    /// A controller from text; its clips come from clips/ in the scratch folder.
    ob::AnimatorController* controller(const std::string& text, const std::string& name = "controller.yaml") {
        std::string error;
        ob::AnimatorController* c = ob::loadAnimatorController(engine.assets(), write(name, text), &error);
        EXPECT_NE(c, nullptr) << error;
        return c;
    }
    /// A live character with a rig and an Animator running `c`.
    ob::Animator& character(ob::AnimatorController* c, const std::string& name = "Zombie") {
        ob::GameObject& go = engine.createObject(name);
        ob::buildHumanoidRig(go);
        auto& a = go.addComponent<ob::Animator>();
        a.setController(c);
        return a;
    }
    /// Frames of 1/60 s.
    void frames(int n) { engine.stepFrames(n, 1.0 / 60.0); }

    ob::Engine engine;
    ob::AnimationSystem animation{engine};
    std::filesystem::path dir;
};

/// Rotation angle between two rotations, degrees.
inline float angleBetween(const glm::quat& a, const glm::quat& b) {
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return glm::degrees(2.0f * std::acos(std::min(d, 1.0f)));
}

}  // namespace obtest
