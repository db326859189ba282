/*
 * Lets zombie code reach the player's controller, health and feedback objects. A
 * VantorFPSController is used directly through its type; other components are reached through the
 * reflection registry by type, field and operation name. Callers go from controllerOf to healthOf
 * and pass that result to currentHealth or OnDamage. A missing target mostly ends in a null, a 0
 * or no call.
 */
#include "game/zombie/player_link.h"

#include "engine/core/engine.h"
#include "engine/reflect/registry.h"
#include "game/player/vantor_fps_controller.h"

namespace playerlink {
namespace {

// Compares the exact registered type name, so a derived type under another name does not match.
// Components already marked destroyed are skipped.
ob::Component* componentNamed(ob::GameObject& go, std::string_view type) {
    for (const auto& c : go.components())
        if (!c->life().destroyed && c->typeName() == type) return c.get();
    return nullptr;
}

// Returns the field's raw address, or null if the type, the name or the kind does not match. The
// kind check is what entitles callers to cast the result.
void* fieldOf(ob::Component& c, std::string_view name, ob::FieldKind kind) {
    const ob::TypeDesc* t = ob::Registry::instance().typeOf(c);
    const ob::FieldDesc* f = t ? t->findField(name) : nullptr;
    if (!f || f->kind != kind) return nullptr;
    // A field may be declared by another type than the component's own; its address must then be
    // taken from that owner's view of the object.
    const ob::TypeDesc* owner = f->ownerType ? f->ownerType : t;
    return f->address(owner->self(&c));
}

void call(ob::Component& c, std::string_view op, const ob::ActionArg& arg) {
    const ob::TypeDesc* t = ob::Registry::instance().typeOf(c);
    const ob::OperationDesc* o = t ? t->findOperation(op) : nullptr;
    // An operation runs only if its argument kind equals the one supplied; otherwise the call is
    // silently dropped.
    if (o && o->arg == arg.kind) o->call(&c, arg);
}

}  // namespace

ob::Component* controllerOf(ob::GameObject& go) {
    // Starts at the object itself and climbs, so a hit on a child collider still finds the
    // controller, the nearest one first.
    for (ob::Transform* t = &go.transform(); t; t = t->parent())
        if (ob::Component* c = componentNamed(t->gameObject(), "VantorFPSController")) return c;
    return nullptr;
}

ob::Component* healthOf(ob::Component& controller) {
    // The game's controller holds its health as a record: the controller answers for it.
    if (dynamic_cast<VantorFPSController*>(&controller)) return &controller;
    if (void* f = fieldOf(controller, "Health", ob::FieldKind::ComponentRef))
        if (auto* h = dynamic_cast<ob::Component*>(static_cast<ob::RefBase*>(f)->object())) return h;
    return componentNamed(controller.gameObject(), "PlayerHealth");
}

int currentHealth(ob::Component& health) {
    if (auto* player = dynamic_cast<VantorFPSController*>(&health)) return player->Health.currentHealth;
    void* f = fieldOf(health, "currentHealth", ob::FieldKind::Int);
    return f ? *static_cast<int*>(f) : 0;
}

void OnDamage(ob::Component& health, int amount) {
    if (auto* player = dynamic_cast<VantorFPSController*>(&health)) {
        player->Health.OnDamage(amount);
        return;
    }
    ob::ActionArg a;
    a.kind = ob::ArgKind::Int;
    a.i = amount;
    call(health, "OnDamage", a);
}

void TakeDamageEffect(ob::Component& controller) { call(controller, "TakeDamageEffect", ob::ActionArg{}); }

namespace {
// Finds an enabled component by type name, or null when there is none or no engine is running. It
// searches the engine's components on each call, so keep it out of per-frame code.
ob::Component* liveNamed(std::string_view type) {
    ob::Engine* engine = ob::Engine::currentOrNull();
    if (!engine) return nullptr;
    for (ob::Component* c : engine->findObjectsOfType<ob::Component>())
        if (c->typeName() == type && c->enabled()) return c;
    return nullptr;
}
}  // namespace

void playKillLine() {
    ob::Component* voices = liveNamed("gc_PlayerDialoguesManager");
    if (!voices) return;
    void* on = fieldOf(*voices, "enableDialogues", ob::FieldKind::Bool);
    if (on && *static_cast<bool*>(on)) call(*voices, "PlayKillsDialogue", ob::ActionArg{});
}

void attachMinimapIcon(ob::Transform& t) {
    ob::Component* minimap = liveNamed("gc_Minimap");
    if (!minimap) return;
    ob::ActionArg a;
    a.kind = ob::ArgKind::Object;
    a.object.setObject(&t);
    call(*minimap, "AttachMinimapIconManually", a);
}

}  // namespace playerlink
