#pragma once
// Private to engine/prefs: the values of a store file that cannot be opened for writing (a read-only
// file or folder, a full disk), read without changing anything on disk.
#include <cstddef>
#include <string>

#include "engine/prefs/memory_pref_store.h"

namespace ob::prefs {

enum class SnapshotResult {
    Read,        ///< every readable row is in `into`
    Damaged,     ///< the file fails its integrity check or is no database
    Unreadable,  ///< nothing could be read (`reason` says why); the file may still be fine
};

/// Copies the rows of table prefs at `path` into `into` (without trace lines); `count` receives how many.
/// Opens read-only, and as a last resort as an immutable file (ignoring a write-ahead log that cannot be
/// read in place), so a full disk or a read-only folder still yields the saved values.
SnapshotResult readSnapshot(const std::string& path, MemoryPrefStore& into, std::size_t& count,
                            std::string& reason);

}  // namespace ob::prefs
