#pragma once
// The key-value store behind everything the game remembers between runs.
#include <string>
#include <string_view>

namespace ob {

/// Typed preferences: each key holds one int, float or text, and a set replaces both value and type.
/// Keys are case-sensitive and compared byte for byte. Keys are never deleted, and there is no flush:
/// when a value reaches storage is the store's own matter. Every set writes the trace line
/// "pref <key>=<value>". Main thread only.
class PrefStore {
public:
    virtual ~PrefStore() = default;

    /// True when the key holds a value of any type.
    virtual bool hasKey(std::string_view key) = 0;
    /// The stored int; 0 when the key is missing or holds another type.
    virtual int getInt(std::string_view key) = 0;
    /// The stored float; 0.0f when the key is missing or holds another type.
    virtual float getFloat(std::string_view key) = 0;
    /// The stored text; "" when the key is missing or holds another type.
    virtual std::string getString(std::string_view key) = 0;
    /// Stores an int under the key, replacing any value of any type.
    virtual void setInt(std::string_view key, int value) = 0;
    /// Stores a float under the key, replacing any value of any type.
    virtual void setFloat(std::string_view key, float value) = 0;
    /// Stores a text (any bytes) under the key, replacing any value of any type.
    virtual void setString(std::string_view key, std::string_view value) = 0;
};

}  // namespace ob
