/*
 * Reads the stored graphics level and passes its preset to the renderer, once at start and again
 * whenever Apply is called. The static queries need no component instance.
 */
#include "game/frontend/graphics_settings.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/reflect/registry.h"
#include "engine/render/graphics_quality.h"
#include "engine/render/render_system.h"
#include "game/level/pref_keys.h"

void GraphicsSettings::onStart() { Apply(); }

void GraphicsSettings::Apply() {
    // Stands when nothing is stored, without a warning; only a non-empty name that fails to parse
    // is logged.
    ob::GraphicsLevel level = ob::GraphicsLevel::High;
    const std::string stored = ob::prefs::store().getString(PrefKeys::kSettingsGraphics);
    if (!stored.empty() && !ob::GraphicsQuality::parse(stored, level))
        ob::log::warning("GraphicsSettings: unknown graphics level \"", stored, "\", using High");
    ob::RenderSystem* renderer = ob::RenderSystem::current();
    // Skips setQuality when the renderer is already at that level.
    if (renderer && renderer->quality().level != level)
        renderer->setQuality(ob::GraphicsQuality::preset(level));
}

// The renderer's actual level wins over the stored one, which is consulted only when there is no
// renderer.
ob::GraphicsLevel GraphicsSettings::currentLevel() {
    if (const ob::RenderSystem* renderer = ob::RenderSystem::current()) return renderer->quality().level;
    ob::GraphicsLevel level = ob::GraphicsLevel::High;
    const bool known =
        ob::GraphicsQuality::parse(ob::prefs::store().getString(PrefKeys::kSettingsGraphics), level);
    return known ? level : ob::GraphicsLevel::High;
}

bool GraphicsSettings::feedbackEffectsOn() {
    // Only the exact kFalse text turns effects off; any other stored value counts as on.
    return ob::prefs::store().getString(PrefKeys::kSettingsEffects) != PrefKeys::kFalse;
}

void GraphicsSettings::registerType() {
    ob::registerComponent<GraphicsSettings>("GraphicsSettings").operation("Apply", &GraphicsSettings::Apply);
}
