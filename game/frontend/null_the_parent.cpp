/*
 * Schedules the detach from one of two callbacks. Their tests on NullOnStart are opposites, so a
 * given setting uses just one of them.
 */
#include "game/frontend/null_the_parent.h"

#include "engine/core/game_object.h"
#include "engine/reflect/registry.h"

void NullTheParent::onEnable() {
    if (!NullOnStart) invoke([this] { NullIT(); }, NullTimer);
}

void NullTheParent::onStart() {
    if (NullOnStart) invoke([this] { NullIT(); }, NullTimer);
}

// A null parent makes the object a root; the true argument keeps its world pose.
void NullTheParent::NullIT() { transform().setParent(nullptr, true); }

void NullTheParent::registerType() {
    ob::registerComponent<NullTheParent>("NullTheParent")
        .field("NullOnStart", &NullTheParent::NullOnStart)
        .field("NullTimer", &NullTheParent::NullTimer)
        .operation("NullIT", &NullTheParent::NullIT);
}
