/*
 * Looks a sky record up by name and copies its values onto the scene's render environment and
 * light. As the component starts, the current level number picks the name, and ApplySky does the
 * rest; it is also registered as an operation, so a look can be changed later. The records are
 * only read, so editing one shows nothing until ApplySky runs again.
 */
#include "game/level/level_lighting.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/reflect/registry.h"
#include "engine/render/light.h"
#include "engine/render/render_environment.h"
#include "game/level/level_control.h"

void LevelSky::registerType() {
    ob::registerRecord<LevelSky>("LevelSky")
        .field("name", &LevelSky::name)
        .field("skyZenith", &LevelSky::skyZenith)
        .field("skyHorizon", &LevelSky::skyHorizon)
        .field("fogColor", &LevelSky::fogColor)
        .field("fogStart", &LevelSky::fogStart)
        .field("fogEnd", &LevelSky::fogEnd)
        .field("ambientSky", &LevelSky::ambientSky)
        .field("ambientGround", &LevelSky::ambientGround)
        .field("sunColor", &LevelSky::sunColor)
        .field("sunIntensity", &LevelSky::sunIntensity)
        .field("sunRotation", &LevelSky::sunRotation)
        .field("shadowStrength", &LevelSky::shadowStrength)
        .field("windowLights", &LevelSky::windowLights)
        .field("streetLights", &LevelSky::streetLights);
}

void LevelLighting::onStart() {
    const int level = LevelControl::currentLevelNum;
    // Level numbers count from 1, so level 3 takes levelSkies[2]. The result is dropped: an
    // unknown name has already been logged.
    if (level >= 1 && level <= int(levelSkies.size())) ApplySky(levelSkies[std::size_t(level - 1)]);
}

bool LevelLighting::ApplySky(std::string name) {
    // With duplicate names the first record wins.
    const auto sky =
        std::find_if(skies.begin(), skies.end(), [&](const LevelSky& s) { return s.name == name; });
    if (sky == skies.end()) {
        ob::log::warning("LevelLighting: no sky named \"", name, "\"");
        return false;
    }
    ob::Engine& engine = ob::Engine::current();
    // The environment and the light are handled separately, so a scene with just one of them still
    // gets that half, and the call still returns true.
    if (ob::RenderEnvironment* env = engine.findObjectOfType<ob::RenderEnvironment>()) {
        env->skyZenith = sky->skyZenith;
        env->skyHorizon = sky->skyHorizon;
        env->fogColor = sky->fogColor;
        env->fogStart = sky->fogStart;
        // Keeps the fog range at least one metre deep: start 20 with end 15 gives 21.
        env->fogEnd = std::max(sky->fogEnd, sky->fogStart + 1.0f);
        env->ambientSky = sky->ambientSky;
        env->ambientGround = sky->ambientGround;
        env->windowLights = std::clamp(sky->windowLights, 0.0f, 1.0f);
        env->streetLights = std::clamp(sky->streetLights, 0.0f, 1.0f);
    }
    if (ob::Light* sun = engine.findObjectOfType<ob::Light>()) {
        sun->color = sky->sunColor;
        sun->intensity = std::clamp(sky->sunIntensity, 0.0f, 8.0f);
        sun->shadowStrength = std::clamp(sky->shadowStrength, 0.0f, 1.0f);
        sun->transform().setRotation(ob::eulerToQuat(sky->sunRotation));
    }
    return true;
}

void LevelLighting::registerType() {
    ob::registerComponent<LevelLighting>("LevelLighting")
        .field("skies", &LevelLighting::skies)
        .field("levelSkies", &LevelLighting::levelSkies)
        .operation("ApplySky", &LevelLighting::ApplySky);
}
