#pragma once
#include <string>

namespace ob {

/// Where the preference file lives on a desktop: "$XDG_DATA_HOME/outbreak/prefs.sqlite" when XDG_DATA_HOME
/// is set and not empty, else "$HOME/.local/share/outbreak/prefs.sqlite" (HOME falls back to the
/// account's home directory, then to the working directory). The directories may not exist yet.
std::string defaultPrefsPath();

}  // namespace ob
