// The stand-in ads on screen: labelled panels for the banner views, the full-screen ads and the consent
// form, whose close buttons reach the SDK through the UI's pointer routing, and which keep presses off
// the game underneath while a full-screen ad is up.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "engine/input/input_system.h"
#include "engine/platform/ads/ads_overlay_ui.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/ads/ads_fixture.h"

namespace {

/// Counts the clicks that reach a game widget.
struct GameClicks : ob::Component, ob::ui::PointerHandler {
    // Goes up on the press, not on the release, so a press taken by the ad leaves it unchanged.
    int downs = 0;
    void onPointerDown(const ob::ui::PointerEvent&) override { ++downs; }
};

/// The text of the first label under `go` (itself included), or "".
std::string labelUnder(const ob::GameObject* go) {
    if (!go) return "";
    // Depth first, the object before its children. An object with a label ends its branch even
    // when the text is empty; the caller then goes on to the next sibling.
    if (auto* t = go->getComponent<ob::ui::Text>()) return t->text;
    for (ob::Transform* child : go->transform().children()) {
        std::string s = labelUnder(&child->gameObject());
        if (!s.empty()) return s;
    }
    return "";
}

/// Where a widget is on the screen, pixels.
glm::vec2 centreOf(const ob::Component* widget) {
    // The widget's object must have a RectTransform; this is not checked. The result can be passed
    // straight to clickAt, with y growing upwards.
    return widget->gameObject().getComponent<ob::ui::RectTransform>()->screenCenter();
}

// Drives the simulated SDK directly, with no ads manager in between, so what shows on screen
// follows from the SDK's state alone. The expected points and rectangles in these tests are for a
// 1280 × 720 screen.
class AdsOverlayTest : public adstest::AdsTest {
protected:
    AdsOverlayTest() {
        ui = std::make_unique<ob::ui::UiSystem>(engine);
        ui->setScreenSize({1280, 720});
        overlay = ob::attachAdsOverlay(engine, *sdk);
        sdk->initialize({});
        sdk->setAppPauseOnBackground(false);  // keep the game's clock running for these checks
    }

    /// A full-screen ad of the kind, loaded, shown and on screen, with its events counted.
    void showFullScreen(ob::FullScreenKind kind) {
        ob::AdHandle ad;
        // Writes to the local ad from the SDK's thread. The settle after the load must therefore
        // deliver the answer before ad is read and before this function returns.
        auto loaded = [&](ob::AdHandle a, const ob::AdError&) { ad = a; };
        if (kind == ob::FullScreenKind::Rewarded)
            sdk->loadRewarded("unit/rewarded", loaded);
        else
            sdk->loadInterstitial("unit/interstitial", loaded);
        settle();
        // A fatal gtest check returns only from the function it stands in, so after a failure here
        // the calling test still goes on.
        ASSERT_TRUE(ad);
        ob::FullScreenEvents events;
        events.closed = [this] { ++closed; };
        sdk->setFullScreenEvents(ad, events);
        // The reward arrives through a callback of the show call, apart from the events set on the
        // ad. That is why the two counters are fed from different places.
        if (kind == ob::FullScreenKind::Rewarded)
            sdk->showRewarded(ad, [this](const ob::Reward& r) { rewarded += r.amount; });
        else
            sdk->showInterstitial(ad);
        settle();
        ASSERT_TRUE(screen().fullScreenShowing);
    }
    /// A mouse click at a screen point, routed by the UI over the next frames.
    void clickAt(glm::vec2 at) {
        // The position is set first so that the press lands there. Press and release each get a
        // frame of their own, because the UI routes pointer input while a frame runs and has to
        // see the button down before it sees it up.
        ob::InputSystem::of(engine).scripted().setMousePosition(at);
        ob::InputSystem::of(engine).scripted().pressKey(ob::KeyCode::Mouse0);
        frames(1);
        ob::InputSystem::of(engine).scripted().releaseKey(ob::KeyCode::Mouse0);
        frames(1);
    }
    bool fullScreenShown() const {
        // A panel that does not exist and one that is inactive, itself or through a parent, both
        // count as not shown.
        const ob::GameObject* p = overlay->fullScreenPanel();
        return p && p->activeInHierarchy();
    }

    // Declared before the overlay so that it is destroyed after it: members are destroyed in
    // reverse order, and the overlay's widgets belong to this UI.
    std::unique_ptr<ob::ui::UiSystem> ui;
    std::unique_ptr<ob::AdsOverlayUi> overlay;
    std::atomic<int> closed{0};    // counted on the SDK's thread
    std::atomic<int> rewarded{0};  // reward amount granted
};

TEST_F(AdsOverlayTest, InterstitialCoversTheGameUntilItsCloseButtonIsClicked) {
    // A game button over the whole screen, under the overlay.
    ob::GameObject& gameCanvas = engine.createObject("GameCanvas");
    gameCanvas.addComponent<ob::ui::Canvas>();
    ob::GameObject& gameButton = engine.createObject("Fire", &gameCanvas.transform());
    auto& rt = gameButton.addComponent<ob::ui::RectTransform>();
    // Anchors at opposite corners with no extra size stretch the button over its whole parent, so
    // a press that gets past the overlay is counted wherever it lands.
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {0, 0};
    gameButton.addComponent<ob::ui::Image>();
    auto& game = gameButton.addComponent<GameClicks>();

    // The starting point for comparison: the screen's centre reaches the game button now, so a
    // count of 0 under the ad can only be the panel's doing.
    frames(1);
    EXPECT_FALSE(fullScreenShown()) << "nothing up: no panel";
    EXPECT_EQ(ui->pointerTargetAt({640, 360}), &gameButton);

    showFullScreen(ob::FullScreenKind::Interstitial);
    ASSERT_TRUE(fullScreenShown());
    EXPECT_EQ(labelUnder(overlay->fullScreenPanel()), "AD \u00b7 Interstitial (simulated)");
    ASSERT_NE(overlay->fullScreenCloseButton(), nullptr);
    EXPECT_EQ(labelUnder(&overlay->fullScreenCloseButton()->gameObject()), "\u2715 Close");

    clickAt({640, 360});
    EXPECT_EQ(game.downs, 0) << "the ad's panel takes presses meant for the game";
    // Forces out anything the press may have queued. Without this a wrongly requested close could
    // still be waiting for its delay, and the ad would only seem to have stayed open.
    sdk->deliverPendingNow();
    EXPECT_TRUE(screen().fullScreenShowing) << "a press beside the close button closes nothing";

    const glm::vec2 close = centreOf(overlay->fullScreenCloseButton());
    EXPECT_GT(close.x, 640.0f);
    EXPECT_GT(close.y, 360.0f) << "the close button sits at the top right";
    clickAt(close);
    EXPECT_EQ(closed, 0) << "the SDK answers after its close delay";
    settle();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(screen().fullScreenShowing);
    EXPECT_FALSE(fullScreenShown());

    clickAt({640, 360});
    EXPECT_EQ(game.downs, 1) << "with the ad gone the game gets its presses again";
}

TEST_F(AdsOverlayTest, RewardedAdIsLabelledAndGrantsTheRewardOnClose) {
    showFullScreen(ob::FullScreenKind::Rewarded);
    ASSERT_TRUE(fullScreenShown());
    EXPECT_EQ(labelUnder(overlay->fullScreenPanel()), "AD \u00b7 Rewarded video (simulated)");
    // Presses the button directly, without pointer routing, which the interstitial test already
    // goes through.
    overlay->fullScreenCloseButton()->press();
    settle();
    // The amounts are added up, so 10 also shows that the reward was granted once; a second grant
    // would give 20.
    EXPECT_EQ(rewarded, 10);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(fullScreenShown());
}

TEST_F(AdsOverlayTest, BannersShowAtTheirPositionAndSizeAndHide) {
    struct Case {
        ob::BannerSize size;
        ob::AdPosition position;
        glm::vec2 min, max;  // expected screen rect (1280 × 720, 1.5 canvas pixels per dp)
        const char* label;
    };
    // The sizes follow from 1.5 pixels per dp: 320 × 50 dp gives 480 × 75, and 300 × 250 dp gives
    // 450 × 375. At the top the banner is centred, from (1280 - 480) / 2 = 400 to 880, and reaches
    // down to 720 - 75 = 645. The rectangle in the centre starts at (1280 - 450) / 2 = 415 and
    // (720 - 375) / 2 = 172.5.
    const Case cases[] = {
        {ob::BannerSize::Standard,
         ob::AdPosition::Top,
         {400, 645},
         {880, 720},
         "AD \u00b7 Banner (simulated)"},
        {ob::BannerSize::Standard,
         ob::AdPosition::BottomLeft,
         {0, 0},
         {480, 75},
         "AD \u00b7 Banner (simulated)"},
        {ob::BannerSize::MediumRectangle,
         ob::AdPosition::Center,
         {415, 172.5f},
         {865, 547.5f},
         "AD \u00b7 Medium rectangle (simulated)"},
    };
    // Each case destroys its banner at the end, so the count of 1 and panel 0 refer to the current
    // banner alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ob::BannerHandle banner = sdk->createBanner({"unit/banner", c.size, c.position});
        sdk->loadBanner(banner);
        frames(1);
        EXPECT_EQ(overlay->visibleBanners(), 0u) << "not loaded yet";
        settle();
        ASSERT_EQ(overlay->visibleBanners(), 1u);
        ob::GameObject* panel = overlay->bannerPanel(0);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(labelUnder(panel), c.label);
        // Corner 0 is the lower left and corner 2 the upper right; for an upright rectangle these
        // two settle the other corners as well.
        glm::vec2 corners[4];
        panel->getComponent<ob::ui::RectTransform>()->screenCorners(corners);
        EXPECT_NEAR(corners[0].x, c.min.x, 0.5f);
        EXPECT_NEAR(corners[0].y, c.min.y, 0.5f);
        EXPECT_NEAR(corners[2].x, c.max.x, 0.5f);
        EXPECT_NEAR(corners[2].y, c.max.y, 0.5f);

        sdk->hideBanner(banner);
        frames(1);
        EXPECT_EQ(overlay->visibleBanners(), 0u);
        // The panel can still be read because hiding a banner only makes its object inactive.
        EXPECT_FALSE(panel->activeInHierarchy());
        sdk->showBanner(banner);
        frames(1);
        EXPECT_EQ(overlay->visibleBanners(), 1u);
        sdk->destroyBanner(banner);
        frames(1);
        EXPECT_EQ(overlay->visibleBanners(), 0u);
    }
}

TEST_F(AdsOverlayTest, BannersStayUnderAFullScreenAdAndTheOverlaySurvivesASceneUnload) {
    sdk->loadBanner(sdk->createBanner({"unit/banner", ob::BannerSize::Standard, ob::AdPosition::Bottom}));
    settle();
    showFullScreen(ob::FullScreenKind::Interstitial);
    EXPECT_EQ(overlay->visibleBanners(), 1u);
    // This point lies inside the bottom banner, which is 75 pixels high and centred. widgetAt
    // names the topmost widget even if that handles no presses, whereas pointerTargetAt gives null
    // over such a backdrop, as the consent test shows.
    EXPECT_EQ(ui->widgetAt({640, 30}), overlay->fullScreenPanel()) << "the full-screen ad covers the banner";

    // The ad belongs to the SDK and not to the scene, so the overlay's objects have to outlive the
    // unload. The frame lets the removals take effect before the check.
    engine.unloadSceneObjects();
    frames(1);
    ASSERT_NE(overlay->root(), nullptr);
    EXPECT_TRUE(fullScreenShown());
}

TEST_F(AdsOverlayTest, ConsentFormCloseButtonRecordsConsent) {
    sdk->setConsent(ob::ConsentStatus::Required, true);
    ob::ConsentFormHandle form;
    sdk->loadConsentForm([&](ob::ConsentFormHandle f, const ob::AdError&) { form = f; });
    settle();
    std::atomic<int> dismissed{0};
    // Adds 1 for a dismissal without an error and 100 for one with an error, so the single number
    // tells both how often and how it ended: 1 is the good case, 2 would be a double call.
    sdk->showConsentForm(form, [&](const ob::AdError& e) { dismissed += e.failed() ? 100 : 1; });
    settle();
    ASSERT_NE(overlay->consentPanel(), nullptr);
    EXPECT_TRUE(overlay->consentPanel()->activeInHierarchy());
    EXPECT_EQ(ui->pointerTargetAt({20, 20}), nullptr) << "the form's backdrop takes stray presses";

    const glm::vec2 button = centreOf(overlay->consentCloseButton());
    clickAt(button);
    settle();
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(sdk->consentStatus(), ob::ConsentStatus::Obtained);
    EXPECT_FALSE(overlay->consentPanel()->activeInHierarchy());
}

TEST_F(AdsOverlayTest, ButtonsDoNothingOnceTheOverlayIsGone) {
    showFullScreen(ob::FullScreenKind::Interstitial);
    // Fetched before the overlay goes, as it cannot be asked for afterwards. The button outlives
    // the overlay until the frame ends, and a press in that gap must no longer reach the SDK;
    // delivering what is pending would bring a close to light.
    ob::ui::Button* close = overlay->fullScreenCloseButton();
    overlay.reset();
    close->press();  // still alive until the end of the frame
    sdk->deliverPendingNow();
    EXPECT_TRUE(screen().fullScreenShowing);
    // Completes the destruction of the widgets; the close pointer must not be used after this.
    frames(1);
    EXPECT_EQ(engine.find("AdsOverlay"), nullptr);
}

}  // namespace
