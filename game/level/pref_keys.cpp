/*
 * Builds the per-level preference keys; changing either text would orphan values already saved
 * under it.
 */
#include "game/level/pref_keys.h"

namespace PrefKeys {

std::string levelClearKey(int levelNumber) { return "level" + std::to_string(levelNumber) + "Clear"; }

std::string levelStarsAnimateJustOnceKey(int levelNumber) {
    return "level" + std::to_string(levelNumber) + "StarsAnimateJustOnce";
}

}  // namespace PrefKeys
