#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/prefs/memory_pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_path.h"
#include "engine/prefs/sqlite_pref_store.h"

namespace ob {
namespace {
namespace fs = std::filesystem;

class TempDir {
  public:
    TempDir() {
        char pattern[] = "/tmp/ob-prefs-XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr) << "mkdtemp failed";
        path_ = made ? made : "";
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

/// Captures log lines and keeps expected errors off the console.
class QuietCapture : public log::Capture {
  public:
    QuietCapture() { log::setConsoleEnabled(false); }
    ~QuietCapture() { log::setConsoleEnabled(true); }
};

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string garbage(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char((i * 131 + 7) % 251);
    return bytes;
}

// Values of every type, with keys and texts that would break a store that splices them into SQL.
using Value = std::variant<int, float, std::string>;
struct Entry {
    std::string key;
    Value value;
};

const std::vector<Entry>& entries() {
    static const std::vector<Entry> kEntries = {
        {"gameCash", 1000},
        {"negative", -42},
        {"intMax", INT_MAX},
        {"intMin", INT_MIN},
        {"zero", 0},
        {"SettingsMusic", 0.5f},
        {"third", 1.0f / 3.0f},
        {"denormal", 1e-45f},
        {"huge", -3.4e38f},
        {"infinite", INFINITY},
        {"SettingsGraphics", std::string("High")},
        {"emptyText", std::string()},
        {"quotes", std::string("it's \"quoted\" `so` [here]")},
        {"'); DROP TABLE prefs;--", std::string("'); DROP TABLE prefs;--")},
        {"wild%_*?\\", std::string("%_ ; -- /* */ ?1 :name @x $y")},
        {"", std::string("the empty key")},
        {std::string("nul\0key", 7), std::string("a\0b", 3)},
        {"ключ зомби", std::string("\xF0\x9F\xA7\x9F \xE2\x9C\x93")},
        {"line\nbreak", std::string("one\ntwo\r\n")},
        {"long", std::string(5000, 'x')},  // spills past one 4 KiB page
    };
    return kEntries;
}

void setEntry(PrefStore& store, const Entry& e) {
    if (auto* i = std::get_if<int>(&e.value)) store.setInt(e.key, *i);
    if (auto* f = std::get_if<float>(&e.value)) store.setFloat(e.key, *f);
    if (auto* s = std::get_if<std::string>(&e.value)) store.setString(e.key, *s);
}

// The typed read gives the value back exactly; the other two types read as their defaults.
void expectEntry(PrefStore& store, const Entry& e) {
    SCOPED_TRACE("key \"" + e.key.substr(0, 40) + "\"");
    EXPECT_TRUE(store.hasKey(e.key));
    const int* i = std::get_if<int>(&e.value);
    const float* f = std::get_if<float>(&e.value);
    const std::string* s = std::get_if<std::string>(&e.value);
    EXPECT_EQ(store.getInt(e.key), i ? *i : 0);
    EXPECT_EQ(store.getFloat(e.key), f ? *f : 0.0f);
    EXPECT_EQ(store.getString(e.key), s ? *s : "");
}

void expectMissing(PrefStore& store, std::string_view key) {
    SCOPED_TRACE("key \"" + std::string(key) + "\"");
    EXPECT_FALSE(store.hasKey(key));
    EXPECT_EQ(store.getInt(key), 0);
    EXPECT_EQ(store.getFloat(key), 0.0f);
    EXPECT_EQ(store.getString(key), "");
}

std::unique_ptr<SqlitePrefStore> openFile(const std::string& path) {
    auto store = SqlitePrefStore::open(path);
    EXPECT_TRUE(store->persistent()) << "fell back to memory for " << path;
    return store;
}

// ---- The contract, run against both stores ----

struct StoreKind {
    const char* name;
    bool file;
};

void PrintTo(const StoreKind& kind, std::ostream* out) {
    *out << kind.name;
}

class PrefStoreContract : public ::testing::TestWithParam<StoreKind> {
  protected:
    void SetUp() override { reopen(); }

    /// The file store closes and opens its file again; the memory store stays as it is.
    PrefStore& reopen() {
        if (!GetParam().file) {
            if (!store_) store_ = std::make_unique<MemoryPrefStore>();
        } else {
            store_.reset();
            store_ = openFile(dir_.file("prefs.sqlite"));
        }
        return *store_;
    }

    TempDir dir_;
    std::unique_ptr<PrefStore> store_;
};

TEST_P(PrefStoreContract, ReadsBackEveryTypeExactlyAndDefaultsOtherTypes) {
    for (const Entry& e : entries()) setEntry(*store_, e);
    for (const Entry& e : entries()) expectEntry(*store_, e);
    reopen();
    for (const Entry& e : entries()) expectEntry(*store_, e);
}

TEST_P(PrefStoreContract, MissingKeysReadAsDefaults) {
    expectMissing(*store_, "gameCash");
    store_->setInt("gameCash", 5);
    for (std::string_view near : {"gameCas", "gameCash ", " gameCash", "gamecash", ""})
        expectMissing(*store_, near);
}

TEST_P(PrefStoreContract, KeysAreCaseSensitive) {
    store_->setInt("Key", 1);
    store_->setInt("key", 2);
    store_->setString("KEY", "three");
    reopen();
    EXPECT_EQ(store_->getInt("Key"), 1);
    EXPECT_EQ(store_->getInt("key"), 2);
    EXPECT_EQ(store_->getString("KEY"), "three");
    expectMissing(*store_, "kEY");
}

TEST_P(PrefStoreContract, SetReplacesValueAndType) {
    // Each step overwrites the same key; afterwards only the last type reads back.
    const Value steps[] = {7, 0.25f, std::string("True"), 9, std::string("False"), 1.0f, 11};
    for (const Value& v : steps) {
        Entry e{"SettingsEffects", v};
        setEntry(*store_, e);
        expectEntry(*store_, e);
        expectEntry(reopen(), e);
    }
}

TEST_P(PrefStoreContract, TextIsNeverConvertedToANumber) {
    store_->setString("TotalLevelsCleared", "5");
    store_->setString("SettingsMusic", "0.5");
    EXPECT_EQ(store_->getInt("TotalLevelsCleared"), 0);
    EXPECT_EQ(store_->getFloat("SettingsMusic"), 0.0f);
}

/// Routes the trace into a string while it lives.
class TraceCapture {
  public:
    TraceCapture() {
        trace::setStream(&out_);
        trace::setEnabled(true);
    }
    ~TraceCapture() {
        trace::setEnabled(false);
        trace::setStream(nullptr);
    }
    /// The event part of each line, after "trace t=... f=... ".
    std::vector<std::string> events() const {
        std::vector<std::string> result;
        std::istringstream in(out_.str());
        static const std::regex kLine("trace t=[0-9.]+ f=-?[0-9]+ (.*)");
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            result.push_back(std::regex_match(line, m, kLine) ? m[1].str() : "unexpected: " + line);
        }
        return result;
    }

  private:
    std::ostringstream out_;
};

TEST_P(PrefStoreContract, EverySetWritesOneTraceLine) {
    TraceCapture trace;
    store_->setInt("gameCash", 1000);
    store_->setInt("negative", -3);
    store_->setFloat("SettingsMusic", 0.5f);
    store_->setFloat("SettingsSound", 1.0f);
    store_->setFloat("a", 0.75f);
    store_->setFloat("b", 0.1f);
    store_->setFloat("c", 1.0f / 3.0f);
    store_->setFloat("d", -2.5f);
    store_->setFloat("e", 100.0f);
    store_->setString("SettingsGraphics", "High");
    store_->setString("empty", "");
    store_->hasKey("gameCash");
    store_->getInt("gameCash");
    const std::vector<std::string> expected = {
        "pref gameCash=1000",         "pref negative=-3", "pref SettingsMusic=0.5",
        "pref SettingsSound=1",       "pref a=0.75",      "pref b=0.1",
        "pref c=0.33333334",          "pref d=-2.5",      "pref e=100",
        "pref SettingsGraphics=High", "pref empty=",
    };
    EXPECT_EQ(trace.events(), expected) << "reads write no trace; each set writes exactly one line";
}

INSTANTIATE_TEST_SUITE_P(Stores, PrefStoreContract,
                         ::testing::Values(StoreKind{"memory", false}, StoreKind{"sqlite", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The file store ----

TEST(SqlitePrefStore, SetsSurviveAKilledProcess) {
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto store = SqlitePrefStore::open(path);
        if (!store->persistent()) _exit(3);
        for (const Entry& e : entries()) setEntry(*store, e);
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child should die by SIGKILL right after its last set; status " << status;

    auto store = openFile(path);
    for (const Entry& e : entries()) expectEntry(*store, e);
}

TEST(SqlitePrefStore, CreatesMissingParentDirectories) {
    TempDir dir;
    const std::string path = dir.file("a/b/outbreak/prefs.sqlite");
    openFile(path)->setInt("firstTimePP", 1);
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(openFile(path)->getInt("firstTimePP"), 1);
}

// Sets in the middle of runs of reads keep their statements usable (a kept statement left unreset
// would hold a read lock or a stale binding).
TEST(SqlitePrefStore, InterleavedReadsAndWritesSeeEachOther) {
    TempDir dir;
    auto store = openFile(dir.file("prefs.sqlite"));
    auto second = openFile(dir.file("prefs.sqlite"));
    for (int i = 0; i < 50; ++i) {
        store->setInt("gameCash", store->getInt("gameCash") + 100);
        EXPECT_EQ(second->getInt("gameCash"), (i + 1) * 100) << "a second connection sees each committed set";
        second->setInt("totalHealthKits", i);
        EXPECT_EQ(store->getInt("totalHealthKits"), i);
    }
}

// ---- Damaged files ----

struct Damage {
    const char* name;
    std::function<void(const std::string& path)> apply;
    bool garbageFile;  // the whole file is junk, with junk -wal and -shm beside it
};

void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

void makeValidStore(const std::string& path) {
    auto store = openFile(path);
    for (int i = 0; i < 400; ++i) store->setString("filler" + std::to_string(i), std::string(64, 'f'));
}

void overwrite(const std::string& path, size_t offset, const std::string& bytes) {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(std::streamoff(offset));
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

void execSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

const Damage kDamages[] = {
    {"GarbageBytes",
     [](const std::string& path) {
         writeFile(path, garbage(8192));
         writeFile(path + "-wal", garbage(500));
         writeFile(path + "-shm", garbage(300));
     },
     true},
    {"TextFile", [](const std::string& path) { writeFile(path, "gameCash=1000\n"); }, false},
    {"CorruptHeader",
     [](const std::string& path) {
         makeValidStore(path);
         overwrite(path, 16, std::string(8, '\xFF'));  // page size, versions, reserved space
     },
     false},
    {"CorruptPage",
     [](const std::string& path) {
         makeValidStore(path);
         overwrite(path, 4096 + 8, garbage(3000));  // inside a b-tree page, header left intact
     },
     false},
    {"TruncatedFile",
     [](const std::string& path) {
         makeValidStore(path);
         fs::resize_file(path, 4096 + 100);
     },
     false},
    {"ForeignPrefsTable",
     [](const std::string& path) { execSql(path, "CREATE TABLE prefs(name TEXT, data BLOB);"); }, false},
    {"PrefsTableWithoutPrimaryKey",
     [](const std::string& path) { execSql(path, "CREATE TABLE prefs(key TEXT, kind INTEGER, value);"); },
     false},
    {"PrefsIsAView",
     [](const std::string& path) {
         execSql(path, "CREATE VIEW prefs AS SELECT 1 AS key, 2 AS kind, 3 AS value;");
     },
     false},
};

class DamagedFile : public ::testing::TestWithParam<Damage> {
  protected:
    /// Files beside the store whose names start with "prefs.sqlite.corrupt-".
    std::vector<std::string> asideFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_.path())) {
            std::string name = entry.path().filename().string();
            if (name.starts_with("prefs.sqlite.corrupt-")) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir_;
    const std::string path_ = dir_.file("prefs.sqlite");
};

TEST_P(DamagedFile, IsMovedAsideAndAnEmptyStoreStarts) {
    GetParam().apply(path_);
    const std::string damaged = readFile(path_);

    QuietCapture capture;
    auto store = SqlitePrefStore::open(path_);
    ASSERT_TRUE(store->persistent()) << "a fresh file should replace the damaged one";
    expectMissing(*store, "filler1");
    expectMissing(*store, "gameCash");

    std::vector<std::string> aside = asideFiles();
    std::vector<std::string> mains;
    for (const auto& name : aside)
        if (std::regex_match(name, std::regex(R"(prefs\.sqlite\.corrupt-\d{8}T\d{6})")))
            mains.push_back(name);
    ASSERT_EQ(mains.size(), 1u) << "one moved-aside file named prefs.sqlite.corrupt-YYYYMMDDTHHMMSS";
    const std::string asidePath = dir_.file(mains[0]);
    EXPECT_FALSE(readFile(asidePath).empty());

    if (GetParam().garbageFile) {
        EXPECT_TRUE(readFile(asidePath) == damaged) << "the damaged file is kept as it was";
        EXPECT_TRUE(readFile(asidePath + "-wal") == garbage(500)) << "its -wal goes with it, unchanged";
        EXPECT_TRUE(fs::exists(asidePath + "-shm")) << "its -shm goes with it";
    }

    bool named = false;
    for (const auto& line : capture.lines())
        named |= line.starts_with("error ") && line.find(path_ + " ") != std::string::npos &&
                 line.find(asidePath) != std::string::npos;
    EXPECT_TRUE(named) << "one error line names the file and where it went";

    store->setInt("gameCash", 1000);
    store->setString("SettingsEffects", "True");
    store.reset();
    auto reopened = openFile(path_);
    EXPECT_EQ(reopened->getInt("gameCash"), 1000);
    EXPECT_EQ(reopened->getString("SettingsEffects"), "True");
    EXPECT_EQ(asideFiles(), aside) << "the new file opens cleanly, nothing more is moved";
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedFile, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SqlitePrefStore, SecondDamageInTheSameSecondKeepsTheFirstCopy) {
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    QuietCapture capture;
    writeFile(path, "first");
    SqlitePrefStore::open(path);
    writeFile(path, "second");
    SqlitePrefStore::open(path);

    std::vector<std::string> contents;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().filename().string().starts_with("prefs.sqlite.corrupt-"))
            contents.push_back(readFile(entry.path().string()));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

TEST(SqlitePrefStore, FallsBackToMemoryWhenNoFileCanBeMade) {
    TempDir dir;
    writeFile(dir.file("blocker"), "a file where a directory should be");
    const std::string path = dir.file("blocker/outbreak/prefs.sqlite");

    QuietCapture capture;
    auto store = SqlitePrefStore::open(path);
    EXPECT_FALSE(store->persistent());
    EXPECT_TRUE(capture.contains(path)) << "the error names the path it could not use";
    EXPECT_EQ(readFile(dir.file("blocker")), "a file where a directory should be");

    for (const Entry& e : entries()) setEntry(*store, e);
    for (const Entry& e : entries()) expectEntry(*store, e);
}

// ---- Where the file lives ----

/// Sets or unsets an environment variable and restores it afterwards.
class EnvVar {
  public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvVar() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DefaultPrefsPath, FollowsXdgDataHomeThenHome) {
    struct Case {
        const char* xdg;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/xdg", "/data/xdg/outbreak/prefs.sqlite"},
        {"", "/home/player/.local/share/outbreak/prefs.sqlite"},
        {nullptr, "/home/player/.local/share/outbreak/prefs.sqlite"},
    };
    EnvVar home("HOME", "/home/player");
    for (const Case& c : cases) {
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(defaultPrefsPath(), c.expected) << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)");
    }
}

// ---- The process-wide store ----

TEST(PrefsAccessor, AnswersWithTheInstalledStoreOrTheBuiltInOne) {
    PrefStore& builtIn = prefs::store();
    builtIn.setInt("accessorTest", 1);

    MemoryPrefStore mine;
    prefs::setStore(&mine);
    EXPECT_EQ(&prefs::store(), &mine);
    prefs::store().setInt("accessorTest", 2);

    prefs::setStore(nullptr);
    EXPECT_EQ(&prefs::store(), &builtIn);
    EXPECT_EQ(prefs::store().getInt("accessorTest"), 1) << "the built-in store keeps its values";
    EXPECT_EQ(mine.getInt("accessorTest"), 2);
}

}  // namespace
}  // namespace ob
