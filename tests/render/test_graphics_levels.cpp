// What each graphics level hands the GPU, seen by a backend that records every pass: the scene image's
// scale, the sun's shadow map (its size and how far it reaches) and the fog that closes in before the
// draw distance, so that what is left out is never seen to vanish; and the F3 figures that tell them apart.
#include <gtest/gtest.h>

#include "engine/render/render_environment.h"
#include "engine/render/render_system.h"
#include "render_fixture.h"

namespace {

struct Recorded {
    float sceneScale = 0.0f;
    bool shadows = false;
    int mapSize = 0;
    float shadowBoxWidth = 0.0f;  // metres across the light's box
    float fogEnd = 0.0f;
    int textureViews = 0;        // views drawn into a texture (the minimap)
    bool surfaceDetail = false;  // of the screen's view
};

class RecordingBackend final : public ob::RenderBackend {
public:
    explicit RecordingBackend(Recorded& out) : out_(out) {}
    bool hasGpu() const override { return false; }
    void beginFrame(glm::ivec2, float sceneScale) override {
        out_ = {};
        out_.sceneScale = sceneScale;
    }
    void drawShadows(const ob::ShadowPass& pass) override {
        out_.shadows = pass.enabled;
        out_.mapSize = pass.mapSize;
        // The light's box is an orthographic projection times a rotation: its first row is 2 / width.
        const glm::mat4& m = pass.lightViewProjection;
        out_.shadowBoxWidth = 2.0f / glm::length(glm::vec3(m[0][0], m[1][0], m[2][0]));
    }
    void drawView(const ob::ViewPass& pass, const ob::SceneLighting& lighting) override {
        if (pass.target) {
            ++out_.textureViews;
            return;
        }
        out_.fogEnd = lighting.fogEnd;
        out_.surfaceDetail = pass.surfaceDetail;
    }
    void drawUi(const ob::UiDrawList&, std::size_t) override {}
    bool readScreen(ob::Image&) override { return false; }
    int drawCalls() const override { return 0; }
    long triangles() const override { return 0; }

private:
    Recorded& out_;
};

class GraphicsLevels : public obtest::RenderTest {
protected:
    GraphicsLevels() : renderer(std::make_unique<RecordingBackend>(seen)) { engine.addSystem(&renderer); }
    ~GraphicsLevels() override { engine.removeSystem(&renderer); }
    Recorded seen;
    ob::RenderSystem renderer;
};

TEST_F(GraphicsLevels, EachLevelSetsTheImageScaleTheShadowMapAndTheFog) {
    ob::Camera& cam = addCamera({0, 1.6f, 0}, {0, 1.6f, 10});
    cam.farClipPlane = 1000.0f;
    addSun({0.3f, -0.8f, 0.5f});
    addShape(ob::MeshKind::Box, {0, 1, 10}, glm::vec3(1), {1, 1, 1, 1});
    // A scene that would let shadows and the view reach far: the level decides.
    auto& env = engine.createObject("Environment").addComponent<ob::RenderEnvironment>();
    env.fogEnd = 1000.0f;
    env.shadowDistance = 200.0f;

    struct Case {
        ob::GraphicsLevel level;
        float scale;
        int mapSize;  // 0: no shadow pass
        float fogEndAtMost;
    };
    float highShadowWidth = 0.0f;
    for (const Case& c : {Case{ob::GraphicsLevel::High, 1.0f, 2048, 300.0f},
                          Case{ob::GraphicsLevel::Medium, 0.8f, 1024, 140.0f},
                          Case{ob::GraphicsLevel::Low, 0.42f, 0, 60.0f}}) {
        SCOPED_TRACE(ob::graphicsLevelName(c.level));
        renderer.setQuality(ob::GraphicsQuality::preset(c.level));
        frames(1);
        EXPECT_FLOAT_EQ(seen.sceneScale, c.scale);
        EXPECT_EQ(seen.shadows, c.mapSize > 0);
        if (c.mapSize > 0) {
            EXPECT_EQ(seen.mapSize, c.mapSize);
        }
        EXPECT_LT(seen.fogEnd, c.fogEndAtMost) << "fog hides the edge of the draw distance";
        EXPECT_GT(seen.fogEnd, 0.5f * c.fogEndAtMost);
        if (c.level == ob::GraphicsLevel::High) highShadowWidth = seen.shadowBoxWidth;
        if (c.level == ob::GraphicsLevel::Medium) {
            EXPECT_LT(seen.shadowBoxWidth, 0.85f * highShadowWidth) << "shadows reach less far";
        }
    }
}

// Lower levels paint flat surfaces and redraw the minimap less often; between its redraws the minimap
// keeps its image, and one switched back on after a while is drawn at once.
TEST_F(GraphicsLevels, LowerLevelsDrawFlatSurfacesAndTheMinimapLessOften) {
    addCamera({0, 1.6f, 0}, {0, 1.6f, 10});
    addShape(ob::MeshKind::Box, {0, 1, 10}, glm::vec3(1), {1, 1, 1, 1});
    auto* asset = engine.assets().addAsset("minimap", std::make_unique<ob::RenderTexture>());
    auto& texture = static_cast<ob::RenderTexture&>(*asset);
    texture.width = texture.height = 64;
    ob::Camera& minimap = addCamera({0, 30, 0}, {0, 0, 0.001f}, "Minimap");
    minimap.projection = ob::CameraProjection::Orthographic;
    minimap.depth = -1;
    minimap.targetTexture = &texture;

    struct Case {
        ob::GraphicsLevel level;
        int minimapDrawsIn12Frames;
        bool surfaceDetail;
    };
    for (const Case& c : {Case{ob::GraphicsLevel::High, 12, true}, Case{ob::GraphicsLevel::Medium, 6, true},
                          Case{ob::GraphicsLevel::Low, 3, false}}) {
        SCOPED_TRACE(ob::graphicsLevelName(c.level));
        renderer.setQuality(ob::GraphicsQuality::preset(c.level));
        int draws = 0;
        for (int i = 0; i < 12; ++i) {
            frames(1);
            draws += seen.textureViews;
        }
        EXPECT_EQ(draws, c.minimapDrawsIn12Frames);
        EXPECT_EQ(seen.surfaceDetail, c.surfaceDetail);
    }
    minimap.setEnabled(false);
    frames(5);
    minimap.setEnabled(true);
    frames(1);
    EXPECT_EQ(seen.textureViews, 1) << "a minimap back on shows the present at once";
}

// F3 splits the frame into its CPU update, render submit and GPU parts beside the counts and the level.
TEST(StatsOverlay, ShowsTheFrameSplitTheCountsAndTheGraphicsLevel) {
    ob::RenderStats s;
    s.frameMs = 20.0f;
    s.updateMs = 3.25f;
    s.renderMs = 4.5f;
    s.gpuMs = 9.75f;
    s.drawCalls = 78;
    s.triangles = 44537;
    s.level = ob::GraphicsLevel::Low;
    const std::string text = ob::statsOverlayText(s);
    for (const char* line : {"frame 20.00 ms (50 fps)", "cpu update 3.25 ms", "render submit 4.50 ms",
                             "gpu 9.75 ms", "draw calls 78", "triangles 44537", "graphics Low"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in:\n" << text;
    s.gpuMs = -1.0f;
    EXPECT_NE(ob::statsOverlayText(s).find("gpu n/a"), std::string::npos) << "a driver that cannot time it";
}

}  // namespace
