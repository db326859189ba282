#pragma once
// SDK callbacks arrive on SDK threads; game state may only be touched on the main thread. This wraps a
// main-thread function into a callback that any thread may call: the call is posted, with copies of its
// arguments, to the engine's main-thread queue and runs during a later frame.
//
//   sdk.loadInterstitial(id, ob::ads::postToMainThread<ob::AdHandle, const ob::AdError&>(
//       engine.mainThreadQueue(), [self](ob::AdHandle ad, const ob::AdError& e) { ... }));
#include <functional>
#include <memory>

#include "engine/core/main_thread_queue.h"

namespace ob::ads {

/// A callback taking Args that posts `fn(args...)` to `queue`. When the queue is gone (its engine was
/// destroyed) the call is dropped. `fn` runs on the main thread; it must check the Refs it holds.
template <class... Args, class Fn>
std::function<void(Args...)> postToMainThread(std::weak_ptr<MainThreadQueue> queue, Fn fn) {
    return [queue = std::move(queue), fn = std::move(fn)](Args... args) {
        if (std::shared_ptr<MainThreadQueue> q = queue.lock()) q->post([fn, args...] { fn(args...); });
    };
}

}  // namespace ob::ads
