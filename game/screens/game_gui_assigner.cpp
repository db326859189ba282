/*
 * Shows one game screen at a time in answer to the game's event channels. onStart raises the first
 * channel; after that, channels and buttons run the listener operations. A typical listener closes
 * the screens the enabled presenters last showed, instantiates a template held by GameGUI_Manager,
 * then sets the time scale, pause flags and ads to suit. Screens are found again by name, not by
 * the recorded instance. The presenter list, the first-screen flag and LevelControl's flags are
 * static and outlive a scene reload, so listeners that reload reset what they need beforehand.
 */
#include "game/screens/game_gui_assigner.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/async_task.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/prefs/prefs.h"
#include "engine/reflect/registry.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "game/ads/ads_manager.h"
#include "game/events/game_events_manager.h"
#include "game/events/lazy_instance.h"
#include "game/level/pref_keys.h"

// Picks the first screen of a freshly loaded scene: false raises Menu, true raises Playing. Being
// static it survives a reload, so a restart goes straight back into play, while
// MenuBtnClickEventListener clears it first to land on the menu.
bool GameGUI_Assigner::isLoadMenuFirstTime = false;

namespace {

// The loading-ad overlay stays up this long before the interstitial is asked for.
constexpr int kLoadingAdMs = 1500;
// Levels above this one record their clear flag but never raise the stored count.
constexpr int kLastCountedLevel = 8;

// Pause and Failed set 0; Playing, Resume, Restart and MenuBtnClick set 1. The other listeners
// leave the scale as they find it, so a new way out of a stopped screen has to set 1 itself.
void setTimeScale(float scale) { ob::gameTime().setTimeScale(scale); }

// The ads manager lives in the boot scene and is kept across loads; runs without it show no ads.
AdsManager* ads() { return AdsManager::Instance(); }

// Sets only the ads manager's own flag. LevelControl::GameStatusPause is separate and is written
// by the listeners themselves.
void setPaused(bool paused) {
    if (AdsManager* a = ads()) a->IsAlreadyPaused = paused;
}
void showBanner() {
    if (AdsManager* a = ads()) a->showBanner();
}
void hideBanner() {
    if (AdsManager* a = ads()) a->hideBanner();
}
void showRectangularBanner() {
    if (AdsManager* a = ads()) a->showRectangularBanner();
}
void hideRectangularBanner() {
    if (AdsManager* a = ads()) a->hideRectangularBanner();
}
void hideInterstitial() {
    if (AdsManager* a = ads()) a->HideAdmobInterstitial();
}

// Second half of the interstitial sequence: waits, removes the overlay, then asks for the ad. It
// is a free function holding no presenter, since the scene may have been reloaded during the wait;
// engine and ads manager are looked up afresh afterwards.
ob::Task afterAdLoading() {
    co_await ob::delayMs(kLoadingAdMs);
    ob::Engine* engine = ob::Engine::currentOrNull();
    // The engine may have been shut down during the wait.
    if (!engine) co_return;
    // LoadingAdEventListener does not store the overlay's name in eventListenerName, so closing
    // the screens leaves it up and this line takes it down. If it is already gone, the ad is still
    // asked for.
    if (ob::GameObject* overlay = engine->find("LoadingAd_GUI(Clone)")) engine->destroy(*overlay);
    if (AdsManager* a = ads()) a->ShowInterstitail();
}

// Looks for T on the named object itself, not on its children. A missing object or component gives
// nullptr, so callers skip a widget whose screen is not up.
template <class T>
T* componentOnActive(std::string_view objectName) {
    ob::GameObject* go = ob::Engine::current().find(objectName);
    return go ? go->getComponent<T>() : nullptr;
}

void setSprite(std::string_view objectName, const std::string& sprite) {
    if (auto* image = componentOnActive<ob::ui::Image>(objectName)) image->sprite = sprite;
}

// "False" turns on, "True" turns off; any other stored text (a missing key too) is left alone.
void flipSetting(const char* key, std::string_view imageObject, const GameGUI_Manager* sprites) {
    ob::PrefStore& prefs = ob::prefs::store();
    const std::string value = prefs.getString(key);
    if (value == PrefKeys::kFalse) {
        // Without the sprite table the picture stays as it was, but the stored setting still
        // flips.
        if (sprites) setSprite(imageObject, sprites->SystemSettingsOn);
        prefs.setString(key, PrefKeys::kTrue);
    } else if (value == PrefKeys::kTrue) {
        if (sprites) setSprite(imageObject, sprites->SystemSettingsOff);
        prefs.setString(key, PrefKeys::kFalse);
    }
}

}  // namespace

// --- closing screens --------------------------------------------------------------------------------

std::vector<ob::Ref<GameGUI_Assigner>>& GameGUI_Assigner::subscribers() {
    // One list for all presenters, created on first use. It holds Refs rather than plain pointers
    // because an entry may outlive its presenter; users of the list test each one.
    static std::vector<ob::Ref<GameGUI_Assigner>> list;
    return list;
}

// Closes the last screen of every enabled presenter, not just this one's, so a screen shown by
// another presenter also gives way.
void GameGUI_Assigner::onEventDestroy() {
    // A copy: a presenter may be disabled while the screens close.
    std::vector<ob::Ref<GameGUI_Assigner>> current = subscribers();
    for (auto& presenter : current)
        if (presenter) presenter->destroyEventObject();
}

// The name is kept after closing. A later call simply searches again, and does nothing if no live
// screen bears it.
void GameGUI_Assigner::destroyEventObject() {
    if (eventListenerName.empty()) return;
    // The copy closed earlier this frame is passed over, or a channel raised twice in one frame would
    // close it again and leave the new one up.
    if (ob::GameObject* screen = liveScreen(eventListenerName)) ob::Engine::current().destroy(*screen);
}

// Checks root objects only and returns the first active match, so a screen parented under another
// object or switched off is not found. BackKey uses the same lookup to decide which screen's
// button to press.
ob::GameObject* GameGUI_Assigner::liveScreen(std::string_view name) {
    // A screen closed earlier this frame still answers to its name until the frame ends.
    for (ob::GameObject* root : ob::Engine::current().rootObjects())
        if (root->activeInHierarchy() && !root->destroyPending() && root->name() == name) return root;
    return nullptr;
}

// Clears out entries of presenters that no longer exist, then adds this one unless it is already
// listed, so repeated enabling does not make onEventDestroy visit it twice.
void GameGUI_Assigner::onEnable() {
    auto& list = subscribers();
    std::erase_if(list, [](const ob::Ref<GameGUI_Assigner>& r) { return !r; });
    if (std::find(list.begin(), list.end(), this) == list.end()) list.emplace_back(this);
}

// Once off the list, this presenter's screen is no longer closed by onEventDestroy, whoever calls
// it.
void GameGUI_Assigner::onDisable() {
    std::erase_if(subscribers(),
                  [this](const ob::Ref<GameGUI_Assigner>& r) { return !r || r.get() == this; });
}

// Raises a channel instead of showing a screen directly, so whatever else listens to that channel
// reacts too.
void GameGUI_Assigner::onStart() {
    GameEventsManager* channels = GameEventsManager::Instance();
    if (!channels) {
        ob::log::warning("GameGUI_Assigner: no GameEventsManager in the scene; no screen shown");
        return;
    }
    if (isLoadMenuFirstTime) {
        if (channels->Playing) channels->Playing->Raise();
    } else {
        if (channels->Menu) channels->Menu->Raise();
        // Set even when there is no Menu channel, so the next scene load raises Playing.
        isLoadMenuFirstTime = true;
    }
}

// --- showing screens --------------------------------------------------------------------------------

ob::GameObject* GameGUI_Assigner::instantiateScreen(const ob::GameObject* original) {
    if (!original) return nullptr;
    // glm::quat takes w first, so this is the identity: the screen appears at the presenter's
    // position, unrotated.
    ob::GameObject& screen = ob::Engine::current().instantiate(*original, transform().position(),
                                                               glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (ob::trace::enabled()) ob::trace::emit("screen " + screen.name());
    return &screen;
}

// Instantiates the template that `screen` selects in GameGUI_Manager, stores the instance in
// `record` and remembers its name for closing. It closes nothing itself. If the template is
// missing, `record` and the remembered name keep their old values.
ob::GameObject* GameGUI_Assigner::create(ob::Ref<ob::GameObject> GameGUI_Manager::*screen,
                                         ob::Ref<ob::GameObject>& record) {
    GameGUI_Manager* templates = gameGUI_Manager.get();
    const ob::GameObject* original = templates ? (templates->*screen).get() : nullptr;
    if (!original) {
        ob::log::error("GameGUI_Assigner: a screen template is missing from GameGUI_Manager");
        return nullptr;
    }
    ob::GameObject* instance = instantiateScreen(original);
    record = instance;
    // Has to equal the instance's name exactly, as liveScreen compares whole names: a template
    // called Gameplay_GUI is looked for as "Gameplay_GUI(Clone)", the form BackKey's table uses
    // too.
    eventListenerName = original->name() + "(Clone)";
    return instance;
}

// Closing comes first because create overwrites eventListenerName; the other way round, the old
// screen's name would be lost and the new screen closed. If the template is missing, the old
// screen is gone and nothing replaces it.
ob::GameObject* GameGUI_Assigner::show(ob::Ref<ob::GameObject> GameGUI_Manager::*screen,
                                       ob::Ref<ob::GameObject>& record) {
    onEventDestroy();
    return create(screen, record);
}

// Returns at once with the overlay up; the removal and the ad follow from the task when its delay
// ends.
void GameGUI_Assigner::interstitialSequence() {
    LoadingAdEventListener();
    AfterAdLoading();
}

// Bypasses create, so the overlay does not replace the remembered name of the screen beneath it.
void GameGUI_Assigner::LoadingAdEventListener() {
    GameGUI_Manager* templates = gameGUI_Manager.get();
    if (templates) instantiateScreen(templates->LoadingAd_GUI.get());
}

// The task's handle is dropped, so a wait once started cannot be cancelled from here, even if the
// player leaves the screen.
void GameGUI_Assigner::AfterAdLoading() { afterAdLoading(); }

// Loads the active scene again by name. Static flags keep their values through this, so callers
// set them for the next run.
void GameGUI_Assigner::reloadScene() {
    ob::SceneManager& scenes = ob::Engine::current().scenes();
    scenes.loadScene(scenes.activeScene().name);
}

LevelControl* GameGUI_Assigner::LevelControlInstanceHandler() {
    return lazyInstance(LevelControlInstance, &LevelControl::LevelControlInstance);
}

// --- listeners ----------------------------------------------------------------------------------------

void GameGUI_Assigner::MenuEventListener() {
    // The time scale is not touched here; a path from a stopped screen must already have set it to
    // 1, as MenuBtnClickEventListener does.
    show(&GameGUI_Manager::Menu_GUI, Menu_InstanceObj);
    setPaused(false);
    showBanner();
    hideRectangularBanner();
}

void GameGUI_Assigner::ModeSelectionEventListener() {
    show(&GameGUI_Manager::ModeSelection_GUI, ModeSelection_InstanceObj);
}

void GameGUI_Assigner::MissionSelectionEventListener() {
    show(&GameGUI_Manager::MissionSelection_GUI, MissionSelection_InstanceObj);
    setPaused(false);
    interstitialSequence();
}

void GameGUI_Assigner::LoadingEventListener() { show(&GameGUI_Manager::Loading_GUI, Loading_InstanceObj); }

void GameGUI_Assigner::ObjectiveEventListener() {
    show(&GameGUI_Manager::MissionObjective_GUI, MissionObjective_InstanceObj);
}

void GameGUI_Assigner::PlayingEventListener() {
    // Also the listener a restart ends in, by way of onStart in the reloaded scene. LevelControl's
    // flags are not cleared here; RestartEventListener does that before reloading.
    setTimeScale(1.0f);
    show(&GameGUI_Manager::Gameplay_GUI, Gameplay_InstanceObj);
    hideBanner();
    hideRectangularBanner();
    hideInterstitial();
    setPaused(false);
}

void GameGUI_Assigner::PauseEventListener() {
    // Closing and creating are separate steps here so that GameStatusPause is already true when
    // the pause screen is instantiated.
    onEventDestroy();
    LevelControl::GameStatusPause = true;
    create(&GameGUI_Manager::Pause_GUI, Pause_InstanceObj);
    setTimeScale(0.0f);
    setPaused(true);
    showBanner();
    interstitialSequence();
    showRectangularBanner();
}

void GameGUI_Assigner::ResumeEventListener() {
    setTimeScale(1.0f);
    LevelControl::GameStatusPause = false;
    // A new HUD is instantiated, as pausing destroyed the old one. It is recorded in
    // Resume_InstanceObj, so Gameplay_InstanceObj does not refer to the HUD in use after a resume.
    show(&GameGUI_Manager::Gameplay_GUI, Resume_InstanceObj);
    setPaused(false);
    hideBanner();
    hideRectangularBanner();
    hideInterstitial();
}

void GameGUI_Assigner::ResponseCompleteEventListener() {
    onEventDestroy();
    // Set between closing and creating, as in PauseEventListener, so the new screen starts with
    // the flag already true. It stays true until Restart or MenuBtnClick clears it.
    LevelControl::isMissionCompOrFailed = true;
    create(&GameGUI_Manager::CompleteResponse_GUI, CompleteResponse_InstanceObj);
}

void GameGUI_Assigner::ResponseFailEventListener() {
    onEventDestroy();
    LevelControl::isMissionCompOrFailed = true;
    create(&GameGUI_Manager::FailResponse_GUI, FailResponse_InstanceObj);
}

void GameGUI_Assigner::ClearEventListener() {
    show(&GameGUI_Manager::Complete_GUI, Complete_InstanceObj);
    const int level = LevelControl::currentLevelNum;
    ob::PrefStore& prefs = ob::prefs::store();
    prefs.setString(PrefKeys::levelClearKey(level), PrefKeys::kTrue);
    // Keeps the highest level cleared rather than a tally. With 3 stored, clearing level 5 stores
    // 5 and clearing level 2 leaves 3; clearing level 9 sets only its own clear flag.
    if (level >= prefs.getInt(PrefKeys::kTotalLevelsCleared) && level <= kLastCountedLevel)
        prefs.setInt(PrefKeys::kTotalLevelsCleared, level);
    setPaused(true);
    showBanner();
    interstitialSequence();
    showRectangularBanner();
}

void GameGUI_Assigner::FailedEventListener() {
    show(&GameGUI_Manager::GameOver_GUI, GameOver_InstanceObj);
    // Stops the game behind the screen; the Restart and MenuBtnClick listeners start time again.
    setTimeScale(0.0f);
    setPaused(true);
    showBanner();
    interstitialSequence();
    showRectangularBanner();
}

void GameGUI_Assigner::SurvivalWaveNumEventListener() {
    // Replaces the current screen like the other listeners, so a HUD that was up is gone until
    // Playing or Resume shows a new one.
    show(&GameGUI_Manager::SurvivalWaveNum_GUI, FailResponse_InstanceObj);
}

void GameGUI_Assigner::RestartEventListener() {
    setTimeScale(1.0f);
    LevelControl::GameStatusPause = false;
    LevelControl::isMissionCompOrFailed = false;
    show(&GameGUI_Manager::Gameplay_GUI, Restart_InstanceObj);
    // isLoadMenuFirstTime is left alone, so once the menu has been shown, the reloaded scene's
    // onStart raises Playing.
    reloadScene();
    setPaused(false);
}

void GameGUI_Assigner::MenuBtnClickEventListener() {
    setTimeScale(1.0f);
    LevelControl::GameStatusPause = false;
    LevelControl::isMissionCompOrFailed = false;
    // Closes without showing a replacement: with the flag cleared below, onStart in the reloaded
    // scene raises Menu, which brings up the menu screen.
    onEventDestroy();
    isLoadMenuFirstTime = false;
    reloadScene();
    setPaused(false);
}

void GameGUI_Assigner::QuitEventListener() {
    show(&GameGUI_Manager::GameQuit_GUI, Quit_InstanceObj);
    // Stays up until the Menu, Playing or Resume listener hides it.
    showRectangularBanner();
}

void GameGUI_Assigner::SettingsEventListener() { show(&GameGUI_Manager::Settings_GUI, Settings_InstanceObj); }

void GameGUI_Assigner::RateUsEventListener() { show(&GameGUI_Manager::RateUs_GUI, RateUs_InstanceObj); }

void GameGUI_Assigner::InfoMsgEventListener() {
    show(&GameGUI_Manager::InfoMessage_GUI, InfoMessage_InstanceObj);
}

void GameGUI_Assigner::SettingsMusicEventListener() {
    // Brings the settings slider and the playing menu music into line with the stored volume. The
    // slider is set without notifying, so its own change response does not run in turn.
    const float volume = ob::prefs::store().getFloat(PrefKeys::kSettingsMusic);
    if (auto* slider = componentOnActive<ob::ui::Slider>("SliderMusic"))
        slider->setValueWithoutNotify(volume);
    if (auto* music = componentOnActive<ob::AudioSource>("MenuMusic")) music->volume = volume;
}

void GameGUI_Assigner::SettingsSoundEventListener() {
    // Only the slider is updated; no audio source is changed here, unlike for music.
    const float volume = ob::prefs::store().getFloat(PrefKeys::kSettingsSound);
    if (auto* slider = componentOnActive<ob::ui::Slider>("SliderSound"))
        slider->setValueWithoutNotify(volume);
}

void GameGUI_Assigner::SettingsEffectsEventListener() {
    flipSetting(PrefKeys::kSettingsEffects, "EffectsToggle", gameGUI_Manager.get());
}

void GameGUI_Assigner::SettingsVibrationEventListener() {
    flipSetting(PrefKeys::kSettingsVibration, "VibrationToggle", gameGUI_Manager.get());
}

void GameGUI_Assigner::SettingsGraphicsEventListener() {
    // Shows the stored quality on the three toggles and stores nothing itself.
    const GameGUI_Manager* sprites = gameGUI_Manager.get();
    if (!sprites) return;
    const std::string quality = ob::prefs::store().getString(PrefKeys::kSettingsGraphics);
    const std::pair<const char*, const char*> choices[] = {{PrefKeys::kGraphicsHigh, "ToggleHigh"},
                                                           {PrefKeys::kGraphicsMedium, "ToggleMedium"},
                                                           {PrefKeys::kGraphicsLow, "ToggleLow"}};
    // A missing or unknown value leaves all three pictures alone instead of turning them all off.
    if (std::none_of(std::begin(choices), std::end(choices), [&](auto& c) { return quality == c.first; }))
        return;
    // Exactly one toggle gets the on sprite: with the medium value stored, ToggleMedium gets
    // GraphicsOn and the other two GraphicsOff.
    for (auto [choice, object] : choices)
        setSprite(object, quality == choice ? sprites->GraphicsOn : sprites->GraphicsOff);
}

// Resets this class's statics only; LevelControl's flags and the time scale keep their values.
void GameGUI_Assigner::resetStaticsForTests() {
    isLoadMenuFirstTime = false;
    subscribers().clear();
}

void GameGUI_Assigner::registerType() {
    using A = GameGUI_Assigner;
    // Scene data refers to these fields and operations by the quoted names, so renaming a string
    // breaks the scenes that use it, while a C++ member can be renamed freely. A new listener
    // needs an entry here before a response can call it.
    ob::registerComponent<A>("GameGUI_Assigner")
        .field("gameGUI_Manager", &A::gameGUI_Manager)
        .field("Complete_InstanceObj", &A::Complete_InstanceObj)
        .field("GameOver_InstanceObj", &A::GameOver_InstanceObj)
        .field("InfoMessage_InstanceObj", &A::InfoMessage_InstanceObj)
        .field("Loading_InstanceObj", &A::Loading_InstanceObj)
        .field("Menu_InstanceObj", &A::Menu_InstanceObj)
        .field("ModeSelection_InstanceObj", &A::ModeSelection_InstanceObj)
        .field("MissionSelection_InstanceObj", &A::MissionSelection_InstanceObj)
        .field("MissionObjective_InstanceObj", &A::MissionObjective_InstanceObj)
        .field("Pause_InstanceObj", &A::Pause_InstanceObj)
        .field("Gameplay_InstanceObj", &A::Gameplay_InstanceObj)
        .field("Quit_InstanceObj", &A::Quit_InstanceObj)
        .field("CompleteResponse_InstanceObj", &A::CompleteResponse_InstanceObj)
        .field("FailResponse_InstanceObj", &A::FailResponse_InstanceObj)
        .field("Restart_InstanceObj", &A::Restart_InstanceObj)
        .field("Resume_InstanceObj", &A::Resume_InstanceObj)
        .field("Settings_InstanceObj", &A::Settings_InstanceObj)
        .field("RateUs_InstanceObj", &A::RateUs_InstanceObj)
        .operation("MenuEventListener", &A::MenuEventListener)
        .operation("ModeSelectionEventListener", &A::ModeSelectionEventListener)
        .operation("MissionSelectionEventListener", &A::MissionSelectionEventListener)
        .operation("LoadingEventListener", &A::LoadingEventListener)
        .operation("ObjectiveEventListener", &A::ObjectiveEventListener)
        .operation("PlayingEventListener", &A::PlayingEventListener)
        .operation("PauseEventListener", &A::PauseEventListener)
        .operation("ResumeEventListener", &A::ResumeEventListener)
        .operation("ResponseCompleteEventListener", &A::ResponseCompleteEventListener)
        .operation("ResponseFailEventListener", &A::ResponseFailEventListener)
        .operation("ClearEventListener", &A::ClearEventListener)
        .operation("FailedEventListener", &A::FailedEventListener)
        .operation("SurvivalWaveNumEventListener", &A::SurvivalWaveNumEventListener)
        .operation("RestartEventListener", &A::RestartEventListener)
        .operation("MenuBtnClickEventListener", &A::MenuBtnClickEventListener)
        .operation("QuitEventListener", &A::QuitEventListener)
        .operation("SettingsEventListener", &A::SettingsEventListener)
        .operation("RateUsEventListener", &A::RateUsEventListener)
        .operation("InfoMsgEventListener", &A::InfoMsgEventListener)
        .operation("SettingsMusicEventListener", &A::SettingsMusicEventListener)
        .operation("SettingsSoundEventListener", &A::SettingsSoundEventListener)
        .operation("SettingsEffectsEventListener", &A::SettingsEffectsEventListener)
        .operation("SettingsVibrationEventListener", &A::SettingsVibrationEventListener)
        .operation("SettingsGraphicsEventListener", &A::SettingsGraphicsEventListener)
        .operation("LoadingAdEventListener", &A::LoadingAdEventListener)
        .operation("AfterAdLoading", &A::AfterAdLoading);
}
