/*
 * Turns screen actions into raises on the channels of the GameEventsManager, either at once
 * through the manager the component looks up, or after a wait through whichever manager is live by
 * then. Many operations raise a single channel; others first store a setting, change the static
 * level number or choose between channels. On enabling, the name of the object decides the rest:
 * response screens can schedule the next step of the flow, and the settings screen fills in
 * missing preferences and shows the stored ones. Slider and graphics choices are stored before
 * their channel is raised, so listeners read the new value.
 */
#include "game/screens/gui_events_caller.h"

#include <string_view>

#include "engine/core/async_task.h"
#include "engine/core/engine.h"
#include "engine/platform/ads/android_bridge.h"
#include "engine/prefs/prefs.h"
#include "engine/reflect/registry.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/events/lazy_instance.h"
#include "game/level/level_control.h"
#include "game/level/mode_selection_manager.h"
#include "game/level/pref_keys.h"

namespace {

using Channel = ob::Ref<GameEvent> GameEventsManager::*;

// After a restart the briefing (or the wave banner) comes this long after the reload was asked for.
constexpr int kAfterRestartMs = 500;
// Android 10 (API 29) and later refuse the runtime exit; the engine's quit is used there.
constexpr int kLastSdkWithRuntimeExit = 28;

// The channel is a pointer to member, so one function serves all channels. A null manager or an
// unassigned channel is passed over silently, which is why the callers hand over their lookup
// result unchecked.
void raise(GameEventsManager* manager, Channel channel) {
    if (manager && (manager->*channel)) (manager->*channel)->Raise();
}

// The delayed raises look the manager up only once their wait is over: by then the scene may have been
// reloaded, and the new scene's manager is the one to raise on.
GameEventsManager* liveManager() {
    // A wait may also end when no engine is current; the null returned then makes raise() do
    // nothing.
    return ob::Engine::currentOrNull() ? GameEventsManager::Instance() : nullptr;
}

ob::Task afterNext(int ms) {
    co_await ob::delayMs(ms);
    raise(liveManager(), &GameEventsManager::Objective);
    // Set after the raise, so that 0 overrides any time scale set while the Objective channel is
    // being raised. It happens even when there was no manager to raise on.
    if (ob::Engine* engine = ob::Engine::currentOrNull()) engine->time().setTimeScale(0.0f);
}

ob::Task afterSurvivalMode(int ms) {
    co_await ob::delayMs(ms);
    raise(liveManager(), &GameEventsManager::SurvivalWaveNum);
}

ob::Task delayCompleteResponse(int ms) {
    co_await ob::delayMs(ms);
    // One lookup serves both raises, so the response and its sound go to the same manager.
    GameEventsManager* manager = liveManager();
    raise(manager, &GameEventsManager::ResponseComplete);
    raise(manager, &GameEventsManager::playSound);
}

// Shared by the button operation and the timed table entry, so both behave alike. The level number
// is read after Clear has been raised: at level 9 only Clear goes out, at level 10 and above the
// second channel follows.
void clearRaise(GameEventsManager* manager) {
    raise(manager, &GameEventsManager::Clear);
    if (LevelControl::currentLevelNum >= 10) raise(manager, &GameEventsManager::MoreLevelsComingSoon);
}

// Raises Restart now and leaves the follow-up to a detached task: the briefing in mission mode,
// the wave banner in any other mode. The task holds nothing of the calling component, so it can
// finish after a scene reload has removed that component.
void restartRaise(GameEventsManager* manager) {
    raise(manager, &GameEventsManager::Restart);
    if (ModeSelectionManager::currentMode == ModeSelectionManager::kMissionMode)
        afterNext(kAfterRestartMs);
    else
        afterSurvivalMode(kAfterRestartMs);
}

// Makes the channel a template argument, which yields an ordinary function with the signature the
// table below needs.
template <Channel C>
void plainRaise(GameEventsManager* manager) {
    raise(manager, C);
}

// The raisers AfterLoadingRaiser may call, by their operation names.
struct NamedRaiser {
    std::string_view name;
    void (*raise)(GameEventsManager*);
};
// Clear and Restart point to their helpers because they do more than raise one channel. The
// strings repeat operation names from registerType by hand, so a rename has to be made in both
// places.
constexpr NamedRaiser kNamedRaisers[] = {
    {"ClearEventRaiser", &clearRaise},
    {"FailedEventRaiser", &plainRaise<&GameEventsManager::Failed>},
    {"MissionSelectionEventRaiser", &plainRaise<&GameEventsManager::MissionSelection>},
    {"ObjectiveEventRaiser", &plainRaise<&GameEventsManager::Objective>},
    {"ModeSelectionEventRaiser", &plainRaise<&GameEventsManager::ModeSelection>},
    {"PlayingEventRaiser", &plainRaise<&GameEventsManager::Playing>},
    {"MenuEventRaiser", &plainRaise<&GameEventsManager::Menu>},
    {"RestartEventRaiser", &restartRaise},
};

// The name is taken by value because the coroutine reads it after the wait, when a caller's string
// could be gone. A name absent from the table, such as "PauseEventRaiser", ends the task with
// nothing raised.
ob::Task afterLoading(std::string name, int ms) {
    co_await ob::delayMs(ms);
    for (const NamedRaiser& r : kNamedRaisers)
        if (r.name == name) {
            r.raise(liveManager());
            co_return;
        }
}

// A substring test, because instances carry a suffix: "Settings_GUI(Clone)" still matches
// "Settings_GUI".
bool nameContains(const ob::GameObject& go, std::string_view part) {
    return go.name().find(part) != std::string::npos;
}

// Returns null both when no object of that name is found and when it lacks the component, so one
// check by the caller covers both. It uses Engine::current() where liveManager() allows for there
// being no engine.
template <class T>
T* componentOnActive(std::string_view objectName) {
    ob::GameObject* go = ob::Engine::current().find(objectName);
    return go ? go->getComponent<T>() : nullptr;
}

void setSprite(std::string_view objectName, const std::string& sprite) {
    if (auto* image = componentOnActive<ob::ui::Image>(objectName)) image->sprite = sprite;
}

}  // namespace

// The lookup for raises made at once; the delayed ones go through liveManager() because this
// component may not outlast their wait.
GameEventsManager* GUI_EventsCaller::GameEventsManagerInstanceHandler() {
    return lazyInstance(GameEventsManagerInstance, &GameEventsManager::Instance);
}

// Moves the flow on from a response screen without a press: with the flag set,
// "CompleteResponse_GUI(Clone)" raises Clear once delayAfterLoadingRaiser milliseconds have
// passed, and the failure screen raises Failed. The settings check does not depend on the flag.
void GUI_EventsCaller::onEnable() {
    if (isCallAfterLoadingRaiser) {
        if (nameContains(gameObject(), "CompleteResponse_GUI"))
            AfterLoadingRaiser("ClearEventRaiser");
        else if (nameContains(gameObject(), "FailResponse_GUI"))
            AfterLoadingRaiser("FailedEventRaiser");
    }
    if (nameContains(gameObject(), "Settings_GUI")) setUpSettingsScreen();
}

// Writes a default for each missing preference, then brings the widgets in line with the store.
// The defaults are written even when a widget or the sprite asset is absent, so code that reads
// these keys later finds a value.
void GUI_EventsCaller::setUpSettingsScreen() {
    ob::PrefStore& prefs = ob::prefs::store();
    const std::pair<const char*, const char*> sliders[] = {{PrefKeys::kSettingsSound, "SliderSound"},
                                                           {PrefKeys::kSettingsMusic, "SliderMusic"}};
    for (auto [key, object] : sliders) {
        if (!prefs.hasKey(key)) prefs.setFloat(key, 1.0f);
        // Showing the stored value is not a change by the player: nothing is raised or stored again.
        if (auto* slider = componentOnActive<ob::ui::Slider>(object))
            slider->setValueWithoutNotify(prefs.getFloat(key));
    }

    GameGUI_Manager* sprites = gameGUI_Manager.get();
    const std::pair<const char*, const char*> toggles[] = {{PrefKeys::kSettingsEffects, "EffectsToggle"},
                                                           {PrefKeys::kSettingsVibration, "VibrationToggle"}};
    for (auto [key, object] : toggles) {
        if (!prefs.hasKey(key)) prefs.setString(key, PrefKeys::kTrue);
        // Tested after the default is stored, so a missing sprite asset skips only the drawing. A
        // stored value that is neither of the two known strings leaves the toggle's sprite as it
        // is.
        if (!sprites) continue;
        const std::string value = prefs.getString(key);
        if (value == PrefKeys::kFalse)
            setSprite(object, sprites->SystemSettingsOff);
        else if (value == PrefKeys::kTrue)
            setSprite(object, sprites->SystemSettingsOn);
    }

    if (!prefs.hasKey(PrefKeys::kSettingsGraphics))
        prefs.setString(PrefKeys::kSettingsGraphics, PrefKeys::kGraphicsHigh);
    if (!sprites) return;
    const std::string quality = prefs.getString(PrefKeys::kSettingsGraphics);
    const std::pair<const char*, const char*> choices[] = {{PrefKeys::kGraphicsHigh, "ToggleHigh"},
                                                           {PrefKeys::kGraphicsMedium, "ToggleMedium"},
                                                           {PrefKeys::kGraphicsLow, "ToggleLow"}};
    // An unrecognised stored quality returns before any sprite is touched; without this check all
    // three toggles would be drawn as off. With medium stored, "ToggleMedium" gets the on sprite
    // and the other two the off sprite.
    bool known = false;
    for (auto [choice, object] : choices) known = known || quality == choice;
    if (!known) return;
    for (auto [choice, object] : choices)
        setSprite(object, quality == choice ? sprites->GraphicsOn : sprites->GraphicsOff);
}

// Acts only on the completion screen; "CompleteResponse_GUI" does not contain "Complete_GUI", so
// the response screen is not matched. The label has to be the first child of the badge. With 4
// levels cleared in the store it reads "5", and since it is rewritten at every update it follows a
// count saved after the screen appeared.
void GUI_EventsCaller::onUpdate() {
    if (!nameContains(gameObject(), "Complete_GUI")) return;
    ob::GameObject* badge = ob::Engine::current().find("Icon_LevelUP_bg");
    ob::Transform* label = badge ? badge->transform().child(0) : nullptr;
    auto* text = label ? label->gameObject().getComponent<ob::ui::RichText>() : nullptr;
    if (text) text->text = std::to_string(ob::prefs::store().getInt(PrefKeys::kTotalLevelsCleared) + 1);
}

void GUI_EventsCaller::PauseEventRaiser() {
    raise(GameEventsManagerInstanceHandler(), &GameEventsManager::Pause);
}
void GUI_EventsCaller::FailedEventRaiser() {
    raise(GameEventsManagerInstanceHandler(), &GameEventsManager::Failed);
}
void GUI_EventsCaller::MenuEventRaiser() {
    raise(GameEventsManagerInstanceHandler(), &GameEventsManager::Menu);
}
void GUI_EventsCaller::InfoMsgEventRaiser() {
    raise(GameEventsManagerInstanceHandler(), &GameEventsManager::InfoMsg);
}
void GUI_EventsCaller::LoadingEventRaiser() {
    raise(GameEventsManagerInstanceHandler(), &GameEventsManager::Loading);
}
// Raises MenuBtnEvent, a different channel from the Menu one that MenuEventRaiser uses; the two
// are not interchangeable.
void GUI_EventsCaller::MenuBtnClickEventRaiser() {
    raise(GameEventsManagerInstanceHandler(), &GameEventsManager::MenuBtnEvent);
}
void GUI_EventsCaller::MissionSelectionEventRaiser() {
    raise(GameEventsManagerInstanceHandler(), &GameEventsManager::MissionSelection);
}
void GUI_EventsCaller::ModeSelectionEventRaiser() {
    raise(GameEventsManagerInstanceHandler(), &GameEventsManager::ModeSelection);
}
void GUI_EventsCaller::ObjectiveEventRaiser() {
    raise(GameEventsManagerInstanceHandler(), &GameEventsManager::Objective);
}
void GUI_EventsCaller::PlayingEventRaiser() {
    raise(GameEventsManagerInstanceHandler(), &GameEventsManager::Playing);
}
void GUI_EventsCaller::QuitEventRaiser() {
    raise(GameEventsManagerInstanceHandler(), &GameEventsManager::Quit);
}
// Play can go on only if the running scene was started for the level now selected. If it started
// with 3 and 4 has been chosen since, this goes through a restart; with equal numbers, or no level
// controller, it raises Playing.
void GUI_EventsCaller::SurvivalFightEventRaiser() {
    const LevelControl* level = LevelControl::LevelControlInstance();
    if (level && level->startedLevelNum() != LevelControl::currentLevelNum)
        RestartEventRaiser();
    else
        PlayingEventRaiser();
}

// Announces the wave at once and leaves the wave number alone; AfterSurvivalModeRaiser raises the
// same channel after a wait.
void GUI_EventsCaller::SurvivalNextWaveRaiser() {
    raise(GameEventsManagerInstanceHandler(), &GameEventsManager::SurvivalWaveNum);
}
void GUI_EventsCaller::ResumeEventRaiser() {
    raise(GameEventsManagerInstanceHandler(), &GameEventsManager::Resume);
}
void GUI_EventsCaller::SettingsEventRaiser() {
    raise(GameEventsManagerInstanceHandler(), &GameEventsManager::Settings);
}
void GUI_EventsCaller::RateUsEventRaiser() {
    raise(GameEventsManagerInstanceHandler(), &GameEventsManager::RateUs);
}
void GUI_EventsCaller::ButtonClickSoundEventRaiser() {
    raise(GameEventsManagerInstanceHandler(), &GameEventsManager::playSound);
}
void GUI_EventsCaller::SettingsEffectsEventRaiser() {
    raise(GameEventsManagerInstanceHandler(), &GameEventsManager::SettingsEffects);
}
void GUI_EventsCaller::SettingsVibrationEventRaiser() {
    raise(GameEventsManagerInstanceHandler(), &GameEventsManager::SettingsVibration);
}

void GUI_EventsCaller::ClearEventRaiser() { clearRaise(GameEventsManagerInstanceHandler()); }

// Raised without a wait, unlike the completion response below, which goes out with its sound only
// after the delay.
void GUI_EventsCaller::ResponseFailEventRaiser() {
    GameEventsManager* manager = GameEventsManagerInstanceHandler();
    raise(manager, &GameEventsManager::ResponseFail);
    raise(manager, &GameEventsManager::playSound);
}

void GUI_EventsCaller::ResponseCompleteEventRaiser() { DelayCompleteResponseRaise(); }

// Uses the same delay field as AfterLoadingRaiser, so on one component a change to that value
// shifts both.
void GUI_EventsCaller::DelayCompleteResponseRaise() { delayCompleteResponse(delayAfterLoadingRaiser); }

void GUI_EventsCaller::RestartEventRaiser() { restartRaise(GameEventsManagerInstanceHandler()); }

// The number goes up before the raise, so whatever answers Restart already sees the next level: 3
// becomes 4, then the restart is asked for. Unlike RestartEventRaiser, this schedules no briefing
// or wave banner; AfterNextRaiser and AfterSurvivalModeRaiser offer those as separate operations.
void GUI_EventsCaller::NextEventRaiser() {
    LevelControl::currentLevelNum += 1;
    raise(GameEventsManagerInstanceHandler(), &GameEventsManager::Restart);
}

// With a null slider the stored volume stays as it was, but the channel is still raised, so
// listeners apply the old value again. The sound version below follows the same rule.
void GUI_EventsCaller::SettingsMusicEventRaiser(ob::ui::Slider* slider) {
    if (slider) ob::prefs::store().setFloat(PrefKeys::kSettingsMusic, slider->value());
    raise(GameEventsManagerInstanceHandler(), &GameEventsManager::SettingsMusic);
}

void GUI_EventsCaller::SettingsSoundEventRaiser(ob::ui::Slider* slider) {
    if (slider) ob::prefs::store().setFloat(PrefKeys::kSettingsSound, slider->value());
    raise(GameEventsManagerInstanceHandler(), &GameEventsManager::SettingsSound);
}

// The name is stored as given. It has to equal one of the three PrefKeys quality strings, or
// setUpSettingsScreen will leave the toggles undrawn when the screen next opens.
void GUI_EventsCaller::SettingsGraphicsEventRaiser(std::string name) {
    ob::prefs::store().setString(PrefKeys::kSettingsGraphics, name);
    raise(GameEventsManagerInstanceHandler(), &GameEventsManager::SettingsGraphics);
}

// Chooses where closing the settings leads, from the level's static flags. Outside gameplay it is
// the menu, whatever the pause flag says; during gameplay it is the pause screen if the game is
// paused, and the failed screen otherwise.
void GUI_EventsCaller::settingsCrossBtnEventRaiser() {
    if (!LevelControl::isInGamePlayState)
        MenuEventRaiser();
    else if (LevelControl::GameStatusPause)
        PauseEventRaiser();
    else
        FailedEventRaiser();
}

// Only records the choice; nothing is loaded until a later raise. Being static, the number
// outlives the scene, and SurvivalFightEventRaiser compares it with the level the scene started
// with.
void GUI_EventsCaller::LevelToBeLoad(int lvlNum) { LevelControl::currentLevelNum = lvlNum; }

void GUI_EventsCaller::QuitYesBtnClick() {
    ob::AndroidBridge& bridge = ob::android::bridge();
    // The platform is tested first, so the SDK level is asked for on Android only. Level 28 takes
    // the runtime exit; level 29, or any other platform, takes the engine's quit.
    if (bridge.isAndroid() && bridge.sdkInt() <= kLastSdkWithRuntimeExit)
        bridge.systemExit(0);
    else
        ob::Engine::current().requestQuit();
}

// Returns at once; the name is moved into the task, which looks it up in kNamedRaisers after the
// wait.
void GUI_EventsCaller::AfterLoadingRaiser(std::string name) {
    afterLoading(std::move(name), delayAfterLoadingRaiser);
}
// These two give scene data the follow-up of a restart on its own, with the fixed 500 ms and not
// the component's delay field.
void GUI_EventsCaller::AfterNextRaiser() { afterNext(kAfterRestartMs); }
void GUI_EventsCaller::AfterSurvivalModeRaiser() { afterSurvivalMode(kAfterRestartMs); }

void GUI_EventsCaller::registerType() {
    using C = GUI_EventsCaller;
    // The strings are the names by which the registry knows the fields and operations, so renaming
    // a method in C++ must not change them unless the data that uses them changes too.
    ob::registerComponent<C>("GUI_EventsCaller")
        .field("isCallAfterLoadingRaiser", &C::isCallAfterLoadingRaiser)
        .field("delayAfterLoadingRaiser", &C::delayAfterLoadingRaiser)
        .field("gameGUI_Manager", &C::gameGUI_Manager)
        .operation("PauseEventRaiser", &C::PauseEventRaiser)
        .operation("FailedEventRaiser", &C::FailedEventRaiser)
        .operation("MenuEventRaiser", &C::MenuEventRaiser)
        .operation("InfoMsgEventRaiser", &C::InfoMsgEventRaiser)
        .operation("LoadingEventRaiser", &C::LoadingEventRaiser)
        .operation("MenuBtnClickEventRaiser", &C::MenuBtnClickEventRaiser)
        .operation("MissionSelectionEventRaiser", &C::MissionSelectionEventRaiser)
        .operation("ModeSelectionEventRaiser", &C::ModeSelectionEventRaiser)
        .operation("ObjectiveEventRaiser", &C::ObjectiveEventRaiser)
        .operation("PlayingEventRaiser", &C::PlayingEventRaiser)
        .operation("QuitEventRaiser", &C::QuitEventRaiser)
        .operation("SurvivalNextWaveRaiser", &C::SurvivalNextWaveRaiser)
        .operation("SurvivalFightEventRaiser", &C::SurvivalFightEventRaiser)
        .operation("ResumeEventRaiser", &C::ResumeEventRaiser)
        .operation("SettingsEventRaiser", &C::SettingsEventRaiser)
        .operation("RateUsEventRaiser", &C::RateUsEventRaiser)
        .operation("ButtonClickSoundEventRaiser", &C::ButtonClickSoundEventRaiser)
        .operation("SettingsEffectsEventRaiser", &C::SettingsEffectsEventRaiser)
        .operation("SettingsVibrationEventRaiser", &C::SettingsVibrationEventRaiser)
        .operation("ClearEventRaiser", &C::ClearEventRaiser)
        .operation("ResponseFailEventRaiser", &C::ResponseFailEventRaiser)
        .operation("ResponseCompleteEventRaiser", &C::ResponseCompleteEventRaiser)
        .operation("RestartEventRaiser", &C::RestartEventRaiser)
        .operation("NextEventRaiser", &C::NextEventRaiser)
        .operation("SettingsMusicEventRaiser", &C::SettingsMusicEventRaiser)
        .operation("SettingsSoundEventRaiser", &C::SettingsSoundEventRaiser)
        .operation("SettingsGraphicsEventRaiser", &C::SettingsGraphicsEventRaiser)
        .operation("settingsCrossBtnEventRaiser", &C::settingsCrossBtnEventRaiser)
        .operation("LevelToBeLoad", &C::LevelToBeLoad)
        .operation("QuitYesBtnClick", &C::QuitYesBtnClick)
        .operation("AfterLoadingRaiser", &C::AfterLoadingRaiser)
        .operation("AfterNextRaiser", &C::AfterNextRaiser)
        .operation("AfterSurvivalModeRaiser", &C::AfterSurvivalModeRaiser);
}
