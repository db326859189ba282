#pragma once
// Opening a web page or a mail link in the user's browser or mail app, without a shell: the desktop
// opener (xdg-open) is started with an argument vector, so nothing in the address is ever interpreted.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ob {

enum class OpenUrlStatus {
    Opened,   ///< the opener was started (whether it finds a browser is its own matter)
    Refused,  ///< not an http:, https: or mailto: address, or it holds control characters
    Failed,   ///< the opener could not be started (logged)
};

/// True for an address openUrl would pass on: scheme http:, https: or mailto: (any letter case) and no
/// control characters or spaces.
bool isOpenableUrl(std::string_view url);

/// Hands `url` to the desktop opener. Returns at once (the opener runs on its own). Main thread.
OpenUrlStatus openUrl(const std::string& url);

/// Starts a program with this argument vector (argv[0] is the program, looked up on PATH); true when
/// it started. The default one uses posix_spawnp.
using ProgramLauncher = std::function<bool(const std::vector<std::string>& argv)>;

/// Test seam: openUrl calls `launcher` instead of starting a process; empty restores the default.
void setProgramLauncher(ProgramLauncher launcher);

/// The opener program (default "xdg-open").
void setUrlOpenerProgram(std::string program);

/// Opens a checked address some other way than a program (on Android: our activity starts a viewer);
/// true when it was handed over.
using UrlHandler = std::function<bool(const std::string& url)>;

/// While set, openUrl hands every address it accepts to `handler` and starts no program; empty
/// restores the desktop opener. Main thread.
void setUrlHandler(UrlHandler handler);

}  // namespace ob
