// A UI panel with text, a sprite and a radial fill drawn through the offscreen GLES context, checked
// pixel by pixel where the picture must differ. Skips only where no GLES 3 context can be made.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/engine.h"
#include "engine/platform/window.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/ui/ui_sprites.h"

namespace ob::ui {
namespace {

struct Rgb {
    int r, g, b;
};

class UiScreenshotTest : public ::testing::Test {
protected:
    // Half the reference size: one screen pixel is two canvas pixels.
    static constexpr int kWidth = 640, kHeight = 360;

    void SetUp() override {
        engine.useSteppedClock();
        WindowDef def;
        def.offscreen = true;
        def.width = kWidth;
        def.height = kHeight;
        window = Window::create(def);
        if (!window) GTEST_SKIP() << "no offscreen GLES 3 context on this machine";
        renderer = RenderSystem::createGl(window.get());
        ASSERT_NE(renderer, nullptr);
        engine.addSystem(renderer.get());
        ui = std::make_unique<UiSystem>(engine, renderer.get());
        canvas = &engine.createObject("Canvas");
        canvas->addComponent<Canvas>();
    }
    void TearDown() override {
        ui.reset();
        if (renderer) engine.removeSystem(renderer.get());
        renderer.reset();
        window.reset();
    }
    GameObject& place(const std::string& name, GameObject& parent, glm::vec2 position, glm::vec2 size) {
        GameObject& go = engine.createObject(name, &parent.transform());
        auto& rt = go.addComponent<RectTransform>();
        rt.anchoredPosition = position;
        rt.sizeDelta = size;
        return go;
    }
    void shoot() {
        engine.stepFrames(1, 1.0 / 60.0);
        renderer->requestCapture([this](const ob::Image& image) { shot = image; });
        engine.stepFrames(1, 1.0 / 60.0);
        ASSERT_EQ(shot.width, kWidth);
        const std::string path = ::testing::TempDir() + "ui_panel.png";
        writePng(path, shot);
        std::printf("[ picture  ] %s\n", path.c_str());
    }
    /// The pixel under a canvas point (canvas 1280 × 720, y up).
    Rgb at(glm::vec2 canvasPoint) const {
        const int x = int(canvasPoint.x / 2), row = kHeight - 1 - int(canvasPoint.y / 2);
        const uint8_t* p = shot.at(x, row);
        return {p[0], p[1], p[2]};
    }

    Engine engine;
    std::unique_ptr<Window> window;
    std::unique_ptr<RenderSystem> renderer;
    std::unique_ptr<UiSystem> ui;
    GameObject* canvas = nullptr;
    ob::Image shot;
};

TEST_F(UiScreenshotTest, PanelTextSpriteAndFillShowWhereTheyAre) {
    // A dark blue panel centred on the screen, 800 × 400 canvas pixels: 240..1040, 160..560.
    GameObject& panel = place("Panel", *canvas, {0, 0}, {800, 400});
    auto& panelImage = panel.addComponent<Image>();
    panelImage.color = {0.1f, 0.15f, 0.4f, 1.0f};
    // White text across its upper part.
    auto& label = place("Title", panel, {0, 100}, {760, 120}).addComponent<RichText>();
    label.text = "<b>MISSION</b> <color=#ffff00>42</color>";
    label.fontSize = 80;
    label.alignment = TextAnchor::MiddleCenter;
    // A gold sprite at the lower left, a quarter of a red ring at the lower right.
    obtest::useTestSprites();
    place("Gold", panel, {-250, -100}, {128, 128}).addComponent<Image>().sprite = "gold";
    auto& fill = place("Fill", panel, {250, -100}, {160, 160}).addComponent<Image>();
    fill.color = {1, 0, 0, 1};
    fill.type = ImageType::Filled;
    fill.fillMethod = FillMethod::Radial360;
    fill.fillOrigin = int(Origin360::Top);
    fill.fillAmount = 0.25f;
    shoot();

    const Rgb bg = at({300, 200});
    EXPECT_NEAR(bg.r, 26, 3);
    EXPECT_NEAR(bg.g, 38, 3);
    EXPECT_NEAR(bg.b, 102, 3);
    const Rgb outside = at({100, 100});
    EXPECT_FALSE(outside.r == bg.r && outside.g == bg.g && outside.b == bg.b) << "the panel ends at its rect";

    if (FontLibrary::instance().regular()) {
        int bright = 0, yellow = 0;
        for (float x = 260; x < 1020; x += 2) {
            for (float y = 400; y < 520; y += 2) {
                const Rgb p = at({x, y});
                bright += p.r > 200 && p.g > 200 && p.b > 200;
                yellow += p.r > 200 && p.g > 200 && p.b < 80;
            }
        }
        EXPECT_GT(bright, 300) << "white letters on the panel";
        EXPECT_GT(yellow, 100) << "the yellow number";
    }

    const Rgb gold = at({640 - 250, 360 - 100});
    EXPECT_GT(gold.r, 200);
    EXPECT_GT(gold.g, 120);
    EXPECT_LT(gold.b, 100) << "the gold sprite from the atlas";

    const Rgb filled = at({640 + 250 + 40, 360 - 100 + 40});    // top-right quarter of the ring image
    const Rgb unfilled = at({640 + 250 - 40, 360 - 100 + 40});  // top-left: not filled yet
    EXPECT_GT(filled.r, 200);
    EXPECT_LT(filled.b, 60);
    EXPECT_NEAR(unfilled.b, bg.b, 3) << "the panel shows where the fill has not reached";
}

}  // namespace
}  // namespace ob::ui
