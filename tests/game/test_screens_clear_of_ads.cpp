// The ads never cover the game's controls: on every screen that shows an ad, reached through the real
// flow, no control (and no label or title) meets the banner or the medium rectangle, and every control
// is on the screen, on a 16:9 and a 20:9 phone and a 4:3 tablet.
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/platform/ads/ads_overlay_ui.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/events/game_events_manager.h"
#include "game/events/game_play_events_manager.h"
#include "screen_flow_fixture.h"

using namespace gametest;

namespace {

struct Shape {
    const char* name;
    glm::ivec2 pixels;
};

class ScreensClearOfAds;

struct AdScreen {
    const char* name;
    const char* templateName;
    /// From a fresh start of the gameplay scene to the screen.
    void (*reach)(ScreensClearOfAds&);
    /// The ads the flow shows with it, in the ads manager's order of creation.
    std::vector<ob::BannerSize> ads;
};

void PrintTo(const AdScreen& s, std::ostream* os) { *os << s.name; }
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

/// A screen-pixel box: the axis-aligned bounds of a laid-out rect.
struct Box {
    glm::vec2 min, max;
};

Box boxOf(const ob::GameObject& go) {
    glm::vec2 c[4];
    go.getComponent<ob::ui::RectTransform>()->screenCorners(c);
    return {glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3])),
            glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]))};
}

// Half a pixel of slack: boxes that only touch do not meet.
constexpr float kSlack = 0.5f;

bool meet(const Box& a, const Box& b) {
    return a.min.x < b.max.x - kSlack && b.min.x < a.max.x - kSlack && a.min.y < b.max.y - kSlack &&
           b.min.y < a.max.y - kSlack;
}

bool inside(const Box& inner, const Box& outer) {
    return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
           inner.max.x <= outer.max.x + kSlack && inner.max.y <= outer.max.y + kSlack;
}

std::string pathOf(const ob::GameObject& go) {
    const ob::Transform* parent = go.transform().parent();
    return parent ? pathOf(parent->gameObject()) + "/" + go.name() : go.name();
}

/// What a player presses or reads on a canvas: controls, and labels with text.
struct Widget {
    const ob::GameObject* object;
    bool control;
};

void collectWidgets(const ob::GameObject& go, std::vector<Widget>& out) {
    if (!go.activeInHierarchy()) return;
    if (go.getComponent<ob::ui::RectTransform>()) {
        bool control = false;
        for (const auto& c : go.components())
            if (c->enabled() && dynamic_cast<const ob::ui::PointerHandler*>(c.get())) control = true;
        const auto* text = go.getComponent<ob::ui::Text>();
        if (control || (text && text->enabled() && !text->text.empty())) out.push_back({&go, control});
    }
    for (const ob::Transform* child : go.transform().children()) collectWidgets(child->gameObject(), out);
}

class ScreensClearOfAds : public ScreenFlow,
                          public ::testing::WithParamInterface<std::tuple<AdScreen, Shape>> {
public:
    using ScreenFlow::enterLevel;
    using ScreenFlow::frames;
    using ScreenFlow::tap;
    using ScreenFlow::waitFor;

    ~ScreensClearOfAds() override {
        overlay.reset();
        ob::ui::setScreenPixels({1280, 720});
    }

    std::unique_ptr<ob::AdsOverlayUi> overlay;
};

void completeLevelOne(ScreensClearOfAds& t) {
    t.enterLevel(1);
    GamePlayEventsManager::Instance()->EnemyDie->Raise();
    ASSERT_TRUE(t.waitFor("Complete_GUI", 5.0));
}

void failLevelOne(ScreensClearOfAds& t) {
    t.enterLevel(1);
    GameEventsManager::Instance()->ResponseFail->Raise();
    ASSERT_TRUE(t.waitFor("GameOver_GUI", 5.0));
}

using ob::BannerSize;
const BannerSize kBanner = BannerSize::Standard, kRectangle = BannerSize::MediumRectangle;

const AdScreen kScreens[] = {
    {"Menu", "Menu_GUI", [](ScreensClearOfAds&) {}, {kBanner}},
    {"ModeSelection", "ModeSelection_GUI", [](ScreensClearOfAds& t) { t.tap("PlayBtn"); }, {kBanner}},
    {"MissionSelection",
     "MissionSelection_GUI",
     [](ScreensClearOfAds& t) {
         t.tap("PlayBtn");
         t.tap("MissionBtn");
     },
     {kBanner}},
    {"Loading",
     "Loading_GUI",
     [](ScreensClearOfAds& t) {
         t.tap("PlayBtn");
         t.tap("MissionBtn");
         t.tap("Level1");
     },
     {kBanner}},
    {"RateUs", "RateUs_GUI", [](ScreensClearOfAds& t) { t.tap("RateUsBtn"); }, {kBanner}},
    {"Quit", "GameQuit_GUI", [](ScreensClearOfAds& t) { t.tap("QuitBtn"); }, {kBanner, kRectangle}},
    {"Pause",
     "Pause_GUI",
     [](ScreensClearOfAds& t) {
         t.enterLevel(1);
         t.tap("PauseBtn");
     },
     {kBanner, kRectangle}},
    {"SettingsFromPause",
     "Settings_GUI",
     [](ScreensClearOfAds& t) {
         t.enterLevel(1);
         t.tap("PauseBtn");
         t.tap("SettingsBtn");
     },
     {kBanner, kRectangle}},
    {"Complete", "Complete_GUI", completeLevelOne, {kBanner, kRectangle}},
    {"MoreLevelsComingSoon",
     "InfoMessage_GUI",
     [](ScreensClearOfAds& t) {
         completeLevelOne(t);
         GameEventsManager::Instance()->MoreLevelsComingSoon->Raise();
         t.frames(1);
     },
     {kBanner, kRectangle}},
    {"GameOver", "GameOver_GUI", failLevelOne, {kBanner, kRectangle}},
};

const Shape kShapes[] = {
    {"Phone16x9", {1920, 1080}},
    {"Phone20x9", {2400, 1080}},
    {"Tablet4x3", {1440, 1080}},
};

TEST_P(ScreensClearOfAds, NoControlOrLabelMeetsAnAdAndEveryControlIsOnTheScreen) {
    const auto& [shown, shape] = GetParam();
    ob::ui::setScreenPixels(shape.pixels);
    ob::ads::setSdk(&adsSdk);
    overlay = ob::attachAdsOverlay(engine, adsSdk);
    // The boot scene's ads manager, ready before the gameplay scene starts.
    ob::GameObject& boot = engine.createObject("AdsManager");
    boot.addComponent<AdInitialization>();
    boot.addComponent<AdsManager>();
    frames(1);
    startGame();
    shown.reach(*this);
    if (HasFatalFailure()) return;
    ASSERT_NE(screen(shown.templateName), nullptr);
    frames(1);  // the overlay follows the SDK at the end of a frame

    std::vector<BannerSize> kinds;
    for (const ob::AdsScreenState::Banner& b : adsSdk.screenState().banners)
        if (b.visible()) kinds.push_back(b.size);
    ASSERT_EQ(kinds, shown.ads) << "the ads the flow shows with this screen";
    ASSERT_EQ(overlay->visibleBanners(), kinds.size());
    std::vector<Box> ads;
    for (std::size_t i = 0; i < kinds.size(); ++i) ads.push_back(boxOf(*overlay->bannerPanel(i)));

    // Every game canvas counts: the screen and anything drawn with it, such as the loading-ad notice.
    std::vector<Widget> widgets;
    for (const ob::GameObject* root : engine.rootObjects())
        if (root != overlay->root() && !root->destroyPending() && root->getComponent<ob::ui::Canvas>())
            collectWidgets(*root, widgets);
    const Box screenBox{{0, 0}, glm::vec2(shape.pixels)};
    int controls = 0;
    for (const Widget& w : widgets) {
        const Box box = boxOf(*w.object);
        for (std::size_t i = 0; i < ads.size(); ++i)
            EXPECT_FALSE(meet(box, ads[i])) << pathOf(*w.object) << " is under the "
                                            << (kinds[i] == kBanner ? "banner" : "medium rectangle");
        if (!w.control) continue;
        ++controls;
        EXPECT_TRUE(inside(box, screenBox)) << pathOf(*w.object) << " runs off the screen";
    }
    if (std::string(shown.templateName) != "Loading_GUI") {
        EXPECT_GT(controls, 0) << "the screen's controls were seen";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreensClearOfAds,
                         ::testing::Combine(::testing::ValuesIn(kScreens), ::testing::ValuesIn(kShapes)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
