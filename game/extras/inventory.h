#pragma once
// The inventory overlay of the controller package, as far as the game reaches it: its open flag. The
// game ships no overlay, so a level without one reads it closed.
#include "engine/core/component.h"
#include "engine/core/ref.h"

class Inventory : public ob::Component {
public:
    static ob::Ref<Inventory> Instance;
    bool inventoryIsOpen = false;

    void onCreate() override;
    static void registerType();
};

/// The overlay's flag; false when the level has none.
bool inventoryIsOpen();
