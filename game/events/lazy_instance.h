#pragma once
// The lookup behind every singleton accessor and every component's private `...InstanceHandler` getter:
// the cache is trusted while its target lives; once it is unset or destroyed (a scene reload destroys the
// old singleton) the live object is looked up again.
//
//   GameEventsManager* GameEventsManagerInstanceHandler() {
//       return lazyInstance(gameEventsManager_, &GameEventsManager::Instance);
//   }
#include "engine/core/engine.h"
#include "engine/core/ref.h"

/// The first live T on an active object, cached in `cache`; nullptr when there is none (or no engine).
template <class T>
T* findLiveInstance(ob::Ref<T>& cache) {
    if (!cache) {
        ob::Engine* engine = ob::Engine::currentOrNull();
        cache = engine ? engine->findObjectOfType<T>() : nullptr;
    }
    return cache.get();
}

/// A component's own cached copy of a singleton, refreshed through the singleton's static accessor
/// `lookup` (e.g. &GameEventsManager::Instance) when the copy is unset or destroyed.
template <class T, class Lookup>
T* lazyInstance(ob::Ref<T>& cache, Lookup lookup) {
    if (!cache) cache = lookup();
    return cache.get();
}
