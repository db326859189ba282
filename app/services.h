#pragma once
// The engine services one run of the game needs, made after the Engine and gone before it: physics,
// navigation, animation, audio, UI, input and (in a window or offscreen) the renderer.
#include <memory>
#include <string>

#include "app/options.h"
#include "engine/input/input_map.h"

namespace ob {
class Engine;
class AnimationSystem;
class AudioSystem;
class RenderSystem;
namespace ui {
class UiSystem;
}
class SdlInput;
class InputScriptPlayer;
class InputRecorder;
class AppShell;
class AdsSdkModel;
class AdsOverlayUi;
}  // namespace ob

namespace ob::app {

class Services {
public:
    /// `headless`: null renderer and null sound device; otherwise the real device (the renderer comes
    /// with the window, see attachShell).
    Services(Engine& engine, const Options& options, bool headless);
    ~Services();
    Services(const Services&) = delete;

    /// Once a window or offscreen context is open: the UI draws through its renderer and, in a window,
    /// input comes from SDL.
    void attachShell(AppShell& shell, bool sdlInput);
    /// Loads --input-script (and records what it plays to `record`, when given); false with the reason.
    bool startInputScript(const std::string& path, const std::string& record, std::string& error);
    /// --record in a window with no script: writes the window's own input to `path` (after attachShell
    /// with SDL input); false with the reason.
    bool recordWindowInput(const std::string& path, std::string& error);

private:
    Engine& engine_;
    std::string assetsDir_;
    InputMap inputMap_;
    std::unique_ptr<RenderSystem> nullRenderer_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<AnimationSystem> animation_;
    std::unique_ptr<ui::UiSystem> ui_;
    std::unique_ptr<SdlInput> sdlInput_;
    std::unique_ptr<InputScriptPlayer> script_;
    std::unique_ptr<InputRecorder> recorder_;
    std::unique_ptr<AdsSdkModel> ads_;
    std::unique_ptr<AdsOverlayUi> adsOverlay_;
};

}  // namespace ob::app
