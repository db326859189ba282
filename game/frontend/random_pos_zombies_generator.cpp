/*
 * Moves each zombie to a marker drawn from the list at the same index. Entries are handled
 * independently, so one that cannot be placed keeps its position and the loop goes on.
 */
#include "game/frontend/random_pos_zombies_generator.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/reflect/registry.h"

void RandomPosZombiesGenerator::onEnable() {
    for (std::size_t i = 0; i < noOfZombies.size(); ++i) {
        const int r = ob::gameRandom().range(0, kCandidates);
        // The index test comes first so that zombiesPos[i] is not read past the end. The size is
        // compared with the drawn number: a list of two markers is skipped only when r is 2.
        if (i >= zombiesPos.size() || std::size_t(r) >= zombiesPos[i].myLevelZombiesRandomPos.size()) {
            ob::log::warning("RandomPosZombiesGenerator: zombie ", i, " has fewer than ", kCandidates,
                             " markers");
            continue;
        }
        const ob::Ref<ob::GameObject>& marker = zombiesPos[i].myLevelZombiesRandomPos[std::size_t(r)];
        if (noOfZombies[i] && marker) noOfZombies[i]->transform().setPosition(marker->transform().position());
    }
}

void ZombiesPosData::registerType() {
    ob::registerRecord<ZombiesPosData>("ZombiesPosData")
        .field("myLevelZombiesRandomPos", &ZombiesPosData::myLevelZombiesRandomPos);
}

void RandomPosZombiesGenerator::registerType() {
    ob::registerComponent<RandomPosZombiesGenerator>("RandomPosZombiesGenerator")
        .field("noOfZombies", &RandomPosZombiesGenerator::noOfZombies)
        .field("zombiesPos", &RandomPosZombiesGenerator::zombiesPos);
}
