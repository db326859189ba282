#pragma once
// --record in a window: what the player's own devices gave the game each frame (the named axes and
// buttons as the input map made them, keys and mouse buttons, the pointer, touches), and the window's
// focus and size, written as an input script. Played back with the same --seed and --fixed-dt it feeds
// the scripted source the same state in the same frames, so the game plays the run again, trace line
// for trace line.
//
// A frame's device state shows in that frame; a script's action shows from the frame after the one it
// runs in. So each change is written at the time of the frame before the one that saw it. A focus
// change pauses the game in the frame of the pump that saw it, as its replay does in the frame it runs
// in: it is written at its own frame's time. A new window size reaches the renderer as it draws a frame:
// it shows in the next frame and is written at the time of the frame that drew it.
#include <array>
#include <fstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine.h"
#include "engine/input/input_script.h"
#include "engine/input/mapped_input.h"
#include "engine/platform/platform_events.h"

namespace ob {

class InputRecorder final : public EngineSystem, public PlatformEventListener {
public:
    /// Joins the engine's frame after the systems already there: add it once the source's pump is in;
    /// add it to the pump's listeners too, for the window's focus.
    InputRecorder(Engine& engine, const MappedInput& source);
    /// Writes what is still held as let go now.
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;

    /// False when the file cannot be written.
    bool open(const std::string& path, std::string& error);

    void platformEvents(Engine& engine) override;
    void onPlatformEvent(const void*) override {}
    void onAppPause(bool paused) override { focusChanges_.push_back(!paused); }

private:
    // A key or button: when its hold started (the script time of its press), or < 0 when free.
    void switched(const SwitchState& s, double& since, double at, ScriptAction a);
    void write(const ScriptAction& a);

    Engine& engine_;
    const MappedInput& source_;
    std::ofstream out_;
    bool started_ = false;
    double t0_ = 0.0;
    double previous_ = 0.0;  // script time of the previous frame
    std::vector<float> axes_;
    std::vector<double> buttonsSince_;
    std::array<double, kKeyCodeCount> keysSince_;
    glm::vec2 pointer_{0.0f};
    std::vector<bool> focusChanges_;  // heard from the pump since the last frame, in order
    glm::ivec2 screen_{0};            // the renderer's size last seen; 0 before the first frame
};

}  // namespace ob
