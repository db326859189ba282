/*
 * Checks a key-value store for ints, floats and strings in its memory and SQLite forms, and how
 * the SQLite one copes with damaged, foreign, read-only and full storage. One shared list of
 * awkward entries is written by setEntry and checked by expectEntry, so the contract, crash and
 * fallback tests judge the same values. File tests work inside a TempDir and close a store before
 * comparing its bytes, since recent changes may still sit in the write-ahead log. Tests that kill
 * a process, drop root or limit file sizes do so in a forked child.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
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

// Owns a fresh directory and deletes it with its contents at the end of the scope. Copying is
// disabled because two owners would delete the same directory.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/ob-prefs-XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr) << "mkdtemp failed";
        // On failure the path stays empty, which the destructor takes as nothing to delete.
        path_ = made ? made : "";
    }
    ~TempDir() {
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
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

// Repeatable junk: the same size gives the same bytes, so a test can call this again to check that
// a moved file is unchanged. The first bytes are 7, 138 and 18 (2 * 131 + 7 = 269, less 251).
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

// The keys are distinct, so the whole list can be written first and checked afterwards. The entry
// with embedded NULs passes explicit lengths (7 and 3), as building a string from a bare literal
// would stop at the first NUL.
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

// A variant holds one type at a time, so exactly one of these three branches runs.
void setEntry(PrefStore& store, const Entry& e) {
    if (auto* i = std::get_if<int>(&e.value)) store.setInt(e.key, *i);
    if (auto* f = std::get_if<float>(&e.value)) store.setFloat(e.key, *f);
    if (auto* s = std::get_if<std::string>(&e.value)) store.setString(e.key, *s);
}

// The typed read gives the value back exactly; the other two types read as their defaults.
void expectEntry(PrefStore& store, const Entry& e) {
    // The key is cut to 40 bytes to keep failure messages short.
    SCOPED_TRACE("key \"" + e.key.substr(0, 40) + "\"");
    EXPECT_TRUE(store.hasKey(e.key));
    const int* i = std::get_if<int>(&e.value);
    const float* f = std::get_if<float>(&e.value);
    const std::string* s = std::get_if<std::string>(&e.value);
    // A null pointer means the entry has another type, so the default is expected. For {"third",
    // 1/3} the int read must give 0 and the string read must be empty. Entries whose value equals
    // the default, such as "zero" and "emptyText", differ from a missing key only through hasKey.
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

// A failed expectation does not stop the caller: open still returns a store, one that keeps its
// values in memory.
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

// GoogleTest finds this overload through the argument's namespace and prints the name instead of
// the raw bytes of the struct.
void PrintTo(const StoreKind& kind, std::ostream* out) { *out << kind.name; }

class PrefStoreContract : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override { reopen(); }

    /// The file store closes and opens its file again; the memory store stays as it is.
    PrefStore& reopen() {
        if (!GetParam().file) {
            // There is no file to load from, so replacing an existing memory store would lose its
            // values.
            if (!store_) store_ = std::make_unique<MemoryPrefStore>();
        } else {
            // Closes the old connection first. With the assignment alone, the new one would open
            // while the old one was still open, and the test would not show that values survive a
            // close. References returned by earlier calls dangle after this.
            store_.reset();
            store_ = openFile(dir_.file("prefs.sqlite"));
        }
        return *store_;
    }

    // Declared before the store so that it is destroyed after it: the file is closed before its
    // directory is deleted.
    TempDir dir_;
    std::unique_ptr<PrefStore> store_;
};

TEST_P(PrefStoreContract, ReadsBackEveryTypeExactlyAndDefaultsOtherTypes) {
    for (const Entry& e : entries()) setEntry(*store_, e);
    for (const Entry& e : entries()) expectEntry(*store_, e);
    // The first pass reads through the connection that wrote the values; for the file store, the
    // second reads them through a new one.
    reopen();
    for (const Entry& e : entries()) expectEntry(*store_, e);
}

TEST_P(PrefStoreContract, MissingKeysReadAsDefaults) {
    expectMissing(*store_, "gameCash");
    store_->setInt("gameCash", 5);
    // Near misses of a stored key: one letter short, a space after, a space before, another case,
    // and empty.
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
    // The order covers int to float, float to text, text to int, int to text, text to float and
    // float to int. Since expectEntry also wants defaults from the other two types, a leftover of
    // the previous type fails the step, both before and after a reopen.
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
    // SQLite's own column reads would turn the text "5" into the number 5, so the store has to
    // check the stored type before reading.
    EXPECT_EQ(store_->getInt("TotalLevelsCleared"), 0);
    EXPECT_EQ(store_->getFloat("SettingsMusic"), 0.0f);
}

/// Routes the trace into a string while it lives.
class TraceCapture {
public:
    // The trace keeps a pointer to out_, so the destructor turns tracing off and detaches the
    // stream before that member goes away.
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
        // The time and frame vary between runs and are dropped; group 1 keeps the rest. The frame
        // may be negative.
        static const std::regex kLine("trace t=[0-9.]+ f=-?[0-9]+ (.*)");
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            // A line of another shape is kept with a prefix, so it breaks the comparison instead
            // of vanishing.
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
    // Floats are expected in the shortest form that reads back as the same float: 0.1f gives 0.1
    // rather than 0.100000001, while a third needs all of 0.33333334. Whole values carry no
    // decimal point.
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
    // SIGKILL cannot be caught, so no destructor runs and the store is not closed. Whatever the
    // parent reads must have been committed by the sets themselves. Status 3 means the child had
    // no file store, and 4 is reached only if the signal failed.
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
    // The temporary store closes at the end of this statement, so the read below comes from a new
    // connection.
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
        // Each turn reads before it writes: turn 0 stores 0 + 100, and turn 49 brings the total to
        // 5000. The second connection writes in between, so a lock left behind by either would
        // block the other.
        store->setInt("gameCash", store->getInt("gameCash") + 100);
        EXPECT_EQ(second->getInt("gameCash"), (i + 1) * 100) << "a second connection sees each committed set";
        second->setInt("totalHealthKits", i);
        EXPECT_EQ(store->getInt("totalHealthKits"), i);
    }
}

// ---- Damaged files ----

struct Damage {
    const char* name;
    // Creates the damaged file at the given path; the path must not exist yet, as each test starts
    // in an empty directory.
    std::function<void(const std::string& path)> apply;
    bool garbageFile;  // the whole file is junk, with junk -wal and -shm beside it
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

// 400 values of 64 bytes come to 25,600 bytes, enough for several 4 KiB pages, so there is a
// second page to damage. The store closes on return, which leaves the content in the main file for
// the caller to alter.
void makeValidStore(const std::string& path) {
    auto store = openFile(path);
    for (int i = 0; i < 400; ++i) store->setString("filler" + std::to_string(i), std::string(64, 'f'));
}

void overwrite(const std::string& path, size_t offset, const std::string& bytes) {
    // Opening for both input and output keeps the existing content; output alone would truncate
    // the file.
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
         // Starts 8 bytes into the second 4 KiB page and ends at byte 7104, short of the third
         // page at 8192.
         overwrite(path, 4096 + 8, garbage(3000));  // inside a b-tree page, header left intact
     },
     false},
    {"TruncatedFile",
     [](const std::string& path) {
         makeValidStore(path);
         // Leaves the first page whole and 100 bytes of the second, so the header describes more
         // pages than the file holds.
         fs::resize_file(path, 4096 + 100);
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
        // Directory order is unspecified; sorting lets two listings be compared directly.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir_;
    // Built from dir_, which must therefore stay declared above it.
    const std::string path_ = dir_.file("prefs.sqlite");
};

TEST_P(DamagedFile, IsMovedAsideAndAnEmptyStoreStarts) {
    GetParam().apply(path_);
    // Read before the open, because the open moves this file away.
    const std::string damaged = readFile(path_);

    QuietCapture capture;
    auto store = SqlitePrefStore::open(path_);
    ASSERT_TRUE(store->persistent()) << "a fresh file should replace the damaged one";
    // One key comes from the valid stores that were damaged, the other from the text file; neither
    // may show up in the new store.
    expectMissing(*store, "filler1");
    expectMissing(*store, "gameCash");

    std::vector<std::string> aside = asideFiles();
    std::vector<std::string> mains;
    // The pattern must match the whole name, so a moved -wal or -shm is not counted as a main
    // file.
    for (const auto& name : aside)
        if (std::regex_match(name, std::regex(R"(prefs\.sqlite\.corrupt-\d{8}T\d{6})")))
            mains.push_back(name);
    ASSERT_EQ(mains.size(), 1u) << "one moved-aside file named prefs.sqlite.corrupt-YYYYMMDDTHHMMSS";
    const std::string asidePath = dir_.file(mains[0]);
    EXPECT_FALSE(readFile(asidePath).empty());

    if (GetParam().garbageFile) {
        // Comparing inside EXPECT_TRUE keeps a failure from printing kilobytes of junk.
        EXPECT_TRUE(readFile(asidePath) == damaged) << "the damaged file is kept as it was";
        EXPECT_TRUE(readFile(asidePath + "-wal") == garbage(500)) << "its -wal goes with it, unchanged";
        EXPECT_TRUE(fs::exists(asidePath + "-shm")) << "its -shm goes with it";
    }

    // The moved file's path begins with the original path, so the search adds a space:
    // "prefs.sqlite " cannot match inside "prefs.sqlite.corrupt-...". The line therefore has to
    // name both files.
    bool named = false;
    for (const auto& line : capture.lines())
        named |= line.starts_with("error ") && line.find(path_ + " ") != std::string::npos &&
                 line.find(asidePath) != std::string::npos;
    EXPECT_TRUE(named) << "one error line names the file and where it went";

    store->setInt("gameCash", 1000);
    store->setString("SettingsEffects", "True");
    // Closes the replacement, so the next open has to find it valid and leave the set of moved
    // files as it was.
    store.reset();
    auto reopened = openFile(path_);
    EXPECT_EQ(reopened->getInt("gameCash"), 1000);
    EXPECT_EQ(reopened->getString("SettingsEffects"), "True");
    EXPECT_EQ(asideFiles(), aside) << "the new file opens cleanly, nothing more is moved";
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedFile, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that passes its integrity check is never moved aside, even when its table is not ours (another
// version of the game may have written it): it stays as it is and this run keeps its values in memory.
TEST(SqlitePrefStore, AnIntactFileWithATableThisGameCannotUseIsLeftAsItIs) {
    // Three unusable layouts: other column names, the right names without a primary key, and a
    // view, which SQLite does not let a plain insert write to.
    const char* const layouts[] = {
        "CREATE TABLE prefs(name TEXT, data BLOB);",
        "CREATE TABLE prefs(key TEXT, kind INTEGER, value); INSERT INTO prefs VALUES('gameCash', 1, 700);",
        "CREATE VIEW prefs AS SELECT 1 AS key, 2 AS kind, 3 AS value;",
    };
    for (const char* sql : layouts) {
        SCOPED_TRACE(sql);
        TempDir dir;
        const std::string path = dir.file("prefs.sqlite");
        execSql(path, sql);
        const std::string before = readFile(path);
        QuietCapture capture;
        auto store = SqlitePrefStore::open(path);
        EXPECT_FALSE(store->persistent());
        store->setInt("gameCash", 1000);
        EXPECT_EQ(store->getInt("gameCash"), 1000) << "the run goes on from memory";
        // Closed before the bytes are compared, so a write made during the close would be noticed
        // too.
        store.reset();
        EXPECT_TRUE(readFile(path) == before) << "the file is unchanged";
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_FALSE(entry.path().filename().string().starts_with("prefs.sqlite.corrupt-"));
        EXPECT_EQ(capture.lines().size(), 1u);
    }
}

TEST(SqlitePrefStore, SecondDamageInTheSameSecondKeepsTheFirstCopy) {
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    QuietCapture capture;
    writeFile(path, "first");
    // The returned store is dropped at once, which closes the new file before the next line
    // overwrites it with fresh damage.
    SqlitePrefStore::open(path);
    writeFile(path, "second");
    SqlitePrefStore::open(path);

    std::vector<std::string> contents;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().filename().string().starts_with("prefs.sqlite.corrupt-"))
            contents.push_back(readFile(entry.path().string()));
    // Moved names carry a time in whole seconds, so two opens this close together usually want the
    // same name. Finding both contents shows that the second move did not replace the first.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

TEST(SqlitePrefStore, FallsBackToMemoryWhenNoFileCanBeMade) {
    TempDir dir;
    // A regular file in the middle of the path stops directory creation even for root, where
    // permission bits would not.
    writeFile(dir.file("blocker"), "a file where a directory should be");
    const std::string path = dir.file("blocker/outbreak/prefs.sqlite");

    QuietCapture capture;
    auto store = SqlitePrefStore::open(path);
    EXPECT_FALSE(store->persistent());
    EXPECT_TRUE(capture.contains(path)) << "the error names the path it could not use";
    EXPECT_EQ(readFile(dir.file("blocker")), "a file where a directory should be");

    // The fallback has to meet the same contract as a file store for the rest of the run.
    for (const Entry& e : entries()) setEntry(*store, e);
    for (const Entry& e : entries()) expectEntry(*store, e);
}

// ---- Files that cannot be written ----

/// Runs `body` in a child process and returns what it wrote to `out` (or why it died). The child drops
/// root, so file modes bind it as they bind a player, and its size limits stay out of this process.
std::string inChild(const std::string& dir, const std::function<void(std::ostream& out)>& body) {
    // mkdtemp gives access to the owner alone, and a child that has dropped root is a different
    // user.
    fs::permissions(dir, fs::perms::all);
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return "no pipe";
    pid_t child = fork();
    if (child == 0) {
        close(pipeFd[0]);
        // The group goes first: once the process has given up root it may no longer change its
        // group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        std::ostringstream out;
        log::setConsoleEnabled(false);
        body(out);
        const std::string text = out.str();
        if (write(pipeFd[1], text.data(), text.size()) < 0) _exit(4);
        // Leaves without running the exit handlers and static destructors inherited from the test
        // process.
        _exit(0);
    }
    // While the parent held its own write end, the read loop would not see the end of the pipe.
    close(pipeFd[1]);
    // The pipe is drained before waiting. A child with more text than the pipe holds would block
    // in write while the parent blocked in waitpid.
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(pipeFd[0], buf, sizeof buf)) > 0) text.append(buf, std::size_t(n));
    close(pipeFd[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // The added status makes the caller's string comparison fail and shows how the child ended.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        text += " [child status " + std::to_string(status) + "]";
    return text;
}

/// What a reopened store shows: persistent or not, the values of `entries()` it holds, the error lines.
void describe(SqlitePrefStore& store, const log::Capture& capture, std::ostream& out) {
    // Counts entries that read back exactly. An entry that is neither text nor int must be a
    // float, so std::get cannot throw. The capture has to start before the store is opened, or the
    // errors of the open are missed.
    int held = 0;
    for (const Entry& e : entries()) {
        const std::string* text = std::get_if<std::string>(&e.value);
        const int* number = std::get_if<int>(&e.value);
        held += text     ? store.getString(e.key) == *text
                : number ? store.getInt(e.key) == *number
                         : store.getFloat(e.key) == std::get<float>(e.value);
    }
    int errors = 0;
    for (const auto& line : capture.lines()) errors += line.starts_with("error ");
    out << "persistent=" << store.persistent() << " held=" << held << " errors=" << errors;
}

// The player's progress in a file this run cannot write is read and kept for the run; the file stays.
TEST(SqlitePrefStore, AStoreThatCannotBeWrittenIsReadAndKeptInMemory) {
    struct Case {
        const char* name;
        std::function<void(const std::string& dir, const std::string& path)> lock;
        std::function<void(const std::string& dir, const std::string& path)> unlock;
    };
    // A 0444 file refuses writes. A 0555 folder leaves the file's own mode alone but lets no -wal
    // or -shm be created beside it.
    const Case cases[] = {
        {"ReadOnlyFile", [](const std::string&, const std::string& p) { chmod(p.c_str(), 0444); },
         [](const std::string&, const std::string& p) { chmod(p.c_str(), 0644); }},
        {"ReadOnlyFolder", [](const std::string& d, const std::string&) { chmod(d.c_str(), 0555); },
         [](const std::string& d, const std::string&) { chmod(d.c_str(), 0755); }},
        {"FullDisk",
         [](const std::string&, const std::string&) {
             // No file may grow: the -shm and -wal cannot be made, as on a full disk.
             signal(SIGXFSZ, SIG_IGN);
             // Only the soft limit drops to 0. The hard limit stays unlimited, so unlocking can
             // raise the soft one again without root.
             rlimit limit{0, RLIM_INFINITY};
             setrlimit(RLIMIT_FSIZE, &limit);
         },
         [](const std::string&, const std::string&) {
             rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
             setrlimit(RLIMIT_FSIZE, &limit);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Not created here: the first open in the child makes it, so the child owns the folder and
        // file and may change their modes.
        const std::string folder = dir.file("outbreak");
        const std::string path = folder + "/prefs.sqlite";
        const std::string seen = inChild(dir.path(), [&](std::ostream& out) {
            {
                // The inner scope closes this store, so the saved bytes hold every entry before
                // the lock is applied.
                auto store = SqlitePrefStore::open(path);
                for (const Entry& e : entries()) setEntry(*store, e);
            }
            const std::string before = readFile(path);
            c.lock(folder, path);
            {
                log::Capture capture;
                auto store = SqlitePrefStore::open(path);
                describe(*store, capture, out);
                // The new value must read back from memory while the file keeps its old bytes.
                store->setInt("gameCash", 5);
                out << " set=" << store->getInt("gameCash");
            }
            // A folder left at 0555 would also stop an ordinary user's TempDir from deleting what
            // is inside.
            c.unlock(folder, path);
            out << " unchanged=" << (readFile(path) == before);
            int aside = 0;
            for (const auto& entry : fs::directory_iterator(folder))
                aside += entry.path().filename().string().starts_with("prefs.sqlite.corrupt-");
            out << " aside=" << aside;
        });
        EXPECT_EQ(seen, "persistent=0 held=" + std::to_string(entries().size()) +
                            " errors=1 set=5 unchanged=1 aside=0")
            << "every value read, one line saying changes are not saved, the file left alone";
    }
}

// A full disk during play: the failing sets log once per streak, and a checkpoint of the write-ahead log
// may free enough room for the set to go through.
TEST(SqlitePrefStore, AFullDiskLogsOncePerStreakAndACheckpointCanFreeRoom) {
    TempDir dir;
    const std::string path = dir.file("prefs.sqlite");
    const std::string seen = inChild(dir.path(), [&](std::ostream& out) {
        signal(SIGXFSZ, SIG_IGN);
        auto limitFiles = [](rlim_t bytes) {
            rlimit limit{bytes, RLIM_INFINITY};
            // Changes the soft limit alone, so the later calls can raise it again.
            setrlimit(RLIMIT_FSIZE, &limit);
        };
        const std::string filler(1000, 'f');
        {
            auto store = SqlitePrefStore::open(path);
            for (int i = 0; i < 200; ++i) store->setString("filler" + std::to_string(i), filler);
        }  // closed: every page is in the main file, the log is gone
        log::Capture capture;
        auto store = SqlitePrefStore::open(path);
        for (int i = 0; i < 200; ++i) store->setString("filler" + std::to_string(i), filler);
        // The log now holds more than the main file; it may not grow any further.
        limitFiles(rlim_t(fs::file_size(path + "-wal")));
        store->setInt("gameCash", 1000);
        out << "afterCheckpoint=" << store->getInt("gameCash") << " errors=" << capture.lines().size();

        limitFiles(0);  // nothing can be written now
        // A hundred failed sets add one line between them, and the successful reads in between
        // must not end the streak.
        for (int i = 0; i < 100; ++i) {
            store->setInt("gameCash", i);
            store->getInt("gameCash");  // reads go on working between the failing sets
        }
        out << " streak=" << capture.lines().size();
        limitFiles(RLIM_INFINITY);
        // One successful set ends the streak, so the failure after it is logged again and the
        // count goes from 1 to 2.
        store->setInt("gameCash", 7);
        limitFiles(0);
        store->setInt("gameCash", 8);
        out << " nextStreak=" << capture.lines().size();
        limitFiles(RLIM_INFINITY);
        // The failed set of 8 must leave the last stored value, 7, in place.
        out << " value=" << store->getInt("gameCash");
    });
    EXPECT_EQ(seen, "afterCheckpoint=1000 errors=0 streak=1 nextStreak=2 value=7");
}

// Two first runs at the same moment: both get a store on the file.
TEST(SqlitePrefStore, FirstRunsAtTheSameMomentBothOpenTheStore) {
    int lost = 0;
    for (int round = 0; round < 20; ++round) {
        TempDir dir;
        const std::string path = dir.file("prefs.sqlite");
        // A starting gate: the children block reading this pipe until the parent has forked all
        // six, then take one byte each. Without it, the first child could finish before the last
        // one started.
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        std::vector<pid_t> runs;
        for (int i = 0; i < 6; ++i) {
            pid_t child = fork();
            if (child == 0) {
                // With its copy of the write end closed, a child sees the end of the pipe instead
                // of waiting forever if the parent dies.
                close(gate[1]);
                char go;
                if (read(gate[0], &go, 1) != 1) _exit(3);
                log::setConsoleEnabled(false);
                // _exit runs while the temporary store is still open, so no run closes its store
                // in an orderly way.
                _exit(SqlitePrefStore::open(path)->persistent() ? 0 : 1);
            }
            runs.push_back(child);
        }
        close(gate[0]);
        ASSERT_EQ(write(gate[1], "gggggg", 6), 6);  // all start together
        close(gate[1]);
        for (pid_t child : runs) {
            int status = 0;
            waitpid(child, &status, 0);
            // Adds 1 for a child that crashed or fell back, out of 20 * 6 = 120 opens.
            lost += !WIFEXITED(status) || WEXITSTATUS(status) != 0;
        }
    }
    EXPECT_EQ(lost, 0) << "runs that fell back to memory";
}

// ---- Where the file lives ----

/// Sets or unsets an environment variable and restores it afterwards.
class EnvVar {
public:
    // Keeps the name as a pointer, so it must outlive this object; the callers pass literals. The
    // old value is copied, since changing the variable may invalidate what getenv returned.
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
    // Empty means the variable was not set, which differs from set to an empty string; the
    // destructor restores either state.
    std::optional<std::string> old_;
};

TEST(DefaultPrefsPath, FollowsXdgDataHomeThenHome) {
    struct Case {
        const char* xdg;
        const char* expected;
    };
    // An empty XDG_DATA_HOME counts as unset, so both lead to the folder under HOME.
    const Case cases[] = {
        {"/data/xdg", "/data/xdg/outbreak/prefs.sqlite"},
        {"", "/home/player/.local/share/outbreak/prefs.sqlite"},
        {nullptr, "/home/player/.local/share/outbreak/prefs.sqlite"},
    };
    EnvVar home("HOME", "/home/player");
    for (const Case& c : cases) {
        // Lives for one turn of the loop, so each case starts from the original environment.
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

    // The accessor was given the address of a local, so it must be uninstalled before this test
    // returns. Null brings back the built-in store, the same object as before.
    prefs::setStore(nullptr);
    EXPECT_EQ(&prefs::store(), &builtIn);
    EXPECT_EQ(prefs::store().getInt("accessorTest"), 1) << "the built-in store keeps its values";
    // Uninstalling a store leaves its values alone, and the two stores do not share any.
    EXPECT_EQ(mine.getInt("accessorTest"), 2);
}

}  // namespace
}  // namespace ob
