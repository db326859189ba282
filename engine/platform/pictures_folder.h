#pragma once
// Where F12 screenshots go.
#include <string>

namespace ob {

/// XDG_PICTURES_DIR, else ~/Pictures (HOME), else the working directory; made if missing.
std::string picturesFolder();
/// A new file name in picturesFolder(): "outbreak-YYYYMMDD-HHMMSS[-n].png".
std::string newScreenshotPath();

}  // namespace ob
