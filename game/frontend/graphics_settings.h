#pragma once
// Makes the settings screen's graphics and effects choices real: the renderer's quality follows
// "SettingsGraphics" (High when missing or unknown) and the feedback effects (blood, decals, the view's
// shake, the red edges, the hit marker) follow "SettingsEffects". Applied when the object starts and whenever
// a settings listener calls Apply (bound in scene data to the SettingsGraphics and SettingsEffects channels).
#include "engine/core/component.h"
#include "engine/render/graphics_quality.h"

class GraphicsSettings : public ob::Component {
public:
    void onStart() override;
    /// Reads both settings and applies them at once.
    void Apply();

    /// The level the renderer draws at; without a renderer, the one "SettingsGraphics" holds.
    static ob::GraphicsLevel currentLevel();
    /// Whether feedback effects are shown: false only while "SettingsEffects" holds "False".
    static bool feedbackEffectsOn();

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();
};
