#pragma once
// The sky and light of each level, set by scene data: named looks (dusk, night, overcast) and, per level,
// the look it is played under. Applied to the scene's RenderEnvironment and sun as the scene starts.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/reflect/color.h"

/// One look of the town: its sky, fog, ambient light, sun and lit windows.
struct LevelSky {
    std::string name;
    ob::Color skyZenith{0.16f, 0.2f, 0.36f, 1.0f};
    ob::Color skyHorizon{0.62f, 0.46f, 0.42f, 1.0f};
    ob::Color fogColor{0.46f, 0.4f, 0.44f, 1.0f};
    float fogStart = 20.0f;  ///< metres
    float fogEnd = 160.0f;   ///< metres, > fogStart
    ob::Color ambientSky{0.4f, 0.42f, 0.5f, 1.0f};
    ob::Color ambientGround{0.2f, 0.18f, 0.16f, 1.0f};
    ob::Color sunColor{1.0f, 0.86f, 0.7f, 1.0f};
    float sunIntensity = 1.1f;                   ///< 0..8
    glm::vec3 sunRotation{40.0f, 150.0f, 0.0f};  ///< Euler degrees of the sun object
    float shadowStrength = 0.85f;                ///< 0..1
    float windowLights = 0.0f;                   ///< 0..1: share of windows lit
    float streetLights = 0.3f;                   ///< 0..1: how brightly the street lamps burn

    static void registerType();
};

class LevelLighting : public ob::Component {
public:
    /// The looks, by name.
    std::vector<LevelSky> skies;
    /// Entry N - 1: the name of level N's look. Levels past the end, or unknown names, keep the scene's.
    std::vector<std::string> levelSkies;

    /// Applies the current level's look (LevelControl::currentLevelNum).
    void onStart() override;
    /// Applies the look named; false (logged) when there is none of that name.
    bool ApplySky(std::string name);

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();
};
