// The front end on the stepped clock: boot and its two front doors, loading screen parts, mission
// selection and briefing, volumes and clicks, menu music, rate-us.
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "engine/audio/audio_system.h"
#include "engine/audio/register_audio_types.h"
#include "engine/platform/ads/open_url.h"
#include "engine/platform/ads/platform_settings.h"
#include "engine/render/register_render_types.h"
#include "engine/scene/yaml_scene_source.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/register_ui_types.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/ads/rate_us_handler.h"
#include "game/frontend/load_level_splash_script.h"
#include "game/frontend/loading_handler.h"
#include "game/frontend/main_menu_audio_manager.h"
#include "game/frontend/mission_objectives_manager.h"
#include "game/frontend/mission_selection_cs.h"
#include "game/frontend/privacy_policy_manager.h"
#include "game/frontend/random_pos_zombies_generator.h"
#include "game/frontend/random_tips.h"
#include "game/frontend/scene_names.h"
#include "game/frontend/set_me_false.h"
#include "game/frontend/stars_appear_animation.h"
#include "game/frontend/volume_manager_music.h"
#include "game/frontend/volume_manager_sound.h"
#include "game/level/pref_keys.h"
#include "game_fixture.h"

using namespace gametest;

namespace {

// The second argument given to frames(), so frame counts turn into seconds by dividing by 60: 114
// frames are 1.9 s and 9 more make 2.05 s. Tests of a delay stop once just before it and once just
// after it, so a change to this value shifts the frame counts in nearly every test here.
constexpr double kFrame = 1.0 / 60.0;
const std::string kAssets = std::string(OB_SOURCE_DIR) + "/assets";
const std::string kGameplayStandIn =
    std::string(OB_SOURCE_DIR) + "/tests/fixtures/frontend/gameplay_stand_in.yaml";

// Shared base for the front-end tests. The constructor registers the render, UI and audio types
// before a test body runs, so they are known by the time loadBoot builds a scene or add() asks for
// a component type. Tests then drive components by stepping frames() and read the results from
// prefs, scene objects or urls_.
class FrontendScreensTest : public GameTest {
protected:
    FrontendScreensTest() {
        ob::registerRenderTypes();
        ob::registerUiTypes();
        ob::registerAudioTypes();
    }
    ~FrontendScreensTest() override {
        // The launcher set by captureUrls holds `this` and is process-wide, so it must be cleared
        // before this object goes.
        ob::setProgramLauncher({});
        // The engine belongs to the base class and outlives `source`, a member of this class.
        // Detaching here, in the destructor body, is the last point where both still exist;
        // otherwise the engine would be left pointing at a destroyed source.
        engine.scenes().setSource(nullptr);
    }

    /// Adds a component with its fields set before its object's hooks see it.
    template <class T>
    T& add(ob::GameObject& go, std::function<void(T&)> setup = {}) {
        // Built detached, so `setup` can fill in references before the object takes the component.
        // The test tells from this that hooks of an active object have already run when add()
        // returns, which is why many checks follow without stepping a frame.
        auto c = std::make_unique<T>();
        if (setup) setup(*c);
        // Taken before the move. Only ownership passes to the object, the component stays at the
        // same heap address, so the returned reference remains valid for as long as the object
        // keeps it.
        T& ref = *c;
        go.addComponentOwned(std::move(c), ob::componentTypeOf<T>());
        return ref;
    }

    /// The boot scene from its file (is_splash switched off for the prompt), with the gameplay scene
    /// stood in by a fixture.
    void loadBoot(bool splash) {
        // The source is attached first, because both the scene built below and the later gameplay
        // load go through it. The gameplay scene name is then mapped to the fixture file, so the
        // boot script's own load request ends there.
        engine.scenes().setSource(&source);
        engine.scenes().addScene(kGameplaySceneName, kGameplayStandIn);
        std::ifstream in(kAssets + "/scenes/Boot.yaml");
        std::stringstream text;
        // The file is read as text rather than loaded by name so that the flag can be edited
        // before parsing. The ASSERTs below return from this helper only, not from the calling
        // test, so callers check for a boot object themselves before going on.
        text << in.rdbuf();
        std::string yaml = text.str();
        if (!splash) {
            const auto at = yaml.find("is_splash: true");
            ASSERT_NE(at, std::string::npos);
            // 15 is the length of "is_splash: true", so exactly that text is swapped. Only the
            // first occurrence changes, and the ASSERT above stops the helper if the scene file
            // spells the flag differently.
            yaml.replace(at, 15, "is_splash: false");
        }
        std::string error;
        auto prepared = source.prepareText(yaml, "Boot.yaml", error);
        ASSERT_TRUE(prepared) << error;
        ASSERT_TRUE(source.build(*prepared, engine, error)) << error;
    }

    /// Steps frames until the gameplay stand-in is the active scene (the load reads on a worker).
    bool runUntilGameplay() {
        // The cap ends the loop if the load never completes; the function then returns false and
        // leaves the failure to the caller's ASSERT. Each pass steps one frame, which lets the
        // engine take up a finished load, and yields so that the worker thread gets processor
        // time.
        for (int i = 0; i < 200000 && engine.scenes().activeScene().name != kGameplaySceneName; ++i) {
            frames(1, kFrame);
            std::this_thread::yield();
        }
        return engine.scenes().activeScene().name == kGameplaySceneName;
    }

    /// From now on, every address handed to the URL opener goes to urls_ instead.
    void captureUrls() {
        // The last argument is taken as the address, so argv must not be empty. Returning true
        // reports the launch as successful without starting a program.
        ob::setProgramLauncher([this](const std::vector<std::string>& argv) {
            urls_.push_back(argv.back());
            return true;
        });
    }

    ob::YamlSceneSource source{kAssets};
    std::vector<std::string> urls_;
};

// --- boot ---

TEST_F(FrontendScreensTest, BootSeedsOnlyMissingSettings) {
    {
        // Adding the component to an active object is enough to run the seeding, so no frame is
        // stepped before the checks.
        add<LoadLevel_splashScript>(engine.createObject("Boot"));
        EXPECT_FLOAT_EQ(prefs.getFloat(PrefKeys::kSettingsSound), 1.0f);
        EXPECT_FLOAT_EQ(prefs.getFloat(PrefKeys::kSettingsMusic), 1.0f);
        EXPECT_EQ(prefs.getInt(PrefKeys::kTotalLevelsCleared), 1);
    }
    prefs.setFloat(PrefKeys::kSettingsMusic, 0.3f);
    // Zero is the telling value: a seeding step that tested for a zero volume instead of a missing
    // key would turn a muted game back to 1.
    prefs.setFloat(PrefKeys::kSettingsSound, 0.0f);
    prefs.setInt(PrefKeys::kTotalLevelsCleared, 5);
    add<LoadLevel_splashScript>(engine.createObject("Boot2"));
    EXPECT_FLOAT_EQ(prefs.getFloat(PrefKeys::kSettingsMusic), 0.3f) << "stored values survive the boot";
    EXPECT_FLOAT_EQ(prefs.getFloat(PrefKeys::kSettingsSound), 0.0f);
    EXPECT_EQ(prefs.getInt(PrefKeys::kTotalLevelsCleared), 5);
}

// Brackets the delay from both sides: nothing is pending after 114 frames, and by frame 123 the
// load has begun. kFirstTimePP is absent at the first point and 1 at the second, so it is written
// around the start of the load and not during boot. The later wait has no fixed length because the
// worker's speed is real, not stepped.
TEST_F(FrontendScreensTest, SplashLoadsTheGameplaySceneTwoSecondsAfterTheStart) {
    loadBoot(true);
    ASSERT_NE(engine.find("Splash"), nullptr);
    EXPECT_EQ(engine.find("PrivacyPrompt"), nullptr) << "the splash door hides the prompt";
    EXPECT_EQ(prefs.getInt(PrefKeys::kTotalLevelsCleared), 1) << "seeded by the boot scene";

    frames(114, kFrame);  // 1.9 s
    EXPECT_FALSE(engine.scenes().loadPending());
    EXPECT_FALSE(prefs.hasKey(PrefKeys::kFirstTimePP));
    frames(9, kFrame);  // 2.05 s
    // The load runs on a worker: it may be pending still, or already done.
    EXPECT_TRUE(engine.scenes().loadPending() || engine.scenes().activeScene().name != "Boot");
    EXPECT_EQ(prefs.getInt(PrefKeys::kFirstTimePP), 1);
    EXPECT_FALSE(prefs.hasKey(PrefKeys::kGameCash)) << "the splash grants no cash";

    ASSERT_TRUE(runUntilGameplay());
    EXPECT_NE(engine.find("StandInMarker"), nullptr);
    EXPECT_EQ(engine.find("Splash"), nullptr);
}

// The full bar exists only within the last frame before the scene is replaced, so a check made
// after frames() returns would find the slider gone. A system registered for the test samples the
// slider during rendering instead and keeps the highest value it saw.
TEST_F(FrontendScreensTest, SplashBarIsFullBeforeTheGameplaySceneReplacesIt) {
    loadBoot(true);
    auto* splash = engine.findObjectOfType<LoadLevel_splashScript>();
    ASSERT_NE(splash, nullptr);
    // What each frame draws (step 9, before the end-of-frame scene switch).
    struct DrawnBar : ob::EngineSystem {
        ob::Ref<ob::ui::Slider> bar;
        float shown = 0.0f;
        void render(ob::Engine&) override {
            // The reference turns false once the slider is destroyed with its scene. That guards
            // this read and also ends the stepping loop below.
            if (bar) shown = std::max(shown, bar->value());
        }
    } drawn;
    drawn.bar = splash->slider;
    ASSERT_TRUE(drawn.bar);
    // The engine receives the address of a local, so it must be removed again before the test
    // returns. The ASSERT on the bar stands ahead of this line, so an early exit cannot leave the
    // pointer registered.
    engine.addSystem(&drawn);
    for (int i = 0; i < 200000 && drawn.bar; ++i) {
        frames(1, kFrame);
        std::this_thread::yield();
    }
    engine.removeSystem(&drawn);
    EXPECT_FLOAT_EQ(drawn.shown, 1.0f) << "a frame draws the bar full before the scene goes";
}

// The other front door: with is_splash off, the prompt object is present and the splash is not. A
// load may start only after the button is pressed, and then after a delay that lies between 0.9 s
// (54 frames) and 1.05 s (63 frames).
TEST_F(FrontendScreensTest, PrivacyPromptWaitsForAcceptThenGrantsCashAndLoads) {
    // A stored amount that differs from the starting cash, so the check after the press can tell
    // an overwrite from a value that was merely seeded when missing.
    prefs.setInt(PrefKeys::kGameCash, 4321);
    loadBoot(false);
    ob::GameObject* prompt = engine.find("PrivacyPrompt");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(engine.find("Splash"), nullptr);
    // 4 s, twice the splash's two-second delay, so a timer shared by both doors would show up
    // here.
    frames(240, kFrame);
    EXPECT_FALSE(engine.scenes().loadPending()) << "the prompt never loads by itself";

    ob::GameObject* accept = engine.find("AcceptButton");
    ASSERT_NE(accept, nullptr);
    // press() runs the click handler at once, so the prefs are already changed on the next line;
    // only the scene load waits for frames.
    accept->getComponent<ob::ui::Button>()->press();
    EXPECT_EQ(prefs.getInt(PrefKeys::kGameCash), PrivacyPolicyManager::kStartingCash) << "whatever it held";
    EXPECT_EQ(prefs.getInt(PrefKeys::kFirstTimePrivacyPolicy), 1);
    frames(54, kFrame);  // 0.9 s
    EXPECT_FALSE(engine.scenes().loadPending());
    frames(9, kFrame);
    // The load runs on a worker: it may be pending still, or already done.
    EXPECT_TRUE(engine.scenes().loadPending() || engine.scenes().activeScene().name != "Boot");
    ASSERT_TRUE(runUntilGameplay());
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
}

TEST_F(FrontendScreensTest, PrivacyAcceptAlwaysResetsCashAndLinkOpensThePolicyPage) {
    ob::PlatformSettings settings;
    settings.privacyPolicyUrl = "https://policy.example/privacy";
    ob::setPlatformSettings(settings);
    captureUrls();
    ob::GameObject& go = engine.createObject("Prompt");
    PrivacyPolicyManager& prompt = add<PrivacyPolicyManager>(go);
    // One amount below the grant and one above it: adding would give 1000 and 100999, and topping
    // up would leave 99999. Only a plain overwrite gives 1000 both times. No frame is stepped, so
    // a delayed load has no chance to run in this test.
    for (int cash : {0, 99999}) {
        prefs.setInt(PrefKeys::kGameCash, cash);
        prompt.privacyPolicyAcceptBtnClick();
        // The literal, rather than kStartingCash, pins the amount itself.
        EXPECT_EQ(prefs.getInt(PrefKeys::kGameCash), 1000);
    }
    prompt.privacyPolicyLinkClick();
    ASSERT_EQ(urls_.size(), 1u);
    EXPECT_EQ(urls_[0], "https://policy.example/privacy");
    EXPECT_NE(engine.find("Prompt"), nullptr) << "the prompt stays";
}

// --- loading screen parts ---

TEST_F(FrontendScreensTest, LoadingBarCountsToOneHundredAndRestartsWhenShownAgain) {
    // The handler goes on last, after the bar and label it points to exist, because its first
    // enabling already writes "0%" to the label.
    ob::GameObject& screen = engine.createObject("Loading");
    ob::GameObject& bar = engine.createObject("BarFG", &screen.transform());
    auto& fill = add<ob::ui::Image>(bar);
    auto& label = add<ob::ui::Text>(engine.createObject("Label", &screen.transform()));
    auto& handler = add<LoadingHandler>(screen, [&](LoadingHandler& h) {
        h.LoadingBarFG = &bar;
        h.LoadingTxt = &label;
    });
    // Set after the first enabling but before the first frame. The value also survives the hide
    // and show further down, so the restarted bar runs at the same speed.
    handler.fillSeconds = 0.8f;
    EXPECT_EQ(label.text, "0%");
    engine.time().setTimeScale(0.0f);  // real time fills it
    frames(24, kFrame);                // 0.4 s
    // 24 frames are 0.4 s of 0.8 s, or 50%. The range reaches down to 48 because frame times are
    // added up as floating point and the percentage is a whole number, which can land just under
    // the exact half.
    const int mid = handler.LoadingPercentage;
    EXPECT_GE(mid, 48);
    EXPECT_LE(mid, 50) << "half way through its time";
    EXPECT_EQ(label.text, "Loading " + std::to_string(mid) + "%");
    EXPECT_NEAR(fill.fillAmount, mid / 100.0f, 1e-6f);
    // Frame 49 in all, 0.817 s, the first whole frame past the 0.8 s fill time.
    frames(25, kFrame);  // 0.82 s
    EXPECT_EQ(label.text, "Loading 100%") << "full within its time";
    EXPECT_FLOAT_EQ(fill.fillAmount, 1.0f);
    frames(60, kFrame);
    EXPECT_EQ(handler.LoadingPercentage, 100) << "and it stays full";
    engine.time().setTimeScale(1.0f);

    screen.setActive(false);
    screen.setActive(true);
    EXPECT_EQ(label.text, "0%");
    EXPECT_EQ(handler.LoadingPercentage, 0) << "shown again, it starts over";
    frames(1, kFrame);
    // One frame is 0.0167 s of 0.8 s, or 2.08%, which gives a whole 2. A bar that carried on from
    // its earlier time would read 100.
    EXPECT_EQ(handler.LoadingPercentage, 2);
}

// Each hide and show makes the component draw again, and the label is read before each toggle.
// With even draws, 400 tries over eight tips miss one of them with a chance far below one in a
// billion, so a failure means a tip cannot be drawn. The size check ties the two 8s together.
TEST_F(FrontendScreensTest, RandomTipsCanShowEveryTip) {
    ob::GameObject& go = engine.createObject("Tip");
    auto& label = add<ob::ui::Text>(go);
    auto& tips = add<RandomTips>(go);
    ASSERT_EQ(tips.tips.size(), 8u);
    std::set<std::string> seen;
    for (int i = 0; i < 400; ++i) {
        seen.insert(label.text);
        go.setActive(false);
        go.setActive(true);
    }
    EXPECT_EQ(seen.size(), 8u);
    EXPECT_TRUE(seen.count("Keep an eye on crawling zombies."));
}

// The time scale stays 0 throughout, so the timer can only advance on real time. The first stop is
// at 170 frames (2.83 s), the second at 182 (3.03 s), either side of the 3 s timer.
TEST_F(FrontendScreensTest, SetMeFalseHidesAfterRealSecondsEvenWhilePaused) {
    engine.time().setTimeScale(0.0f);
    ob::GameObject& go = engine.createObject("Notice");
    add<SetMeFalse>(go, [](SetMeFalse& s) { s.timer = 3.0f; });
    frames(170, kFrame);  // 2.83 s
    EXPECT_TRUE(go.activeSelf());
    frames(12, kFrame);
    EXPECT_FALSE(go.activeSelf());

    ob::GameObject& quick = engine.createObject("Quick");
    // With the default timer the object survives its own enabling and goes in the following frame,
    // so code that shows it may still touch it within the same frame.
    add<SetMeFalse>(quick);
    EXPECT_TRUE(quick.activeSelf());
    frames(1, kFrame);
    EXPECT_FALSE(quick.activeSelf()) << "timer 0 hides at the next frame";
}

// --- mission selection ---

struct LevelButton {
    // Plain pointers into the screen built by showScreen. They are valid until closeScreen
    // destroys that screen, so a test must take a fresh list after reopening it.
    ob::GameObject* button;
    ob::GameObject* lock;
    ob::GameObject* stars;
    std::vector<ob::GameObject*> filled;
    bool interactable() const { return button->getComponent<ob::ui::Button>()->interactable; }
    const std::string& sprite() const { return button->getComponent<ob::ui::Image>()->sprite; }
    // showScreen leaves this component disabled, so an enabled one means that the selection screen
    // chose to animate these stars.
    bool animates() const { return stars->getComponent<StarsAppearAnimation>()->enabled(); }
    // Tells the two ways of showing stars apart: all three filled stars are active while the
    // animation was left disabled. Stars brought up by the animation do not count, even after it
    // has finished.
    bool starsShownDirectly() const {
        for (auto* s : filled)
            if (!s->activeSelf()) return false;
        return !animates();
    }
};

class MissionSelectionTest : public FrontendScreensTest {
protected:
    static constexpr int kButtons = 4;

    /// A fresh selection screen with kButtons levels, built dormant and then shown, as a screen instance is.
    std::vector<LevelButton> showScreen() {
        // Everything is assembled while dormant and the selection component is attached last, with
        // its list complete. Its hooks therefore first run at adopt(), when all buttons, locks and
        // stars can be reached.
        auto root = std::make_unique<ob::GameObject>("MissionSelection_GUI(Clone)");
        auto screen = std::make_unique<MissionSelection_CS>();
        screen->lvlBtnUnlockedSpr = "unlocked";
        screen->lvlBtnCurrentSpr = "current";
        ob::GameObject& total = root->createDormantChild("Total");
        auto& label = total.addComponent<ob::ui::Text>();
        // A marker text, like the "editor" sprite below: if it is still there afterwards, the
        // script did not write to it.
        label.text = "--";
        screen->totalStarsTxt = &label;
        std::vector<LevelButton> out;
        for (int i = 0; i < kButtons; ++i) {
            LevelButton b;
            b.button = &root->createDormantChild("Level" + std::to_string(i + 1));
            b.button->addComponent<ob::ui::Button>();
            b.button->addComponent<ob::ui::Image>().sprite = "editor";
            b.lock = &b.button->createDormantChild("Lock");
            b.stars = &b.button->createDormantChild("Stars");
            auto& anim = b.stars->addComponent<StarsAppearAnimation>();
            anim.setEnabled(false);
            // No time per star, so the animated case finishes well within the 60 frames that a
            // test waits for it.
            anim.popSeconds = 0.0f;
            MissionSelection_CS::LevelProperties props;
            for (int s = 0; s < 3; ++s) {
                ob::GameObject& star = b.stars->createDormantChild("Star" + std::to_string(s));
                star.setActive(false);
                b.filled.push_back(&star);
                props.myFilledStars.emplace_back(&star);
                anim.stars.emplace_back(&star);
            }
            props.myLevelBtn = b.button;
            props.myLockObj = b.lock;
            props.myStarsInfoObj = b.stars;
            screen->levelProperties.push_back(props);
            out.push_back(b);
        }
        root->addComponentOwned(std::move(screen), ob::componentTypeOf<MissionSelection_CS>());
        // Ownership passes to the engine here. `label` and the pointers in `out` stay good because
        // the objects themselves do not move.
        screen_ = &engine.adopt(std::move(root));
        totalLabel_ = &label;
        frames(1, kFrame);
        return out;
    }
    void closeScreen() {
        // The extra frame lets the removal finish, so the next showScreen does not meet the old
        // screen.
        engine.destroy(*screen_);
        frames(1, kFrame);
    }
    // Stores the clear flag for a level, numbered from 1 while the button list counts from 0. The
    // value can be replaced to store a flag the game must not accept.
    void clear(int level, const char* value = PrefKeys::kTrue) {
        prefs.setString(PrefKeys::levelClearKey(level), value);
    }

    // Both are set anew by showScreen and point at destroyed objects after closeScreen.
    ob::GameObject* screen_ = nullptr;
    ob::ui::Text* totalLabel_ = nullptr;
};

// Two prefs act independently here: the clear flags decide locks and buttons, while
// TotalLevelsCleared decides the "current" sprite and the total. Seeding the count with 1
// therefore moves the marker to index 1 although level 2 stays locked. Level 1 is marked as
// current in both runs because it is not completed.
TEST_F(MissionSelectionTest, NothingClearedLeavesOnlyLevelOnePlayable) {
    for (bool seeded : {false, true}) {
        SCOPED_TRACE(seeded ? "TotalLevelsCleared seeded 1" : "no TotalLevelsCleared key");
        if (seeded) prefs.setInt(PrefKeys::kTotalLevelsCleared, 1);
        auto levels = showScreen();
        EXPECT_TRUE(levels[0].interactable());
        EXPECT_FALSE(levels[0].lock->activeSelf());
        EXPECT_TRUE(levels[0].stars->activeSelf());
        EXPECT_EQ(levels[0].sprite(), "current");
        EXPECT_TRUE(levels[0].animates()) << "level 1's stars animate while it is uncompleted";
        for (int i = 1; i < kButtons; ++i) {
            EXPECT_FALSE(levels[i].interactable()) << i;
            EXPECT_TRUE(levels[i].lock->activeSelf()) << i;
            EXPECT_FALSE(levels[i].stars->activeSelf()) << i;
        }
        EXPECT_EQ(levels[1].sprite(), seeded ? "current" : "unlocked")
            << "the marker sits under level 2's lock";
        EXPECT_EQ(levels[2].sprite(), "unlocked");
        // With a count, the total is three stars for each cleared level plus the next: 3 * (1 + 1)
        // = 6. Without the key the text is "03", so a missing key is not the same as a stored 1.
        EXPECT_EQ(totalLabel_->text, seeded ? "6" : "03");
        closeScreen();
    }
}

// A clear flag for level n opens level n + 1, whose stars animate on the first visit only. The
// memory of that visit is a pref, so it outlasts the destroyed screen.
TEST_F(MissionSelectionTest, ClearingLevelOneUnlocksLevelTwoAndItsStarsAnimateOnlyOnce) {
    prefs.setInt(PrefKeys::kTotalLevelsCleared, 1);
    clear(1);
    auto levels = showScreen();
    EXPECT_EQ(levels[0].sprite(), "unlocked");
    EXPECT_TRUE(levels[0].starsShownDirectly());
    EXPECT_TRUE(levels[1].interactable());
    EXPECT_FALSE(levels[1].lock->activeSelf());
    EXPECT_EQ(levels[1].sprite(), "current");
    EXPECT_TRUE(levels[1].animates());
    // The key carries the number of the cleared level, 1, although the stars that animate belong
    // to level 2.
    EXPECT_EQ(prefs.getString(PrefKeys::levelStarsAnimateJustOnceKey(1)), "True");
    EXPECT_FALSE(levels[2].interactable());
    EXPECT_EQ(totalLabel_->text, "6");
    frames(60, kFrame);
    for (auto* star : levels[1].filled)
        EXPECT_TRUE(star->activeSelf()) << "the animation ends with the stars shown";
    closeScreen();

    // Rebuilt from the same prefs; the old list points into the closed screen and has to be
    // replaced.
    levels = showScreen();
    EXPECT_TRUE(levels[1].starsShownDirectly()) << "the next visit shows the stars without animation";
}

// Flags and count are set to disagree. Levels 1 and 2 hold the accepted value, so levels 1 to 3
// open; level 3 holds a lower-case one, so level 4 stays locked. The count of 2 puts the marker on
// index 2 and makes the total 3 * (2 + 1) = 9.
TEST_F(MissionSelectionTest, SeveralClearedLevelsAndOddFlags) {
    prefs.setInt(PrefKeys::kTotalLevelsCleared, 2);
    clear(1);
    clear(2);
    clear(3, "true");  // only "True" counts
    auto levels = showScreen();
    for (int i : {0, 1, 2}) EXPECT_TRUE(levels[i].interactable()) << i;
    EXPECT_FALSE(levels[3].interactable());
    EXPECT_TRUE(levels[3].lock->activeSelf());
    EXPECT_EQ(levels[2].sprite(), "current");
    EXPECT_EQ(levels[1].sprite(), "unlocked");
    EXPECT_EQ(totalLabel_->text, "9");
    closeScreen();

    // A count beyond the buttons marks none of them; the label keeps its editor text once level 1 is done.
    prefs.setInt(PrefKeys::kTotalLevelsCleared, 8);
    levels = showScreen();
    for (int i = 0; i < kButtons; ++i) EXPECT_EQ(levels[i].sprite(), "unlocked") << i;
    EXPECT_EQ(totalLabel_->text, "--");
}

// --- briefing ---

TEST_F(FrontendScreensTest, BriefingShowsTheLevelsObjectivesAndItsWeaponTier) {
    // Each pair sits at an edge of a group of four levels, where the tier equals (level - 1) / 4
    // in whole numbers: level 4 gives 3 / 4 = 0, level 5 gives 1, level 16 gives 3 and level 17
    // gives 4, the last of the five guns.
    const std::vector<std::pair<int, int>> cases = {{1, 0},  {4, 0},  {5, 1},  {8, 1}, {9, 2},
                                                    {12, 2}, {13, 3}, {16, 3}, {17, 4}};
    ob::GameObject& screen = engine.createObject("Objective_GUI(Clone)");
    // Kept inactive while it is put together, so the manager first fills the texts when the loop
    // shows the screen, with a level already chosen.
    screen.setActive(false);
    auto& line1 = add<ob::ui::Text>(engine.createObject("Line1", &screen.transform()));
    auto& line2 = add<ob::ui::Text>(engine.createObject("Line2", &screen.transform()));
    auto& gunName = add<ob::ui::Text>(engine.createObject("GunName", &screen.transform()));
    auto& gunIcon = add<ob::ui::Image>(engine.createObject("GunIcon", &screen.transform()));
    add<MissionObjectivesManager>(screen, [&](MissionObjectivesManager& m) {
        m.MissionObjectiveTxt1 = &line1;
        m.MissionObjectiveTxt2 = &line2;
        m.gunNamesTxt = &gunName;
        m.GunIcon = &gunIcon;
        for (int t = 0; t < 5; ++t) {
            m.gunSprites.push_back("icon" + std::to_string(t));
            m.gunNames.push_back("gun" + std::to_string(t));
        }
        // Filled in level order from 1, so level n has its texts at index n - 1.
        for (int l = 1; l <= 17; ++l)
            m.missionObjectivesText.push_back(
                {{"kill " + std::to_string(l), "survive " + std::to_string(l)}});
    });
    for (auto [level, tier] : cases) {
        // A static value that the screen reads when it is enabled, so it must be set before
        // setActive(true). Hiding the screen at the end of each pass makes the next show count as
        // a new enabling.
        LevelControl::currentLevelNum = level;
        screen.setActive(true);
        EXPECT_EQ(line1.text, "kill " + std::to_string(level));
        EXPECT_EQ(line2.text, "survive " + std::to_string(level));
        EXPECT_EQ(gunName.text, "gun" + std::to_string(tier)) << "level " << level;
        EXPECT_EQ(gunIcon.sprite, "icon" + std::to_string(tier)) << "level " << level;
        screen.setActive(false);
    }
}

TEST_F(FrontendScreensTest, SceneZombiesMoveToOneOfTheirOwnThreeMarkers) {
    ob::GameObject& zombie = engine.createObject("Zombie");
    // A rotation unlike the default, so that a generator which copied the marker's rotation along
    // with its position would be noticed.
    zombie.transform().setEulerAngles({0, 45, 0});
    ZombiesPosData markers;
    for (int m = 0; m < 4; ++m) {  // a fourth marker is never drawn
        ob::GameObject& marker = engine.createObject("Marker" + std::to_string(m));
        // The x position doubles as the marker's number, so the set of x values collected below
        // shows exactly which markers were used; a 3 would mean that the fourth was drawn.
        marker.transform().setPosition({float(m), 0, 10});
        markers.myLevelZombiesRandomPos.emplace_back(&marker);
    }
    ob::GameObject& go = engine.createObject("Placer");
    go.setActive(false);
    add<RandomPosZombiesGenerator>(go, [&](RandomPosZombiesGenerator& g) {
        g.noOfZombies = {&zombie};
        g.zombiesPos = {markers};
    });
    std::set<float> xs;
    // Each activation places the zombie again. With even draws, 100 rounds leave one of three
    // markers unused with a chance of about one in 10^17.
    for (int i = 0; i < 100; ++i) {
        go.setActive(true);
        xs.insert(zombie.transform().position().x);
        EXPECT_FLOAT_EQ(zombie.transform().position().z, 10.0f);
        go.setActive(false);
    }
    EXPECT_EQ(xs, (std::set<float>{0.0f, 1.0f, 2.0f}));
    EXPECT_NEAR(zombie.transform().eulerAngles().y, 45.0f, 1e-3f) << "rotation is left alone";
}

// --- volumes and clicks ---

class AudioFrontendTest : public FrontendScreensTest {
protected:
    // Adds an audio system to the front-end fixture, on the null device, so the tests need no
    // sound hardware and playback follows the stepped frames. As a member of the derived class it
    // is destroyed before the engine it was given.
    AudioFrontendTest() : audio(engine, nullAudio()) {}
    static ob::AudioDef nullAudio() {
        ob::AudioDef def;
        def.device = ob::AudioDeviceKind::Null;
        def.installClips = false;
        return def;
    }
    /// A silent clip of `seconds`, in the engine's assets.
    ob::AudioClip* clip(const std::string& name, float seconds) {
        // Mono at 8000 samples a second, so 0.5 s becomes 4000 zero samples. The asset store takes
        // ownership and the returned pointer is only borrowed; the name is part of the asset's
        // key, so each clip in a test gets its own.
        auto made =
            ob::AudioClip::fromFloat(name, std::vector<float>(std::size_t(seconds * 8000), 0.0f), 1, 8000);
        return static_cast<ob::AudioClip*>(engine.assets().addAsset("test/" + name, std::move(made)));
    }
    ob::AudioSystem audio;
};

// Volumes are applied twice for each enabling: at once to the sources already present, and again
// 0.2 s later, which catches sources added in between. The time scale is 0, so that second pass
// has to run on real time. The checks at 9 frames (0.15 s) and 13 frames (0.22 s) lie on either
// side of it.
TEST_F(AudioFrontendTest, SavedVolumesReachSourcesAFifthOfARealSecondAfterEnabling) {
    prefs.setFloat(PrefKeys::kSettingsMusic, 0.25f);
    prefs.setFloat(PrefKeys::kSettingsSound, 0.4f);
    engine.time().setTimeScale(0.0f);
    ob::GameObject& music = engine.createObject("MenuMusic");
    auto& musicSource = add<ob::AudioSource>(music);
    add<VolumeManagerMusic>(music);
    ob::GameObject& jingle = engine.createObject("Jingle");
    auto& jingleSource = add<ob::AudioSource>(jingle);
    // The same component as on the menu music, but on an object without "Music" in its name, so
    // its source keeps the default volume of 1.
    add<VolumeManagerMusic>(jingle);
    ob::GameObject& sounds = engine.createObject("Sounds");
    auto& a = add<ob::AudioSource>(sounds);
    auto& b = add<ob::AudioSource>(sounds);
    add<VolumeManagerSound>(sounds);

    EXPECT_FLOAT_EQ(musicSource.volume, 0.25f) << "a source already there starts at the stored volume";
    EXPECT_FLOAT_EQ(a.volume, 0.4f);
    auto& late = add<ob::AudioSource>(sounds);  // added after the enabling
    frames(9, kFrame);                          // 0.15 s
    EXPECT_FLOAT_EQ(late.volume, 1.0f);
    frames(4, kFrame);  // 0.22 s
    EXPECT_FLOAT_EQ(late.volume, 0.4f) << "real time counts while the game is paused";
    EXPECT_FLOAT_EQ(musicSource.volume, 0.25f);
    EXPECT_FLOAT_EQ(jingleSource.volume, 1.0f) << "only objects named ...Music...";
    EXPECT_FLOAT_EQ(b.volume, 0.4f);

    // Applied once per enabling: a later change waits for the next one.
    prefs.setFloat(PrefKeys::kSettingsMusic, 0.75f);
    frames(30, kFrame);
    EXPECT_FLOAT_EQ(musicSource.volume, 0.25f);
    // Only a new enabling reads the pref again; the 30 frames before this left the old volume in
    // place.
    music.setActive(false);
    music.setActive(true);
    frames(13, kFrame);
    EXPECT_FLOAT_EQ(musicSource.volume, 0.75f);
}

// The clip cannot be asked for directly, so it is recognised by how long it plays. At 0.2 s the
// plain clip has ended and the other two still play; at 0.4 s only the complete one does. The
// third case has both result screens present and expects the complete sound, so that screen takes
// precedence.
TEST_F(AudioFrontendTest, ButtonSoundFollowsTheScreenOnDisplay) {
    prefs.setFloat(PrefKeys::kSettingsSound, 1.0f);
    // Told apart by length: ordinary 0.1 s, complete 0.5 s, failed 0.3 s.
    ob::GameObject& go = engine.createObject("ClickPlayer");
    auto& source = add<ob::AudioSource>(go);
    auto& clicks = add<VolumeManagerSound>(go, [&](VolumeManagerSound& v) {
        v.Sounds = {clip("plain", 0.1f), clip("complete", 0.5f), clip("failed", 0.3f)};
    });
    struct Case {
        bool complete, failed;
        float length;
    };
    for (Case c : {Case{false, false, 0.1f}, Case{false, true, 0.3f}, Case{true, true, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << "complete " << c.complete << " failed " << c.failed);
        ob::GameObject* complete = c.complete ? &engine.createObject("CompleteResponse_GUI(Clone)") : nullptr;
        ob::GameObject* failed = c.failed ? &engine.createObject("FailResponse_GUI(Clone)") : nullptr;
        clicks.PlayButtonSound();
        frames(12, kFrame);  // 0.2 s
        EXPECT_EQ(source.isPlaying(), c.length > 0.2f);
        frames(12, kFrame);  // 0.4 s
        EXPECT_EQ(source.isPlaying(), c.length > 0.4f);
        // Brings the wait to 0.6 s, past the longest clip, so the source is silent before the next
        // case. The single frame after the destroy calls then lets the panels go, or the next case
        // would find them by name.
        frames(12, kFrame);
        if (complete) engine.destroy(*complete);
        if (failed) engine.destroy(*failed);
        frames(1, kFrame);
    }
}

// The first manager claims the static Instance, survives scene loads, and creates one source per
// entry. Later managers give way to it. The entry named "Main Menu" starts looping by itself,
// while other entries wait for PlayAudioClip.
TEST_F(AudioFrontendTest, MenuMusicManagerIsOnePerProcessAndLoopsItsClip) {
    ob::AudioClip* music = clip("music", 0.5f);
    ob::AudioClip* sting = clip("sting", 0.5f);
    auto entry = [](const char* name, ob::AudioClip* c) {
        Vantor::AudioData d;
        d.ClipName = name;
        d.AudioClip = c;
        d.Volume = 0.5f;
        d.minPitch = 0.9f;
        d.maxPitch = 1.1f;
        return d;
    };
    auto setup = [&](Vantor::MainMenuAudioManager& m) {
        m.audioDatas = {entry("Main Menu", music), entry("Sting", sting), entry("Sting", sting)};
    };
    ob::GameObject& first = engine.createObject("MainMenuAudio");
    auto& manager = add<Vantor::MainMenuAudioManager>(first, setup);
    EXPECT_EQ(Vantor::MainMenuAudioManager::Instance.get(), &manager);
    EXPECT_TRUE(first.keepAcrossLoads());
    ob::AudioSource* menu = manager.audioDatas[0]._mySource.get();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->loop);
    EXPECT_FLOAT_EQ(menu->volume, 0.5f);
    EXPECT_GE(menu->pitch, 0.9f);
    EXPECT_LE(menu->pitch, 1.1f);
    EXPECT_FALSE(manager.audioDatas[1]._mySource->isPlaying());
    // 1 s, twice the clip's length, so only a looping source can still be playing.
    frames(60, kFrame);
    EXPECT_TRUE(menu->isPlaying()) << "the menu music loops past its length";

    manager.PlayAudioClip("Sting");
    EXPECT_TRUE(manager.audioDatas[1]._mySource->isPlaying());
    EXPECT_TRUE(manager.audioDatas[2]._mySource->isPlaying()) << "every entry of that name plays";

    auto& duplicate = add<Vantor::MainMenuAudioManager>(engine.createObject("MainMenuAudioCopy"), setup);
    // A checked reference rather than a plain one: it turns false when the copy is destroyed,
    // which is what the test looks for a frame later. Until then the copy exists but has made no
    // source.
    ob::Ref<ob::GameObject> copy = &duplicate.gameObject();
    EXPECT_EQ(copy->getComponent<ob::AudioSource>(), nullptr) << "the copy starts no second music";
    frames(1, kFrame);
    EXPECT_FALSE(copy) << "a second manager removes itself";
    EXPECT_EQ(Vantor::MainMenuAudioManager::Instance.get(), &manager);

    manager.DestroyAudioManager();
    // Silence is immediate while the removal takes until the next frame. `menu` has to be read
    // before that frame, since the source goes with its object.
    EXPECT_FLOAT_EQ(menu->volume, 0.0f);
    frames(1, kFrame);
    EXPECT_FALSE(Vantor::MainMenuAudioManager::Instance);
}

// With no menu clip named, the source is still created but is neither started nor set to loop, so
// looping belongs to starting the menu music and is not a property of every entry.
TEST_F(AudioFrontendTest, MenuMusicManagerWithoutAClipNamePlaysNothing) {
    ob::AudioClip* music = clip("music", 0.5f);
    auto& manager =
        add<Vantor::MainMenuAudioManager>(engine.createObject("Quiet"), [&](Vantor::MainMenuAudioManager& m) {
            m.MainMenuAudioClip.clear();
            Vantor::AudioData d;
            d.ClipName = "Main Menu";
            d.AudioClip = music;
            m.audioDatas = {d};
        });
    ASSERT_TRUE(manager.audioDatas[0]._mySource);
    EXPECT_FALSE(manager.audioDatas[0]._mySource->isPlaying());
    EXPECT_FALSE(manager.audioDatas[0]._mySource->loop);
}

// --- rate-us ---

TEST_F(FrontendScreensTest, RateUsStarsAndTheThankYouPanel) {
    auto stars = [&](const std::string& prefix, int n) {
        std::vector<ob::Ref<ob::GameObject>> out;
        for (int i = 0; i < n; ++i) {
            ob::GameObject& s = engine.createObject(prefix + std::to_string(i));
            s.setActive(false);
            out.emplace_back(&s);
        }
        return out;
    };
    auto rateStars = stars("Rate", 5);
    auto thanksStars = stars("Thanks", 5);
    // Turns a row into text such as "**...", so one comparison covers both how many stars are lit
    // and which ones, and a failure prints the whole row.
    auto shown = [](const std::vector<ob::Ref<ob::GameObject>>& row) {
        std::string s;
        for (auto& star : row) s += star->activeSelf() ? '*' : '.';
        return s;
    };
    // The rate-us panel's handler has no thank-you stars; the thank-you panel's handler has them.
    auto& rate = add<RateUsHandler>(engine.createObject("RatePanel"),
                                    [&](RateUsHandler& h) { h.starsObjRateUs = rateStars; });
    ob::GameObject& thanksPanel = engine.createObject("ThanksPanel");
    add<RateUsHandler>(thanksPanel, [&](RateUsHandler& h) { h.starsObjThanksForRating = thanksStars; });

    // The clicked handler holds no thank-you stars, so that row can change only through the other
    // panel's handler. The two rows behave differently: the thank-you row is redrawn to match each
    // click, going from three stars to one, while the rate-us row keeps what earlier clicks lit.
    rate.NumberOfStarsClick(3);
    EXPECT_EQ(shown(rateStars), "**...");
    EXPECT_EQ(shown(thanksStars), "***..") << "the broadcast reaches the other panel";
    EXPECT_EQ(RateUsHandler::NumOfStarsGiven, 3);

    rate.NumberOfStarsClick(1);
    EXPECT_EQ(shown(rateStars), "**...") << "earlier rate-us stars stay";
    EXPECT_EQ(shown(thanksStars), "*....");

    // An inactive panel misses the click, so its row stays at one star, but the static
    // NumOfStarsGiven is still updated by the handler that was clicked.
    thanksPanel.setActive(false);
    rate.NumberOfStarsClick(5);
    EXPECT_EQ(shown(thanksStars), "*....") << "a disabled handler hears nothing";
    EXPECT_EQ(RateUsHandler::NumOfStarsGiven, 5);
}

// Both addresses are put together from the platform settings at the time of the click, and the
// launcher set by captureUrls records them in order. Spaces in the product name appear as %20 in
// the mail subject.
TEST_F(FrontendScreensTest, RateUsOpensTheStorePageAndAFeedbackMail) {
    ob::PlatformSettings settings;
    settings.storeHost = "https://store.example";
    settings.applicationId = "com.example.game";
    settings.feedbackAddress = "feedback@example.com";
    settings.productName = "My App";
    ob::setPlatformSettings(settings);
    captureUrls();
    auto& rate = add<RateUsHandler>(engine.createObject("RateUs"));
    rate.RateUsNowClick();
    rate.GiveFeedbackClick();
    ASSERT_EQ(urls_.size(), 2u);
    EXPECT_EQ(urls_[0], "https://store.example/store/apps/details?id=com.example.game");
    EXPECT_EQ(urls_[1],
              "mailto:feedback@example.com?subject=My%20App%20Rate%20Us%20FeedBack&body=Write%20Your%"
              "20FeedBack%20Here");

    // Config text that would add a recipient or replace the query is percent-encoded.
    settings.feedbackAddress = "me here?cc=x@evil.example&body=spam#";
    // The "&" and "=" must become %26 and %3D, so the whole text stays the value of `id` and no
    // second parameter appears. In the mail address "?" and "#" are encoded as well, while "@" is
    // kept because it separates the mailbox from its host.
    settings.applicationId = "com.example.game&ref=x";
    ob::setPlatformSettings(settings);
    rate.RateUsNowClick();
    rate.GiveFeedbackClick();
    ASSERT_EQ(urls_.size(), 4u);
    EXPECT_EQ(urls_[2], "https://store.example/store/apps/details?id=com.example.game%26ref%3Dx");
    EXPECT_EQ(
        urls_[3],
        "mailto:me%20here%3Fcc%3Dx@evil.example%26body%3Dspam%23?subject=My%20App%20Rate%20Us%20FeedBack"
        "&body=Write%20Your%20FeedBack%20Here");
}

}  // namespace
