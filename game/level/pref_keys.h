#pragma once
// Every key the game keeps in the preference store, and the texts its flag and choice values use.
// Keys are case-sensitive; a missing key reads 0, 0.0 or "".
#include <string>

namespace PrefKeys {

// Settings: music and sound are numbers 0..1; graphics is one of the choices below; effects and
// vibration are the flag texts below.
inline constexpr char kSettingsMusic[] = "SettingsMusic";
inline constexpr char kSettingsSound[] = "SettingsSound";
inline constexpr char kSettingsGraphics[] = "SettingsGraphics";
inline constexpr char kSettingsEffects[] = "SettingsEffects";
inline constexpr char kSettingsVibration[] = "SettingsVibration";

/// Integer 1..8: the highest level completed (seeded 1).
inline constexpr char kTotalLevelsCleared[] = "TotalLevelsCleared";
/// Integer, 0 and up.
inline constexpr char kGameCash[] = "gameCash";
/// Integer 0..5, refilled at every level start.
inline constexpr char kTotalHealthKits[] = "totalHealthKits";
/// First-run markers: integers, only ever written as 1.
inline constexpr char kFirstTimePP[] = "firstTimePP";
inline constexpr char kFirstTimePrivacyPolicy[] = "firstTimePrivacyPolicy";

/// "level" + N + "Clear" (N in decimal, no leading zeros: "level1Clear"); holds "True" once level N is done.
std::string levelClearKey(int levelNumber);
/// "level" + N + "StarsAnimateJustOnce"; only its existence is tested.
std::string levelStarsAnimateJustOnceKey(int levelNumber);

/// Flags are stored as these texts, never as integers; any other text matches neither.
inline constexpr char kTrue[] = "True";
inline constexpr char kFalse[] = "False";
/// The "SettingsGraphics" choices.
inline constexpr char kGraphicsHigh[] = "High";
inline constexpr char kGraphicsMedium[] = "Medium";
inline constexpr char kGraphicsLow[] = "Low";

}  // namespace PrefKeys
