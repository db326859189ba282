/*
 * Finds what a zombie can strike and times its blows. The search routine looks around at
 * intervals, stores the player, shooter or barricade it finds and puts the zombie into Attacking;
 * the state manager then calls Attack on its physics steps. Attack faces the target, fires the
 * swing once the delay is over and lands one hit while canAttack is open. ZombieAttack, tied to
 * the animation, opens and closes that window and reports through the animator's "isAttacking"
 * whether a swing is playing. AIDamageRegion stands apart: it is an area that hurts the zombies
 * inside it.
 */
#include "game/zombie/zombie_attack.h"

#include <optional>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/reflect/registry.h"
#include "game/events/lazy_instance.h"
#include "game/extras/barricade.h"
#include "game/zombie/player_link.h"
#include "game/zombie/zedra_zombie_state_manager.h"

namespace {
// As for sight: rays at chest height, not along the ground.
constexpr float kReachHeight = 1.2f;
// Closer than this to a barricade's nearest point, a zombie stands in its reach, whichever way it faces.
constexpr float kTouching = 0.01f;

// A shooter character belongs to the controller-package extras; it is reached by name: a "ShooterAI"
// component with `Health`, `onDamage(int)` and the field `Zombie` of the zombie it should fight back.
ob::Component* componentNamed(ob::GameObject& go, std::string_view type) {
    for (const auto& c : go.components())
        if (!c->life().destroyed && c->typeName() == type) return c.get();
    return nullptr;
}

// Finds a field by name and accepts it only if its kind matches, which is what makes the callers'
// casts of `address` valid. On null, `address` is left untouched.
const ob::FieldDesc* shooterField(ob::Component& shooter, std::string_view name, ob::FieldKind kind,
                                  void*& address) {
    const ob::TypeDesc* t = ob::Registry::instance().typeOf(shooter);
    const ob::FieldDesc* f = t ? t->findField(name) : nullptr;
    if (!f || f->kind != kind) return nullptr;
    address = f->address((f->ownerType ? f->ownerType : t)->self(&shooter));
    return f;
}

// A shooter without an integer `Health` field reads as 0, so it is treated as dead.
int shooterHealth(ob::Component& shooter) {
    void* at = nullptr;
    return shooterField(shooter, "Health", ob::FieldKind::Int, at) ? *static_cast<int*>(at) : 0;
}
}  // namespace

void ZombieAttackBehaviour::Initialize(ZedraZombieStateManager* mgr, ob::NavMeshAgent* agent,
                                       ob::Animator* animator) {
    _stateManager = mgr;
    _ZedraAgent = agent;
    _animator = animator;
}

LevelControl* ZombieAttackBehaviour::LevelControlInstanceHandler() {
    return lazyInstance(LevelControlInstance, &LevelControl::LevelControlInstance);
}

ob::Routine ZombieAttackBehaviour::searchRoutine() {
    // Room made once, so a search that finds up to 16 colliders and 8 targets allocates nothing.
    scratch_.reserve(16);
    visibleTargets.reserve(8);
    while (true) {
        // The wait comes first, so a new or reactivated zombie strikes at nothing until one
        // interval has passed.
        co_await ob::seconds(SearchIterationTime);
        SearchAttackTargets();
    }
}

// Gathers the colliders within AttackDistance and tests each by tag, angle and line of sight;
// those that pass may set the target and the state. Several can pass in one search, and Attack
// then decides between them.
void ZombieAttackBehaviour::SearchAttackTargets() {
    visibleTargets.clear();
    ZedraZombieStateManager& mgr = *_stateManager;
    if (mgr.currentZombieState == ZombieStates::Die) return;
    ob::Transform& self = mgr.transform();
    const glm::vec3 at = self.position();
    scratch_.clear();
    ob::Physics::overlapSphere(at, AttackDistance, ob::LayerMask(targetMask), ob::QueryTriggers::Include,
                               scratch_);
    for (ob::Collider* c : scratch_) {
        if (!c) continue;
        ob::GameObject& go = c->gameObject();
        if (!go.compareTag("Player") && !go.compareTag("Barricades") && !go.compareTag("ShooterAI")) continue;
        ob::Transform& t = c->transform();
        const glm::vec3 from = at + glm::vec3(0, kReachHeight, 0);
        glm::vec3 to = t.position() - at;
        glm::vec3 ray = t.position() + glm::vec3(0, kReachHeight, 0) - from;
        bool touching = false;
        if (go.compareTag("Barricades")) {
            // Its reach is as wide as its planks: aim at the nearest part of it, not its middle, or a
            // zombie crossing near an end sees the middle off to its side and walks through.
            ray = ob::Physics::closestPoint(*c, from) - from;
            // Height is dropped so that the angle is judged on the ground. From a zombie at the
            // origin, a nearest point at (0.5, 1.0, 1.0) gives a ray of (0.5, -0.2, 1.0) but a
            // direction of (0.5, 0, 1.0).
            to = glm::vec3(ray.x, 0.0f, ray.z);
            touching = glm::length(to) < kTouching;
        }
        // Angle is the whole width of the cone: at 90, a target 44 degrees off passes and one at
        // 45 does not. A touching barricade skips the test, as so short a direction gives no
        // useful angle.
        if (!touching && !(ob::angleBetween(self.forward(), to) < Angle / 2.0f)) continue;
        const float len = glm::length(ray);
        // A ray of no length cannot be normalised, and nothing can stand in its way.
        if (len > 0.0f && ob::Physics::raycast(from, ray / len, len, ob::LayerMask(obstacleMask),
                                               ob::QueryTriggers::Ignore)) {
            // In reach but behind an obstacle: the zombie goes on chasing rather than striking
            // through it.
            mgr.setState(ZombieStates::Chasing);
            continue;
        }
        // Listed before its kind is examined, so a dead shooter or a broken barricade appears here
        // too.
        visibleTargets.emplace_back(&t);
        if (ob::Component* controller = playerlink::controllerOf(go)) {
            Player = controller;
            mgr.setState(ZombieStates::Attacking);
            mgr.chaseBehaviour.clear();
        } else if (ob::Component* shooter = componentNamed(go, "ShooterAI")) {
            if (shooterHealth(*shooter) < 1) continue;  // a dead shooter is passed over
            ShooterAI = shooter;
            mgr.setState(ZombieStates::Attacking);
            mgr.chaseBehaviour.clear();
        } else if (auto* barricade = go.getComponentInParent<::Barricade>()) {
            if (barricade->allDequed) {
                // Broken down, it only lets its own attacker go; to anyone else it is open ground.
                if (!Barricade) continue;
                mgr.chaseBehaviour.clear();
                mgr.setState(ZombieStates::Patrolling);
                // The barricade let go is the one held, which need not be the one just examined.
                // It must be read before the reset below empties the reference.
                if (::Barricade* held = Barricade.get()) held->Zombie.reset();
                isAttackingBarricades = false;
                Barricade.reset();
            } else {
                Barricade = barricade;
                // The nearest point in world space, renewed by each search that finds the
                // barricade standing; Attack turns toward it.
                barricadeAim_ = from + ray;
                mgr.setState(ZombieStates::Attacking);
                mgr.chaseBehaviour.clear();
                // While this is set, identifyState and onTriggerEnter of the state manager hold
                // back, so nothing there draws the zombie off the planks.
                isAttackingBarricades = true;
                barricade->Zombie = &mgr;
            }
        }
    }
    scratch_.clear();
}

// One step of the attack cycle: face the target, wait out AttackDelay, trigger the swing, then hit
// once when the animation opens the window. Without an agent it does nothing.
void ZombieAttackBehaviour::Attack() {
    ob::NavMeshAgent* agent = _ZedraAgent.get();
    if (!agent) return;
    ZedraZombieStateManager& mgr = *_stateManager;
    ob::Transform& self = mgr.transform();
    std::optional<glm::vec3> face;
    // When several targets are held, a barricade comes before a shooter and a shooter before the
    // player. dealHit uses the same order, so the zombie faces what it hurts.
    if (Player && !Barricade && !ShooterAI)
        face = Player->transform().position();
    else if (Barricade)
        face = barricadeAim_;  // the planks in reach, not the barricade's middle
    else if (ShooterAI)
        face = ShooterAI->transform().position();
    if (face) {
        // Turn about up only: a zombie does not tip over toward a crouching player.
        glm::vec3 p = *face;
        p.y = self.position().y;
        // Looking at its own position would give no direction to turn to.
        if (p != self.position()) self.lookAt(p);
    }
    agent->isStopped = true;
    ob::Animator* anim = _animator.get();
    mgr.Locomotion.easeWalk(anim, 0.0f, 5.0f);

    // The ZombieAttack callbacks set this on entering and leaving the swing, so the delay counts
    // only between swings.
    isAttacking = anim && anim->getBool("isAttacking");
    if (!isAttacking) {
        // With an AttackDelay of 2 and steps of 0.02 s, about 100 calls pass before the trigger
        // fires.
        if (_timer >= AttackDelay) {
            if (anim) {
                // Chosen before the trigger, so the swing starts on the side drawn; each side
                // comes up about half the time.
                anim->setBool("AttackMirror", ob::gameRandom().value() < 0.5f);
                anim->setTrigger("Attack");
            }
            if (ob::Component* p = Player.get()) {
                // The angle stored is the distance of val from 180: facing each other (val 180)
                // gives 0, both facing the same way (val 0) gives 180, and val 90 and -90 give 90
                // and 270, so left and right stay distinct.
                val = ob::deltaAngle(p->transform().eulerAngles().y, self.eulerAngles().y);
                if (LevelControl* level = LevelControlInstanceHandler())
                    level->HitterAngle = std::abs(val + 180.0f - 360.0f);
            }
            _timer = 0.0f;
            hasAttacked = false;
        } else {
            // Leaving the swing does not close the window, so it is closed here; a swing cut short
            // while open cannot land a hit during the wait.
            canAttack = false;
            _timer += ob::gameTime().deltaTime;
        }
    }
    // The window stays open for many steps; hasAttacked keeps it to one hit per swing.
    if (!canAttack || hasAttacked) return;
    dealHit();
    mgr.ZombieSFX.playRandom(mgr.ZombieSFX._attackSFX);
    hasAttacked = true;
}

void ZombieAttackBehaviour::dealHit() {
    ZedraZombieStateManager& mgr = *_stateManager;
    const int amount = ob::gameRandom().range(minDamage, maxDamage);
    if (ob::Component* controller = Player.get(); controller && !Barricade && !ShooterAI) {
        ob::Component* health = playerlink::healthOf(*controller);
        if (!health) return;
        // A player with no health left loses no more; only the effect is called.
        if (playerlink::currentHealth(*health) <= 0) {
            playerlink::TakeDamageEffect(*controller);
            return;
        }
        zombieTrace(mgr, "attack " + controller->gameObject().tag() + " " + std::to_string(amount));
        playerlink::OnDamage(*health, amount);
    } else if (::Barricade* b = Barricade.get()) {
        if (b->allDequed) return;
        zombieTrace(mgr, "attack " + b->gameObject().tag() + " 1");
        // A barricade takes one OnDamage per hit, whatever amount was drawn.
        b->OnDamage();
    } else if (ob::Component* shooter = ShooterAI.get()) {
        if (shooterHealth(*shooter) <= 0) {
            // Forgetting the dead shooter lets the next Attack turn to the player, if one is held.
            ShooterAI.reset();
            return;
        }
        void* at = nullptr;
        if (const ob::FieldDesc* f = shooterField(*shooter, "Zombie", ob::FieldKind::ComponentRef, at)) {
            auto* ref = static_cast<ob::RefBase*>(at);
            // Only an empty field is filled, so a shooter already fighting one zombie is not
            // turned to another.
            if (!ref->object() && f->accepts(&mgr)) ref->setObject(&mgr);
        }
        zombieTrace(mgr, "attack " + shooter->gameObject().tag() + " " + std::to_string(amount));
        const ob::TypeDesc* t = ob::Registry::instance().typeOf(*shooter);
        const ob::OperationDesc* op = t ? t->findOperation("onDamage") : nullptr;
        // The operation is called only if it takes an integer; otherwise the hit does nothing.
        if (op && op->arg == ob::ArgKind::Int) {
            ob::ActionArg a;
            a.kind = ob::ArgKind::Int;
            a.i = amount;
            op->call(shooter, a);
        }
    }
}

// Turns an angle in degrees into a direction. A local angle has the zombie's yaw added: 45 on a
// zombie turned to 90 gives 135. With no owner the result is the zero vector.
glm::vec3 ZombieAttackBehaviour::DirFromAngle(float angle, bool isAngleGlobal) const {
    if (!_stateManager) return glm::vec3(0.0f);
    if (!isAngleGlobal) angle += _stateManager->transform().eulerAngles().y;
    return ob::directionFromYaw(angle);
}

// --- damage window ---

void ZombieAttack::onStateEnter(ob::Animator& a, const ob::AnimatorStateInfo&, int) {
    a.setBool("isAttacking", true);
    auto* mgr = a.gameObject().getComponent<ZedraZombieStateManager>();
    _attackBehaviour = mgr ? &mgr->attackBehaviour : nullptr;
}

void ZombieAttack::onStateUpdate(ob::Animator& a, const ob::AnimatorStateInfo& s, int) {
    // The record lives in the state manager, which a ragdoll death or a hand-over destroys.
    auto* mgr = a.gameObject().getComponent<ZedraZombieStateManager>();
    // The stored pointer is only compared, not followed, until the manager is found again and
    // still holds that record.
    if (!mgr || _attackBehaviour != &mgr->attackBehaviour) return;
    // The start is included and the end is not: with 0.3 and 0.5, the window is open at 0.3 and
    // closed at 0.5.
    _attackBehaviour->canAttack = s.normalizedTime >= attackStartTime && s.normalizedTime < attackEndTime;
}

void ZombieAttack::onStateExit(ob::Animator& a, const ob::AnimatorStateInfo&, int) {
    a.setBool("isAttacking", false);
}

// --- damage region ---

void AIDamageRegion::onTriggerEnter(ob::Collider& other) { hurt(other); }

void AIDamageRegion::onTriggerStay(ob::Collider& other) { hurt(other); }

// Counts time in contact and deals damage when a second is full. Enter and stay calls both add to
// _timer: at 0.02 s a call, about 50 calls fill it and the next one hurts the zombie and starts
// over. The manager must sit on the touched object itself.
void AIDamageRegion::hurt(ob::Collider& other) {
    ob::GameObject& go = other.gameObject();
    if (!go.compareTag("ZedraZombie") && !go.compareTag("headshot")) return;
    auto* zombie = go.getComponent<ZedraZombieStateManager>();
    if (!zombie) return;
    if (_timer >= 1.0f) {
        zombie->ZombieHealthStats.onDamage(DamagePerSecond);
        _timer = 0.0f;
    } else {
        _timer += ob::gameTime().deltaTime;
    }
}

void AIDamageRegion::registerType() {
    ob::registerComponent<AIDamageRegion>("AIDamageRegion")
        .field("DamagePerSecond", &AIDamageRegion::DamagePerSecond);
}
