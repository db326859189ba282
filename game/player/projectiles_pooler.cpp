/*
 * Hands out ready-made projectiles and takes them back, so that firing creates no objects. The
 * pooler fills one queue per name at start; SpawnFromPool takes from the front, and Initialize
 * must follow to set the projectile moving and start its time limit. A contact or the time limit
 * then sends it through backToPool to the end of a queue. A projectile is out of the queue while
 * it flies, and the flight counter keeps an old time limit from ending a later flight.
 */
#include "game/player/projectiles_pooler.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/reflect/registry.h"
#include "game/player/weapon_shooter.h"

ob::Ref<ProjectilesPooler> ProjectilesPooler::Instance;

void ProjectilesPooler::onCreate() { Instance = this; }

void ProjectilesPooler::onStart() {
    ob::Engine& engine = ob::Engine::current();
    for (const Pool& pool : projectilePool) {
        const ob::GameObject* prefab = pool.ProjectilePrefab.get();
        if (!prefab) continue;
        // Creates the queue even for a pool size of 0, so such a name logs "Pool Empty" and not
        // "Nothing found". Two pools with the same name share one queue.
        auto& queue = PoolDictionary[pool.ProjectileName];
        for (int i = 0; i < pool.PoolSize; ++i) {
            ob::GameObject& go = engine.instantiate(*prefab, &transform());
            go.transform().setLocalPosition(glm::vec3(0.0f));
            go.transform().setLocalRotation(glm::quat(1, 0, 0, 0));
            go.setActive(false);
            queue.emplace_back(&go);
        }
    }
}

ob::GameObject* ProjectilesPooler::SpawnFromPool(const std::string& tag, const glm::vec3& position,
                                                 const glm::quat& rotation) {
    auto it = PoolDictionary.find(tag);
    if (it == PoolDictionary.end()) {
        ob::log::info("Nothing found");
        return nullptr;
    }
    auto& queue = it->second;
    while (!queue.empty() && !queue.front()) queue.pop_front();  // gone with a scene load
    if (queue.empty()) {
        ob::log::info("Pool Empty");
        return nullptr;
    }
    ob::GameObject* go = queue.front().get();
    queue.pop_front();
    go->setActive(true);
    go->transform().setPosition(position);
    // An identity rotation counts as "none given" and leaves the projectile as it is, which works
    // because backToPool has reset its local rotation.
    if (rotation != glm::quat(1, 0, 0, 0)) go->transform().setRotation(rotation);
    return go;
}

// The object must not be in a queue already: a second entry would let it be handed out again while
// it flies.
void ProjectilesPooler::AddBackToQueue(ob::GameObject& object, const std::string& tag) {
    PoolDictionary[tag].emplace_back(&object);
    object.setActive(false);
}

void WeaponProjectile::onCreate() {
    _rBody = gameObject().getComponent<ob::Rigidbody>();
    _col = gameObject().getComponent<ob::Collider>();
}

void WeaponProjectile::Initialize(float force, BulletHits& hits, WeaponShooter* shooter) {
    forceAmt = force;
    bulletHitProperties = &hits;
    _shooterWeapon = shooter;
    // Undoes the kinematic state set by backToPool; onPhysicsStep pushes only a body that is not
    // kinematic.
    if (ob::Rigidbody* body = _rBody.get()) body->isKinematic = false;
    if (ob::Collider* col = _col.get()) col->isTrigger = true;
    if (shooter) {
        weaponCam = shooter->weaponCam;
        muzzleFlashLoc = shooter->muzzleProperties.muzzleFlashLocation;
    }
    // Example: flight 1 hits after 1 s and backToPool makes the counter 2. Fired again, it becomes
    // flight 3, and when the first timer runs out it compares 1 with 3 and does nothing.
    const long flight = ++flight_;
    invoke(
        [this, flight] {
            if (flight == flight_) backToPool();
        },
        5.0f);
}

void WeaponProjectile::onPhysicsStep() {
    ob::Rigidbody* body = _rBody.get();
    ob::Transform* muzzle = muzzleFlashLoc.get();
    // Pushes along the muzzle's present direction, not the one at firing, so turning the weapon
    // also bends the path of bullets in flight.
    if (body && !body->isKinematic && muzzle) body->addForce(muzzle->forward() * forceAmt);
}

void WeaponProjectile::onTriggerEnter(ob::Collider& other) {
    WeaponShooter* shooter = _shooterWeapon.get();
    if (!shooter) return;
    // The player's own body does not stop its bullets.
    if (&other.transform().root() == &shooter->transform().root()) return;
    // The trigger callback brings only the other collider, so a ray from the muzzle through the
    // bullet supplies the hit for OnHit. If the ray meets nothing, no hit is reported but the
    // projectile still goes back.
    if (ob::Transform* muzzle = muzzleFlashLoc.get()) {
        const glm::vec3 from = muzzle->position();
        ob::RaycastHit hit;
        if (ob::Physics::raycast(from, transform().position() - from, hit, 1000.0f, ob::kAllLayers,
                                 ob::QueryTriggers::Ignore))
            shooter->OnHit(hit);
    }
    backToPool();
}

void WeaponProjectile::backToPool() {
    ++flight_;
    transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    transform().setLocalPosition(glm::vec3(0.0f));
    if (ob::Rigidbody* body = _rBody.get()) body->isKinematic = true;
    // Every projectile goes back under "Bullet", whatever pool it came from.
    if (ProjectilesPooler* pooler = ProjectilesPooler::Instance.get())
        pooler->AddBackToQueue(gameObject(), "Bullet");
}

void Pool::registerType() {
    ob::registerRecord<Pool>("Pool")
        .field("ProjectileName", &Pool::ProjectileName)
        .field("ProjectilePrefab", &Pool::ProjectilePrefab)
        .field("PoolSize", &Pool::PoolSize);
}

void ProjectilesPooler::registerType() {
    // Only the list of pools is registered; PoolDictionary is built from it in onStart.
    ob::registerComponent<ProjectilesPooler>("ProjectilesPooler")
        .field("projectilePool", &ProjectilesPooler::projectilePool);
}

void WeaponProjectile::registerType() { ob::registerComponent<WeaponProjectile>("WeaponProjectile"); }
