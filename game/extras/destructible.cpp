/*
 * Subtracts damage from Health and, once it runs out, fills a Blast from the prop's own fields,
 * hands it to explode() and destroys the object.
 */
#include "game/extras/destructible.h"

#include "engine/core/engine.h"
#include "engine/reflect/registry.h"
#include "game/extras/explosion.h"

void Destructible::OnDamage(int amount) {
    if (broken_) return;
    Health -= amount;
    if (Health > 0) return;
    // Set before the blast, because explode() can break a second barrel whose own blast reaches
    // back to this one within the same call; the check at the top then ends the loop.
    broken_ = true;
    if (explosive) {
        Blast blast;
        blast.radius = explosionRadius;
        blast.damage = explosionDamage;
        blast.force = explosionForce;
        blast.effect = explosionEffect.get();
        blast.sound = explosionSound.get();
        explode(transform().position(), blast, &gameObject());
    }
    ob::Engine::current().destroy(gameObject());
}

void Destructible::registerType() {
    using D = Destructible;
    ob::registerComponent<D>("Destructible")
        .field("Health", &D::Health)
        .field("explosive", &D::explosive)
        .field("explosionRadius", &D::explosionRadius)
        .field("explosionDamage", &D::explosionDamage)
        .field("explosionForce", &D::explosionForce)
        .field("explosionEffect", &D::explosionEffect)
        .field("explosionSound", &D::explosionSound)
        .operation("OnDamage", &D::OnDamage);
}
