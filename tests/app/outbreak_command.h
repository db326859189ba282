#pragma once
// The command line that starts the program under test: the built executable, behind the emulator in a
// cross build (so an arm64 build's tests run its arm64 program).
#include <string>

inline std::string outbreakCommand() {
    const std::string emulator = OB_OUTBREAK_EMULATOR;
    return emulator.empty() ? std::string(OB_OUTBREAK_EXE) : emulator + " " + OB_OUTBREAK_EXE;
}
