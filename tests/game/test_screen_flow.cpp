// The screen flow on the real gameplay scene: menu on a fresh start, a level entered through a reload
// with its briefing over a stopped game, pause and resume, and the settings screen.
#include <memory>
#include <sstream>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/register_audio_types.h"
#include "engine/core/trace.h"
#include "engine/input/input_system.h"
#include "engine/physics/register_physics_types.h"
#include "engine/platform/ads/ads_sdk.h"
#include "engine/platform/ads/null_ads_sdk.h"
#include "engine/render/register_render_types.h"
#include "engine/scene/yaml_scene_source.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register_ui_types.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/ads/ad_initialization.h"
#include "game/ads/ads_manager.h"
#include "game/events/game_events_manager.h"
#include "game/events/game_play_events_manager.h"
#include "game/frontend/loading_handler.h"
#include "game/level/level_control.h"
#include "game/level/mode_selection_manager.h"
#include "game/level/pref_keys.h"
#include "game/screens/game_gui_assigner.h"
#include "screen_flow_fixture.h"

using namespace gametest;

namespace {

TEST_F(ScreenFlow, FreshStartShowsTheMenuAndTheMenuButtonComesBackToIt) {
    // The trace is on before the game starts, so that the line for the very first screen is
    // caught.
    ob::trace::setStream(&trace);
    ob::trace::setEnabled(true);
    startGame();
    EXPECT_NE(screen("Menu_GUI"), nullptr);
    EXPECT_NE(trace.str().find(" screen Menu_GUI(Clone)\n"), std::string::npos) << trace.str();
    EXPECT_TRUE(GameGUI_Assigner::isLoadMenuFirstTime);

    enterLevel(1);
    tap("PauseBtn");
    tap("MenuBtn");
    frames(2, kFrame);
    // Going back to the menu reloads the scene, just as starting a level does. What decides
    // between menu and HUD is therefore the static state, which survives the reload.
    EXPECT_NE(screen("Menu_GUI"), nullptr) << "the reloaded scene shows the menu, not the HUD";
    EXPECT_EQ(screen("Gameplay_GUI"), nullptr);
    EXPECT_FALSE(LevelControl::isInGamePlayState) << "the menu resets the attributes";
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

TEST_F(ScreenFlow, AScreenChannelRaisedTwiceInOneFrameLeavesOneScreen) {
    startGame();
    GameEvent* settings = GameEventsManager::Instance()->Settings.get();
    // Raised three times with no frame between, so each answer comes before the engine has cleared
    // away what the one before it made.
    settings->Raise();
    settings->Raise();
    settings->Raise();
    frames(1, kFrame);
    int live = 0;
    // Counts all roots of that name, because a lookup by name returns a single object and would
    // hide a duplicate.
    for (ob::GameObject* go : engine.rootObjects()) live += go->name() == "Settings_GUI(Clone)";
    EXPECT_EQ(live, 1);
    EXPECT_EQ(screen("Menu_GUI"), nullptr);
}

TEST_F(ScreenFlow, EscapePausesALevelAndGoesBackOnAScreen) {
    startGame();
    escape();
    EXPECT_NE(screen("GameQuit_GUI"), nullptr) << "back on the menu asks whether to quit";
    escape();
    EXPECT_NE(screen("Menu_GUI"), nullptr) << "and back again answers no";
    // Opening and closing the question must not quit; only an answer of yes may.
    EXPECT_FALSE(engine.quitRequested());
    tap("PlayBtn");
    escape();
    EXPECT_NE(screen("Menu_GUI"), nullptr);
    // Play opened the mode selection, so Escape has to close that screen as well as bring the menu
    // back.
    EXPECT_EQ(screen("ModeSelection_GUI"), nullptr);

    enterLevel(1);
    escape();
    EXPECT_NE(screen("Pause_GUI"), nullptr);
    EXPECT_FLOAT_EQ(timeScale(), 0.0f);
    // Opened from the pause screen here, so Escape must lead back there and not to the main menu.
    tap("SettingsBtn");
    escape();
    EXPECT_NE(screen("Pause_GUI"), nullptr) << "the settings close back to the pause screen";
    escape();
    EXPECT_NE(screen("Gameplay_GUI"), nullptr);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    // Escape both pauses and resumes, so one press acting again on a later frame would swap the
    // HUD for the pause screen. Ten quiet frames show that it does not.
    frames(10, kFrame);
    EXPECT_NE(screen("Gameplay_GUI"), nullptr) << "a held or released key does not act again";
}

// The menu music neither restarts nor blasts at full volume when a level starts or the menu comes back.
TEST_F(ScreenFlow, TheMenuMusicPlaysOnAcrossReloadsAtTheStoredVolume) {
    ob::AudioDef def;
    def.device = ob::AudioDeviceKind::Null;
    ob::AudioSystem audio(engine, def);
    // Stored before the game starts and different from full volume, so music that begins loud and
    // is corrected later shows on the first check.
    prefs.setFloat(PrefKeys::kSettingsMusic, 0.3f);
    startGame();
    ob::GameObject* music = engine.find("MenuMusic");
    ASSERT_NE(music, nullptr);
    // A Ref goes empty when its source is destroyed. If it is still set after the reloads below,
    // this is the same source and not a new one that sounds alike.
    ob::Ref<ob::AudioSource> source = music->getComponent<ob::AudioSource>();
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->volume, 0.3f) << "from its first frame";

    enterLevel(1);
    tap("PauseBtn");
    tap("MenuBtn");
    frames(2, kFrame);
    ASSERT_NE(screen("Menu_GUI"), nullptr);
    EXPECT_TRUE(source) << "the same source plays on through both reloads";
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->volume, 0.3f);
    // Other sources may exist, so only those that both play and loop are counted. A second copy
    // made by a reload would bring the sum to 2.
    int sources = 0;
    for (ob::AudioSource* s : engine.findObjectsOfType<ob::AudioSource>())
        sources += s->isPlaying() && s->loop;
    EXPECT_EQ(sources, 1) << "one looping music, not a second copy";
}

TEST_F(ScreenFlow, TheLoadingBarIsFullBeforeTheLevelLoads) {
    startGame();
    tap("PlayBtn");
    tap("MissionBtn");
    tap("Level1");
    int shown = 0;
    // The loading screen is read before each frame and the highest value is kept, since the screen
    // is gone once the HUD appears. At most 300 frames are spent waiting.
    for (int i = 0; i < 300 && !screen("Gameplay_GUI"); ++i) {
        if (ob::GameObject* loading = screen("Loading_GUI"))
            shown = std::max(shown, loading->getComponent<LoadingHandler>()->LoadingPercentage);
        frames(1, kFrame);
    }
    ASSERT_NE(screen("Gameplay_GUI"), nullptr);
    // Exactly 100: a level that loads while the bar is still short of full leaves a lower maximum
    // here.
    EXPECT_EQ(shown, 100);
}

TEST_F(ScreenFlow, ALevelButtonLeadsThroughAReloadToTheHudAndThenTheBriefingOverAStoppedGame) {
    prefs.setString(PrefKeys::levelClearKey(2), "True");  // levels 1 and 2 done: level 3 is open
    prefs.setInt(PrefKeys::kTotalLevelsCleared, 2);
    startGame();
    // Static fields outlive a scene reload, so an old count would carry into the new attempt
    // unless entering the level clears it.
    LevelControl::noOfEnemiesKilled = 7;  // left over from an earlier attempt
    tap("PlayBtn");
    ASSERT_NE(screen("ModeSelection_GUI"), nullptr);
    tap("MissionBtn");
    EXPECT_EQ(ModeSelectionManager::currentMode, "MissionMode");
    ASSERT_NE(screen("MissionSelection_GUI"), nullptr);
    tap("Level3");
    EXPECT_EQ(LevelControl::currentLevelNum, 3);
    ASSERT_NE(screen("Loading_GUI"), nullptr);

    ASSERT_TRUE(waitFor("Gameplay_GUI", 5.0));
    // Real time, because the briefing sets the time scale to zero and game time would stop with
    // it.
    const double hudAt = engine.time().realtimeSinceStartup;
    EXPECT_EQ(LevelControl::noOfEnemiesKilled, 0) << "the attempt starts with no kills";
    EXPECT_TRUE(LevelControl::isInGamePlayState);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    // The HUD has to come first, with time running, and the briefing only afterwards. A briefing
    // already up would mean that the delay was skipped.
    EXPECT_EQ(screen("Objective_GUI"), nullptr);

    ASSERT_TRUE(waitFor("Objective_GUI", 1.0));
    EXPECT_NEAR(engine.time().realtimeSinceStartup - hudAt, 0.5, 0.05) << "briefing 500 ms after the restart";
    EXPECT_EQ(screen("Gameplay_GUI"), nullptr);
    EXPECT_FLOAT_EQ(timeScale(), 0.0f);
    // Half a second in which nothing is pressed. The briefing must not close by itself.
    frames(30, kFrame);
    EXPECT_NE(screen("Objective_GUI"), nullptr) << "the briefing waits for the player";

    // The same button name as on the main menu, but now the one on the briefing, since that is the
    // screen showing.
    tap("PlayBtn");
    EXPECT_NE(screen("Gameplay_GUI"), nullptr);
    EXPECT_EQ(screen("Objective_GUI"), nullptr);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

TEST_F(ScreenFlow, ANewSurvivalRunStartsAtWaveOneWhateverAnEarlierRunReached) {
    startGame();
    // An earlier survival run in this session got past its third wave.
    ModeSelectionManager::currentMode = ModeSelectionManager::kSurvivalMode;
    LevelControl::currentSurvivalWaveNum = 4;
    LevelControl::currentLevelNum = 4;
    tap("PlayBtn");
    tap("SurvivalBtn");
    EXPECT_EQ(LevelControl::currentLevelNum, 1);
    ASSERT_TRUE(waitFor("SurvivalWaveNum_GUI", 6.0));
    ob::GameObject* banner = screen("SurvivalWaveNum_GUI");
    // The banner's text is set once it runs, so it is read a couple of frames after the banner
    // appears.
    frames(2, kFrame);
    EXPECT_EQ(banner->transform().find("Strip/Message")->gameObject().getComponent<ob::ui::Text>()->text,
              "WAVE 1");
    EXPECT_EQ(LevelControl::currentSurvivalWaveNum, 1);
}

TEST_F(ScreenFlow, PauseStopsTimeAndResumeBringsBackABoundHud) {
    AdsManager& ads = installAds();
    startGame();
    enterLevel(1);
    // An interstitial request either shows the ready ad or, after one was shown, loads the next.
    auto requests = [&] { return adsSdk.counts().presentations + adsSdk.counts().interstitialLoads; };
    // The start-up may already have loaded ads, so the checks below compare with this number and
    // not with zero.
    const int requestsBefore = requests();
    tap("PauseBtn");
    EXPECT_TRUE(ads.IsAlreadyPaused) << "a return from the background keeps the game stopped";
    ASSERT_NE(screen("Pause_GUI"), nullptr);
    EXPECT_EQ(screen("Gameplay_GUI"), nullptr);
    EXPECT_FLOAT_EQ(timeScale(), 0.0f);
    EXPECT_TRUE(LevelControl::GameStatusPause);
    EXPECT_NE(screen("LoadingAd_GUI"), nullptr) << "the loading-ad overlay comes with the pause screen";

    tap("ResumeBtn");
    ob::GameObject* hud = screen("Gameplay_GUI");
    ASSERT_NE(hud, nullptr);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(LevelControl::GameStatusPause);
    // Resuming must not take the overlay with it, because the ad request at its end does not
    // depend on the pause screen still being open.
    EXPECT_NE(screen("LoadingAd_GUI"), nullptr) << "the overlay stays until its 1.5 s are up";
    EXPECT_FALSE(ads.IsAlreadyPaused);

    frames(12, kFrame);  // past the HUD's 100 ms binding
    LevelControl* control = LevelControl::LevelControlInstance();
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->enemiesRemainingTxt);
    // The old HUD was destroyed by the pause, so the controller needs new references. Climbing
    // from the label to its root shows which HUD it now belongs to.
    EXPECT_EQ(&control->enemiesRemainingTxt->gameObject().transform().root().gameObject(), hud)
        << "the level controller writes to the new HUD";
    EXPECT_EQ(control->enemiesRemainingTxt->text, "0 / 3");

    EXPECT_EQ(requests(), requestsBefore) << "no interstitial before the 1.5 s";
    // Together with the 12 frames above this makes 90, which is 1.5 s. The overlay's clock started
    // at the pause and kept running while game time stood still.
    frames(78, kFrame);
    EXPECT_EQ(screen("LoadingAd_GUI"), nullptr) << "the overlay is gone 1.5 s after the pause";
    // One more than the start and not two: pausing and resuming together ask for a single ad.
    EXPECT_EQ(requests(), requestsBefore + 1) << "then the interstitial is asked for, resumed or not";
}

TEST_F(ScreenFlow, TheLastKillLeadsToTheBannerThenTheCompleteScreenAndNextLevel) {
    prefs.setInt(PrefKeys::kTotalLevelsCleared, 1);  // as the boot scene seeds it
    startGame();
    enterLevel(1);
    ob::trace::setStream(&trace);
    ob::trace::setEnabled(true);
    // Raises the channel directly instead of killing a zombie, so the test covers only what
    // follows the report of the last kill.
    GamePlayEventsManager::Instance()->EnemyDie->Raise();
    ASSERT_TRUE(waitFor("CompleteResponse_GUI", 1.5));
    // Already set while the banner shows, before the complete screen, so the level counts as over
    // from this point on.
    EXPECT_TRUE(LevelControl::isMissionCompOrFailed);
    EXPECT_EQ(screen("Gameplay_GUI"), nullptr);

    ASSERT_TRUE(waitFor("Complete_GUI", 3.0));
    frames(1, kFrame);
    EXPECT_EQ(prefs.getString("level1Clear"), "True");
    EXPECT_EQ(prefs.getInt(PrefKeys::kTotalLevelsCleared), 1);
    // The count was 1 before and is 1 after, so its value cannot show whether it was written. The
    // trace line can.
    EXPECT_NE(trace.str().find(" pref TotalLevelsCleared=1\n"), std::string::npos) << "the count is written";
    EXPECT_FLOAT_EQ(timeScale(), 1.0f) << "time keeps running on the complete screen";
    EXPECT_EQ(engine.find("LevelNumber")->getComponent<ob::ui::RichText>()->text, "2")
        << "the unlocked level";
    // Four more seconds on the complete screen, in case something late raises the banner again.
    // The count below covers the whole time since the kill.
    frames(240, kFrame);
    EXPECT_NE(screen("Complete_GUI"), nullptr);
    std::string lines = trace.str();
    std::size_t banners = 0;
    // Steps one character past each match, so the search moves on and each line is counted once.
    for (std::size_t at = lines.find("screen CompleteResponse_GUI(Clone)"); at != std::string::npos;
         at = lines.find("screen CompleteResponse_GUI(Clone)", at + 1))
        ++banners;
    EXPECT_EQ(banners, 1u) << "one kill of the last zombie, one banner";

    tap("NextBtn");
    ASSERT_TRUE(waitFor("Gameplay_GUI", 1.0));
    EXPECT_EQ(LevelControl::currentLevelNum, 2);
    EXPECT_FALSE(LevelControl::isMissionCompOrFailed);
    EXPECT_TRUE(waitFor("Objective_GUI", 1.0)) << "the next level opens with its briefing";
}

// The stored count of cleared levels rises to the cleared level and never falls; levels past 8 leave it.
TEST_F(ScreenFlow, AClearRaisesTheStoredCountOnlyUpToLevelEight) {
    // One clear: the count stored before it, the level cleared, the count expected after it, and
    // whether the key has to be written at all.
    struct Case {
        int stored;  // -1: no key
        int level;
        int expected;
        bool written;
    };
    // A level equal to the stored count is written again, as in {1, 1}. A lower one is not: {5, 2}
    // stays at 5. Level 8 still raises 7 to 8, while level 9 leaves 8 untouched.
    const Case cases[] = {{-1, 1, 1, true}, {1, 1, 1, true}, {1, 3, 3, true},
                          {5, 2, 5, false}, {7, 8, 8, true}, {8, 9, 8, false}};
    startGame();
    auto* presenter = engine.findObjectOfType<GameGUI_Assigner>();
    ASSERT_NE(presenter, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored) + ", level " + std::to_string(c.level));
        // The case with no stored key has to come first. Nothing removes the key between cases, so
        // it could not be tested after another one.
        if (c.stored >= 0) prefs.setInt(PrefKeys::kTotalLevelsCleared, c.stored);
        LevelControl::currentLevelNum = c.level;
        std::ostringstream lines;
        ob::trace::setStream(&lines);
        ob::trace::setEnabled(true);
        presenter->ClearEventListener();
        // Switched off before `lines` goes out of scope at the end of the pass, because the trace
        // was given its address.
        ob::trace::setEnabled(false);
        EXPECT_EQ(prefs.getInt(PrefKeys::kTotalLevelsCleared), c.expected);
        EXPECT_EQ(lines.str().find(" pref TotalLevelsCleared=") != std::string::npos, c.written)
            << lines.str();
        // The level's own mark is set in all cases, even where the total stays as it was.
        EXPECT_EQ(prefs.getString(PrefKeys::levelClearKey(c.level)), "True");
        frames(1, kFrame);
    }
}

TEST_F(ScreenFlow, ThePlayersDeathLeadsToTheFailBannerThenTheGameOverScreenWithTimeStopped) {
    startGame();
    enterLevel(1);
    // Raises the failure channel itself, so the player need not be hurt: the test starts where his
    // death is reported.
    GameEventsManager::Instance()->ResponseFail->Raise();
    frames(1, kFrame);
    EXPECT_NE(screen("FailResponse_GUI"), nullptr);
    ASSERT_TRUE(waitFor("GameOver_GUI", 3.0));
    frames(1, kFrame);
    // Unlike the complete screen, which leaves time running, this one stops it.
    EXPECT_FLOAT_EQ(timeScale(), 0.0f);
    // A failed level leaves no key at all, not one that says "False".
    EXPECT_FALSE(prefs.hasKey("level1Clear"));

    tap("SettingsBtn");
    tap("CloseBtn");
    // Settings can be opened from more than one screen, so the way back has to be remembered and
    // not assumed to be the menu or the pause.
    EXPECT_NE(screen("GameOver_GUI"), nullptr) << "settings from the game-over screen return to it";
    tap("RetryBtn");
    ASSERT_TRUE(waitFor("Gameplay_GUI", 1.0));
    // The retry has to undo the stop made by the game-over screen, or the new attempt would start
    // frozen.
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(LevelControl::isMissionCompOrFailed);
}

struct SettingsCase {
    const char* name;
    bool fromPause;  // opened from the pause screen of a level, else from the main menu
    const char* returnsTo;
};

// Found by GoogleTest through the argument's type. Without it a failing case would be printed as
// raw bytes instead of its name.
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class SettingsScreen : public ScreenFlow, public ::testing::WithParamInterface<SettingsCase> {};

// Runs once for each row below. A level is entered and paused first only when the row asks for it;
// otherwise the settings open straight from the menu.
TEST_P(SettingsScreen, ClosingReturnsToTheScreenItWasOpenedFrom) {
    const SettingsCase& c = GetParam();
    startGame();
    if (c.fromPause) {
        enterLevel(1);
        tap("PauseBtn");
    }
    tap("SettingsBtn");
    ASSERT_NE(screen("Settings_GUI"), nullptr);
    tap("CloseBtn");
    EXPECT_NE(screen(c.returnsTo), nullptr);
    EXPECT_EQ(screen("Settings_GUI"), nullptr);
}

// The last argument turns the row's name into the test's suffix, such as FromThePause. GoogleTest
// wants these unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsScreen,
                         ::testing::Values(SettingsCase{"FromTheMenu", false, "Menu_GUI"},
                                           SettingsCase{"FromThePause", true, "Pause_GUI"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenFlow, SettingsOnAFreshInstallShowDefaultsAndStoreThePlayersChoices) {
    startGame();
    // The template shows the opposite of every default, so only the screen's own set-up can show them.
    GameGUI_Manager* templates = engine.findObjectOfType<GameGUI_Assigner>()->gameGUI_Manager.get();
    ASSERT_NE(templates, nullptr);
    ob::Transform& settingsTemplate = templates->Settings_GUI->transform();
    for (const char* slider : {"Panel/SliderMusicRow/SliderMusic", "Panel/SliderSoundRow/SliderSound"}) {
        ob::Transform* t = settingsTemplate.find(slider);
        ASSERT_NE(t, nullptr) << slider;
        // Set without notifying, so that preparing the template does not itself store a volume and
        // spoil the fresh install.
        t->gameObject().getComponent<ob::ui::Slider>()->setValueWithoutNotify(0.0f);
    }
    // The true includes inactive objects, which matters because a template's parts need not be
    // active.
    for (auto* image : settingsTemplate.gameObject().getComponentsInChildren<ob::ui::Image>(true)) {
        const std::string& name = image->gameObject().name();
        if (name == "EffectsToggle" || name == "VibrationToggle") image->sprite = "toggle_off";
        if (name == "ToggleHigh") image->sprite = "graphics_off";
        if (name == "ToggleLow" || name == "ToggleMedium") image->sprite = "graphics_on";
    }
    tap("SettingsBtn");
    auto sliderValue = [&](const char* name) {
        return engine.find(name)->getComponent<ob::ui::Slider>()->value();
    };
    EXPECT_FLOAT_EQ(sliderValue("SliderMusic"), 1.0f);
    EXPECT_FLOAT_EQ(sliderValue("SliderSound"), 1.0f);
    // Opening the screen also writes the defaults, so the other readers of these keys find them
    // without the player touching anything.
    EXPECT_FLOAT_EQ(prefs.getFloat(PrefKeys::kSettingsMusic), 1.0f);
    EXPECT_FLOAT_EQ(prefs.getFloat(PrefKeys::kSettingsSound), 1.0f);
    EXPECT_EQ(prefs.getString(PrefKeys::kSettingsEffects), "True");
    EXPECT_EQ(prefs.getString(PrefKeys::kSettingsVibration), "True");
    EXPECT_EQ(prefs.getString(PrefKeys::kSettingsGraphics), "High");
    auto sprite = [&](const char* name) { return engine.find(name)->getComponent<ob::ui::Image>()->sprite; };
    EXPECT_EQ(sprite("EffectsToggle"), "toggle_on");
    EXPECT_EQ(sprite("ToggleHigh"), "graphics_on");
    EXPECT_EQ(sprite("ToggleLow"), "graphics_off");

    // This setter does notify, as a drag by the player would, and the stored volume follows
    // through the slider's listener.
    engine.find("SliderMusic")->getComponent<ob::ui::Slider>()->setValue(0.3f);
    EXPECT_FLOAT_EQ(prefs.getFloat(PrefKeys::kSettingsMusic), 0.3f);
    tap("EffectsToggle");
    EXPECT_EQ(prefs.getString(PrefKeys::kSettingsEffects), "False");
    EXPECT_EQ(sprite("EffectsToggle"), "toggle_off");
    // The three quality buttons exclude each other: choosing Medium has to light it and also put
    // out High, the default.
    tap("ToggleMedium");
    EXPECT_EQ(prefs.getString(PrefKeys::kSettingsGraphics), "Medium");
    EXPECT_EQ(sprite("ToggleMedium"), "graphics_on");
    EXPECT_EQ(sprite("ToggleHigh"), "graphics_off");
}

// The knob's centre sits on the slider's value along its track, so a press moves it under the finger.
TEST_F(ScreenFlow, SettingsSliderKnobsSitOnTheirValues) {
    startGame();
    tap("SettingsBtn");
    for (const char* name : {"SliderMusic", "SliderSound"}) {
        ob::GameObject* slider = engine.find(name);
        ASSERT_NE(slider, nullptr) << name;
        auto* track = slider->transform().find("Track")->gameObject().getComponent<ob::ui::RectTransform>();
        auto* knob =
            slider->transform().find("Track/Handle")->gameObject().getComponent<ob::ui::RectTransform>();
        // Both ends and a point between them. A knob placed by its edge, or limited to stay inside
        // the track, would be off by half its width at one end or the other.
        for (float value : {0.0f, 0.3f, 1.0f}) {
            // Moves the knob without telling any listener, so the stored volumes stay as they are
            // and only the placing is tested.
            slider->getComponent<ob::ui::Slider>()->setValueWithoutNotify(value);
            glm::vec2 corners[4];
            track->screenCorners(corners);
            // The first two corners are the ends of one horizontal edge. On a track from 100 to
            // 300 a value of 0.3 gives 100 + 0.3 * 200 = 160.
            const float at = corners[0].x + value * (corners[1].x - corners[0].x);
            EXPECT_NEAR(knob->screenCenter().x, at, 0.5f) << name << " at " << value;
        }
    }
}

TEST_F(ScreenFlow, BannersMoveTheirTextAtTheirKeyframes) {
    std::string error;
    ob::GameObject* complete = source.loadTemplate(engine, "templates/screens/CompleteResponse_GUI", error);
    ob::GameObject* wave = source.loadTemplate(engine, "templates/screens/SurvivalWaveNum_GUI", error);
    ASSERT_TRUE(complete && wave) << error;
    auto text = [](ob::GameObject& banner) {
        return banner.transform().find("Strip/Message")->gameObject().getComponent<ob::ui::Text>()->text;
    };

    // The banner picks its words by the mode, so the mode is set before the copy is made.
    ModeSelectionManager::currentMode = ModeSelectionManager::kMissionMode;
    ob::GameObject& done = engine.instantiate(*complete);
    frames(1, kFrame);
    EXPECT_EQ(text(done), "Well Done!");
    frames(60, kFrame);  // past 1.0 s
    EXPECT_EQ(text(done), "Mission Complete!");
    // With the frames above this makes 1 + 60 + 75 = 136, about 2.27 s, just past the last
    // keyframe, where the text is cleared.
    frames(75, kFrame);  // past 2.2 s
    EXPECT_EQ(text(done), "");

    ModeSelectionManager::currentMode = ModeSelectionManager::kSurvivalMode;
    // Both mode and wave number are in place before the banner is made, since it shows the wave
    // that is current when it starts.
    LevelControl::currentSurvivalWaveNum = 2;
    ob::GameObject& banner = engine.instantiate(*wave);
    frames(1, kFrame);
    EXPECT_EQ(text(banner), "WAVE 2");
}

}  // namespace
