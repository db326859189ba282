/*
 * Runs one frame at a time: the scene is gathered into a shared frame record, quality limits are
 * applied to it, then the shadow map, the cameras, the UI lists and the stats overlay are handed
 * in turn to the backend. The passes depend on that order, since each reads what an earlier one
 * left in member state: the gathered frame, the shadow cache, the scratch view, the UI lists. The
 * backend's draw call counter is read between passes to split the total by pass. Figures are
 * stored after presenting, so the overlay shows those of the frame before.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/render/debug_lines.h"
#include "engine/render/particle_effect.h"
#include "engine/render/stats_overlay.h"

namespace ob {

namespace {
RenderSystem* gCurrent = nullptr;
}

RenderSystem::RenderSystem() : RenderSystem(createNullBackend()) {}

// A null backend is replaced by the null renderer, so backend_ can be used everywhere without a
// check. The newest renderer takes over gCurrent.
RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend, RenderSurface* surface)
    : backend_(backend ? std::move(backend) : createNullBackend()), surface_(surface) {
    if (surface_) screen_ = glm::max(surface_->drawableSize(), glm::ivec2(1));
    gCurrent = this;
}

// Only the renderer that holds gCurrent clears it, so destroying an older one leaves a newer one
// and its emission scale alone.
RenderSystem::~RenderSystem() {
    if (gCurrent != this) return;
    gCurrent = nullptr;
    ParticleEffect::setEmissionScale(1.0f);
}

std::unique_ptr<RenderSystem> RenderSystem::createGl(RenderSurface* surface) {
    std::unique_ptr<RenderBackend> backend = createGlBackend();
    if (!backend) return nullptr;
    return std::make_unique<RenderSystem>(std::move(backend), surface);
}

RenderSystem* RenderSystem::current() { return gCurrent; }

void RenderSystem::setScreenSize(glm::ivec2 size) { screen_ = glm::max(size, glm::ivec2(1)); }

// Null and already added sources are ignored; a source listed twice would be built and drawn
// twice. The raw pointer is called every frame, so a source must be removed before it is
// destroyed.
void RenderSystem::addUiSource(UiDrawSource* source) {
    if (source && std::find(uiSources_.begin(), uiSources_.end(), source) == uiSources_.end())
        uiSources_.push_back(source);
}

void RenderSystem::removeUiSource(UiDrawSource* source) { std::erase(uiSources_, source); }

void RenderSystem::requestCapture(std::function<void(const Image&)> fn) {
    if (fn) captures_.push_back(std::move(fn));
}

void RenderSystem::setQuality(const GraphicsQuality& quality) {
    quality_ = quality;
    // Zero or less turns shadows off and must stay 0; other sizes are clamped, so 100 becomes 256.
    quality_.shadowMapSize = quality.shadowMapSize <= 0 ? 0 : std::clamp(quality.shadowMapSize, 256, 4096);
    quality_.shadowDistance = std::clamp(quality.shadowDistance, 5.0f, 500.0f);
    quality_.renderScale = std::clamp(quality.renderScale, 0.25f, 1.0f);
    quality_.particleScale = std::clamp(quality.particleScale, 0.0f, 1.0f);
    quality_.drawDistance = std::max(quality.drawDistance, 10.0f);
    quality_.smallFeaturePixels = std::clamp(quality.smallFeaturePixels, 0.0f, 8.0f);
    quality_.textureCameraInterval = std::clamp(quality.textureCameraInterval, 1, 8);
    ParticleEffect::setEmissionScale(quality_.particleScale);
    log::debug("renderer: graphics ", graphicsLevelName(quality_.level));
}

void RenderSystem::render(Engine& engine) {
    const auto start = std::chrono::steady_clock::now();
    if (surface_) screen_ = glm::max(surface_->drawableSize(), glm::ivec2(1));
    ++frameNumber_;
    backend_->beginFrame(screen_, quality_.renderScale);
    gatherer_.gather(engine, frame_);
    // Must follow gather, which fills frame_, and precede the passes that read its distances and
    // fog.
    applyQuality();
    SceneCounts counts;

    Camera* shadowed = drawShadows(counts);
    shadowDrawCalls_ = backend_->drawCalls();
    const int cameras = drawCameras(shadowed, counts);
    backend_->endScene();
    buildUiLists();
    // Soft shades under the rest of the UI (vignettes) go into a scaled scene image at its resolution.
    uiSceneBatches_ = 0;
    for (const UiDrawList& list : uiLists_) {
        if (list.empty()) continue;
        // The batch count is kept only if the backend accepted the list; otherwise it stays 0 and
        // drawUiLists draws the whole list over the composed image.
        if (list.sceneBatches > 0 && backend_->drawUiIntoScene(list)) uiSceneBatches_ = list.sceneBatches;
        break;  // only the first list lies under everything else
    }
    backend_->composeScene();
    const int beforeUi = backend_->drawCalls();
    drawUiLists();
    deliverCaptures();  // before the overlay: captures show the game, not the F3 figures
    if (overlay_) drawOverlay();
    uiDrawCalls_ = backend_->drawCalls() - beforeUi;
    backend_->endFrame();

    DebugLines::instance().expire(engine.time().unscaledTime);
    // Taken before present, so time spent waiting in the buffer swap is not counted as render
    // time.
    const auto submitted = std::chrono::steady_clock::now();
    if (surface_) surface_->present();
    recordStats(engine, counts, cameras, start, submitted);
}

void RenderSystem::applyQuality() {
    frame_.drawDistance = quality_.drawDistance;
    frame_.smallFeaturePixels = quality_.smallFeaturePixels;
    // Quality can shorten the scene's own shadow distance but not lengthen it.
    frame_.shadowDistance = std::min(frame_.shadowDistance, quality_.shadowDistance);
    // The fog closes in before the draw distance, so what is left out is never seen to vanish.
    SceneLighting& l = frame_.lighting;
    const float fogEnd = quality_.drawDistance * 0.95f;
    // With a draw distance of 100, fog ending at 300 is pulled in to 95 and its start to at most
    // 47.5. Fog that already ends nearer is left as it is.
    if (l.fogEnd > fogEnd) {
        l.fogStart = std::min(l.fogStart, fogEnd * 0.5f);
        l.fogEnd = fogEnd;
    }
}

Camera* RenderSystem::drawShadows(SceneCounts& counts) {
    if (!frame_.sunShadows || quality_.shadowMapSize <= 0) {
        // Forgets what the map held, so nothing is taken as already drawn when shadows come back
        // on.
        shadowCache_ = {};
        return nullptr;
    }
    // Shadows follow the first perspective camera drawing to the screen.
    Camera* camera = nullptr;
    for (Camera* c : frame_.cameras)
        if (!c->targetTexture && c->projection == CameraProjection::Perspective && c->receiveShadows) {
            camera = c;
            break;
        }
    if (!camera) return nullptr;
    // The rectangle's z and w are fractions of the screen: 0.5 of a 1920 pixel width gives 960.
    // The size is kept to at least one pixel even for an empty rectangle.
    const glm::vec4 r = glm::clamp(camera->viewportRect, glm::vec4(0.0f), glm::vec4(1.0f));
    camera->setPixelSize(
        {std::max(1, int(r.z * float(screen_.x))), std::max(1, int(r.w * float(screen_.y)))});
    buildShadowPass(frame_, *camera, quality_.shadowMapSize, shadowCache_, shadow_, counts);
    backend_->drawShadows(shadow_);
    counts.shadowRedrawn = shadow_.redrawStatic || shadow_.redrawDynamic;
    // With nullptr no camera matches in drawCameras, so every view is built without shadows.
    return shadow_.enabled ? camera : nullptr;
}

int RenderSystem::drawCameras(const Camera* shadowed, SceneCounts& counts) {
    const bool lines = DebugLines::instance().enabled();
    int cameras = 0;
    bool screenDrawn = false;
    for (Camera* c : frame_.cameras) {
        TextureId target = 0;
        glm::ivec2 size = screen_;
        if (RenderTexture* rt = c->targetTexture.get()) {
            target = rt->textureId();
            const TextureStore::Entry* e = TextureStore::instance().find(target);
            // The order matters: targetDueThisFrame notes the target as drawn, so it may be asked
            // only once the texture is known to exist. Skipped cameras are not counted.
            if (!e || !targetDueThisFrame(target)) continue;
            size = {e->width, e->height};
        }
        // Nothing before this camera cleared the screen and it clears nothing itself.
        if (!target && !screenDrawn && c->clearFlags != CameraClearFlags::Sky &&
            c->clearFlags != CameraClearFlags::SolidColor)
            clearScreen();
        // Lines ignore depth: the first camera on the screen is enough.
        buildViewPass(frame_, *c, target, size, c == shadowed, lines && !target && !screenDrawn, view_,
                      counts);
        view_.surfaceDetail = quality_.surfaceDetail;
        backend_->drawView(view_, frame_.lighting);
        screenDrawn = screenDrawn || !target;
        ++cameras;
    }
    if (!screenDrawn) clearScreen();
    return cameras;
}

// With an interval of 3, a texture drawn in frame 10 is skipped in 11 and 12 and drawn again in
// 13. Several cameras sharing a target in one frame all draw, because the difference is then 0.
bool RenderSystem::targetDueThisFrame(TextureId target) {
    auto [it, first] = targetDrawnAt_.try_emplace(target, frameNumber_);
    if (first) return true;
    // A texture left alone for longer (its camera was off) is drawn at once.
    const long since = frameNumber_ - it->second;
    if (since > 0 && since < quality_.textureCameraInterval) return false;
    it->second = frameNumber_;
    return true;
}

// Overwrites the shared view_, so it has to run before buildViewPass fills that for a camera.
void RenderSystem::clearScreen() {
    view_ = {};
    view_.viewport = {0, 0, screen_.x, screen_.y};
    view_.clear = CameraClearFlags::SolidColor;
    view_.clearColor = {0, 0, 0, 1};
    backend_->drawView(view_, frame_.lighting);
}

void RenderSystem::buildUiLists() {
    if (uiLists_.size() < uiSources_.size()) uiLists_.resize(uiSources_.size());
    for (std::size_t i = 0; i < uiSources_.size(); ++i) {
        UiDrawList& list = uiLists_[i];
        list.clear();
        list.canvasSize = glm::vec2(1280.0f, 720.0f);
        uiSources_[i]->buildUi(list, screen_);
        if (!list.empty()) uiMerger_.merge(list);
    }
}

void RenderSystem::drawUiLists() {
    bool first = true;
    for (std::size_t i = 0; i < uiSources_.size(); ++i) {
        if (uiLists_[i].empty()) continue;
        // Only the first list drawn can have batches already in the scene image; the others start
        // from batch 0.
        backend_->drawUi(uiLists_[i], first ? uiSceneBatches_ : 0);
        first = false;
    }
}

void RenderSystem::deliverCaptures() {
    if (captures_.empty()) return;
    Image shot;
    // When the screen cannot be read, the callbacks still run, with an empty image, so no
    // requester is left waiting.
    if (!backend_->readScreen(shot)) shot = {};
    std::vector<std::function<void(const Image&)>> pending;
    pending.swap(captures_);  // a capture may ask for the next frame
    for (auto& fn : pending) fn(shot);
}

std::string statsOverlayText(const RenderStats& s) {
    char gpu[32] = "n/a";
    // A negative time means the GPU could not be timed and leaves the text at n/a.
    if (s.gpuMs >= 0.0f) std::snprintf(gpu, sizeof gpu, "%.2f ms", double(s.gpuMs));
    char text[384];
    std::snprintf(text, sizeof text,
                  "frame %.2f ms (%.0f fps)\ncpu update %.2f ms\nrender submit %.2f ms\ngpu %s\n"
                  "draw calls %d\ntriangles %ld\nvisible %d culled %d\nparticles %d\ngraphics %s",
                  double(s.frameMs), s.frameMs > 0.0f ? 1000.0 / double(s.frameMs) : 0.0, double(s.updateMs),
                  double(s.renderMs), gpu, s.drawCalls, s.triangles, s.visibleRenderers, s.culledRenderers,
                  s.particles, graphicsLevelName(s.level));
    return text;
}

void RenderSystem::drawOverlay() {
    ui_.clear();
    buildTextPanel(statsOverlayText(stats_), screen_, 2.0f, ui_);
    backend_->drawUi(ui_, 0);
}

void RenderSystem::recordStats(Engine& engine, const SceneCounts& counts, int cameras,
                               std::chrono::steady_clock::time_point start,
                               std::chrono::steady_clock::time_point submitted) {
    using Ms = std::chrono::duration<float, std::milli>;
    // Measured from the end of the previous present to the start of this render. The first frame
    // has no earlier end and reports 0.
    const float updateMs =
        lastRenderEnd_ == std::chrono::steady_clock::time_point{} ? 0.0f : Ms(start - lastRenderEnd_).count();
    lastRenderEnd_ = std::chrono::steady_clock::now();
    stats_ = {};
    stats_.cameras = cameras;
    stats_.drawCalls = backend_->drawCalls();
    stats_.triangles = backend_->triangles();
    stats_.shadowDrawCalls = shadowDrawCalls_;
    stats_.uiDrawCalls = uiDrawCalls_;
    stats_.visibleRenderers = counts.visible;
    stats_.culledRenderers = counts.culled;
    stats_.shadowCasters = counts.shadowCasters;
    stats_.particles = counts.particles;
    stats_.shadowRedrawn = counts.shadowRedrawn;
    stats_.updateMs = updateMs;
    stats_.gpuMs = backend_->gpuMs();
    stats_.level = quality_.level;
    const float dtMs = engine.time().unscaledDeltaTime * 1000.0f;
    // Each frame moves the average a tenth of the way: 16 ms followed by a 26 ms frame gives 17
    // ms. The first frame's time seeds it, so it does not climb slowly from 0.
    smoothedFrameMs_ = smoothedFrameMs_ <= 0.0f ? dtMs : smoothedFrameMs_ * 0.9f + dtMs * 0.1f;
    stats_.frameMs = smoothedFrameMs_;
    stats_.renderMs = Ms(submitted - start).count();
}

}  // namespace ob
