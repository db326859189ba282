/*
 * Takes one snapshot of the stored cash for the label, so cash paid afterwards appears at the next
 * enabling.
 */
#include "game/level/game_score.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/prefs/prefs.h"
#include "engine/reflect/registry.h"
#include "engine/ui/text.h"
#include "game/level/pref_keys.h"

void GameScore::onEnable() {
    // Held as a Text pointer so that one write below serves both kinds.
    ob::ui::Text* label = gameObject().getComponent<ob::ui::RichText>();
    if (!label) label = gameObject().getComponent<ob::ui::Text>();
    if (!label) return;
    label->text = std::to_string(ob::prefs::store().getInt(PrefKeys::kGameCash));
}

void GameScore::registerType() { ob::registerComponent<GameScore>("GameScore"); }
