#pragma once
// Pooled projectiles: a queue of inactive bullets per pool name, and the bullet that flies with a
// steady push and reports its first trigger contact as a hit of the weapon that fired it.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/player/weapon_records.h"

class WeaponShooter;

struct Pool {
    std::string ProjectileName;
    ob::Ref<ob::GameObject> ProjectilePrefab;
    int PoolSize = 0;
    static void registerType();
};

class ProjectilesPooler : public ob::Component {
public:
    static ob::Ref<ProjectilesPooler> Instance;
    std::map<std::string, std::deque<ob::Ref<ob::GameObject>>, std::less<>> PoolDictionary;
    std::vector<Pool> projectilePool;

    void onCreate() override;
    /// Makes every pool's inactive projectiles.
    void onStart() override;
    /// The next projectile of the pool, active, at the position; nullptr (logged) when there is none.
    ob::GameObject* SpawnFromPool(const std::string& tag, const glm::vec3& position,
                                  const glm::quat& rotation);
    void AddBackToQueue(ob::GameObject& object, const std::string& tag);

    static void registerType();
};

class WeaponProjectile : public ob::Component {
public:
    float forceAmt = 0.0f;
    BulletHits* bulletHitProperties = nullptr;
    ob::Ref<ob::Rigidbody> _rBody;
    ob::Ref<ob::Collider> _col;
    ob::Ref<WeaponShooter> _shooterWeapon;
    ob::Ref<ob::Camera> weaponCam;
    ob::Ref<ob::Transform> muzzleFlashLoc;

    void onCreate() override;
    /// Sets it flying; it returns to the pool on its first contact or 5 s later.
    void Initialize(float force, BulletHits& hits, WeaponShooter* shooter);
    void onPhysicsStep() override;
    void onTriggerEnter(ob::Collider& other) override;

    static void registerType();

private:
    void backToPool();
    long flight_ = 0;  // which flight the pending return belongs to
};
