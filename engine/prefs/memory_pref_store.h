#pragma once
// A PrefStore that lives only as long as the process: for tests, and the fallback when no file works.
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/prefs/pref_store.h"

namespace ob {

class MemoryPrefStore final : public PrefStore {
public:
    bool hasKey(std::string_view key) override;
    int getInt(std::string_view key) override;
    float getFloat(std::string_view key) override;
    std::string getString(std::string_view key) override;
    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;

    /// As the setters, without a trace line: for putting back values read from elsewhere.
    void restoreInt(std::string_view key, int value) { put(key, value); }
    void restoreFloat(std::string_view key, float value) { put(key, value); }
    void restoreString(std::string_view key, std::string_view value) { put(key, std::string(value)); }

private:
    using Value = std::variant<int, float, std::string>;
    void put(std::string_view key, Value value);
    template <class T>
    T get(std::string_view key) const;

    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace ob
