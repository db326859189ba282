/*
 * Enabling the popup is what pays for a kill: the shared head-shot flag picks the reward, which
 * goes to the label and into the stored cash. The payment does not depend on finding a label.
 */
#include "game/level/enemy_death_score_updater.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/prefs/prefs.h"
#include "engine/reflect/registry.h"
#include "engine/ui/text.h"
#include "game/level/level_control.h"
#include "game/level/pref_keys.h"

void EnemyDeathScoreUpdater::onEnable() {
    const bool headshot = LevelControl::isHeadshot;
    const int reward = headshot ? kHeadshotCash : kKillCash;
    if (headshot) LevelControl::isHeadshot = false;  // consumed: the next kill is judged on its own hit

    if (auto* label = gameObject().getComponent<ob::ui::Text>()) label->text = "+" + std::to_string(reward);
    ob::PrefStore& prefs = ob::prefs::store();
    // Adds to the stored sum: 250 becomes 750 after a head shot.
    prefs.setInt(PrefKeys::kGameCash, prefs.getInt(PrefKeys::kGameCash) + reward);
}

void EnemyDeathScoreUpdater::registerType() {
    ob::registerComponent<EnemyDeathScoreUpdater>("EnemyDeathScoreUpdater");
}
