/*
 * Hits are counted against whichever child is the first still active, and that child is switched
 * off at the threshold. The children's active flags are the real record of what is left; allDequed
 * is worked out from them at creation and after each break.
 */
#include "game/extras/barricade.h"

#include "engine/core/game_object.h"
#include "engine/reflect/registry.h"
#include "game/zombie/zedra_zombie_state_manager.h"

int Barricade::piecesLeft() const {
    int n = 0;
    for (ob::Transform* c : transform().children()) n += c->gameObject().activeSelf();
    return n;
}

void Barricade::onCreate() { allDequed = piecesLeft() == 0; }

void Barricade::OnDamage() {
    if (allDequed) return;
    // With hitsPerPiece 2, the first hit returns here and the second breaks a piece.
    if (++hitsOnPiece_ < hitsPerPiece) return;
    hitsOnPiece_ = 0;
    for (ob::Transform* c : transform().children()) {
        if (!c->gameObject().activeSelf()) continue;
        c->gameObject().setActive(false);
        break;
    }
    allDequed = piecesLeft() == 0;
}

void Barricade::registerType() {
    ob::registerComponent<Barricade>("Barricade")
        .field("hitsPerPiece", &Barricade::hitsPerPiece)
        .field("allDequed", &Barricade::allDequed)
        .operation("OnDamage", &Barricade::OnDamage);
}
