// Input costs: script holds ending together.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/input/input_script.h"

namespace {

// The frame in which N input-script holds (keys and named buttons, alternating) all end. It was
// quadratic in N (100,000 took about 24 s); it is linear now.
void BM_InputScriptHoldsEndingInOneFrame(benchmark::State& state) {
    ob::InputScript script;
    script.file = "bench.yaml";
    for (int i = 0; i < state.range(0); ++i) {
        ob::ScriptAction a;
        a.at = 0.0;
        a.hold = 0.05;
        if (i % 2 == 0) {
            a.kind = ob::ScriptAction::Kind::Key;
            a.key = ob::KeyCode(1 + (i / 2) % (ob::kKeyCodeCount - 1));
        } else {
            a.kind = ob::ScriptAction::Kind::Button;
            a.name = "Button" + std::to_string(i % 64);
        }
        script.actions.push_back(a);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<ob::Engine>();
        engine->useSteppedClock();
        auto player = std::make_unique<ob::InputScriptPlayer>(*engine, script);
        engine->stepFrames(1, 0.1);  // every hold starts
        state.ResumeTiming();
        engine->stepFrames(1, 0.1);  // and every one ends
        state.PauseTiming();
        if (!player->finished()) state.SkipWithError("the holds did not end");
        player.reset();
        engine.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InputScriptHoldsEndingInOneFrame)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
