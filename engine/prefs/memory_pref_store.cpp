/*
 * Keeps typed preferences in a map of variants in memory. Getters go through get, which turns a
 * missing key or another type into an empty value; setters go through put and then write the trace
 * line, which the restore functions leave out by calling put alone.
 */
#include "engine/prefs/memory_pref_store.h"

#include "engine/prefs/pref_trace.h"

namespace ob {

template <class T>
T MemoryPrefStore::get(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return T{};
    // get_if gives null when the key holds another type: getInt on a stored 2.5f returns 0, with
    // no conversion.
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : T{};
}

void MemoryPrefStore::put(std::string_view key, Value value) {
    // The map's transparent comparison lets a string_view be looked up as it is; a std::string key
    // is built only for a new entry.
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
}

bool MemoryPrefStore::hasKey(std::string_view key) { return values_.find(key) != values_.end(); }
int MemoryPrefStore::getInt(std::string_view key) { return get<int>(key); }
float MemoryPrefStore::getFloat(std::string_view key) { return get<float>(key); }
std::string MemoryPrefStore::getString(std::string_view key) { return get<std::string>(key); }

void MemoryPrefStore::setInt(std::string_view key, int value) {
    put(key, value);
    prefs::traceSetInt(key, value);
}

void MemoryPrefStore::setFloat(std::string_view key, float value) {
    put(key, value);
    prefs::traceSetFloat(key, value);
}

void MemoryPrefStore::setString(std::string_view key, std::string_view value) {
    // Copied because the view's text belongs to the caller and may be gone after the call.
    put(key, std::string(value));
    prefs::traceSetString(key, value);
}

}  // namespace ob
