#pragma once
// The one store the game reads and writes; the app installs the file store at start-up.
#include "engine/prefs/pref_store.h"

namespace ob::prefs {

/// The installed store, or a built-in MemoryPrefStore when none is installed. Never fails.
PrefStore& store();

/// Installs `store` (not owned; it must outlive its use), or returns to the built-in memory store when
/// null. The built-in store keeps its values across installs. Main thread only.
void setStore(PrefStore* store);

}  // namespace ob::prefs
