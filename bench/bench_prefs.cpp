// Cost of one durable preference set on the file store (WAL, synchronous=NORMAL, one commit per set).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/prefs/sqlite_pref_store.h"

namespace {

void BM_PrefsSet(benchmark::State& state) {
    char pattern[] = "/tmp/ob-prefs-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    const std::string dir = pattern;
    {
        auto store = ob::SqlitePrefStore::open(dir + "/prefs.sqlite");
        if (!store->persistent()) {
            state.SkipWithError("the file store fell back to memory");
        } else {
            // A few keys, as a kill streak updates cash and counters.
            const std::string keys[] = {"gameCash", "totalHealthKits", "TotalLevelsCleared", "firstTimePP"};
            int i = 0;
            for (auto _ : state) {
                store->setInt(keys[i & 3], i);
                ++i;
            }
            state.SetItemsProcessed(state.iterations());
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
// Wall time: the cost that matters is waiting on the file system, not CPU.
BENCHMARK(BM_PrefsSet)->UseRealTime()->MinTime(1.0);

}  // namespace
