// Real pixels through the offscreen GLES context: a fixture scene is drawn and pixels are compared
// where they must differ. Skips only where no GLES 3 context can be made.
#include <gtest/gtest.h>

#include "engine/physics/static_geometry.h"
#include "engine/platform/window.h"
#include "engine/render/ground_light.h"
#include "engine/render/point_light.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "render_fixture.h"

namespace {

using obtest::RenderTest;

struct Rgb {
    int r, g, b;
    int sum() const { return r + g + b; }
};

class ScreenshotTest : public RenderTest {
protected:
    static constexpr int kWidth = 320, kHeight = 180;

    void SetUp() override {
        ob::WindowDef def;
        def.offscreen = true;
        def.width = kWidth;
        def.height = kHeight;
        window = ob::Window::create(def);
        if (!window) GTEST_SKIP() << "no offscreen GLES 3 context on this machine";
        renderer = ob::RenderSystem::createGl(window.get());
        ASSERT_NE(renderer, nullptr) << "a context exists, so the GL renderer must build";
        engine.addSystem(renderer.get());
    }
    void TearDown() override {
        if (renderer) engine.removeSystem(renderer.get());
        renderer.reset();
        window.reset();
    }

    /// Draws frames and keeps the last one; also written under the test temp dir for a look.
    void shoot(const std::string& name, int n = 2) {
        frames(n - 1);
        renderer->requestCapture([this](const ob::Image& image) { shot = image; });
        frames(1);
        ASSERT_EQ(shot.width, kWidth);
        ASSERT_EQ(shot.height, kHeight);
        const std::string path = ::testing::TempDir() + "render_" + name + ".png";
        ob::writePng(path, shot);
        std::printf("[ picture  ] %s\n", path.c_str());
    }

    /// The pixel where a world point lands on the main camera's screen.
    Rgb at(const ob::Camera& cam, const glm::vec3& world) const {
        const glm::vec3 s = cam.worldToScreenPoint(world);
        return pixel(int(s.x), kHeight - 1 - int(s.y));
    }
    Rgb pixel(int x, int rowFromTop) const {
        x = std::clamp(x, 0, kWidth - 1);
        rowFromTop = std::clamp(rowFromTop, 0, kHeight - 1);
        const uint8_t* p = shot.at(x, rowFromTop);
        return {p[0], p[1], p[2]};
    }

    std::unique_ptr<ob::Window> window;
    std::unique_ptr<ob::RenderSystem> renderer;
    ob::Image shot;
};

struct FixedPanel : ob::UiDrawSource {
    ob::TextureId texture = ob::kWhiteTexture;
    void buildUi(ob::UiDrawList& out, glm::ivec2) override {
        out.addRect({1100, 560}, {1260, 700}, {0.1f, 0.8f, 0.2f, 1.0f});  // top-right green panel
        out.addRect({20, 20}, {180, 160}, {1, 1, 1, 1}, texture);         // bottom-left: the minimap image
    }
};

TEST_F(ScreenshotTest, FixtureSceneShowsLightShadowFadeAndUi) {
    ob::Camera& cam = addCamera({0, 3.5f, -7}, {0, 0.5f, 0});
    cam.fieldOfView = 50;
    // The sun comes from behind the box, high: its top is lit, the face toward us is not, and the
    // shadow falls toward the camera.
    addSun({0.0f, -0.8f, -0.6f}).shadowStrength = 1.0f;
    addShape(ob::MeshKind::Plane, {0, 0, 0}, {40, 1, 40}, {0.6f, 0.6f, 0.6f, 1}, "Ground");
    addShape(ob::MeshKind::Box, {0, 0.5f, 0}, glm::vec3(1), {0.8f, 0.8f, 0.8f, 1}, "LitBox");
    // A fading red box in front of a blue wall, to the right.
    addShape(ob::MeshKind::Box, {3.2f, 1.0f, 2.0f}, {2.0f, 2.0f, 0.2f}, {0.1f, 0.2f, 0.9f, 1}, "BlueWall");
    ob::MeshRenderer& ghost =
        addShape(ob::MeshKind::Box, {3.0f, 1.0f, 0.5f}, {0.8f, 0.8f, 0.8f}, {1, 1, 1, 1}, "Ghost");
    ghost.material().color = {0.95f, 0.1f, 0.1f, 0.5f};
    ghost.material().mode = ob::RenderMode::Fade;

    // A minimap camera drawing into a texture the UI shows: magenta clear, and on its own layer a
    // cyan slab north of the centre, which must come out in the top half of the image.
    ob::MeshRenderer& slab =
        addShape(ob::MeshKind::Box, {0, -20, 5}, {6, 1, 6}, {0.1f, 0.9f, 0.9f, 1}, "North");
    slab.gameObject().setLayer(5);
    auto* rtAsset = engine.assets().addAsset("minimap", std::make_unique<ob::RenderTexture>());
    auto& minimapTexture = static_cast<ob::RenderTexture&>(*rtAsset);
    minimapTexture.width = minimapTexture.height = 64;
    ob::Camera& minimap = addCamera({0, 10, 0}, {0, -20, 0.001f}, "Minimap");  // +Z is up on the map
    minimap.projection = ob::CameraProjection::Orthographic;
    minimap.orthographicSize = 10;
    minimap.farClipPlane = 100;
    minimap.clearFlags = ob::CameraClearFlags::SolidColor;
    minimap.backgroundColor = {1, 0, 1, 1};
    minimap.cullingMask = 1 << 5;
    minimap.depth = -1;
    minimap.targetTexture = &minimapTexture;

    FixedPanel panel;
    panel.texture = minimapTexture.textureId();
    renderer->addUiSource(&panel);
    shoot("fixture");
    renderer->removeUiSource(&panel);

    const Rgb top = at(cam, {0, 1.0f, 0.0f});
    const Rgb front = at(cam, {0, 0.5f, -0.5f});
    EXPECT_GT(top.sum(), front.sum() + 60)
        << "sunlit top " << top.sum() << " vs face turned away " << front.sum();

    const Rgb inShadow = at(cam, {0, 0, -0.9f});
    const Rgb sunlitGround = at(cam, {-2.5f, 0, -0.9f});
    EXPECT_GT(sunlitGround.sum(), inShadow.sum() + 60)
        << "ground in the sun " << sunlitGround.sum() << " vs in the box's shadow " << inShadow.sum();

    const Rgb wall = at(cam, {3.9f, 1.6f, 1.9f});
    const Rgb throughGhost = at(cam, {3.0f, 1.0f, 0.1f});
    EXPECT_GT(wall.b, wall.r + 40) << "the wall alone is blue";
    // Half covered: red added, the wall's blue halved (an opaque box would leave almost none).
    EXPECT_GT(throughGhost.r, wall.r + 20) << "the fading box adds its red";
    EXPECT_GT(throughGhost.b, 25) << "the wall still shows through it";
    EXPECT_LT(throughGhost.b, wall.b - 15) << "but dimmed by the box in front";

    // UI: canvas 1280 × 720 over 320 × 180 pixels; y counts up from the bottom.
    const Rgb green = pixel(1180 / 4, kHeight - 1 - 630 / 4);
    EXPECT_NEAR(green.r, 26, 3);
    EXPECT_NEAR(green.g, 204, 3);
    EXPECT_NEAR(green.b, 51, 3);
    // The image spans canvas (20, 20)..(180, 160): its upper quarter shows the slab, its lower the clear.
    const Rgb north = pixel(100 / 4, kHeight - 1 - 125 / 4);
    const Rgb south = pixel(100 / 4, kHeight - 1 - 55 / 4);
    EXPECT_GT(north.g, north.r + 60) << "the slab, right way up: " << north.r << " " << north.g << " "
                                     << north.b;
    EXPECT_GT(north.b, north.r + 60);
    EXPECT_EQ(south.r, 255) << "the minimap camera's clear colour";
    EXPECT_EQ(south.g, 0);
    EXPECT_EQ(south.b, 255);
}

// Only the part of the shadow map where movers are or were is made again each frame: wherever a
// mover has been, its shadow goes with it, also after it was gone from the map for a frame, and the
// level's own shadows stay, as do those of props that keep still.
TEST_F(ScreenshotTest, AMoversShadowGoesWithItAndTheLevelsShadowsStay) {
    ob::Camera& cam = addCamera({0, 9, -9}, {0, 0, 0});
    addSun({0.0f, -1.0f, 0.0f}).shadowStrength = 1.0f;  // straight down: a shadow lies under its caster
    auto& town = engine.createObject("Town").addComponent<ob::StaticGeometry>();
    town.boxes = {{{0, -0.1f, 0}, {40, 0.2f, 40}}, {{-3, 3, 3}, {1, 0.2f, 1}}};  // ground, a ledge
    ob::MeshRenderer& mover = addShape(ob::MeshKind::Box, {3, 1.5f, 0}, glm::vec3(1), {1, 1, 1, 1}, "Mover");
    addShape(ob::MeshKind::Box, {1.5f, 1.5f, 2}, glm::vec3(1), {1, 1, 1, 1}, "Crate");  // kept still
    const glm::vec3 a{3, 0, 0}, b{1, 0, -3}, c{-3, 0, -1}, ledge{-3, 0, 3}, crate{1.5f, 0, 2}, open{3, 0, 3};
    const auto shadowed = [&](glm::vec3 p) { return at(cam, p).sum() + 60 < at(cam, open).sum(); };

    shoot("mover_a");
    EXPECT_TRUE(shadowed(a));
    EXPECT_TRUE(shadowed(ledge));
    EXPECT_TRUE(shadowed(crate));
    shoot("mover_a_later", 40);
    EXPECT_TRUE(shadowed(crate)) << "still for a while: the crate's shadow moves to the static layer";
    mover.transform().setPosition(b + glm::vec3(0, 1.5f, 0));
    shoot("mover_b");
    EXPECT_FALSE(shadowed(a)) << "the ground where it stood is lit again";
    EXPECT_TRUE(shadowed(b));
    EXPECT_TRUE(shadowed(ledge));
    mover.setEnabled(false);
    shoot("mover_gone");
    EXPECT_FALSE(shadowed(b));
    mover.setEnabled(true);
    mover.transform().setPosition(c + glm::vec3(0, 1.5f, 0));
    shoot("mover_c");
    EXPECT_FALSE(shadowed(b)) << "back after a frame away: none left where it was last drawn";
    EXPECT_TRUE(shadowed(c));
    EXPECT_TRUE(shadowed(ledge));
    EXPECT_TRUE(shadowed(crate));
}

TEST_F(ScreenshotTest, WeaponCameraDrawsTheGunOverAWallItWouldClipInto) {
    ob::Camera& world = addCamera({0, 1.6f, 0}, {0, 1.6f, 1});
    world.cullingMask = ~(1 << 10);  // all but "Weapon"
    ob::Camera& weapon = addCamera({0, 1.6f, 0}, {0, 1.6f, 1}, "WeaponCamera");
    weapon.depth = 1;
    weapon.clearFlags = ob::CameraClearFlags::Depth;
    weapon.cullingMask = 1 << 10;
    weapon.nearClipPlane = 0.01f;
    addShape(ob::MeshKind::Box, {0, 1.6f, 0.35f}, {3, 3, 0.1f}, {0.5f, 0.5f, 0.5f, 1}, "Wall");
    // Deeper than the wall: drawn by the world camera it would be hidden.
    ob::MeshRenderer& gun =
        addShape(ob::MeshKind::Box, {0.1f, 1.5f, 0.6f}, {0.1f, 0.1f, 0.5f}, {1, 0.9f, 0, 1}, "Gun");
    gun.gameObject().setLayer(10);
    shoot("weapon_camera");
    const Rgb g = at(world, {0.1f, 1.5f, 0.36f});
    EXPECT_GT(g.r, 150);
    EXPECT_GT(g.g, 120);
    EXPECT_LT(g.b, 60) << "yellow gun in front of the grey wall";
    const Rgb wall = at(world, {-0.6f, 1.9f, 0.3f});
    EXPECT_GT(wall.b, g.b + 30) << "the wall beside it is not yellow";
}

}  // namespace

// Level blocks wear procedural materials: a brick house front seen up close shows bricks, mortar and
// windows, where the same block with a plain surface is one flat colour.
// A red edge shade of the scene layer (as the bitten player's vignette) and a green HUD panel over it:
// at every level the shade shows and the panel stays on top, also where the shade is drawn into the
// lower-resolution 3D image.
struct EdgeShadeUnderHud : ob::UiDrawSource {
    void buildUi(ob::UiDrawList& out, glm::ivec2) override {
        out.addRect({0, 0}, {200, 720}, {1, 0, 0, 1});
        out.endSceneLayer();
        out.addRect({0, 600}, {100, 720}, {0, 1, 0, 1});
    }
};

TEST_F(ScreenshotTest, AnEdgeShadeShowsUnderTheHudAtEveryLevel) {
    addCamera({0, 3, -6}, {0, 0, 0});
    addSun({0.3f, -0.8f, 0.5f});
    addShape(ob::MeshKind::Plane, {0, 0, 0}, {40, 1, 40}, {0.6f, 0.6f, 0.6f, 1}, "Ground");
    EdgeShadeUnderHud ui;
    renderer->addUiSource(&ui);
    for (ob::GraphicsLevel level : {ob::GraphicsLevel::High, ob::GraphicsLevel::Low}) {
        SCOPED_TRACE(ob::graphicsLevelName(level));
        renderer->setQuality(ob::GraphicsQuality::preset(level));
        shoot(std::string("edge_shade_") + ob::graphicsLevelName(level));
        const Rgb shade = pixel(20, kHeight / 2), panel = pixel(10, 10),
                  middle = pixel(kWidth / 2, kHeight / 2);
        EXPECT_GT(shade.r, 200);
        EXPECT_LT(shade.g + shade.b, 40);
        EXPECT_GT(panel.g, 200) << "the HUD over the shade";
        EXPECT_LT(panel.r, 40);
        EXPECT_LT(middle.r, middle.g + 40) << "the view between the shades";
    }
    renderer->removeUiSource(&ui);
}

TEST_F(ScreenshotTest, LevelBlocksShowMaterialDetailNotAFlatColour) {
    addCamera({0, 4, -6}, {0, 4, 0});
    addSun({0.3f, -0.6f, 0.7f});
    auto& town = engine.createObject("Town").addComponent<ob::StaticGeometry>();
    ob::StaticBox house{{0, 5, 3}, {30, 10, 4}};
    house.surface = "brick";
    town.boxes = {house};
    shoot("brick_wall");
    const auto countColours = [this] {
        std::vector<bool> seen(4096);
        int n = 0;
        for (int y = 20; y < kHeight - 20; ++y)
            for (int x = 20; x < kWidth - 20; ++x) {
                const Rgb p = pixel(x, y);
                const int key = (p.r >> 4) << 8 | (p.g >> 4) << 4 | p.b >> 4;
                if (!seen[std::size_t(key)]) seen[std::size_t(key)] = true, ++n;
            }
        return n;
    };
    const int brick = countColours();

    town.boxes[0].surface = "plain";
    shoot("plain_wall");
    const int plain = countColours();
    EXPECT_GT(brick, 12) << "bricks, mortar and windows";
    EXPECT_LE(plain, 4) << "a plain block is one colour";
}

// Lights of the night street: a lamp's pool brightens the ground under it and leaves the ground beyond
// its radius as it was; a gun's flash lights the wall in front for its moment, then is gone.
TEST_F(ScreenshotTest, ALampPoolBrightensTheGroundUnderItAndAFlashLightsTheWallBriefly) {
    ob::Camera& cam = addCamera({0, 6, -8}, {0, 0, 2});
    auto& town = engine.createObject("Town").addComponent<ob::StaticGeometry>();
    town.boxes = {ob::StaticBox{{0, -0.1f, 4}, {40, 0.2f, 40}}, ob::StaticBox{{0, 3, 9}, {40, 6, 0.5f}}};
    town.boxes[0].surface = town.boxes[1].surface = "plain";
    shoot("street_dark");
    const Rgb under = at(cam, {0, 0, 2}), beyond = at(cam, {8, 0, 2}), wall = at(cam, {0, 2, 8.7f});

    ob::GameObject& lamp = engine.createObject("Lamp");
    lamp.transform().setPosition({0, 4.5f, 2});
    auto& pool = lamp.addComponent<ob::GroundLight>();
    pool.radius = 3.0f;
    pool.glowSize = 0.0f;
    shoot("street_lamp");
    EXPECT_GT(at(cam, {0, 0, 2}).sum(), under.sum() + 60) << "the pool lights the ground below the lamp";
    EXPECT_NEAR(at(cam, {8, 0, 2}).sum(), beyond.sum(), 6) << "nothing beyond its radius";

    ob::GameObject& gun = engine.createObject("Muzzle");
    gun.transform().setPosition({0, 2, 6.5f});
    auto& flash = gun.addComponent<ob::PointLight>();
    flash.flashDuration = 0.1f;
    flash.intensity = 3.0f;
    shoot("flash_off");
    EXPECT_NEAR(at(cam, {0, 2, 8.7f}).sum(), wall.sum(), 6) << "unlit until it flashes";
    flash.Flash();
    shoot("flash_on", 1);
    EXPECT_GT(at(cam, {0, 2, 8.7f}).sum(), wall.sum() + 90) << "the flash lights the wall";
    shoot("flash_after", 8);
    EXPECT_NEAR(at(cam, {0, 2, 8.7f}).sum(), wall.sum(), 6) << "and is gone a moment later";
}
