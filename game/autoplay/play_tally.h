#pragma once
// What the bot counts of one level or wave, read from the game's trace lines (shots fired, hits, kills,
// the player's health) whether or not the trace is printed.
#include <string>
#include <string_view>

struct PlayTally {
    int kills = 0;
    int headShots = 0;  ///< hits that landed on a head
    int shots = 0;      ///< rounds fired and swings that hit
    int damageTaken = 0;
    int health = -1;  ///< the player's last health line; -1 before one
    bool playerDead = false;
    int clip = -1;  ///< rounds in the clip after the last shot; -1: not known since the last equip
    int reserve = -1;
    int reloads = 0;
    int equips = 0;

    /// Zeroes the counts of a new level or wave (health is kept until the level's own line comes).
    void restart();
    /// One trace line's `what` ("weapon fire Pistol ammo 11/48", "zombie Zedra#3 death ragdoll", ...).
    void read(std::string_view what);
    /// "kills 4, head shots 2, shots 17, damage taken 30".
    std::string figures() const;
};
