#pragma once
// The whole program behind a command line: options, start-up, the chosen mode's loop, shut-down. The
// desktop's main and the Android entry both run it.
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/app_shell.h"

namespace ob::app {

struct ProgramDef {
    bool fullscreen = false;  ///< the window fills the screen (on a phone: immersive)
    /// Called once the window's shell is open, after the game's own layers attached (platform layers
    /// listen to the pump here).
    ShellReady shellReady;
};

/// Runs the program with `args` (argv without the program name). The exit status: 0, 1 for a failure
/// (logged), 2 for a bad command line.
int runProgram(const std::vector<std::string>& args, const ProgramDef& def = {});

}  // namespace ob::app
