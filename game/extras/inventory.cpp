/*
 * Keeps the most recently created Inventory in a static ref and reports its open flag, treating a
 * missing, inactive or disabled one as closed.
 */
#include "game/extras/inventory.h"

#include "engine/reflect/registry.h"

ob::Ref<Inventory> Inventory::Instance;

void Inventory::onCreate() { Instance = this; }

bool inventoryIsOpen() {
    const Inventory* inventory = Inventory::Instance.get();
    return inventory && inventory->isActiveAndEnabled() && inventory->inventoryIsOpen;
}

void Inventory::registerType() {
    ob::registerComponent<Inventory>("Inventory").field("inventoryIsOpen", &Inventory::inventoryIsOpen);
}
