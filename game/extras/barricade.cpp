#include "game/extras/barricade.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/reflect/registry.h"
#include "game/zombie/zedra_zombie_state_manager.h"

int Barricade::piecesLeft() const {
    int n = 0;
    for (ob::Transform* c : transform().children()) n += c->gameObject().activeSelf();
    return n;
}

void Barricade::onCreate() {
    allDequed = piecesLeft() == 0;
}

void Barricade::OnDamage() {
    if (allDequed) return;
    if (++hitsOnPiece_ < hitsPerPiece) return;
    hitsOnPiece_ = 0;
    for (ob::Transform* c : transform().children()) {
        if (!c->gameObject().activeSelf()) continue;
        c->gameObject().setActive(false);
        break;
    }
    if (piecesLeft() > 0) return;
    allDequed = true;
    // Broken through: nothing blocks the way any more (the tag's trigger stays for the attack search).
    for (ob::Collider* col : gameObject().getComponents<ob::Collider>())
        if (!col->isTrigger) col->setEnabled(false);
}

void Barricade::registerType() {
    ob::registerComponent<Barricade>("Barricade")
        .field("hitsPerPiece", &Barricade::hitsPerPiece)
        .field("allDequed", &Barricade::allDequed)
        .operation("OnDamage", &Barricade::OnDamage);
}
