/*
 * Passes a component's requests to the engine that its GameObject belongs to. With no object or no
 * engine, as in a dormant template, they do nothing, though startRoutine also logs a warning.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace ob {

// The owner, type and life state start at their defaults, so attach() must run before
// gameObject(), transform() or type() is used on the copy.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // The flag is stored first because the engine is given only the component, not the new value.
    if (gameObject_ && gameObject_->engine()) gameObject_->engine()->refreshComponent(*this);
}

bool Component::isActiveAndEnabled() const {
    // A component whose destruction is only pending still counts as active.
    return enabled_ && gameObject_ && gameObject_->engine() && gameObject_->activeInHierarchy() &&
           !life_.destroyed;
}

int Component::startRoutine(Routine routine) {
    Engine* e = gameObject_ ? gameObject_->engine() : nullptr;
    // The enabled flag is not checked, so a disabled component on an active object can start
    // routines. An id of 0 means nothing was started.
    if (!e || !gameObject_->activeInHierarchy()) {
        log::warning("startRoutine on ", typeName(), " of inactive object \"",
                     gameObject_ ? gameObject_->name() : "", "\" ignored");
        return 0;
    }
    return e->routines().start(*this, std::move(routine));
}

void Component::stopRoutine(int id) {
    if (gameObject_ && gameObject_->engine()) gameObject_->engine()->routines().stop(id);
}

void Component::stopAllRoutines() {
    if (gameObject_ && gameObject_->engine()) gameObject_->engine()->routines().stopOwnedBy(*this);
}

void Component::invoke(std::function<void()> fn, float seconds) {
    // Without an engine fn is dropped, not kept for later.
    if (gameObject_ && gameObject_->engine())
        gameObject_->engine()->routines().invoke(*this, std::move(fn), seconds);
}

void Component::cancelInvokes() {
    if (gameObject_ && gameObject_->engine()) gameObject_->engine()->routines().cancelInvokes(*this);
}

}  // namespace ob
