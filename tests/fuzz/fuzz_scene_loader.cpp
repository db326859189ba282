// Feeds arbitrary bytes to the scene loader as the text of a scene file, with every engine and game type
// registered and the game's assets folder as the root (so events, screens, templates, the navmesh and
// text are all reachable). What passes the check is built into a fresh engine with the game's headless
// services, every button is pressed and a few frames run: a checked scene must build without failing,
// and nothing may crash or leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <filesystem>
#include <vector>

#include "app/options.h"
#include "app/services.h"
#include "app/startup.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/memory_pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/yaml_scene_source.h"
#include "engine/ui/button.h"
#include "game/ads/ad_initialization.h"
#include "game/ads/ads_manager.h"
#include "game/level/level_control.h"
#include "game/level/mode_selection_manager.h"
#include "game/screens/game_gui_assigner.h"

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
    // The navmesh cache goes to a folder of its own, never the user's.
    const auto cache = std::filesystem::temp_directory_path() / "outbreak-fuzz-scene-cache";
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    ob::app::registerAllTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ob::YamlSceneSource source(OB_ASSETS_DIR);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::unique_ptr<ob::PreparedScene> prepared = source.prepareText(text, "fuzz.yaml", error);
    if (!prepared) {
        check(wellFormed(error));
        return 0;
    }
    check(error.empty());
    // Each input starts as a fresh run of the game would.
    LevelControl::resetStaticsForTests();
    GameGUI_Assigner::resetStaticsForTests();
    AdsManager::resetStaticsForTests();
    AdInitialization::resetStaticsForTests();
    ModeSelectionManager::currentMode.clear();
    ob::MemoryPrefStore prefs;
    ob::prefs::setStore(&prefs);
    {
        ob::Engine engine;
        engine.useSteppedClock();
        ob::app::Options options;
        options.headless = true;
        options.assetsDir = OB_ASSETS_DIR;
        ob::app::Services services(engine, options, true);
        engine.scenes().setSource(&source);
        check(source.build(*prepared, engine, error));
        engine.stepFrames(2, 1.0 / 60.0);
        // A press may destroy other buttons (a screen change): each is looked up again through its Ref.
        std::vector<ob::Ref<ob::ui::Button>> buttons;
        for (auto* b : engine.findObjectsOfType<ob::ui::Button>()) buttons.emplace_back(b);
        for (auto& b : buttons)
            if (b) b->press();
        engine.stepFrames(3, 1.0 / 60.0);
        engine.scenes().setSource(nullptr);
    }
    ob::prefs::setStore(nullptr);
    return 0;
}
