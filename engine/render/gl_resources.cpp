/*
 * Keeps GPU copies of what the CPU-side stores hold and makes them on demand: mesh() and texture()
 * compare the cached copy's version with the store's and upload again only when they differ.
 * collect() frees copies whose store entry has gone. The shadow maps and the scaled scene target
 * are also made on request, but are keyed on size instead of version. init() has to run before the
 * first mesh() or texture(), because it supplies the instance buffer that the mesh arrays point at
 * and the white fallback texture.
 */
#include "engine/render/gl_resources.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/render/gl_shaders.h"
#include "engine/render/render_backend.h"

namespace ob::gl {

namespace {
// Interleaved layout of the vertex buffer: ten floats, 40 bytes a vertex, with the normal at byte
// 12 and the colour at byte 24. The attribute pointers in mesh() take their offsets from here.
struct MeshVertex {
    float position[3];
    float normal[3];
    float color[4];
};
}  // namespace

// Changes the currently bound VAO and leaves the instance buffer bound to GL_ARRAY_BUFFER. A
// non-zero offset makes instance 0 read from further into the buffer, so one buffer can serve
// several batches.
void bindInstanceAttributes(GLuint instanceBuffer, GLintptr offset) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const GLsizei stride = sizeof(InstanceData);
    // A mat4 attribute takes four consecutive locations, one per column. Column 2, for instance,
    // starts at offset + 32, which relies on the matrix being the first member of InstanceData.
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(kInstanceModel + i);
        glVertexAttribPointer(kInstanceModel + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset + GLintptr(i * sizeof(glm::vec4))));
        // Divisor 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(kInstanceModel + i, 1);
    }
    glEnableVertexAttribArray(kInstanceColor);
    glVertexAttribPointer(kInstanceColor, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset + GLintptr(offsetof(InstanceData, color))));
    glVertexAttribDivisor(kInstanceColor, 1);
    glEnableVertexAttribArray(kInstanceSurface);
    glVertexAttribPointer(kInstanceSurface, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset + GLintptr(offsetof(InstanceData, surface))));
    glVertexAttribDivisor(kInstanceSurface, 1);
}

// The buffer is only borrowed: its name is kept for building mesh VAOs, and destroy() does not
// delete it.
bool Resources::init(GLuint instanceBuffer) {
    instanceBuffer_ = instanceBuffer;
    TextureStore::Entry e;
    e.width = e.height = 1;
    e.pixels = [] { return makeImage(1, 1, 255, 255, 255, 255); };
    return upload(white_, e);
}

bool Resources::ensureShadowMaps(int size) {
    // The texture test matters before anything is made: the stored size is 0 then and would match
    // a request for 0.
    if (size == shadowMapSize_ && shadowMaps_[0].texture) return true;
    releaseShadowMaps();
    bool complete = true;
    for (DepthMap& m : shadowMaps_) {
        glGenTextures(1, &m.texture);
        glBindTexture(GL_TEXTURE_2D, m.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With comparison on, sampling returns the result of reference <= stored depth, and linear
        // filtering blends those results. Without it, GLES 3 treats a linearly filtered depth
        // texture as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &m.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m.texture, 0);
        const GLenum none = GL_NONE;
        // These framebuffers have no colour attachment, so colour drawing and reading are switched
        // off.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        log::error("shadow map framebuffer ", size, "x", size, " incomplete");
        releaseShadowMaps();
        return false;
    }
    // Recorded only on success; after a failure the size stays 0 and the next call tries again.
    shadowMapSize_ = size;
    return true;
}

// The returned pointer is to a member, so the address stays the same across a resize while the GL
// names behind it change. A rebuild also leaves framebuffer 0 bound, so bind the target after this
// call.
const SceneTarget* Resources::ensureSceneTarget(glm::ivec2 size) {
    if (scene_.framebuffer && scene_.size == size) return &scene_;
    releaseSceneTarget();
    // Colour is a texture, sampled by the upscale pass; a blit would make the driver wait for the views.
    glGenTextures(1, &scene_.color);
    glBindTexture(GL_TEXTURE_2D, scene_.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &scene_.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, scene_.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glGenFramebuffers(1, &scene_.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene_.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scene_.depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        log::error("scene target ", size.x, "x", size.y, " incomplete");
        releaseSceneTarget();
        return nullptr;
    }
    scene_.size = size;
    return &scene_;
}

// Clearing the names as well as deleting the objects makes a second call harmless and forces the
// next ensureShadowMaps() to rebuild.
void Resources::releaseShadowMaps() {
    for (DepthMap& m : shadowMaps_) {
        if (m.texture) glDeleteTextures(1, &m.texture);
        if (m.framebuffer) glDeleteFramebuffers(1, &m.framebuffer);
        m = {};
    }
    shadowMapSize_ = 0;
}

void Resources::releaseSceneTarget() {
    if (scene_.framebuffer) glDeleteFramebuffers(1, &scene_.framebuffer);
    if (scene_.color) glDeleteTextures(1, &scene_.color);
    if (scene_.depth) glDeleteRenderbuffers(1, &scene_.depth);
    scene_ = {};
}

// Needs the GL context still current, since the records have no destructors that would free their
// GL objects.
void Resources::destroy() {
    for (auto& [i, m] : meshes_) release(m);
    for (auto& [i, t] : textures_) release(t);
    meshes_.clear();
    textures_.clear();
    release(white_);
    releaseShadowMaps();
    releaseSceneTarget();
}

void Resources::release(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vertices) glDeleteBuffers(1, &m.vertices);
    if (m.indices) glDeleteBuffers(1, &m.indices);
    m = {};
}

void Resources::release(GpuTexture& t) {
    if (t.texture) glDeleteTextures(1, &t.texture);
    if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = {};
}

const GpuMesh* Resources::mesh(MeshHandle handle) {
    const MeshData* data = MeshStore::instance().find(handle);
    if (!data) return nullptr;
    // Creates an empty record on first use; its zero vao then forces the upload below. Later
    // insertions do not move map elements, so the returned pointer holds until collect() erases
    // the entry.
    GpuMesh& m = meshes_[handle.index];
    const uint32_t version = MeshStore::instance().version(handle);
    // The map is keyed by index alone, so the generation tells apart meshes that used the same
    // slot: a copy cached for slot 3, generation 1 is rebuilt when a handle for slot 3, generation
    // 2 arrives.
    if (m.vao && m.generation == handle.generation && m.version == version) return &m;
    release(m);
    std::vector<MeshVertex> verts(data->positions.size());
    // Normals must be as many as positions, and so must colours unless there are none, in which
    // case each vertex is white.
    for (std::size_t i = 0; i < verts.size(); ++i) {
        const glm::vec3& p = data->positions[i];
        const glm::vec3& n = data->normals[i];
        const glm::vec4 c = data->colors.empty() ? glm::vec4(1.0f) : data->colors[i];
        verts[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {c.r, c.g, c.b, c.a}};
    }
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(MeshVertex)), verts.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
    glGenBuffers(1, &m.indices);
    // The element buffer binding is part of the VAO's state, so it must be made while the VAO is
    // bound and not undone before the VAO is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data->indices.size() * sizeof(uint32_t)),
                 data->indices.data(), GL_STATIC_DRAW);
    // Rebinding GL_ARRAY_BUFFER here does not disturb the vertex attributes above: each pointer
    // call captured the buffer bound at that moment.
    bindInstanceAttributes(instanceBuffer_, 0);
    glBindVertexArray(0);
    m.indexCount = GLsizei(data->indices.size());
    m.generation = handle.generation;
    m.version = version;
    return &m;
}

// Replaces whatever t held. Returns false only for a render target whose framebuffer is
// incomplete, and t is then left empty.
bool Resources::upload(GpuTexture& t, const TextureStore::Entry& e) {
    release(t);
    t.width = e.width;
    t.height = e.height;
    t.version = e.version;
    t.renderTarget = e.renderTarget;
    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    const GLint filter = e.filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    // The default minifying filter expects mipmaps; as only level 0 is uploaded, the texture would
    // be incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The pixels live only for the upload: the GPU copy is the one that stays.
    const Image pixels = e.pixels ? e.pixels() : Image{};
    // GL reads width * height * 4 bytes, 16384 for a 64x64 entry, so an image of another size must
    // not be passed. A null pointer allocates storage with undefined contents.
    const bool fits = !pixels.empty() && pixels.width == e.width && pixels.height == e.height;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e.width, e.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 e.renderTarget || !fits ? nullptr : pixels.rgba.data());
    if (!e.renderTarget) return true;
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, e.width, e.height);
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        log::error("render target ", e.width, "x", e.height, " incomplete");
        release(t);
    }
    return complete;
}

const GpuTexture& Resources::texture(TextureId id) {
    const TextureStore::Entry* e = TextureStore::instance().find(id);
    if (!e) return white_;
    GpuTexture& t = textures_[id];
    // A new record has version 0, so an entry is uploaded only if its own version is not 0.
    if (t.version != e->version) {
        upload(t, *e);
        t.version = e->version;  // a failed upload is retried only after the entry changes
    }
    // After a failed upload the texture name is 0, and the white texture stands in.
    return t.texture ? t : white_;
}

void Resources::collect() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // Looks up the generation that was uploaded, so a copy left from an earlier use of the
        // slot is freed even if the slot is occupied again.
        if (MeshStore::instance().find(MeshHandle{{it->first, it->second.generation}})) {
            ++it;
            continue;
        }
        // Release before erasing, as erasing drops the only record of the GL names. Pointers and
        // references to the erased entry become invalid.
        release(it->second);
        it = meshes_.erase(it);
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (TextureStore::instance().find(it->first)) {
            ++it;
            continue;
        }
        release(it->second);
        it = textures_.erase(it);
    }
}

}  // namespace ob::gl
