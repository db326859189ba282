// The GLES 3 backend: draws the passes the RenderSystem built. World matrices arrive already in GL clip
// space; triangles wound with cross(b − a, c − a) facing out appear clockwise on screen, hence GL_CW.
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/render/gl_resources.h"
#include "engine/render/gl_shaders.h"
#include "engine/render/gl_timer.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_system.h"

namespace ob {

namespace {

using namespace gl;

// Runs a frame as beginFrame, drawShadows, the drawView calls, then composeScene, drawUi and
// endFrame. Shadows go before the views because they choose the map and matrix that lit meshes
// read. While scene_ is set, screen views land in the scaled image; drawUiIntoScene adds to it,
// and composeScene copies it to the screen, so UI drawn afterwards has full resolution. UI drawn
// to the screen before composeScene would be painted over.
class GlBackend final : public RenderBackend {
public:
    // Order matters: resources_ needs the name of the instance buffer, and setupDynamicVaos needs
    // the dynamic buffers and vertex arrays. A false return leaves whatever was made to the
    // destructor.
    bool init() {
        if (!programs_.build()) return false;
        glGenBuffers(1, &instances_);
        glGenBuffers(1, &dynamic_);
        glGenBuffers(1, &dynamicIndices_);
        glGenVertexArrays(1, &emptyVao_);
        glGenVertexArrays(1, &particleVao_);
        glGenVertexArrays(1, &lineVao_);
        glGenVertexArrays(1, &uiVao_);
        if (!resources_.init(instances_)) return false;
        timer_.init();
        setupDynamicVaos();
        return glGetError() == GL_NO_ERROR;
    }

    // Deletes GL names, so the context must still be current. The zero tests skip names that an
    // early failure in init left unmade.
    ~GlBackend() override {
        timer_.destroy();
        resources_.destroy();
        programs_.destroy();
        for (GLuint* b : {&instances_, &dynamic_, &dynamicIndices_})
            if (*b) glDeleteBuffers(1, b);
        for (GLuint* v : {&emptyVao_, &particleVao_, &lineVao_, &uiVao_})
            if (*v) glDeleteVertexArrays(1, v);
    }

    bool hasGpu() const override { return true; }

    void beginFrame(glm::ivec2 screen, float sceneScale) override {
        if (GLenum e = glGetError(); e != GL_NO_ERROR && !errorLogged_) {
            log::error("GL error 0x", std::hex, unsigned(e), " during the last frame");
            errorLogged_ = true;
        }
        screen_ = screen;
        drawCalls_ = 0;
        triangles_ = 0;
        resources_.collect();
        glFrontFace(GL_CW);
        glDisable(GL_DITHER);
        timer_.begin();
        scene_ = nullptr;
        sceneSize_ = screen;
        // Scales close to 1 draw straight to the screen. A 1280 by 720 screen at 0.75 asks for a
        // 960 by 540 image; if none is returned, scene_ stays null and the views use the full
        // screen size.
        if (sceneScale < 0.999f) {
            const glm::ivec2 size =
                glm::max(glm::ivec2(glm::round(glm::vec2(screen) * sceneScale)), glm::ivec2(1));
            scene_ = resources_.ensureSceneTarget(size);
            if (scene_) sceneSize_ = size;
        }
    }

    // Keeps two depth maps: a static layer redrawn on request, and a frame map holding a copy of
    // that layer with the movers on top. After a redraw, sampledShadowMap_ names the frame map if
    // movers were drawn and the static layer if not. It is 0 when shadows are off, which
    // drawMeshes turns into shadowsOn = 0.
    void drawShadows(const ShadowPass& pass) override {
        if (!pass.enabled || !resources_.ensureShadowMaps(pass.mapSize)) {
            sampledShadowMap_ = 0;
            return;
        }
        if (!pass.redrawStatic && !pass.redrawDynamic) return;  // the map drawn before still holds
        const int size = resources_.shadowMapSize();
        glViewport(0, 0, size, size);
        // A leftover scissor box would crop the map, and with the depth mask off neither the clear
        // nor the draws would write anything.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);  // thin and open shapes cast from both sides
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        glUseProgram(programs_.shadow.id);
        glUniformMatrix4fv(programs_.shadow.lightViewProjection, 1, GL_FALSE,
                           glm::value_ptr(pass.lightViewProjection));
        uploadInstances(pass.instances);
        const DepthMap& still = resources_.staticShadowMap();
        const DepthMap& frame = resources_.frameShadowMap();
        if (pass.redrawStatic) {
            glBindFramebuffer(GL_FRAMEBUFFER, still.framebuffer);
            glClear(GL_DEPTH_BUFFER_BIT);
            for (const DrawBatch& b : pass.staticBatches) drawBatch(b);
        }
        sampledShadowMap_ = still.texture;
        if (pass.redrawDynamic && !pass.dynamicBatches.empty()) {
            // The movers over a copy of the static layer, copied again only where movers are or were.
            const glm::ivec4 a = glm::clamp(pass.copyArea, glm::ivec4(0), glm::ivec4(size));
            // The area holds two corners, not a corner and a size: (100, 100, 300, 200) copies 200
            // by 100 texels. An empty area skips the copy, but the movers are still drawn. A depth
            // blit needs GL_NEAREST and matching depth formats.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, still.framebuffer);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame.framebuffer);
            if (a.z > a.x && a.w > a.y)
                glBlitFramebuffer(a.x, a.y, a.z, a.w, a.x, a.y, a.z, a.w, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, frame.framebuffer);
            for (const DrawBatch& b : pass.dynamicBatches) drawBatch(b);
            sampledShadowMap_ = frame.texture;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Stored only when a map was drawn, so frames that keep the old map also keep the matrix
        // it was drawn with.
        lightViewProjection_ = pass.lightViewProjection;
    }

    void endScene() override {
        // The views are all given: the driver may start on them while the UI is built.
        glFlush();
    }

    // Draws the scaled image into the full-screen viewport with three vertices that carry no
    // attributes, and does nothing when the views already went to the screen. Clearing scene_ at
    // the end makes drawUiIntoScene return false until a later beginFrame sets up a scaled image
    // again.
    void composeScene() override {
        if (!scene_) return;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, screen_.x, screen_.y);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glUseProgram(programs_.upscale.id);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, scene_->color);
        glUniform1i(programs_.upscale.scene, 0);
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++drawCalls_;
        ++triangles_;
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        scene_ = nullptr;
    }

    void endFrame() override { timer_.end(); }
    float gpuMs() const override { return timer_.lastMs(); }

    // Picks a target, clears it, then draws meshes, sky, particles and lines, since the blended
    // parts need what lies behind them first. The sky is drawn from here only when there are no
    // batches; otherwise drawMeshes places it among them. A render texture without a framebuffer
    // skips the view.
    void drawView(const ViewPass& pass, const SceneLighting& light) override {
        const GpuTexture* target = nullptr;
        if (pass.target) {
            target = &resources_.texture(pass.target);
            if (!target->renderTarget || !target->framebuffer) return;
        }
        glm::ivec4 v = pass.viewport;
        GLuint framebuffer = target ? target->framebuffer : 0;
        if (!target && scene_) {
            // Views of the screen go to the scaled image.
            framebuffer = scene_->framebuffer;
            const glm::vec2 k = glm::vec2(sceneSize_) / glm::vec2(screen_);
            // Rounds both edges rather than the width, so neighbours still meet. At 0.75, views
            // spanning 0 to 641 and 641 to 1280 both get 481 as the shared edge (480.75 rounded).
            const glm::ivec2 lo = glm::ivec2(glm::round(glm::vec2(v.x, v.y) * k));
            const glm::ivec2 hi = glm::ivec2(glm::round(glm::vec2(v.x + v.z, v.y + v.w) * k));
            v = {lo, glm::max(hi - lo, glm::ivec2(1))};
        }
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(v.x, v.y, v.z, v.w);
        glScissor(v.x, v.y, v.z, v.w);
        // glClear ignores the viewport but obeys the scissor box, so this keeps one view's clear
        // out of the others. The depth mask must be on for the depth clear to work.
        glEnable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        switch (pass.clear) {
            case CameraClearFlags::Sky:
                glClear(
                    GL_DEPTH_BUFFER_BIT);  // the sky is drawn after the opaque meshes, where they left room
                break;
            case CameraClearFlags::SolidColor:
                glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, pass.clearColor.a);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClearFlags::Depth:
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClearFlags::Nothing:
                break;
        }
        const bool sky = pass.clear == CameraClearFlags::Sky;
        if (!pass.batches.empty())
            drawMeshes(pass, light, sky);
        else if (sky)
            drawSky(pass, light);
        drawParticles(pass);
        drawLines(pass);
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);
    }

    void drawUi(const UiDrawList& list, std::size_t firstBatch) override {
        drawUiBatches(list, 0, screen_, firstBatch, list.batches.size());
    }

    // Draws the list's first sceneBatches batches into the scaled image, so they are scaled up
    // with it. False means that there is no such image and nothing was drawn.
    bool drawUiIntoScene(const UiDrawList& list) override {
        if (!scene_) return false;
        drawUiBatches(list, scene_->framebuffer, sceneSize_, 0, list.sceneBatches);
        return true;
    }

    // Copies the default framebuffer into a top-down RGBA image: with 720 rows, output row 0 comes
    // from GL row 719. Alpha is set to 255 whatever blending left there, so the image is opaque.
    bool readScreen(Image& out) override {
        out.width = screen_.x;
        out.height = screen_.y;
        out.rgba.assign(std::size_t(out.width) * out.height * 4, 0);
        std::vector<uint8_t> rows(out.rgba.size());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        // GL reads from the bottom row up.
        const std::size_t stride = std::size_t(out.width) * 4;
        for (int y = 0; y < out.height; ++y)
            std::memcpy(out.rgba.data() + std::size_t(y) * stride,
                        rows.data() + std::size_t(out.height - 1 - y) * stride, stride);
        for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
        return glGetError() == GL_NO_ERROR;
    }

    void finish() override { glFinish(); }
    int drawCalls() const override { return drawCalls_; }
    long triangles() const override { return triangles_; }

private:
    // Batches [first, end) of the list onto `framebuffer`, whose `size` pixels the canvas covers.
    void drawUiBatches(const UiDrawList& list, GLuint framebuffer, glm::ivec2 size, std::size_t first,
                       std::size_t end) {
        if (list.empty() || first >= end) return;
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, size.x, size.y);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Alpha uses GL_ONE so that coverage adds up: alpha 0.5 over an opaque 1.0 gives 0.5 + 1.0
        // × 0.5 = 1.0, where GL_SRC_ALPHA would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(programs_.ui.id);
        glUniform2f(programs_.ui.canvas, std::max(1.0f, list.canvasSize.x),
                    std::max(1.0f, list.canvasSize.y));
        glUniform1i(programs_.ui.texture, 0);
        // The vertex array is bound first, because the index buffer binding below is recorded in
        // it.
        glBindVertexArray(uiVao_);
        glBindBuffer(GL_ARRAY_BUFFER, dynamic_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices.size() * sizeof(UiVertex)),
                     list.vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicIndices_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.indices.size() * sizeof(uint32_t)),
                     list.indices.data(), GL_STREAM_DRAW);
        glActiveTexture(GL_TEXTURE0);
        for (std::size_t i = first; i < end && i < list.batches.size(); ++i) {
            const UiBatch& b = list.batches[i];
            // Skips batches that are empty or reach past the index list; firstIndex 600 with 6
            // indices needs at least 606.
            if (!b.indexCount || std::size_t(b.firstIndex) + b.indexCount > list.indices.size()) continue;
            const GpuTexture& t = resources_.texture(b.texture);
            glBindTexture(GL_TEXTURE_2D, t.texture);
            // GL keeps rendered images bottom row first, so render textures ask the shader to flip
            // v.
            glUniform1f(programs_.ui.flipV, t.renderTarget ? 1.0f : 0.0f);
            glDrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(std::size_t(b.firstIndex) * sizeof(uint32_t)));
            ++drawCalls_;
            triangles_ += b.indexCount / 3;
        }
        glBindVertexArray(0);
        glDisable(GL_BLEND);
    }

    // Fixes the layouts once for three vertex types that share dynamic_. A vertex array records
    // the buffer's name and not its contents, so later glBufferData calls need no new setup. Slot
    // 2 is the colour in all three; lines have no second attribute and leave slot 1 off.
    void setupDynamicVaos() {
        glBindVertexArray(particleVao_);
        glBindBuffer(GL_ARRAY_BUFFER, dynamic_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicIndices_);
        attrib(0, 3, sizeof(ParticleVertex), offsetof(ParticleVertex, position));
        attrib(1, 2, sizeof(ParticleVertex), offsetof(ParticleVertex, corner));
        attrib(2, 4, sizeof(ParticleVertex), offsetof(ParticleVertex, color));
        glBindVertexArray(lineVao_);
        glBindBuffer(GL_ARRAY_BUFFER, dynamic_);
        attrib(0, 3, sizeof(LineVertex), offsetof(LineVertex, position));
        attrib(2, 4, sizeof(LineVertex), offsetof(LineVertex, color));
        glBindVertexArray(uiVao_);
        glBindBuffer(GL_ARRAY_BUFFER, dynamic_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicIndices_);
        attrib(0, 2, sizeof(UiVertex), offsetof(UiVertex, position));
        attrib(1, 2, sizeof(UiVertex), offsetof(UiVertex, uv));
        attrib(2, 4, sizeof(UiVertex), offsetof(UiVertex, color));
        glBindVertexArray(0);
    }

    // Records the buffer now bound to GL_ARRAY_BUFFER in the vertex array now bound, so both must
    // be bound before the call. The members described must be floats.
    static void attrib(GLuint slot, GLint size, GLsizei stride, std::size_t offset) {
        glEnableVertexAttribArray(slot);
        glVertexAttribPointer(slot, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    }

    // Replaces the whole instance buffer, so firstInstance in a batch counts from the start of the
    // list uploaded last. A pass's list has to be uploaded before its drawBatch calls.
    void uploadInstances(const std::vector<InstanceData>& instances) {
        glBindBuffer(GL_ARRAY_BUFFER, instances_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(InstanceData)), instances.data(),
                     GL_STREAM_DRAW);
    }

    void drawBatch(const DrawBatch& b) {
        const GpuMesh* m = resources_.mesh(b.mesh);
        if (!m || !b.instanceCount) return;
        glBindVertexArray(m->vao);
        // GLES 3.0 has no base-instance draw, so the attribute pointers move instead: a batch with
        // firstInstance 10 starts 10 × sizeof(InstanceData) bytes in. They are set for each batch
        // because the mesh's vertex array may still hold the offsets of an earlier one.
        bindInstanceAttributes(instances_, GLintptr(b.firstInstance) * GLintptr(sizeof(InstanceData)));
        glDrawElementsInstanced(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr,
                                GLsizei(b.instanceCount));
        ++drawCalls_;
        triangles_ += long(m->indexCount / 3) * b.instanceCount;
    }

    // Only where the depth buffer is still clear: at the far plane, behind everything drawn.
    void drawSky(const ViewPass& pass, const SceneLighting& light) {
        glEnable(GL_DEPTH_TEST);
        // GL_LEQUAL lets the far-plane sky pass where depth still equals the cleared 1.0; GL_LESS
        // would reject it.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        const SkyProgram& p = programs_.sky;
        glUseProgram(p.id);
        const glm::mat4 inv = glm::inverse(pass.viewProjection);
        glUniformMatrix4fv(p.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inv));
        glUniform3fv(p.cameraPosition, 1, glm::value_ptr(pass.cameraPosition));
        glUniform3fv(p.zenith, 1, glm::value_ptr(light.skyZenith));
        glUniform3fv(p.horizon, 1, glm::value_ptr(light.skyHorizon));
        glUniform3fv(p.fogColor, 1, glm::value_ptr(light.fogColor));
        glUniform3fv(p.sunDirection, 1, glm::value_ptr(light.sunDirection));
        glUniform3fv(p.sunColor, 1, glm::value_ptr(light.sunColor));
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++drawCalls_;
        ++triangles_;
        glDepthMask(GL_TRUE);
    }

    /// With `sky`, the sky goes in after the opaque batches, before the fading ones blend over it.
    void drawMeshes(const ViewPass& pass, const SceneLighting& light, bool sky) {
        const LitProgram& p = pass.surfaceDetail ? programs_.lit : programs_.litPlain;
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(pass.viewProjection));
        glUniformMatrix4fv(p.lightViewProjection, 1, GL_FALSE, glm::value_ptr(lightViewProjection_));
        glUniform1f(p.normalOffset, 0.04f);
        glUniform3fv(p.sunDirection, 1, glm::value_ptr(light.sunDirection));
        glUniform3fv(p.sunColor, 1, glm::value_ptr(light.sunColor));
        glUniform1f(p.shadowStrength, light.shadowStrength);
        glUniform1f(p.shadowsOn, pass.shadows && sampledShadowMap_ ? 1.0f : 0.0f);
        glUniform3fv(p.ambientSky, 1, glm::value_ptr(light.ambientSky));
        glUniform3fv(p.ambientGround, 1, glm::value_ptr(light.ambientGround));
        glUniform3fv(p.fogColor, 1, glm::value_ptr(light.fogColor));
        glUniform2f(p.fogRange, light.fogStart, light.fogEnd);
        glUniform1f(p.fogOn, pass.fog ? 1.0f : 0.0f);
        glUniform1f(p.windowLights, light.windowLights);
        glUniform3fv(p.cameraPosition, 1, glm::value_ptr(pass.cameraPosition));
        // Position and range share one vec4. pointLightCount must not exceed kMaxPointLights, the
        // size of both arrays; entries past the count stay unset and aren't uploaded.
        glm::vec4 pointAt[kMaxPointLights];
        glm::vec3 pointColor[kMaxPointLights];
        for (int i = 0; i < pass.pointLightCount; ++i) {
            pointAt[i] = glm::vec4(pass.pointLights[i].position, pass.pointLights[i].range);
            pointColor[i] = pass.pointLights[i].color;
        }
        glUniform1i(p.pointCount, pass.pointLightCount);
        if (pass.pointLightCount > 0) {
            glUniform4fv(p.pointPositionRange, pass.pointLightCount, glm::value_ptr(pointAt[0]));
            glUniform3fv(p.pointColor, pass.pointLightCount, glm::value_ptr(pointColor[0]));
        }
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, sampledShadowMap_);
        glUniform1i(p.shadowMap, 1);
        glActiveTexture(GL_TEXTURE0);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        uploadInstances(pass.instances);
        bool blending = false;
        for (const DrawBatch& b : pass.batches) {
            // The first fading batch brings in the sky. blending is still false here, so the blend
            // and depth-mask state that drawSky leaves is what the loop expects, and the test
            // below then turns blending on. For opaque, opaque, fade, fade the order is two
            // meshes, sky, two meshes.
            if (b.fade && sky) {
                drawSky(pass, light);
                sky = false;
                // drawSky bound its own program and turned culling off.
                glUseProgram(p.id);
                glEnable(GL_CULL_FACE);
            }
            // State changes only where opaque and fading batches meet. Fading batches still test
            // depth but don't write it, so one doesn't hide another drawn after it.
            if (b.fade != blending) {
                blending = b.fade;
                if (blending) {
                    glEnable(GL_BLEND);
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                    glDepthMask(GL_FALSE);
                } else {
                    glDisable(GL_BLEND);
                    glDepthMask(GL_TRUE);
                }
            }
            drawBatch(b);
        }
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        // Reached with sky still set when no batch fades: the sky then fills what the opaque
        // meshes left clear.
        if (sky) drawSky(pass, light);
    }

    enum class Blend { Cover, Add, Brighten };

    // Expects drawParticles to have bound the program and vertex array and turned blending on.
    // Takes four vertices per quad, and each call overwrites the shared buffers, so it draws
    // before it returns.
    void drawParticleList(const std::vector<ParticleVertex>& verts, Blend blend) {
        if (verts.empty()) return;
        const std::size_t quads = verts.size() / 4;
        // Regrows to twice the quads needed, so a slowly rising count doesn't rebuild it each
        // time. 100 quads build indices for 200, which is 1200 entries, while only 600 are
        // uploaded. Quad 1 gets 4, 5, 6, 4, 6, 7.
        if (indexScratch_.size() < quads * 6) {
            indexScratch_.clear();
            for (uint32_t q = 0; q < uint32_t(quads * 2); ++q)
                for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indexScratch_.push_back(q * 4 + i);
        }
        glBindBuffer(GL_ARRAY_BUFFER, dynamic_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(ParticleVertex)), verts.data(),
                     GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicIndices_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(quads * 6 * sizeof(uint32_t)), indexScratch_.data(),
                     GL_STREAM_DRAW);
        switch (blend) {
            case Blend::Cover:
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case Blend::Add:
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                break;
            case Blend::Brighten:  // ground + ground × colour
                // The result is ground × (1 + colour): ground at 0.4 under a colour of 0.5 becomes
                // 0.6, and black ground stays black.
                glBlendFunc(GL_DST_COLOR, GL_ONE);
                break;
        }
        glUniform1f(programs_.particle.pool, blend == Blend::Brighten ? 1.0f : 0.0f);
        glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_INT, nullptr);
        ++drawCalls_;
        triangles_ += long(quads * 2);
    }

    void drawParticles(const ViewPass& pass) {
        if (pass.particles.empty() && pass.glowParticles.empty() && pass.lightPools.empty()) return;
        glUseProgram(programs_.particle.id);
        glUniformMatrix4fv(programs_.particle.viewProjection, 1, GL_FALSE,
                           glm::value_ptr(pass.viewProjection));
        glBindVertexArray(particleVao_);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Light pools multiply what is already there, so they go before the particles and brighten
        // only the scene. The additive ones go last, so covering particles don't dim them.
        drawParticleList(pass.lightPools, Blend::Brighten);
        drawParticleList(pass.particles, Blend::Cover);
        drawParticleList(pass.glowParticles, Blend::Add);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }

    void drawLines(const ViewPass& pass) {
        if (pass.lines.empty()) return;
        glUseProgram(programs_.line.id);
        glUniformMatrix4fv(programs_.line.viewProjection, 1, GL_FALSE, glm::value_ptr(pass.viewProjection));
        glBindVertexArray(lineVao_);
        glBindBuffer(GL_ARRAY_BUFFER, dynamic_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(pass.lines.size() * sizeof(LineVertex)), pass.lines.data(),
                     GL_STREAM_DRAW);
        glDisable(GL_DEPTH_TEST);  // paths stay visible through walls
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_LINES, 0, GLsizei(pass.lines.size()));
        ++drawCalls_;
        glDisable(GL_BLEND);
    }

    Programs programs_;
    Resources resources_;
    GpuTimer timer_;
    const SceneTarget* scene_ = nullptr;  // this frame's scaled scene image, until endScene
    // The size that screen views and scene UI are drawn at; equal to screen_ when there is no
    // scaled image.
    glm::ivec2 sceneSize_{1, 1};
    GLuint sampledShadowMap_ = 0;  // the map the lit views read: the static layer or the frame's
    GLuint instances_ = 0, dynamic_ = 0, dynamicIndices_ = 0;
    GLuint emptyVao_ = 0, particleVao_ = 0, lineVao_ = 0, uiVao_ = 0;
    std::vector<uint32_t> indexScratch_;
    glm::mat4 lightViewProjection_{1.0f};
    glm::ivec2 screen_{1, 1};
    int drawCalls_ = 0;
    long triangles_ = 0;
    bool errorLogged_ = false;
};

}  // namespace

std::unique_ptr<RenderBackend> createGlBackend() {
    // Without a current context the GL dispatch answers null.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // The 11 characters compared end at the major version, so 3.0 and 3.2 both pass, while a
    // desktop GL string fails.
    if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
        log::error("renderer: OpenGL ES 3 needed, the context offers ",
                   version ? version : "nothing (no context)");
        return nullptr;
    }
    auto backend = std::make_unique<GlBackend>();
    // On failure the unique_ptr destroys the backend, which releases what init had made.
    if (!backend->init()) {
        log::error("renderer: GL resources could not be made");
        return nullptr;
    }
    log::info("renderer: ", version, " on ", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return backend;
}

}  // namespace ob
