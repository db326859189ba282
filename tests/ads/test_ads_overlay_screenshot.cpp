// The interstitial's panel drawn through the offscreen GLES context: it hides the game's screen at the
// centre and its white close button shows at the top right. Skips where no GLES 3 context can be made.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "engine/core/engine.h"
#include "engine/platform/ads/ads_overlay_ui.h"
#include "engine/platform/ads/null_ads_sdk.h"
#include "engine/platform/window.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace {

constexpr int kWidth = 640, kHeight = 360;

TEST(AdsOverlayScreenshot, InterstitialPanelCoversTheScreenCentre) {
    ob::Engine engine;
    engine.useSteppedClock();
    ob::WindowDef def;
    def.offscreen = true;
    def.width = kWidth;
    def.height = kHeight;
    std::unique_ptr<ob::Window> window = ob::Window::create(def);
    if (!window) GTEST_SKIP() << "no offscreen GLES 3 context on this machine";
    std::unique_ptr<ob::RenderSystem> renderer = ob::RenderSystem::createGl(window.get());
    ASSERT_NE(renderer, nullptr);
    engine.addSystem(renderer.get());
    auto ui = std::make_unique<ob::ui::UiSystem>(engine, renderer.get());

    // The game's screen: pure red over everything.
    ob::GameObject& canvas = engine.createObject("GameCanvas");
    canvas.addComponent<ob::ui::Canvas>();
    ob::GameObject& red = engine.createObject("Red", &canvas.transform());
    auto& rt = red.addComponent<ob::ui::RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {0, 0};
    red.addComponent<ob::ui::Image>().color = {1, 0, 0, 1};

    ob::NullAdsSdk sdk(ob::NullAdsDef{true});  // answers at once
    auto overlay = ob::attachAdsOverlay(engine, sdk);
    ob::AdHandle ad;
    sdk.loadInterstitial("unit/interstitial", [&](ob::AdHandle a, const ob::AdError&) { ad = a; });
    ASSERT_TRUE(ad);
    sdk.showInterstitial(ad);

    ob::Image shot;
    engine.stepFrames(1, 1.0 / 60.0);
    renderer->requestCapture([&](const ob::Image& image) { shot = image; });
    engine.stepFrames(1, 1.0 / 60.0);
    ASSERT_EQ(shot.width, kWidth);
    const std::string path = ::testing::TempDir() + "ads_interstitial.png";
    ob::writePng(path, shot);
    std::printf("[ picture  ] %s\n", path.c_str());

    // Screen pixels, y up: the centre, and inside the close button (top right, 24 canvas px in).
    auto at = [&](int x, int y) { return shot.at(x, kHeight - 1 - y); };
    const uint8_t* centre = at(kWidth / 2, kHeight / 2);
    EXPECT_LT(centre[0], 60) << "no red: the game is hidden";
    EXPECT_LT(centre[1], 60);
    EXPECT_LT(centre[2], 80);
    EXPECT_GT(centre[2], centre[0]) << "the ad's dark blue panel";
    const uint8_t* button = at(kWidth - 20, kHeight - 20);
    EXPECT_GT(button[0], 200);
    EXPECT_GT(button[1], 200);
    EXPECT_GT(button[2], 200) << "the light close button";

    overlay.reset();
    ui.reset();
    engine.removeSystem(renderer.get());
}

}  // namespace
