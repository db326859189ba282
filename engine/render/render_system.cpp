#include "engine/render/render_system.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/render/debug_lines.h"
#include "engine/render/stats_overlay.h"

namespace ob {

namespace {
RenderSystem* gCurrent = nullptr;
}

RenderSystem::RenderSystem() : RenderSystem(createNullBackend()) {}

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend, RenderSurface* surface)
    : backend_(backend ? std::move(backend) : createNullBackend()), surface_(surface) {
    if (surface_) screen_ = glm::max(surface_->drawableSize(), glm::ivec2(1));
    gCurrent = this;
}

RenderSystem::~RenderSystem() {
    if (gCurrent == this) gCurrent = nullptr;
}

std::unique_ptr<RenderSystem> RenderSystem::createGl(RenderSurface* surface) {
    std::unique_ptr<RenderBackend> backend = createGlBackend();
    if (!backend) return nullptr;
    return std::make_unique<RenderSystem>(std::move(backend), surface);
}

RenderSystem* RenderSystem::current() {
    return gCurrent;
}

void RenderSystem::setScreenSize(glm::ivec2 size) {
    screen_ = glm::max(size, glm::ivec2(1));
}

void RenderSystem::addUiSource(UiDrawSource* source) {
    if (source && std::find(uiSources_.begin(), uiSources_.end(), source) == uiSources_.end())
        uiSources_.push_back(source);
}

void RenderSystem::removeUiSource(UiDrawSource* source) {
    std::erase(uiSources_, source);
}

void RenderSystem::requestCapture(std::function<void(const Image&)> fn) {
    if (fn) captures_.push_back(std::move(fn));
}

void RenderSystem::render(Engine& engine) {
    const auto start = std::chrono::steady_clock::now();
    if (surface_) screen_ = glm::max(surface_->drawableSize(), glm::ivec2(1));
    backend_->beginFrame(screen_);
    gatherer_.gather(engine, frame_);
    SceneCounts counts;

    Camera* shadowed = drawShadows(counts);
    const int cameras = drawCameras(shadowed, counts);
    drawUiSources();
    deliverCaptures();  // before the overlay: captures show the game, not the F3 figures
    if (overlay_) drawOverlay();

    DebugLines::instance().expire(engine.time().unscaledTime);
    if (surface_) surface_->present();
    recordStats(engine, counts, cameras, start);
}

Camera* RenderSystem::drawShadows(SceneCounts& counts) {
    if (!frame_.sunShadows) return nullptr;
    // Shadows follow the first perspective camera drawing to the screen.
    Camera* camera = nullptr;
    for (Camera* c : frame_.cameras)
        if (!c->targetTexture && c->projection == CameraProjection::Perspective && c->receiveShadows) {
            camera = c;
            break;
        }
    if (!camera) return nullptr;
    const glm::vec4 r = glm::clamp(camera->viewportRect, glm::vec4(0.0f), glm::vec4(1.0f));
    camera->setPixelSize(
        {std::max(1, int(r.z * float(screen_.x))), std::max(1, int(r.w * float(screen_.y)))});
    buildShadowPass(frame_, *camera, kShadowMapSize, shadow_, counts);
    backend_->drawShadows(shadow_);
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
            if (!e) continue;
            size = {e->width, e->height};
        }
        // Nothing before this camera cleared the screen and it clears nothing itself.
        if (!target && !screenDrawn && c->clearFlags != CameraClearFlags::Sky &&
            c->clearFlags != CameraClearFlags::SolidColor)
            clearScreen();
        // Lines ignore depth: the first camera on the screen is enough.
        buildViewPass(frame_, *c, target, size, c == shadowed, lines && !target && !screenDrawn, view_,
                      counts);
        backend_->drawView(view_, frame_.lighting);
        screenDrawn = screenDrawn || !target;
        ++cameras;
    }
    if (!screenDrawn) clearScreen();
    return cameras;
}

void RenderSystem::clearScreen() {
    view_ = {};
    view_.viewport = {0, 0, screen_.x, screen_.y};
    view_.clear = CameraClearFlags::SolidColor;
    view_.clearColor = {0, 0, 0, 1};
    backend_->drawView(view_, frame_.lighting);
}

void RenderSystem::drawUiSources() {
    for (UiDrawSource* source : uiSources_) {
        ui_.clear();
        ui_.canvasSize = glm::vec2(1280.0f, 720.0f);
        source->buildUi(ui_, screen_);
        if (!ui_.empty()) backend_->drawUi(ui_);
    }
}

void RenderSystem::deliverCaptures() {
    if (captures_.empty()) return;
    Image shot;
    if (!backend_->readScreen(shot)) shot = {};
    std::vector<std::function<void(const Image&)>> pending;
    pending.swap(captures_);  // a capture may ask for the next frame
    for (auto& fn : pending) fn(shot);
}

void RenderSystem::drawOverlay() {
    char text[256];
    std::snprintf(text, sizeof text,
                  "frame %.2f ms (%.0f fps)\nrender cpu %.2f ms\ndraw calls %d\ntriangles %ld\n"
                  "visible %d culled %d\nparticles %d",
                  double(stats_.frameMs), stats_.frameMs > 0.0f ? 1000.0 / double(stats_.frameMs) : 0.0,
                  double(stats_.renderMs), stats_.drawCalls, stats_.triangles, stats_.visibleRenderers,
                  stats_.culledRenderers, stats_.particles);
    ui_.clear();
    buildTextPanel(text, screen_, 2.0f, ui_);
    backend_->drawUi(ui_);
}

void RenderSystem::recordStats(Engine& engine, const SceneCounts& counts, int cameras,
                               std::chrono::steady_clock::time_point start) {
    stats_ = {};
    stats_.cameras = cameras;
    stats_.drawCalls = backend_->drawCalls();
    stats_.triangles = backend_->triangles();
    stats_.visibleRenderers = counts.visible;
    stats_.culledRenderers = counts.culled;
    stats_.shadowCasters = counts.shadowCasters;
    stats_.particles = counts.particles;
    const float dtMs = engine.time().unscaledDeltaTime * 1000.0f;
    smoothedFrameMs_ = smoothedFrameMs_ <= 0.0f ? dtMs : smoothedFrameMs_ * 0.9f + dtMs * 0.1f;
    stats_.frameMs = smoothedFrameMs_;
    stats_.renderMs =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace ob
