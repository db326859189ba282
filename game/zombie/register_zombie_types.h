#pragma once
// Registers the zombie's components, records, enumerations and animation-state callbacks.
void registerZombieTypes();
