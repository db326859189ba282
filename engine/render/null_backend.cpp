// The backend used without a GL context (headless runs and tests): it keeps the counts honest.
#include "engine/render/render_backend.h"

namespace ob {

namespace {

// A handle that finds no mesh adds no triangles, though countBatches() still counts its draw call.
long meshTriangles(MeshHandle h) {
    const MeshData* m = MeshStore::instance().find(h);
    return m ? long(m->triangleCount()) : 0;
}

// Draws nothing and only tallies draw calls and triangles from the passes it is given.
// beginFrame() must come first, since it clears the totals and decides whether the scene counts as
// scaled. That flag then steers drawUiIntoScene() and composeScene().
class NullBackend final : public RenderBackend {
public:
    bool hasGpu() const override { return false; }
    void beginFrame(glm::ivec2, float sceneScale) override {
        drawCalls_ = 0;
        triangles_ = 0;
        // Scales from 0.999 up count as full size, so rounding just below 1 does not add an
        // upscale pass.
        scaled_ = sceneScale < 0.999f;
    }
    void composeScene() override {
        if (scaled_) ++drawCalls_, ++triangles_;  // the upscale's one triangle
        scaled_ = false;
    }
    void drawShadows(const ShadowPass& pass) override {
        if (!pass.enabled) return;
        // The two layers are counted separately, so a frame that reuses its static layer does not
        // pay for it again.
        if (pass.redrawStatic) countBatches(pass.staticBatches);
        if (pass.redrawDynamic) countBatches(pass.dynamicBatches);
    }
    void drawView(const ViewPass& pass, const SceneLighting&) override {
        if (pass.clear == CameraClearFlags::Sky) ++drawCalls_;
        countBatches(pass.batches);
        // Each test adds 0 or 1: a list with content is one call, whatever its length.
        drawCalls_ += !pass.particles.empty() + !pass.glowParticles.empty() + !pass.lightPools.empty() +
                      !pass.lines.empty();
    }
    void drawUi(const UiDrawList& list, std::size_t firstBatch) override {
        for (std::size_t i = firstBatch; i < list.batches.size(); ++i)
            if (list.batches[i].indexCount) ++drawCalls_, triangles_ += list.batches[i].indexCount / 3;
    }
    bool drawUiIntoScene(const UiDrawList& list) override {
        // composeScene() clears scaled_, so this must run before it in the frame to count
        // anything.
        if (!scaled_) return false;
        for (std::size_t i = 0; i < list.sceneBatches && i < list.batches.size(); ++i)
            if (list.batches[i].indexCount) ++drawCalls_, triangles_ += list.batches[i].indexCount / 3;
        return true;
    }
    bool readScreen(Image&) override { return false; }
    int drawCalls() const override { return drawCalls_; }
    long triangles() const override { return triangles_; }

private:
    void countBatches(const std::vector<DrawBatch>& batches) {
        for (const DrawBatch& b : batches) {
            ++drawCalls_;
            // Instances multiply the triangles but not the calls: 5 instances of a 12-triangle box
            // are 1 call and 60 triangles.
            triangles_ += meshTriangles(b.mesh) * b.instanceCount;
        }
    }
    int drawCalls_ = 0;
    long triangles_ = 0;
    bool scaled_ = false;
};

}  // namespace

std::unique_ptr<RenderBackend> createNullBackend() { return std::make_unique<NullBackend>(); }

}  // namespace ob
