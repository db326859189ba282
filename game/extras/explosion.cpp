/*
 * Plays the effect and sound, gathers the colliders in the sphere, and sorts each into zombie,
 * player or prop by looking up from its object. Each target is hurt at most once, while rigid
 * bodies are collected on the way and pushed only after all the damage is dealt. Breaking an
 * explosive prop calls explode() again from inside the loop, so blasts can chain.
 */
#include "game/extras/explosion.h"

#include <algorithm>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "game/extras/destructible.h"
#include "game/player/vantor_fps_controller.h"
#include "game/player/zombie_target.h"

void explode(const glm::vec3& centre, const Blast& blast, const ob::GameObject* source) {
    ob::Engine& engine = ob::Engine::current();
    if (blast.effect) engine.instantiate(*blast.effect, centre, glm::quat(1, 0, 0, 0));
    if (blast.sound) ob::AudioSource::playClipAtPoint(blast.sound, centre);

    std::vector<ob::Collider*> found;
    ob::Physics::overlapSphere(centre, blast.radius, ob::kAllLayers, ob::QueryTriggers::Ignore, found);
    // A zombie or prop has many colliders: each is hurt once.
    std::vector<ob::Ref<ob::Object>> done;
    std::vector<ob::Ref<ob::Rigidbody>> bodies;
    // Returns true the first time an object is seen and records it, so the first of its colliders
    // to be found sets the damage for the whole target.
    auto once = [&](ob::Object* o) {
        for (const ob::Ref<ob::Object>& d : done)
            if (d.get() == o) return false;
        done.emplace_back(o);
        return true;
    };
    for (ob::Collider* c : found) {
        if (!c) continue;
        ob::GameObject& go = c->gameObject();
        if (&go == source) continue;
        const float distance = glm::length(c->transform().position() - centre);
        // Distance is measured to the collider's transform, not its surface. With radius 6 and
        // damage 150, a collider 3 m away gets falloff 0.5 and 75 damage; one whose origin lies
        // beyond the radius is clamped to 0.
        const float falloff = std::clamp(1.0f - distance / blast.radius, 0.0f, 1.0f);
        const int damage = int(float(blast.damage) * falloff);
        if (ob::Rigidbody* body = c->attachedRigidbody()) bodies.emplace_back(body);
        if (ZombieTarget* zombie = findZombieTarget(go)) {
            // ZombieTarget is not itself handled as an ob::Object here, so the cast gives once()
            // an identity to compare.
            auto* asObject = dynamic_cast<ob::Object*>(zombie);
            if (!asObject || !once(asObject) || zombie->dying()) continue;
            // A blast that kills throws the body about; a lesser one only hurts.
            if (damage >= zombie->healthLeft())
                zombie->ragdollDeath(centre, blast.force, blast.radius);
            else
                zombie->takeHit(damage, {});  // the blast's own push comes with a kill
        } else if (auto* player = go.getComponentInParent<VantorFPSController>()) {
            if (once(player) && player->Health.currentHealth > 0) player->Health.OnDamage(damage);
        } else if (auto* prop = go.getComponentInParent<Destructible>()) {
            // The earlier source check only skips colliders on the source object itself; this one
            // also covers colliders on its children.
            if (&prop->gameObject() != source && once(prop)) prop->OnDamage(damage);
        }
    }
    for (ob::Ref<ob::Rigidbody>& body : bodies)
        if (ob::Rigidbody* b = body.get())
            b->addExplosionForce(blast.force, centre, blast.radius, 0.5f, ob::ForceMode::Impulse);
}
