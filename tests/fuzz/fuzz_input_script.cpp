// Feeds arbitrary bytes to the input-script reader. A script that reads is played in an engine with a
// UI canvas and a few widgets until it is over (or for a bounded time): unknown widgets and names give
// error lines, and nothing may crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/reflect/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();  // libFuzzer keeps the input that broke an invariant
}

ob::GameObject& widget(ob::Engine& engine, ob::GameObject& canvas, const std::string& name, glm::vec2 at) {
    ob::GameObject& go = engine.createObject(name, &canvas.transform());
    auto& rt = go.addComponent<ob::ui::RectTransform>();
    rt.anchoredPosition = at;
    rt.sizeDelta = {200, 80};
    go.addComponent<ob::ui::Image>();
    return go;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ob::log::setConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ob::InputScript script;
    std::string error;
    if (!ob::parseInputScript(text, "fuzz.yaml", script, error)) {
        check(error.rfind("fuzz.yaml:", 0) == 0);
        return 0;
    }
    ob::Engine engine;
    engine.useSteppedClock();
    ob::ui::UiSystem ui(engine);
    ob::ui::setScreenPixels({1280, 720});
    ob::GameObject& canvas = engine.createObject("Canvas");
    canvas.addComponent<ob::ui::Canvas>();
    widget(engine, canvas, "PlayBtn", {0, 100}).addComponent<ob::ui::Button>();
    widget(engine, canvas, "FireBtn", {400, -200}).addComponent<ob::ui::Button>();
    widget(engine, canvas, "MoveJoystick", {-400, -200});
    ob::InputSystem::of(engine).scripted().declareNames({"Horizontal", "Vertical"}, {"Jump", "Reload"});
    {
        ob::InputScriptPlayer player(engine, std::move(script));
        // Quarter-second frames for a minute of script time at most.
        for (int frame = 0; frame < 240 && !player.finished() && !engine.quitRequested(); ++frame)
            engine.stepFrames(1, 0.25);
    }
    return 0;
}
