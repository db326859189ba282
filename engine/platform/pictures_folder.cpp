/*
 * Chooses the folder for screenshots from the environment and builds a time-stamped file name in
 * it. newScreenshotPath calls picturesFolder each time, so the folder is made, if need be, before
 * names are tried in it.
 */
#include "engine/platform/pictures_folder.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

namespace ob {

std::string picturesFolder() {
    namespace fs = std::filesystem;
    fs::path dir;
    // A variable that is set but empty counts as unset and falls through to the next choice.
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg)
        dir = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        dir = fs::path(home) / "Pictures";
    else
        dir = fs::current_path();
    std::error_code ec;
    fs::create_directories(dir, ec);
    // A folder that cannot be made costs only the place: the working directory is used instead.
    if (ec) {
        log::warning("pictures folder ", dir.string(), " could not be made: ", ec.message());
        return fs::current_path().string();
    }
    return dir.string();
}

std::string newScreenshotPath() {
    namespace fs = std::filesystem;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const fs::path dir = picturesFolder();
    fs::path path = dir / (std::string("outbreak-") + stamp + ".png");
    // The first name has no number, so the second shot in the same second gets "-2" and the third
    // "-3".
    for (int n = 2; fs::exists(path) && n < 1000; ++n)
        path = dir / (std::string("outbreak-") + stamp + "-" + std::to_string(n) + ".png");
    return path.string();
}

}  // namespace ob
