#pragma once
// The PrefStore the game uses on a device: one SQLite file that survives a killed process.
#include <memory>
#include <string>
#include <string_view>

#include "engine/prefs/memory_pref_store.h"
#include "engine/prefs/pref_store.h"

namespace ob {

class SqlitePrefStore final : public PrefStore {
public:
    /// Opens the store file at `path`, creating it and any missing parent directories. Never returns null
    /// and never stops the game. A damaged file (one that is no database or fails its integrity check) is
    /// moved aside to "<path>.corrupt-<YYYYMMDDTHHMMSS>" (its -wal, -shm and -journal files with it) and
    /// an empty store starts at `path`. A file that cannot be written (read-only, in a read-only folder, on
    /// a full disk) or whose table this game cannot use is left as it is: its values are read into memory
    /// for this run and changes are not saved (persistent() is false). Each of these logs one error line.
    /// An open that finds the file locked by another instance is tried again for a short while.
    /// Every set is committed on its own before it returns, so it survives the process being killed. A set
    /// that fails for space checkpoints the write-ahead log and tries once more; failing reads and failing
    /// writes each log one line per streak.
    static std::unique_ptr<SqlitePrefStore> open(const std::string& path);

    ~SqlitePrefStore() override;
    SqlitePrefStore(const SqlitePrefStore&) = delete;
    SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

    /// False when the file could not be used and values are kept in memory only.
    bool persistent() const { return db_ != nullptr; }
    /// The file path given to open().
    const std::string& path() const { return path_; }

    bool hasKey(std::string_view key) override;
    int getInt(std::string_view key) override;
    float getFloat(std::string_view key) override;
    std::string getString(std::string_view key) override;
    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;

private:
    struct Db;  // the connection and its prepared statements; SQLite stays inside the .cpp
    SqlitePrefStore(std::string path, std::unique_ptr<Db> db);

    std::string path_;
    std::unique_ptr<Db> db_;    // null when running from memory
    MemoryPrefStore fallback_;  // used only while db_ is null
};

}  // namespace ob
