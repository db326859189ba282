/*
 * Makes an engine's physics world on first request and stores it as an asset under a fixed path.
 * of() puts the new world in a holder, hands the holder to the engine's assets and adds the world
 * to its systems; find() looks it up again through a per-thread cache. The remaining methods work
 * on Impl, which holds the simulation and its records.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/physics/world_impl.h"

namespace ob {

namespace {
constexpr const char* kWorldAssetPath = "engine/physics-world";

// The last world looked up, checked against the holder's handle so a new engine at the same address
// never sees its predecessor's world.
struct Cache {
    Engine* engine = nullptr;
    ObjectId holder;
    PhysicsWorld* world = nullptr;
};
thread_local Cache gCache;
}  // namespace

/// Ties a world to its engine's lifetime: engines free their assets after their objects.
struct PhysicsWorldHolder : Asset {
    Engine* engine = nullptr;
    std::unique_ptr<PhysicsWorld> world;
    ~PhysicsWorldHolder() override {
        // A destructor's body runs before the members are destroyed, so the world still exists
        // while the engine removes it from its systems.
        if (world) engine->removeSystem(world.get());
    }
};

PhysicsWorld::PhysicsWorld(Engine& engine, const PhysicsConfig& config)
    : impl_(std::make_unique<Impl>(engine, config)) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsConfig& PhysicsWorld::defaults() {
    static PhysicsConfig config;
    return config;
}

PhysicsWorld* PhysicsWorld::find(Engine& engine) {
    if (gCache.engine == &engine && ObjectTable::instance().find(gCache.holder)) return gCache.world;
    auto* holder = dynamic_cast<PhysicsWorldHolder*>(engine.assets().findAsset(kWorldAssetPath));
    if (!holder) return nullptr;
    gCache = Cache{&engine, holder->id(), holder->world.get()};
    return holder->world.get();
}

PhysicsWorld& PhysicsWorld::of(Engine& engine) {
    if (PhysicsWorld* w = find(engine)) return *w;
    auto holder = std::make_unique<PhysicsWorldHolder>();
    holder->engine = &engine;
    holder->world.reset(new PhysicsWorld(engine, defaults()));
    // Taken before the move leaves holder null; the world itself stays at the same heap address.
    PhysicsWorld& world = *holder->world;
    engine.assets().addAsset(kWorldAssetPath, std::move(holder));
    engine.addSystem(&world);
    return world;
}

const PhysicsConfig& PhysicsWorld::config() const { return impl_->config; }

void PhysicsWorld::setConfig(const PhysicsConfig& config) {
    impl_->config = config;
    impl_->ownerTypes.clear();
    impl_->world.setGravity(phys::toBt(config.gravity));
    // Bullet gets the clamped count, so 0 runs as 1 and 250 as 100, while the stored config keeps
    // the number as given.
    impl_->world.getSolverInfo().m_numIterations = std::clamp(config.solverIterations, 1, 100);
}

void PhysicsWorld::physicsStep(Engine&, float dt) { impl_->stepWorld(dt); }

void PhysicsWorld::syncTransforms() {
    impl_->syncAll();
    // Brings each body's bounds in Bullet's broadphase into line with its new pose. Empty slots
    // and bodies outside the world are passed over.
    for (auto& b : impl_->bodies.items)
        if (b && b->inWorld) impl_->world.updateSingleAabb(b->body.get());
}

int PhysicsWorld::colliderCount() const { return impl_->colliders.count(); }
int PhysicsWorld::bodyCount() const { return impl_->bodies.count(); }
int PhysicsWorld::triggerContactCount() const { return int(impl_->contacts.size()); }

}  // namespace ob
