#pragma once
// Registers every game type (components, assets, records) with the reflection registry, so scenes can
// name them and bind their operations, and hands the engine the game's sounds and sprites
// (game/content). Call once at start-up, before loading a scene; later calls do
// nothing (a second registration would invalidate operations already bound in loaded responses).
void registerGameTypes();
