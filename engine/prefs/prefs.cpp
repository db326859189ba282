/*
 * Holds one unowned store pointer for the whole program; the built-in store is created on first
 * use, not at start-up.
 */
#include "engine/prefs/prefs.h"

#include "engine/prefs/memory_pref_store.h"

namespace ob::prefs {
namespace {
PrefStore* installed = nullptr;

MemoryPrefStore& builtIn() {
    static MemoryPrefStore store;
    return store;
}
}  // namespace

PrefStore& store() { return installed ? *installed : builtIn(); }

void setStore(PrefStore* store) { installed = store; }

}  // namespace ob::prefs
