/*
 * Keeps at most one scene load waiting in pending_ and carries it out when applyPendingLoad runs.
 * The load calls look up a build-list entry and hand it to queue, which for an asynchronous load
 * also starts a worker that reads the file; a synchronous load is read only when it is applied.
 * Both kinds end in switchTo, which unloads the old objects, builds the new ones and records the
 * active scene. loadSceneNow bypasses pending_ and does the reading and building inside the call.
 */
#include "engine/core/scene_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace ob {

SceneManager::~SceneManager() {
    // The worker writes into *pending_, and destroying a std::thread that is still joinable ends
    // the program, so it must be joined first.
    if (pending_ && pending_->worker.joinable()) pending_->worker.join();
}

void SceneManager::setSource(SceneSource* source) {
    // The worker holds its own raw pointer to the old source, so its read has to end before the
    // caller may destroy that source.
    if (pending_ && pending_->worker.joinable()) pending_->worker.join();
    source_ = source;
}

int SceneManager::addScene(const std::string& name, const std::string& path) {
    // The index is the list size before the insertion: the first scene gets 0, the third gets 2.
    scenes_.push_back({name, path, int(scenes_.size())});
    return scenes_.back().buildIndex;
}

// The first match in build order wins when names repeat. The pointer leads into scenes_, so a
// later addScene can invalidate it.
const SceneInfo* SceneManager::findScene(const std::string& nameOrPath) const {
    for (const SceneInfo& s : scenes_)
        if (s.name == nameOrPath || s.path == nameOrPath) return &s;
    return nullptr;
}

// Returns a copy; an unknown scene gives a default SceneInfo, whose buildIndex of -1 is what
// callers test.
SceneInfo SceneManager::infoFor(const std::string& nameOrPath) const {
    if (const SceneInfo* s = findScene(nameOrPath)) return *s;
    return {};
}

bool SceneManager::queue(const SceneInfo& info, bool async, std::shared_ptr<AsyncOperation> op) {
    if (!source_) {
        log::error("no scene source: cannot load \"", info.name, "\"");
        return false;
    }
    if (pending_) {
        // A newer request wins; a worker still reading the old one is waited for.
        if (pending_->worker.joinable()) pending_->worker.join();
        if (pending_->op) {
            // failed_ is set before done_, so whoever sees isDone() turn true already reads the
            // final result. applyPendingLoad keeps the same order.
            pending_->op->failed_ = true;
            pending_->op->done_ = true;
        }
        pending_.reset();
    }
    pending_ = std::make_unique<Pending>();
    pending_->info = info;
    pending_->op = std::move(op);
    pending_->requestedFrame = engine_.time().frameCount;
    if (async) {
        // The worker's raw pointer stays good because Pending lives on the heap and is joined
        // before it is destroyed or moved out of pending_.
        Pending* p = pending_.get();
        SceneSource* source = source_;
        p->worker = std::thread([p, source] {
            p->prepared = source->prepare(p->info.path, p->error);
            if (p->op) p->op->progress_ = 0.9f;
            // Set last, and also after a failed read: prepared and error must be complete before
            // the main thread sees ready.
            p->ready = true;
        });
    }
    return true;
}

bool SceneManager::loadScene(const std::string& nameOrPath) {
    SceneInfo info = infoFor(nameOrPath);
    if (info.buildIndex < 0) {
        log::error("scene \"", nameOrPath, "\" is not in the build list");
        return false;
    }
    return queue(info, false, nullptr);
}

bool SceneManager::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= int(scenes_.size())) {
        log::error("no scene with build index ", buildIndex);
        return false;
    }
    return queue(scenes_[std::size_t(buildIndex)], false, nullptr);
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(const std::string& nameOrPath) {
    SceneInfo info = infoFor(nameOrPath);
    if (info.buildIndex < 0) {
        log::error("scene \"", nameOrPath, "\" is not in the build list");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    return queue(info, true, op) ? op : nullptr;
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= int(scenes_.size())) {
        log::error("no scene with build index ", buildIndex);
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    return queue(scenes_[std::size_t(buildIndex)], true, op) ? op : nullptr;
}

bool SceneManager::reloadActiveScene() {
    // The path is tested, not buildIndex, because a scene started by loadSceneNow can be active
    // with index -1.
    if (active_.path.empty()) {
        log::error("no active scene to reload");
        return false;
    }
    return queue(active_, false, nullptr);
}

bool SceneManager::switchTo(const SceneInfo& info, PreparedScene& prepared, std::string& error) {
    engine_.unloadSceneObjects();
    if (!source_->build(prepared, engine_, error)) return false;
    active_ = info;
    // The name inside the file wins over the one in the build list; an empty name leaves the
    // list's in place.
    if (!prepared.name.empty()) active_.name = prepared.name;
    if (trace::enabled()) trace::emit("scene " + active_.name);
    return true;
}

bool SceneManager::loadSceneNow(const std::string& path, std::string& error) {
    if (!source_) {
        error = "no scene source";
        return false;
    }
    std::unique_ptr<PreparedScene> prepared = source_->prepare(path, error);
    if (!prepared) return false;
    SceneInfo info = infoFor(path);
    // A path outside the build list gets index -1, unless the file's own name is listed, in which
    // case that entry supplies the index. The path really read is then put back, so
    // reloadActiveScene reads the same file.
    if (info.buildIndex < 0) info = {prepared->name, path, -1};
    if (const SceneInfo* byName = findScene(prepared->name); byName && info.buildIndex < 0) info = *byName;
    info.path = path;
    return switchTo(info, *prepared, error);
}

void SceneManager::finishBackgroundRead() {
    // Only an asynchronous load has a joinable worker. It is not joined here, so applyPendingLoad
    // still applies its frame rules to it.
    if (!pending_ || !pending_->worker.joinable()) return;
    while (!pending_->ready) std::this_thread::yield();
}

void SceneManager::applyPendingLoad() {
    if (!pending_) return;
    Pending& p = *pending_;
    if (p.worker.joinable()) {
        // An asynchronous load never lands in the frame that asked for it, however fast the read, nor in
        // the frame its read finished: one frame sees the progress of a read that is done (a bar is full).
        if (!p.ready || engine_.time().frameCount <= p.requestedFrame) return;
        // With one call per frame, a load requested in frame 10 and read at once is skipped in 10,
        // noted in 11 and applied in 12.
        if (p.readySeenFrame < 0) {
            p.readySeenFrame = engine_.time().frameCount;
            return;
        }
        p.worker.join();
    } else {
        p.prepared = source_->prepare(p.info.path, p.error);
    }
    // Emptying pending_ before the switch lets a load requested while the scene is being built
    // queue up as a new one instead of destroying this one.
    std::unique_ptr<Pending> done = std::move(pending_);
    bool ok = false;
    if (done->prepared) {
        ok = switchTo(done->info, *done->prepared, done->error);
    }
    if (!ok) log::error("scene \"", done->info.name, "\" failed to load: ", done->error);
    if (done->op) {
        done->op->failed_ = !ok;
        done->op->progress_ = 1.0f;
        done->op->done_ = true;
    }
}

}  // namespace ob
