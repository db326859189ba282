#pragma once
// --input-script FILE: a YAML list of timed actions replayed through the engine's scripted input, in
// window or headless mode (format: docs/input-script.md).
//
//   - {at: 3.5, tap: PlayBtn}                    # the menu's PLAY: pointer down and up at its centre
//   - {at: 4.0, tap: MissionBtn}
//   - {at: 6.0, tap: Level1}
//   - {at: 10.5, tap: PlayBtn}                   # the objective panel's, once the level is in
//   - {at: 11.0, press: FireBtn, hold: 0.5}
//   - {at: 11.5, drag: MoveJoystick, by: [0, 80], over: 1.0}   # reference pixels
//   - {at: 13.0, key: Space, hold: 0.1}
//   - {at: 13.5, button: Reload}
//   - {at: 14.0, axis: Horizontal, value: 1, hold: 2}
//   - {at: 16.5, quit: true}
//
// `at` counts real seconds from the first frame after the script is installed. An action naming a widget that
// is not there, or a button or axis that the input map lacks, logs an error (a `log error` line in the
// trace) and the script goes on.
#include <fstream>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace ob {

struct ScriptAction {
    /// Pointer and Finger are the devices as they are (a recorded window's mouse and touches), in
    /// screen pixels; the others name widgets, keys, buttons and axes.
    enum class Kind { Tap, Press, Drag, Key, Button, Axis, Pointer, Finger, Focus, Resize, Quit };
    enum class Phase { Down, Move, Up, Cancel };
    Kind kind = Kind::Tap;
    double at = 0.0;    ///< real seconds from the first frame played
    double hold = 0.1;  ///< press, key, button: seconds held (key, button: 0 lets go in the same frame);
                        ///< axis: < 0 keeps the value
    std::string name;   ///< widget, button or axis name
    KeyCode key = KeyCode::None;
    glm::vec2 by{0.0f};     ///< drag: movement in reference (canvas) pixels
    double over = 0.2;      ///< drag: seconds
    float value = 0.0f;     ///< axis value
    glm::vec2 point{0.0f};  ///< pointer, finger: screen pixels, origin bottom-left, y up
    int finger = 0;         ///< finger: its id
    Phase phase = Phase::Down;
    bool focused = true;  ///< focus: the window has it again (false: lost it, the app pauses)
    glm::ivec2 size{0};   ///< resize: the screen's new size, pixels
    bool quiet = false;   ///< key, button, axis: no `input` trace line (a recorded window's input had none)
    int line = 0;         ///< where it was written, for messages
};

struct InputScript {
    std::string file;
    std::vector<ScriptAction> actions;  ///< in order of `at` (ties keep the file's order)
};

/// Reads a script from YAML text; false with "file:line:column: what" in `error`.
bool parseInputScript(std::string_view text, const std::string& fileName, InputScript& out,
                      std::string& error);
bool loadInputScript(const std::string& path, InputScript& out, std::string& error);
/// One action as a line of a script (`- {at: ..., ...}`), read back exactly as it is: times and values
/// keep every digit, so a replay starts it in the same frame.
std::string formatScriptAction(const ScriptAction& a);

/// Plays a script: joins the engine's frame, makes the scripted input the active source while it plays
/// (the previous source comes back when the last action is over), and applies each action in the first
/// frame that reaches its time; the game sees it from the next frame. Destroy it before the engine.
class InputScriptPlayer final : public EngineSystem {
public:
    InputScriptPlayer(Engine& engine, InputScript script);
    ~InputScriptPlayer() override;
    InputScriptPlayer(const InputScriptPlayer&) = delete;

    /// Every action has run and nothing is still held.
    bool finished() const { return next_ >= script_.actions.size() && active_.empty(); }

    /// Seconds since the first frame played (0 before it): the `at` of an action queued now.
    double now() const;
    /// Adds an action that starts in this frame's turn of the player (the bot's way in: it decides in
    /// its own system, before the player's). Its `at` becomes now().
    void queue(ScriptAction a);
    /// --record: every action started from now on is also written to `path` as a script line (a run
    /// cut short by --frames replays with the same --frames). False when the file cannot be written.
    bool recordTo(const std::string& path, std::string& error);

    void platformEvents(Engine& engine) override;

private:
    struct Active {
        ScriptAction action;
        double start = 0.0, end = 0.0;
        int finger = -1;
        glm::vec2 from{0.0f}, to{0.0f};
    };
    void start(const ScriptAction& a, double now);
    bool widgetCentre(const ScriptAction& a, glm::vec2& centre, float& scale) const;
    void finish(const Active& a);
    // An unknown button or axis is like a missing widget: an error line, and the script goes on.
    void missingName(const ScriptAction& a, const char* what) const;

    Engine& engine_;
    InputScript script_;
    Input* previous_ = nullptr;
    bool restored_ = false;
    int framesFinished_ = 0;
    bool started_ = false;
    double t0_ = 0.0;
    std::size_t next_ = 0;
    std::vector<Active> active_;
    int nextFinger_ = 100;  // far from the ids of real fingers
    std::ofstream record_;
};

/// Loads the script at `path` and starts playing it; nullptr with `error` ("file:line:column: what") when
/// it cannot be read. The caller keeps the player alive while the engine runs.
std::unique_ptr<InputScriptPlayer> installInputScript(Engine& engine, const std::string& path,
                                                      std::string& error);

}  // namespace ob
