/*
 * Keeps running totals by matching the start of each trace line; a line with an unknown start
 * changes nothing. PlayerBot feeds read from its trace listener, calls restart as a round begins
 * and prints figures when it ends.
 */
#include "game/autoplay/play_tally.h"

#include <charconv>

namespace {

bool startsWith(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

// from_chars leaves v untouched when no number can be read, which yields the fallback, and it
// stops at the first character that is not a digit.
int readInt(std::string_view s, int fallback) {
    int v = fallback;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

}  // namespace

// Ammo, reloads and equips carry over, since the weapon in hand does not change with the counts.
void PlayTally::restart() {
    kills = headShots = shots = damageTaken = 0;
    playerDead = false;
}

void PlayTally::read(std::string_view what) {
    if (startsWith(what, "weapon fire ")) {
        ++shots;
        // "weapon fire <name> ammo <clip>/<reserve>"
        const std::size_t ammo = what.rfind(" ammo ");
        if (ammo == std::string_view::npos) return;
        // Skips the six characters of " ammo ", so "ammo 11/48" gives clip 11 and reserve 48.
        const std::string_view counts = what.substr(ammo + 6);
        const std::size_t slash = counts.find('/');
        if (slash == std::string_view::npos) return;
        clip = readInt(counts.substr(0, slash), -1);
        reserve = readInt(counts.substr(slash + 1), -1);
    } else if (startsWith(what, "weapon reload ")) {
        ++reloads;
        // Unknown until the next shot; a leftover 0 would make PlayerBot::fight ask for another
        // reload.
        clip = -1;
    } else if (startsWith(what, "weapon equip ")) {
        ++equips;
        clip = reserve = -1;
    } else if (startsWith(what, "zombie ")) {
        // "zombie <name> hit <amount> <head|body> health <left>", "zombie <name> death <how>"
        if (what.find(" hit ") != std::string_view::npos &&
            what.find(" head health ") != std::string_view::npos)
            ++headShots;
        else if (what.find(" death ") != std::string_view::npos)
            ++kills;
    } else if (startsWith(what, "player health ")) {
        const int now = readInt(what.substr(14), health);
        // Only drops add up: 100 to 70 adds 30, a heal adds nothing, and the first reading has
        // nothing to compare with.
        if (health >= 0 && now < health) damageTaken += health - now;
        health = now;
    } else if (what == "player death") {
        playerDead = true;
    }
}

std::string PlayTally::figures() const {
    return "kills " + std::to_string(kills) + ", head shots " + std::to_string(headShots) + ", shots " +
           std::to_string(shots) + ", damage taken " + std::to_string(damageTaken);
}
