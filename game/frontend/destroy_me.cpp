/*
 * Schedules one delayed call at start, which destroys the object if it still has an engine by
 * then.
 */
#include "game/frontend/destroy_me.h"

#include "engine/core/engine.h"
#include "engine/reflect/registry.h"

void DestroyMe::onStart() {
    invoke(
        [this] {
            if (ob::Engine* engine = gameObject().engine()) engine->destroy(gameObject());
        },
        destroyTimer);
}

void DestroyMe::registerType() {
    ob::registerComponent<DestroyMe>("DestroyMe").field("destroyTimer", &DestroyMe::destroyTimer);
}
