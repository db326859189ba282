#pragma once
// A barricade of planks that zombies tear down. Its object carries the trigger the attack search finds
// (tag "Barricades"), as long as the planks: a zombie reaching any part of it stops there and tears at
// it. Each child is a plank with its own solid collider. Hits break the planks one by one (the next
// whole child is deactivated); with every plank gone it is `allDequed`, and zombies walk through.
#include "engine/core/component.h"
#include "engine/core/ref.h"

class ZedraZombieStateManager;

class Barricade : public ob::Component {
public:
    /// Hits a plank takes before it breaks.
    int hitsPerPiece = 2;
    /// Every piece is broken.
    bool allDequed = false;
    /// The zombie tearing at it, or empty.
    ob::Ref<ZedraZombieStateManager> Zombie;

    /// One hit: the next whole piece takes damage and breaks once it has taken hitsPerPiece.
    void OnDamage();
    /// Pieces left whole.
    int piecesLeft() const;
    void onCreate() override;
    static void registerType();

private:
    int hitsOnPiece_ = 0;
};
