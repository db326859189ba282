#pragma once
// Private to engine/prefs: keeps a damaged store file for inspection instead of deleting it.
#include <string>

namespace ob::prefs {

/// Renames `path` to "<path>.corrupt-<YYYYMMDDTHHMMSS>" (local time; "-2", "-3"... appended if that name is
/// taken) and moves its "-wal", "-shm" and "-journal" companions along, so none of them can be replayed
/// into the fresh file. Returns the new path of the main file, or "" with `error` set when the main file or a
/// companion could not be moved out of the way.
std::string moveAside(const std::string& path, std::string& error);

}  // namespace ob::prefs
