#pragma once
// The minimap: a top-down camera that follows the player and turns with him (`Minimap`), drawing into the
// HUD's render texture, and the icons it shows above tagged objects (`gc_Minimap`). Icons sit on the
// minimap's own layer, which only the minimap camera draws.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/reflect/color.h"
#include "engine/render/camera.h"

/// The camera follower on the minimap camera.
class Minimap : public ob::Component {
public:
    ob::Ref<ob::Transform> player;

    /// Orthographic size 150: the whole town and its surroundings.
    void onStart() override;
    /// Over the player (own height kept), looking straight down, turned with the player's yaw.
    void onAfterUpdate() override;

    static void registerType();
};

struct MinimapIcon {
    std::string Tag;
    ob::Color minimapIconColor{1.0f, 1.0f, 1.0f, 1.0f};
    /// Uniform scale of the icon, metres across.
    float iconScale = 1.0f;
    static void registerType();
};

class gc_Minimap : public ob::Component {
public:
    static ob::Ref<gc_Minimap> Instance;
    /// An object with a renderer.
    ob::Ref<ob::GameObject> minimapIconPrefab;
    float maxZoom = 200.0f, minZoom = 50.0f, zoomAmount = 25.0f, ZoomDuration = 0.25f;
    std::vector<MinimapIcon> MinimapIcons;
    ob::Ref<ob::Transform> mainCamera;
    ob::Ref<ob::Camera> minimapCamera;
    std::vector<ob::Ref<ob::GameObject>> AllIcons;
    /// Seconds between looks for tagged objects that have no icon yet (the level's zombies appear
    /// after the minimap starts).
    float iconScanInterval = 0.5f;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    /// One icon per entry whose Tag is t's tag: "MinimapIcon" under t, 2 m up, lying flat, coloured.
    void AttachMinimapIconManually(ob::Transform* t);

    static void registerType();

private:
    /// Icons for every tagged object that has none yet.
    void attachMissingIcons();
    float scanTimer_ = 0.0f;
};
