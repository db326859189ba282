#pragma once
// Scene loading by name or build index, synchronous (at the end of the frame) or asynchronous
// (the file is read and checked on a worker thread; progress goes 0 → 0.9 → 1; the scene lands at the
// earliest one frame after the read is done, so that frame sees 0.9).
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/memory_release.h"

namespace ob {

class Engine;

/// A scene file read and checked, ready to build. Made by a SceneSource, possibly on a worker thread.
struct PreparedScene {
    virtual ~PreparedScene() = default;
    std::string name;  ///< the scene's own name, from its file
};

/// How scenes are read (engine/scene provides the YAML one; tests provide small fakes).
class SceneSource {
public:
    virtual ~SceneSource() = default;
    /// Reads and checks a scene file. Thread-safe: it may run on a worker thread. On failure returns
    /// nullptr and fills `error` (file:line:column: what).
    virtual std::unique_ptr<PreparedScene> prepare(const std::string& path, std::string& error) = 0;
    /// Main thread: makes the prepared scene's objects live in the engine.
    virtual bool build(PreparedScene& scene, Engine& engine, std::string& error) = 0;
    /// Low memory: drop cached file reads that a later load can redo. Main thread.
    virtual void releaseMemory(MemoryReleased& /*released*/) {}
};

struct SceneInfo {
    std::string name;
    std::string path;
    int buildIndex = -1;
};

/// Progress of an asynchronous load.
class AsyncOperation {
public:
    float progress() const { return progress_.load(); }
    bool isDone() const { return done_.load(); }
    /// True when the load failed (the old scene stays).
    bool failed() const { return failed_.load(); }

private:
    friend class SceneManager;
    std::atomic<float> progress_{0.0f};
    std::atomic<bool> done_{false};
    std::atomic<bool> failed_{false};
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine) : engine_(engine) {}
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;

    /// The source must outlive the loads it serves; changing it waits for a worker still reading.
    void setSource(SceneSource* source);
    SceneSource* source() const { return source_; }
    /// The build list: scenes in build-index order. Returns the new scene's build index.
    int addScene(const std::string& name, const std::string& path);
    const std::vector<SceneInfo>& buildList() const { return scenes_; }
    const SceneInfo* findScene(const std::string& nameOrPath) const;

    /// Takes effect at the end of the current frame. False (and an error logged) for an unknown scene.
    bool loadScene(const std::string& nameOrPath);
    bool loadScene(int buildIndex);
    /// Reads the scene in the background; it replaces the current one at the end of the frame in which
    /// reading finished. Returns null (error logged) for an unknown scene.
    std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& nameOrPath);
    std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex);
    /// Loads the active scene again.
    bool reloadActiveScene();

    /// Loads a scene file right now (start-up). False with the error text on failure.
    bool loadSceneNow(const std::string& path, std::string& error);

    /// Waits until a scene being read in the background is ready, so that a run on a stepped clock loads
    /// it after the same number of frames every time. Returns at once when nothing is being read.
    void finishBackgroundRead();

    const SceneInfo& activeScene() const { return active_; }
    bool loadPending() const { return pending_ != nullptr; }

    /// Frame step 11 (the engine calls it): applies a pending load.
    void applyPendingLoad();

private:
    struct Pending {
        SceneInfo info;
        std::shared_ptr<AsyncOperation> op;
        std::unique_ptr<PreparedScene> prepared;
        std::string error;
        std::thread worker;
        std::atomic<bool> ready{false};
        long requestedFrame = 0;
        long readySeenFrame = -1;  // the end of frame that first found the read done
    };
    bool switchTo(const SceneInfo& info, PreparedScene& prepared, std::string& error);
    SceneInfo infoFor(const std::string& nameOrPath) const;
    bool queue(const SceneInfo& info, bool async, std::shared_ptr<AsyncOperation> op);

    Engine& engine_;
    SceneSource* source_ = nullptr;
    std::vector<SceneInfo> scenes_;
    SceneInfo active_;
    std::unique_ptr<Pending> pending_;
};

}  // namespace ob
