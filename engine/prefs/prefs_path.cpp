/*
 * Builds the preference file's path from the environment, without touching the disk.
 */
#include "engine/prefs/prefs_path.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace ob {
namespace {
constexpr const char* kRelativePath = "outbreak/prefs.sqlite";

std::string homeDir() {
    // An empty HOME counts as unset; otherwise the path would start at the root, as
    // "/.local/share/outbreak/prefs.sqlite".
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // Services and some launchers start us without HOME.
    if (const passwd* account = getpwuid(getuid()); account && account->pw_dir && *account->pw_dir)
        return account->pw_dir;
    return ".";
}
}  // namespace

std::string defaultPrefsPath() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::string(data) + "/" + kRelativePath;
    return homeDir() + "/.local/share/" + kRelativePath;
}

}  // namespace ob
