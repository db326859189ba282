// What the renderer decides on the CPU, seen through the null backend: culling, layers, batching,
// materials, camera conventions and debug lines. No GPU is needed.
#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/physics/static_geometry.h"
#include "engine/render/debug_lines.h"
#include "engine/render/particle_effect.h"
#include "engine/render/render_system.h"
#include "render_fixture.h"

namespace {

using obtest::RenderTest;

// Builds small scenes in code, steps the engine and reads what the RenderSystem decided from its
// stats. The fixture adds the renderer to the engine as a system, so a call to frames is what runs
// culling, batching and the shadow pass. The stats describe the latest frame, so a test reads them
// right after stepping it. Several tests change one thing between two frames and compare the
// results. Expected numbers come from the geometry of the scene and from the limits of the
// graphics level in use.
constexpr int kWeaponLayer = 10;  // "Weapon" in assets/layers.yaml

class RenderSceneTest : public RenderTest {
protected:
    RenderSceneTest() { engine.addSystem(&renderer); }
    // The renderer belongs to this class and the engine to its base, so the renderer is destroyed
    // first; it has to leave the engine before that.
    ~RenderSceneTest() override { engine.removeSystem(&renderer); }
    ob::RenderSystem renderer;
};

TEST_F(RenderSceneTest, FrustumCullingDropsWhatIsBehindTheCamera) {
    ob::Camera& cam = addCamera({0, 0, 0}, {0, 0, 1});
    addShape(ob::MeshKind::Box, {0, 0, 5}, glm::vec3(1), {1, 0, 0, 1}, "Ahead");
    addShape(ob::MeshKind::Sphere, {0, 0, -5}, glm::vec3(1), {0, 1, 0, 1}, "Behind");
    frames(1);
    EXPECT_EQ(renderer.stats().visibleRenderers, 1);
    EXPECT_EQ(renderer.stats().culledRenderers, 1);

    cam.transform().lookAt({0, 0, -1});  // turned round: the other one is seen
    frames(1);
    EXPECT_EQ(renderer.stats().visibleRenderers, 1);
    EXPECT_EQ(renderer.stats().culledRenderers, 1);

    // Both shapes now lie 90 degrees off the viewing direction, one to either side.
    cam.transform().lookAt({1, 0, 0});  // both beside the view
    frames(1);
    EXPECT_EQ(renderer.stats().visibleRenderers, 0);
    EXPECT_EQ(renderer.stats().culledRenderers, 2);
}

TEST_F(RenderSceneTest, CullingKeepsObjectsThatOnlyReachIntoTheView) {
    addCamera({0, 0, 0}, {0, 0, 1});
    // Centre well off to the side, but 20 m wide: its near end is in view.
    addShape(ob::MeshKind::Box, {12, 0, 10}, {20, 1, 1}, {1, 1, 1, 1});
    frames(1);
    // The box runs from x = 2 to x = 22, and its near end, 10 m ahead, is only about 11 degrees
    // off the axis. A test of the centre alone, 50 degrees off, would lose it.
    EXPECT_EQ(renderer.stats().visibleRenderers, 1);
}

TEST_F(RenderSceneTest, CullingMaskLeavesOutOtherLayers) {
    ob::Camera& world = addCamera({0, 0, 0}, {0, 0, 1});
    // Clears bit 10 and leaves the other layers set; the weapon camera below uses exactly the
    // opposite mask.
    world.cullingMask = ~(1 << kWeaponLayer);
    ob::MeshRenderer& gun = addShape(ob::MeshKind::Box, {0, 0, 1}, glm::vec3(0.2f), {1, 1, 0, 1}, "Gun");
    gun.gameObject().setLayer(kWeaponLayer);
    addShape(ob::MeshKind::Box, {0, 0, 5}, glm::vec3(1), {1, 1, 1, 1}, "Wall");
    frames(1);
    EXPECT_EQ(renderer.stats().visibleRenderers, 1) << "the world camera skips the weapon layer";

    ob::Camera& weapon = addCamera({0, 0, 0}, {0, 0, 1}, "WeaponCamera");
    weapon.depth = 1;
    weapon.clearFlags = ob::CameraClearFlags::Depth;
    weapon.cullingMask = 1 << kWeaponLayer;
    frames(1);
    EXPECT_EQ(renderer.stats().cameras, 2);
    // The count adds up over the cameras, and the masks do not overlap, so neither object is
    // counted twice.
    EXPECT_EQ(renderer.stats().visibleRenderers, 2) << "the wall once, the gun once";
}

TEST_F(RenderSceneTest, LevelGeometryIsDrawnBlockByBlockAndAsItsMesh) {
    addCamera({0, 2, -10}, {0, 0, 0});
    ob::GameObject& level = engine.createObject("Town");
    auto& geo = level.addComponent<ob::StaticGeometry>();
    // Each block is a centre and a size. The ground is 0.2 thick around y = -0.1, so its top is at
    // 0, and a block 8 high centred at 4 stands on it.
    geo.boxes = {{{0, -0.1f, 0}, {40, 0.2f, 40}},
                 {{-6, 4, 5}, {4, 8, 4}},
                 {{6, 3, 5}, {4, 6, 4}},
                 {{0, 3, -30}, {4, 6, 4}}};  // the last one behind the camera
    geo.meshVertices = {{-1, 0, 2}, {1, 0, 2}, {0, 2, 2}};
    geo.meshIndices = {0, 1, 2};
    frames(1);
    EXPECT_EQ(renderer.stats().visibleRenderers, 4) << "three blocks in view and the triangle mesh";
    // The block at z = -30 is the one left out: the camera stands at z = -10 and looks towards +z.
    // Blocks are culled one by one, not as one level.
    EXPECT_EQ(renderer.stats().culledRenderers, 1);
    EXPECT_GT(renderer.stats().shadowCasters, 0) << "blocks cast the sun's shadows";
}

TEST_F(RenderSceneTest, FiftyHumanoidsOfFifteenPartsCostFewDrawCalls) {
    addCamera({0, 8, -30}, {0, 0, 0});
    addSun({0.3f, -0.8f, 0.5f});
    const ob::Color skin{0.45f, 0.55f, 0.4f, 1};
    for (int i = 0; i < 50; ++i) {
        // Ten figures to a row, 2 m apart and centred on x = 0. Figure 37 is in column 7 of row 3,
        // at x = 5 and z = 6.
        const glm::vec3 base(float(i % 10) * 2.0f - 9.0f, 0, float(i / 10) * 2.0f);
        for (int part = 0; part < 15; ++part) {
            // Five kinds of limb, each in three places, like a real figure's mix of parts.
            const ob::MeshKind kind = part % 5 == 0   ? ob::MeshKind::Sphere
                                      : part % 5 == 1 ? ob::MeshKind::Box
                                                      : ob::MeshKind::Capsule;
            // Capsules have part % 5 equal to 2, 3 or 4, so heights of 0.5, 0.6 and 0.7 at one
            // width. These three proportions need three meshes, which with the sphere and the box
            // makes five.
            const glm::vec3 size = kind == ob::MeshKind::Capsule
                                       ? glm::vec3(0.12f, 0.3f + 0.1f * float(part % 5), 0.12f)
                                       : glm::vec3(0.25f);
            addShape(kind, base + glm::vec3(0, 0.1f * float(part), 0), size, skin);
        }
    }
    frames(1);
    EXPECT_EQ(renderer.stats().visibleRenderers, 750);
    // Sky, then five meshes drawn once each in the view and once each into the shadow map.
    EXPECT_LE(renderer.stats().drawCalls, 12) << "750 parts must batch by mesh";
}

TEST_F(RenderSceneTest, OneRendererFadesAloneWhileOthersKeepTheSharedMaterial) {
    auto* sharedAsset = engine.assets().addAsset("materials/Zombie", std::make_unique<ob::Material>());
    ASSERT_NE(sharedAsset, nullptr);
    ob::Material& shared = static_cast<ob::Material&>(*sharedAsset);
    shared.color = {0.4f, 0.5f, 0.3f, 1.0f};
    ob::MeshRenderer& a = addShape(ob::MeshKind::Capsule, {0, 0, 3}, glm::vec3(1), {1, 1, 1, 1}, "ZombieA");
    ob::MeshRenderer& b = addShape(ob::MeshKind::Capsule, {1, 0, 3}, glm::vec3(1), {1, 1, 1, 1}, "ZombieB");
    a.sharedMaterial = &shared;
    b.sharedMaterial = &shared;

    // From this call on the renderer has a material of its own. It must come before the shared
    // colour changes below, because the copy keeps the green of 0.5 it had at this moment.
    ob::Material& own = a.material();
    own.mode = ob::RenderMode::Fade;
    own.color.a = 0.25f;
    EXPECT_FLOAT_EQ(a.drawColor().a, 0.25f);
    EXPECT_EQ(a.drawMode(), ob::RenderMode::Fade);
    EXPECT_FLOAT_EQ(b.drawColor().a, 1.0f);
    EXPECT_EQ(b.drawMode(), ob::RenderMode::Opaque);

    shared.color.g = 0.9f;
    EXPECT_FLOAT_EQ(b.drawColor().g, 0.9f) << "the others follow the shared material";
    EXPECT_FLOAT_EQ(a.drawColor().g, 0.5f) << "the faded one has its own copy";

    addCamera({0, 0, 0}, {0, 0, 1});
    // Both capsules are in front of the camera, so only the zero alpha can keep this one from
    // being counted.
    own.color.a = 0.0f;
    frames(1);
    EXPECT_EQ(renderer.stats().visibleRenderers, 1) << "a fully faded renderer is not drawn";
}

TEST_F(RenderSceneTest, CameraMapsTheLeftHandedWorldOntoTheScreen) {
    ob::Camera& cam = addCamera({0, 0, 0}, {0, 0, 1});
    // Fixes the aspect ratio at 2:1 and makes (100, 50) the middle of the screen for the ray
    // below.
    cam.setPixelSize({200, 100});
    const glm::vec3 right = cam.worldToViewportPoint({1, 0, 5});
    const glm::vec3 up = cam.worldToViewportPoint({0, 1, 5});
    EXPECT_GT(right.x, 0.5f) << "+X is on the right of the screen";
    EXPECT_NEAR(right.y, 0.5f, 1e-5f);
    EXPECT_GT(up.y, 0.5f) << "+Y is up on the screen";
    EXPECT_NEAR(up.z, 5.0f, 1e-4f) << "z is the distance ahead";

    const ob::CameraRay centre = cam.screenPointToRay({100, 50});
    EXPECT_NEAR(glm::dot(centre.direction, glm::vec3(0, 0, 1)), 1.0f, 1e-5f);
    const ob::CameraRay corner = cam.viewportPointToRay({1, 1});
    // Goes there and back: a point 10 along the ray through the top right corner must project onto
    // that corner again.
    const glm::vec3 back = cam.worldToViewportPoint(corner.point(10.0f));
    EXPECT_NEAR(back.x, 1.0f, 1e-4f);
    EXPECT_NEAR(back.y, 1.0f, 1e-4f);

    // Read before the field of view is narrowed, as the value to compare with.
    const float wide = cam.worldToViewportPoint({1, 0, 5}).x;
    cam.fieldOfView = 20.0f;  // iron sight
    EXPECT_GT(cam.worldToViewportPoint({1, 0, 5}).x, wide) << "a narrower field of view magnifies";

    cam.projection = ob::CameraProjection::Orthographic;
    cam.orthographicSize = 10.0f;
    // A half height of 10 makes the view 20 high, so y = 5 lands at 0.5 + 5 / 20 = 0.75. The
    // distance of 50 plays no part.
    EXPECT_NEAR(cam.worldToViewportPoint({0, 5, 50}).y, 0.75f, 1e-5f)
        << "orthographic size is the half height";
}

TEST_F(RenderSceneTest, DebugLinesAppearOnlyWhileSwitchedOnAndExpire) {
    addCamera({0, 0, 0}, {0, 0, 1});
    ob::DebugLines& lines = ob::DebugLines::instance();
    // The line store is shared by the process, so the test sets the switch itself and turns it off
    // again at the end.
    lines.setEnabled(false);
    ob::debugLine({0, 0, 1}, {1, 0, 1}, {1, 0, 0, 1});
    frames(1);
    // The number of calls without lines; the same scene with one line must cost exactly one more.
    const int without = renderer.stats().drawCalls;
    EXPECT_TRUE(lines.lines().empty());

    lines.setEnabled(true);
    ob::debugLine({0, 0, 1}, {1, 0, 1}, {1, 0, 0, 1}, 0.5f);
    frames(1);
    EXPECT_EQ(renderer.stats().drawCalls, without + 1);
    // With the frame above this makes 21 frames, 0.35 s, so the line still lives. The next 20
    // bring it to 0.68 s, past its 0.5 s.
    frames(20);  // 1/3 s
    EXPECT_EQ(lines.lines().size(), 1u);
    frames(20);
    EXPECT_TRUE(lines.lines().empty()) << "gone after its half second";
    lines.setEnabled(false);
}

}  // namespace

// The sun's shadow map is drawn again only when what it holds changes: the level's blocks and the
// light's box (the static layer), or a mover (the layer drawn over a copy of it).
TEST_F(RenderSceneTest, TheShadowMapIsRedrawnOnlyWhenItMustChange) {
    ob::Camera& cam = addCamera({0, 1.6f, -10}, {0, 1.6f, 0});
    addSun({0.3f, -0.8f, 0.5f});
    auto& geo = engine.createObject("Town").addComponent<ob::StaticGeometry>();
    geo.boxes = {{{0, -0.1f, 0}, {60, 0.2f, 60}}, {{-6, 4, 5}, {4, 8, 4}}, {{6, 3, 5}, {4, 6, 4}}};
    ob::MeshRenderer& mover = addShape(ob::MeshKind::Capsule, {0, 0.9f, 0}, {0.6f, 1.8f, 0.6f}, {1, 1, 1, 1});
    frames(1);
    EXPECT_TRUE(renderer.stats().shadowRedrawn) << "the first frame draws the map";
    // Includes the calls that fill the shadow map, so a frame that keeps the map must come out
    // lower.
    const int drawing = renderer.stats().drawCalls;

    frames(1);
    EXPECT_FALSE(renderer.stats().shadowRedrawn) << "nothing moved";
    EXPECT_LT(renderer.stats().drawCalls, drawing);

    mover.transform().setPosition({0.5f, 0.9f, 0});
    frames(1);
    EXPECT_TRUE(renderer.stats().shadowRedrawn) << "a mover moved";

    cam.transform().setPosition({0.05f, 1.6f, -10});
    // The view turns by about 1.4 degrees and the camera moves 5 cm. The light's box has to stay
    // the same through that, or the static layer would be drawn again while the player merely
    // looks around.
    cam.transform().lookAt({0.3f, 1.6f, 0});
    frames(1);
    EXPECT_FALSE(renderer.stats().shadowRedrawn) << "a small turn keeps the light's box";

    renderer.setQuality(ob::GraphicsQuality::preset(ob::GraphicsLevel::Medium));
    frames(1);
    EXPECT_TRUE(renderer.stats().shadowRedrawn) << "a new map size draws it again";
}

// On a 720-pixel-tall view a box of side s at distance d covers about 1247 × 0.87 s / d pixels across
// in perspective (60°), and 2.4 × 1.73 s on a 300 m orthographic map: High leaves out what covers less
// than one pixel, Low less than two and a half.
TEST_F(RenderSceneTest, WhatWouldCoverLessThanAPixelOrTwoIsNotDrawn) {
    ob::Camera& cam = addCamera({0, 0, 0}, {0, 0, 1});
    ob::MeshRenderer& box = addShape(ob::MeshKind::Box, {0, 0, 10}, glm::vec3(1), {1, 1, 1, 1});
    struct Case {
        ob::GraphicsLevel level;
        ob::CameraProjection projection;
        float side, distance;
        bool drawn;
        const char* what;
    };
    const auto High = ob::GraphicsLevel::High, Low = ob::GraphicsLevel::Low;
    const auto Persp = ob::CameraProjection::Perspective, Ortho = ob::CameraProjection::Orthographic;
    // The figures come from 720 / (2 × tan 30°) = 623.5 pixels per unit of size over distance.
    // Twice that is 1247, applied to the box's bounding radius of 0.87 s. The brick at 50 m gives
    // 1247 × 0.087 / 50 = 2.2 pixels, under Low's limit of 2.5, and at 150 m 0.7, under High's
    // limit of 1.
    for (const Case& c : {
             Case{High, Persp, 0.1f, 20, true, "a brick near by: 5 pixels"},
             Case{High, Persp, 0.1f, 60, true, "the brick down the street: 2 pixels"},
             Case{Low, Persp, 0.1f, 50, false, "at Low, 2 pixels are too few"},
             Case{High, Persp, 0.1f, 150, false, "far off: under a pixel"},
             Case{High, Persp, 10.0f, 250, true, "a house far off: 43 pixels"},
             Case{High, Ortho, 0.3f, 50, true, "a zombie's torso on the map: 1.25 pixels"},
             Case{Low, Ortho, 0.3f, 50, false, "the same at Low"},
             Case{Low, Ortho, 7.0f, 50, true, "a zombie's icon on the map"},
         }) {
        SCOPED_TRACE(c.what);
        renderer.setQuality(ob::GraphicsQuality::preset(c.level));
        cam.projection = c.projection;
        // The half height of the 300 m map, so 720 / 300 = 2.4 pixels to the metre. Only the
        // orthographic cases depend on it.
        cam.orthographicSize = 150.0f;
        box.size = glm::vec3(c.side);
        box.transform().setPosition({0, 0, c.distance});
        frames(1);
        // There is a single renderer in the scene, so it has to show up in exactly one of the two
        // counts.
        EXPECT_EQ(renderer.stats().visibleRenderers, c.drawn ? 1 : 0);
        EXPECT_EQ(renderer.stats().culledRenderers, c.drawn ? 0 : 1);
    }
}

// A prop that keeps still for half a second joins the static layer: a zombie walking past no longer
// draws it again with every frame; once it moves it is a mover again.
TEST_F(RenderSceneTest, APropThatKeepsStillIsNotRedrawnWithEveryMoversFrame) {
    addCamera({0, 1.6f, -10}, {0, 1.6f, 0});
    addSun({0.3f, -0.8f, 0.5f});
    engine.createObject("Town").addComponent<ob::StaticGeometry>().boxes = {{{0, -0.1f, 0}, {60, 0.2f, 60}}};
    ob::MeshRenderer& prop =
        addShape(ob::MeshKind::Sphere, {3, 0.5f, 0}, glm::vec3(1), {1, 1, 1, 1}, "Barrel");
    ob::MeshRenderer& zombie =
        addShape(ob::MeshKind::Capsule, {0, 0.9f, 0}, {0.6f, 1.8f, 0.6f}, {1, 1, 1, 1});
    // Moves the zombie by 1 cm before each frame, so it never counts as still and the layer of
    // movers has to be drawn each time.
    const auto walk = [&](int n) {
        for (int i = 0; i < n; ++i) {
            zombie.transform().setPosition(zombie.transform().position() + glm::vec3(0.01f, 0, 0));
            frames(1);
        }
    };
    walk(2);
    // Read after the second frame, since the first one draws the ground as well. The sphere and
    // the capsule are different meshes and cannot share a call.
    EXPECT_EQ(renderer.stats().shadowDrawCalls, 2) << "the barrel and the zombie, the ground kept";
    // 40 frames are 0.67 s, enough for the barrel to pass the half second of standing still.
    walk(40);
    EXPECT_EQ(renderer.stats().shadowDrawCalls, 1) << "the zombie alone";
    prop.transform().setPosition({3.5f, 0.5f, 0});
    walk(1);
    // The barrel was part of the static layer, so taking it out means drawing that layer again in
    // the same frame in which the barrel becomes a mover.
    EXPECT_EQ(renderer.stats().shadowDrawCalls, 3) << "the ground without the barrel, then both movers";
}

TEST_F(RenderSceneTest, GraphicsLevelsSetShadowsDrawDistanceAndParticles) {
    addCamera({0, 1.6f, 0}, {0, 1.6f, 10});
    addSun({0.3f, -0.8f, 0.5f});
    addShape(ob::MeshKind::Box, {0, 1, 10}, glm::vec3(1), {1, 1, 1, 1}, "Near");
    addShape(ob::MeshKind::Box, {0, 1, 200}, glm::vec3(1), {1, 1, 1, 1}, "Far");
    ob::GameObject& fx = engine.createObject("Sparks");
    fx.transform().setPosition({0, 1, 5});
    auto& sparks = fx.addComponent<ob::ParticleEffect>();
    sparks.playOnAwake = false;
    sparks.settings.burst = 100;
    // Far longer than the one frame stepped for each case, so no particle dies before it is
    // counted.
    sparks.settings.lifetime = {5, 5};

    struct Case {
        ob::GraphicsLevel level;
        int visible;
        bool shadows;
        int particles;
    };
    // The burst of 100 is scaled by the level: 60 at Medium and 35 at Low. The box at 10 m stays
    // visible throughout, and the one at 200 m is drawn only at High.
    for (const Case& c :
         {Case{ob::GraphicsLevel::High, 2, true, 100}, Case{ob::GraphicsLevel::Medium, 1, true, 60},
          Case{ob::GraphicsLevel::Low, 1, false, 35}}) {
        SCOPED_TRACE(ob::graphicsLevelName(c.level));
        renderer.setQuality(ob::GraphicsQuality::preset(c.level));
        sparks.clear();
        // Played after the level is set, so that the new burst is released under that level; clear
        // has removed the particles of the case before.
        sparks.play();
        frames(1);
        EXPECT_EQ(renderer.stats().visibleRenderers, c.visible)
            << "the far box is past Medium's draw distance";
        EXPECT_EQ(renderer.stats().shadowCasters > 0, c.shadows);
        EXPECT_EQ(int(sparks.particles().size()), c.particles);
        EXPECT_EQ(renderer.stats().level, c.level);
    }
}
