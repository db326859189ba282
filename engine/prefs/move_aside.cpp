/*
 * Renames a damaged store file, together with its companion files, to a free time-stamped name
 * beside it. moveAside settles the name first, then moves the main file, then each companion that
 * exists, stopping at the first one it can neither move nor remove.
 */
#include "engine/prefs/move_aside.h"

#include <ctime>
#include <filesystem>
#include <system_error>

namespace ob::prefs {
namespace {
namespace fs = std::filesystem;

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &local);
    return text;
}

bool exists(const std::string& path) {
    std::error_code ec;
    // Looks at the path itself without following links, so a dangling link still counts as a taken
    // name.
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}
}  // namespace

std::string moveAside(const std::string& path, std::string& error) {
    const std::string base = path + ".corrupt-" + timestamp();
    std::string aside = base;
    for (int n = 2; exists(aside); ++n) aside = base + "-" + std::to_string(n);

    std::error_code ec;
    // The main file goes first: if it cannot be moved, the companions stay untouched beside it.
    fs::rename(path, aside, ec);
    if (ec) {
        error = "cannot rename " + path + " to " + aside + ": " + ec.message();
        return "";
    }
    for (const char* suffix : kCompanions) {
        const std::string companion = path + suffix;
        if (!exists(companion)) continue;
        // The suffix goes after the new name, so the companion still matches its main file:
        // "p.db-wal" becomes "p.db.corrupt-<time>-wal".
        fs::rename(companion, aside + suffix, ec);
        // A stale -wal or -journal left beside the new file would be played back into it.
        if (ec) fs::remove(companion, ec);
        // The removal overwrites `ec`, so this fails only if the companion could be neither moved
        // nor removed. The main file has been renamed by then and is not moved back.
        if (ec) {
            error = "cannot move " + companion + " out of the way: " + ec.message();
            return "";
        }
    }
    return aside;
}

}  // namespace ob::prefs
