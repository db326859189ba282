#pragma once
/// Registers the player's and the extras' types; called from registerGameTypes.
void registerPlayerTypes();
