// Feeds arbitrary bytes to the scene loader as the text of a scene file, with the loader tests' types
// registered and their fixture folder as the assets root (so {asset: data/Settings} and
// {template: templates/Crate} resolve). What passes the check is built into a fresh engine and its
// responses are invoked: a checked scene must build without failing, and nothing may crash or leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../scene/loader_test_types.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/scene/yaml_scene_source.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();  // libFuzzer keeps the input that broke an invariant
}

// "<some file>.yaml:line:column: what", line and column counted from 1 (the file may be an asset's).
bool wellFormed(const std::string& error) {
    std::size_t colon = error.find(".yaml:");
    if (colon == std::string::npos) return false;
    std::size_t i = colon + 6;
    auto number = [&] {
        std::size_t start = i;
        while (i < error.size() && error[i] >= '0' && error[i] <= '9') ++i;
        return i > start && error[start] != '0';
    };
    if (!number() || i >= error.size() || error[i++] != ':') return false;
    if (!number() || i >= error.size() || error[i++] != ':') return false;
    return i + 1 < error.size() && error[i] == ' ';
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ob::log::setConsoleEnabled(false);
    obtest::registerTestTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ob::YamlSceneSource source(OB_FIXTURES_DIR);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::unique_ptr<ob::PreparedScene> prepared = source.prepareText(text, "fuzz.yaml", error);
    if (!prepared) {
        check(wellFormed(error));
        return 0;
    }
    check(error.empty());
    ob::Engine engine;
    engine.useSteppedClock();
    check(source.build(*prepared, engine, error));
    for (auto* e : engine.findObjectsOfType<obtest::Everything>()) e->onHit.invoke();
    engine.stepFrames(1, 1.0 / 60.0);
    return 0;
}
