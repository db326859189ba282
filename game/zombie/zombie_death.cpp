// The zombie's ends: the death bookkeeping, the ragdoll death and the hand-over to a scripted figure.
#include "engine/core/async_task.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/physics/ragdoll.h"
#include "game/level/kill_count.h"
#include "game/zombie/enemy_effects.h"
#include "game/zombie/player_link.h"
#include "game/zombie/zedra_zombie_state_manager.h"

namespace {

// The wait can outlast the body: with the default 0.5 s delay and 0.5 s fade, FadeOnDeath destroys
// the object after about one second. The zombie is looked up again after the two seconds, and no
// effect spawns if it is gone.
ob::Task deathEffect(ob::Ref<ob::GameObject> zombie) {
    co_await ob::delayMs(2000);
    if (ob::GameObject* go = zombie.get())
        if (auto* effects = go->getComponent<EnemyEffectsManager>()) effects->InstantiateEffect();
}

// The manager may be destroyed during the 1.2 s wait, so it is looked up again afterwards. The
// sibling components are fetched before the first destroy, and a missing one is skipped.
ob::Task TrversingDone(ob::Ref<ZedraZombieStateManager> self) {
    co_await ob::delayMs(1200);
    ZedraZombieStateManager* z = self.get();
    if (!z) co_return;
    ob::GameObject& go = z->gameObject();
    ob::Engine& engine = ob::Engine::current();
    ob::NavMeshAgent* agent = go.getComponent<ob::NavMeshAgent>();
    auto* figure = go.getComponent<ChangeZombieState>();
    auto* body = go.getComponent<ob::Rigidbody>();
    engine.destroy(*z);
    if (agent) engine.destroy(*agent);
    if (figure) figure->setEnabled(true);
    if (body) body->freezeAll(true);
}

}  // namespace

void ZedraZombieStateManager::Die() {
    // Read before `isDie` is set, so a second call neither counts nor traces the kill again.
    const bool first = !isDie;
    setState(ZombieStates::Die);
    if (first) {
        isZombieHitted = true;
        isDie = true;
        zombieTrace(*this, ragdollDeath_ ? "death ragdoll" : "death animation");
        // Counts the kill, writes "kills / total", raises EnemyDie or applies the survival wave rule.
        countEnemyKill();
    }
    playerlink::playKillLine();
    if (auto* drops = gameObject().getComponent<DropItems>()) drops->Drop(ZombieHealthStats.fadeDelay);
    if (ob::Animator* anim = animator()) {
        anim->setBool("DeathMirror", ob::gameRandom().value() < 0.5f);
        anim->setTrigger("Death");
        anim->setInteger("DeathID", ZombieHealthStats.DeathID);
    }
    if (ob::Transform* marker = chaseBehaviour.lastPlayerPosition.get()) {
        ob::Engine::current().destroy(marker->gameObject());
        chaseBehaviour.lastPlayerPosition.reset();
    }
    for (const auto& c : gameObject().components()) {
        // The wave spawner's helper is known by name; its detach is the spawner's business.
        if (!c->life().destroyed && c->typeName() == "SpawnHelper") {
            // Called by name through the registry, so no spawner header is needed here; an
            // unregistered type or a missing operation is skipped.
            const ob::TypeDesc* t = ob::Registry::instance().typeOf(*c);
            if (const ob::OperationDesc* op = t ? t->findOperation("DetachFromWave") : nullptr)
                op->call(c.get(), ob::ActionArg{});
        }
    }
    // PerformRagdollDeath clears this flag around its call to Die, so a ragdoll death starts its
    // fade there and not here as well.
    if (ZombieHealthStats.fadeZombieMesh) {
        giveRenderersFader();
        startRoutine(ZombieHealthStats.FadeOnDeath());
    }
    deathEffect(ob::Ref<ob::GameObject>(&gameObject()));
}

// FadeOnDeath lowers the alpha of these materials, which needs a blending render mode to show.
// Just the mode is taken from the fader material.
void ZedraZombieStateManager::giveRenderersFader() {
    const ob::Material* fader = ZombieHealthStats.faderMaterial.get();
    for (const auto& r : ZombieHealthStats.allRenderers)
        if (ob::MeshRenderer* mr = r.get()) mr->material().mode = fader ? fader->mode : ob::RenderMode::Fade;
}

// The fade flag is cleared and `ragdollDeath_` set before Die, so that Die traces a ragdoll and
// leaves the fade to the end of this method.
void ZedraZombieStateManager::PerformRagdollDeath(float force, glm::vec3 pos, float radius) {
    const bool fade = ZombieHealthStats.fadeZombieMesh;
    ZombieHealthStats.fadeZombieMesh = false;
    ragdollDeath_ = true;
    if (ob::Animator* anim = animator()) anim->setEnabled(false);
    Die();
    for (const auto& ref : AllChildRBodies) {
        ob::Rigidbody* rb = ref.get();
        if (!rb) continue;
        // A kinematic body ignores forces, so it is released before the explosion is applied.
        rb->isKinematic = false;
        rb->addExplosionForce(force, pos, radius);
        if (auto* c = rb->gameObject().getComponent<ob::Collider>()) c->setEnabled(true);
        rb->gameObject().setTag("ZedraZombie");
    }
    ZombieHealthStats.fadeZombieMesh = fade;
    // Without a fade the manager goes and the body stays. With one the manager has to live on,
    // since FadeOnDeath reaches the game object through it.
    if (!fade) {
        ob::Engine::current().destroy(*this);
    } else {
        giveRenderersFader();
        startRoutine(ZombieHealthStats.FadeOnDeath());
    }
}

void ZedraZombieStateManager::pushRagdoll(const HitPush& push) {
    // The negated test also turns away a NaN impulse. A direction shorter than 1e-4 returns too,
    // as it cannot be normalised reliably.
    if (!(push.impulse > 0.0f) || glm::dot(push.direction, push.direction) < 1e-8f) return;
    ob::Ragdoll::push(AllChildRBodies, glm::normalize(push.direction) * push.impulse, push.point);
}

void ZedraZombieStateManager::hasTraversedOffmeshMenu() {
    if (!offmeshBehaviour.hasTraversed || isonceCheckForTraversing) return;
    if (!gameObject().getComponent<ChangeZombieState>()) return;
    // Set once there is a figure to hand over to, so repeated calls start TrversingDone a single
    // time.
    isonceCheckForTraversing = true;
    TrversingDone(ob::Ref<ZedraZombieStateManager>(this));
}
