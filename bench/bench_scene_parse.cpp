// The cost of reading a real scene beside the cost of libyaml alone on the same text: the document tree
// and the loader's checks should add little to the parse itself.
#include <benchmark/benchmark.h>
#include <yaml.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "app/startup.h"
#include "engine/reflect/registry.h"
#include "engine/scene/yaml_document.h"
#include "engine/scene/yaml_scene_source.h"

namespace {

// Every event of the text, as the least any reader of it must do. Returns the number of events.
std::size_t rawParse(const std::string& text) {
    yaml_parser_t parser;
    yaml_parser_initialize(&parser);
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    std::size_t events = 0;
    for (bool done = false; !done;) {
        yaml_event_t event;
        if (!yaml_parser_parse(&parser, &event)) break;
        done = event.type == YAML_STREAM_END_EVENT;
        ++events;
        yaml_event_delete(&event);
    }
    yaml_parser_delete(&parser);
    return events;
}

double microsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// Per iteration, on assets/scenes/Gameplay.yaml held in memory: libyaml's events alone (raw_us), the
// document tree (tree_us), and the whole prepare of the scene with its templates already cached, as a
// reload sees it (load_us). Goal: load_us under 1.3 x raw_us.
void BM_SceneLoadVsRawParse(benchmark::State& state) {
    ob::app::registerAllTypes();
    const std::string file = std::string(OB_SOURCE_DIR) + "/assets/scenes/Gameplay.yaml";
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    ob::YamlSceneSource source(std::string(OB_SOURCE_DIR) + "/assets");
    std::string error;
    // Warmed through the file, so that in a profile every prepareText call is one of the loop's.
    if (!source.prepare("scenes/Gameplay", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    double raw = 0, tree = 0, load = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(rawParse(text));
        raw += microsSince(start);

        start = std::chrono::steady_clock::now();
        ob::yaml::Document doc;
        ob::yaml::ParseError err;
        benchmark::DoNotOptimize(ob::yaml::parseYaml(text, file, doc, err));
        tree += microsSince(start);

        start = std::chrono::steady_clock::now();
        auto plan = source.prepareText(text, file, error);
        benchmark::DoNotOptimize(plan.get());
        load += microsSince(start);
    }
    using benchmark::Counter;
    state.counters["raw_us"] = Counter(raw, Counter::kAvgIterations);
    state.counters["tree_us"] = Counter(tree, Counter::kAvgIterations);
    state.counters["load_us"] = Counter(load, Counter::kAvgIterations);
    state.counters["tree_x_raw"] = tree / raw;
    state.counters["load_x_raw"] = load / raw;
}
BENCHMARK(BM_SceneLoadVsRawParse)->Unit(benchmark::kMicrosecond);

}  // namespace
