/*
 * Builds the engine services for one run, connects them to the engine and takes them apart again.
 * The constructor makes what needs no window; attachShell adds the UI and SDL input once a shell
 * is open, while a headless run gets its UI at once on a null renderer. After that the run's input
 * can come from a script or be recorded from the window. Several services are also known outside
 * this class through plain pointers, so the destructor first withdraws those and then frees the
 * objects in a fixed order.
 */
#include "app/services.h"

#include "app/startup.h"

#include "engine/anim/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_map.h"
#include "engine/input/input_recorder.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/input/sdl_input.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/ads/ads_overlay_ui.h"
#include "engine/platform/ads/ads_sdk.h"
#include "engine/platform/ads/null_ads_sdk.h"
#include "engine/platform/ads/platform_settings.h"
#include "engine/platform/ads/simulated_ads_sdk.h"
#include "engine/platform/app_shell.h"
#include "engine/platform/platform_system.h"
#include "engine/platform/vibration.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render_system.h"
#include "engine/ui/font.h"
#include "engine/ui/ui_system.h"
#include "game/level/pref_keys.h"

namespace ob::app {

// A layers or input file that does not load is logged and the run goes on, so construction does
// not report failure to the caller.
Services::Services(Engine& engine, const Options& options, bool headless)
    : engine_(engine), assetsDir_(findAssetsDir(options)) {
    std::string error;
    if (!PhysicsWorld::defaults().layers.loadFile(assetsDir_ + "/layers.yaml", error))
        log::error("layers: ", error, "; every layer meets every other");
    // Made up front, before any collider or agent asks for them.
    PhysicsWorld::of(engine);
    NavWorld::create(engine);
    animation_ = std::make_unique<AnimationSystem>(engine);
    AudioDef audio;
    if (headless) audio.device = AudioDeviceKind::Null;
    audio_ = std::make_unique<AudioSystem>(engine, audio);
    if (!options.font.empty()) ui::FontLibrary::instance().setFontPath(options.font);
    if (!loadInputMap(assetsDir_ + "/input.yaml", inputMap_, error))
        log::error("input map: ", error, "; using the built-in one");
    // Has to follow the load of the input map, since the axis and button names are taken from it.
    InputSystem::of(engine).scripted().declareNames(inputMap_.axisNames(), inputMap_.buttonNames());
    // Ads: none headless (the null SDK never answers); on a desktop the simulated SDK stands in.
    setPlatformSettingsFile(assetsDir_ + "/config/platform.yaml");
    if (headless)
        ads_ = std::make_unique<NullAdsSdk>();
    else
        ads_ = std::make_unique<SimulatedAdsSdk>();
    ads::pauseEngineWhileCovered(*ads_, engine);
    // The SDK is shared through a plain pointer while ads_ keeps ownership, so the destructor
    // clears it before freeing the object.
    ads::setSdk(ads_.get());
    adsOverlay_ = attachAdsOverlay(engine, *ads_);
    // The settings screen's vibration toggle: "True" until the player turns it off.
    vibration::setGate([] { return prefs::store().getString(PrefKeys::kSettingsVibration) != "False"; });
    // No shell brings a renderer here, so the UI is made now on the null one. Otherwise ui_ stays
    // empty until attachShell.
    if (headless) {
        nullRenderer_ = std::make_unique<RenderSystem>();
        engine.addSystem(nullRenderer_.get());
        ui_ = std::make_unique<ui::UiSystem>(engine, nullRenderer_.get());
    }
}

// Users go before what they use: the recorder before the SDL source, the overlay before the ads
// SDK, the UI before the null renderer. The engine must still be alive, because systems and the
// input source are taken out of it here.
Services::~Services() {
    vibration::setGate({});
    // The platform system is looked up afresh and may be absent; then there is no listener list to
    // leave.
    if (recorder_)
        if (PlatformSystem* p = PlatformSystem::current()) p->removeListener(recorder_.get());
    recorder_.reset();  // it writes what is still held, read from the SDL source
    script_.reset();
    adsOverlay_.reset();
    ads::setSdk(nullptr);
    ads_.reset();
    if (sdlInput_) {
        InputSystem::of(engine_).setActive(nullptr);
        if (PlatformSystem* p = PlatformSystem::current()) p->removeListener(sdlInput_.get());
    }
    sdlInput_.reset();
    ui_.reset();
    // The engine was given a raw pointer, so the renderer leaves it before being freed.
    if (nullRenderer_) engine_.removeSystem(nullRenderer_.get());
    nullRenderer_.reset();
    audio_.reset();
    animation_.reset();
}

// Runs before the first scene loads, so that scene's UI finds a renderer. With `sdlInput` false,
// as for a screenshot, the active input source is left alone.
void Services::attachShell(AppShell& shell, bool sdlInput) {
    // The SDL source listens to the pump before the UI does, so a frame's pointers see its own events.
    if (sdlInput) {
        sdlInput_ = std::make_unique<SdlInput>(inputMap_);
        shell.platform().addListener(sdlInput_.get());
        InputSystem::of(engine_).setActive(sdlInput_.get());
    }
    ui_ = std::make_unique<ui::UiSystem>(engine_, &shell.renderer());
}

// Depends on attachShell having made the SDL source, to which the recorder gets a reference.
bool Services::recordWindowInput(const std::string& path, std::string& error) {
    if (!sdlInput_) {
        error = "--record: no window input to record";
        return false;
    }
    recorder_ = std::make_unique<InputRecorder>(engine_, *sdlInput_);
    // The recorder becomes a listener only after the file has opened, so on failure dropping it is
    // enough.
    if (!recorder_->open(path, error)) {
        recorder_.reset();
        return false;
    }
    // The pump tells it of the window's focus.
    if (PlatformSystem* p = PlatformSystem::current()) p->addListener(recorder_.get());
    return true;
}

bool Services::startInputScript(const std::string& path, const std::string& record, std::string& error) {
    script_ = installInputScript(engine_, path, error);
    // If the script loads but its recording cannot start, the script is dropped too, so the one
    // null test below covers both failures.
    if (script_ && !record.empty() && !script_->recordTo(record, error)) script_.reset();
    return script_ != nullptr;
}

}  // namespace ob::app
