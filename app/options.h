#pragma once
// The command line of the program.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace ob::app {

struct Options {
    bool headless = false;
    bool help = false;
    bool trace = false;
    bool autoplay = false;       ///< --autoplay (headless): the bot plays the missions and survival
    bool autoplayMenus = false;  ///< --autoplay=menus: only walk the menus into a level and back
    double soakSeconds = 0.0;    ///< --soak S: the bot's tour again and again for S seconds of game clock
    std::string record;          ///< --record FILE: the run's input written as an input script
    std::string scene;           ///< empty: the boot scene
    long frames = -1;            ///< -1: until quit
    double fixedDt = 0.0;        ///< 0: real time
    std::string prefsPath;       ///< empty: the default place
    std::string assetsDir;       ///< empty: found at start-up
    std::string screenshot;      ///< --screenshot FILE: render offscreen, write a PNG, exit
    std::string exportSounds;    ///< --export-sounds DIR: write every synthesised clip as WAV, exit
    std::string font;            ///< --font PATH: the UI font instead of DejaVu Sans
    std::string inputScript;     ///< --input-script FILE: timed input actions to replay
    int width = 1280;            ///< --size WxH: window or screenshot pixels
    int height = 720;
    LogLevel logLevel = LogLevel::Info;
    uint64_t seed = 0;
    bool seedSet = false;
};

/// Parses argv. False with a one-line reason for unknown options and bad values: an empty path, an
/// --assets folder that does not exist.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
const char* usageText();

}  // namespace ob::app
