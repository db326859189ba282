/*
 * Measures GPU time per frame with a ring of four timer queries. begin opens the query in slot
 * next_, end closes it, marks it pending and moves on, then collects whichever earlier results are
 * ready without waiting. A slot is not reused until its result has been read, so a slow GPU makes
 * begin skip frames.
 */
#include "engine/render/gl_timer.h"

#include <cstring>

namespace ob::gl {

namespace {
// From GL_EXT_disjoint_timer_query; ES 3 takes them in its own query calls.
constexpr GLenum kTimeElapsed = 0x88BF;
constexpr GLenum kGpuDisjoint = 0x8FBB;

bool hasExtension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (e && std::strcmp(e, name) == 0) return true;
    }
    return false;
}
}  // namespace

void GpuTimer::init() {
    available_ = hasExtension("GL_EXT_disjoint_timer_query");
    if (!available_) return;
    // Any GL error found after this, even one raised earlier, turns the timer off.
    glGenQueries(kFrames, queries_.data());
    while (glGetError() != GL_NO_ERROR) available_ = false;
}

void GpuTimer::destroy() {
    if (queries_[0]) glDeleteQueries(kFrames, queries_.data());
    queries_ = {};
    available_ = false;
}

void GpuTimer::begin() {
    if (!available_ || running_) return;
    if (pending_[std::size_t(next_)]) return;  // still in flight: skip timing this frame
    glBeginQuery(kTimeElapsed, queries_[std::size_t(next_)]);
    running_ = true;
}

void GpuTimer::end() {
    if (!available_) return;
    if (running_) {
        glEndQuery(kTimeElapsed);
        pending_[std::size_t(next_)] = true;
        next_ = (next_ + 1) % kFrames;
        running_ = false;
    }
    GLint disjoint = 0;
    // Reading the flag also clears it, so it is read once and applied to each result collected
    // below.
    glGetIntegerv(kGpuDisjoint, &disjoint);
    // Oldest first, so the newest finished one is kept.
    for (int k = 0; k < kFrames; ++k) {
        // next_ has already moved on, so it is the oldest slot: at 2 the order is 2, 3, 0, 1.
        const std::size_t i = std::size_t((next_ + k) % kFrames);
        if (!pending_[i]) continue;
        GLuint ready = 0;
        glGetQueryObjectuiv(queries_[i], GL_QUERY_RESULT_AVAILABLE, &ready);
        if (!ready) continue;
        GLuint ns = 0;
        glGetQueryObjectuiv(queries_[i], GL_QUERY_RESULT, &ns);
        pending_[i] = false;
        if (!disjoint) lastMs_ = float(double(ns) / 1e6);
    }
}

}  // namespace ob::gl
