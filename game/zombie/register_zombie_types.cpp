/*
 * Makes the zombie types known to the reflection registry under fixed names. registerZombieTypes
 * is the entry point: it brings in the engine types, then the plain records and enums, then the
 * state callbacks, and last the components through their own registerType. The state manager and
 * the waypoint path have theirs defined here, beside the records the manager is built from.
 */
#include "game/zombie/register_zombie_types.h"

#include "engine/anim/register_anim_types.h"
#include "engine/audio/register_audio_types.h"
#include "engine/nav/register_nav_types.h"
#include "engine/physics/register_physics_types.h"
#include "engine/reflect/registry.h"
#include "engine/render/register_render_types.h"
#include "game/extras/barricade.h"
#include "game/zombie/audio_target.h"
#include "game/zombie/blood_decal.h"
#include "game/zombie/chase_music.h"
#include "game/zombie/wound_trail.h"
#include "game/zombie/zedra_zombie_state_manager.h"
#include "game/zombie/zombie_looks.h"

namespace {

// Registers the enums and the plain structs that hold a zombie's settings. Lookups such as
// findField go by the strings, not by the C++ names: a member can be renamed freely while its
// string stays, but changing a string changes the name under which the field is found.
void registerRecords() {
    using namespace ob;
    // Each state is paired with its name by hand. A state added to the enum needs a row here as
    // well, or it has no registered name.
    registerEnum<ZombieStates>({{"Idle", ZombieStates::Idle},
                                {"Patrolling", ZombieStates::Patrolling},
                                {"Chasing", ZombieStates::Chasing},
                                {"Hit", ZombieStates::Hit},
                                {"Attacking", ZombieStates::Attacking},
                                {"Eating", ZombieStates::Eating},
                                {"Die", ZombieStates::Die}});
    registerEnum<DeathType>({{"Animation", DeathType::Animation}, {"Ragdoll", DeathType::Ragdoll}});

    // The two thresholds are separate fields, so turning can be tuned differently for patrolling
    // and chasing.
    registerRecord<ZombieLocomotionBehaviour>("ZombieLocomotionBehaviour")
        .field("mirrorLocomotion", &ZombieLocomotionBehaviour::mirrorLocomotion)
        .field("useTurnOnSpot", &ZombieLocomotionBehaviour::useTurnOnSpot)
        .field("PatrolAngleThreshold", &ZombieLocomotionBehaviour::PatrolAngleThreshold)
        .field("ChaseAngleThreshold", &ZombieLocomotionBehaviour::ChaseAngleThreshold);
    registerRecord<ZombieIdleBehaviour>("ZombieIdleBehaviour")
        .field("idleTransitionDuration", &ZombieIdleBehaviour::idleTransitionDuration)
        .field("idleAnimation", &ZombieIdleBehaviour::idleAnimation);
    registerRecord<ZombiePatrolBehaviour>("ZombiePatrolBehaviour")
        .field("PatrolPath", &ZombiePatrolBehaviour::PatrolPath)
        .field("PatrolAnimation", &ZombiePatrolBehaviour::PatrolAnimation)
        .field("PatrolDelay", &ZombiePatrolBehaviour::PatrolDelay)
        .field("PatrolSpeed", &ZombiePatrolBehaviour::PatrolSpeed);
    // Registered just ahead of the sight record, which has the targetsToDetect field.
    registerRecord<TargetsToDetect>("TargetsToDetect")
        .field("targetTag", &TargetsToDetect::targetTag)
        .field("targetDetectionPriority", &TargetsToDetect::targetDetectionPriority);
    // Angle is the full width of the view cone, as DrawAIGizmos shows by drawing its edges at half
    // of it to either side: 90 gives -45 and +45. At 0 or less no cone is drawn.
    registerRecord<ZombieSightBehaviour>("ZombieSightBehaviour")
        .field("targetsToDetect", &ZombieSightBehaviour::targetsToDetect)
        .field("Range", &ZombieSightBehaviour::Range)
        .field("Angle", &ZombieSightBehaviour::Angle)
        .field("SearchIterationTime", &ZombieSightBehaviour::SearchIterationTime)
        .field("targetMask", &ZombieSightBehaviour::targetMask)
        .field("obstacleMask", &ZombieSightBehaviour::obstacleMask);
    registerRecord<ZombieChaseTargetBehaviour>("ZombieChaseTargetBehaviour")
        .field("chaseAnimation", &ZombieChaseTargetBehaviour::chaseAnimation)
        .field("chaseSpeed", &ZombieChaseTargetBehaviour::chaseSpeed)
        .field("useHeadTrack", &ZombieChaseTargetBehaviour::useHeadTrack);
    // Angle, SearchIterationTime and the two masks share their names with fields of the sight
    // record but belong to this one. Changing how far or wide a zombie sees therefore leaves its
    // attack search as it was, and the reverse.
    registerRecord<ZombieAttackBehaviour>("ZombieAttackBehaviour")
        .field("AttackDistance", &ZombieAttackBehaviour::AttackDistance)
        .field("Angle", &ZombieAttackBehaviour::Angle)
        .field("SearchIterationTime", &ZombieAttackBehaviour::SearchIterationTime)
        .field("targetMask", &ZombieAttackBehaviour::targetMask)
        .field("obstacleMask", &ZombieAttackBehaviour::obstacleMask)
        .field("AttackDelay", &ZombieAttackBehaviour::AttackDelay)
        .field("maxDamage", &ZombieAttackBehaviour::maxDamage)
        .field("minDamage", &ZombieAttackBehaviour::minDamage);
    registerRecord<ZombieEatingBehaviour>("ZombieEatingBehaviour")
        .field("FoodTag", &ZombieEatingBehaviour::FoodTag)
        .field("EatingPfx", &ZombieEatingBehaviour::EatingPfx)
        .field("Hunger", &ZombieEatingBehaviour::Hunger)
        .field("depletionRate", &ZombieEatingBehaviour::depletionRate)
        .field("replenishRate", &ZombieEatingBehaviour::replenishRate)
        .field("bellyFilledDuration", &ZombieEatingBehaviour::bellyFilledDuration);
    // The off-mesh records go from the inside out: the curve, then the area with its offmeshCurve
    // field, then the behaviour with its OffMeshAreas field.
    registerRecord<OffmeshCurve>("OffmeshCurve").field("keys", &OffmeshCurve::keys);
    registerRecord<OffmeshLinksAreas>("OffmeshLinksAreas")
        .field("AnimatorBool", &OffmeshLinksAreas::AnimatorBool)
        .field("offmeshCurve", &OffmeshLinksAreas::offmeshCurve)
        .field("TransitDuration", &OffmeshLinksAreas::TransitDuration);
    registerRecord<ZombieOffMeshBehaviour>("ZombieOffMeshBehaviour")
        .field("OffMeshAreas", &ZombieOffMeshBehaviour::OffMeshAreas);
    // The two switches cover the path and the target line. The view cone has no switch of its own
    // here; it depends on the sight record passed to DrawAIGizmos.
    registerRecord<DrawGizmos>("DrawGizmos")
        .field("drawPathToCurrentTarget", &DrawGizmos::drawPathToCurrentTarget)
        .field("pathGizmoColor", &DrawGizmos::pathGizmoColor)
        .field("drawLineToCurrentTarget", &DrawGizmos::drawLineToCurrentTarget)
        .field("lineGizmoColor", &DrawGizmos::lineGizmoColor);
    // Health is the full amount, from which Healthbar sets the slider's maximum. CurrentHealth,
    // the running value, and the healthBar pointer, which the bar fills in at its start, are not
    // registered, so they cannot be reached by name through this record.
    registerRecord<ZedraZombieHealth>("ZedraZombieHealth")
        .field("Health", &ZedraZombieHealth::Health)
        .field("hitReactionsAvailable", &ZedraZombieHealth::hitReactionsAvailable)
        .field("_DeathType", &ZedraZombieHealth::_DeathType)
        .field("DeathID", &ZedraZombieHealth::DeathID)
        .field("_cooldownTimer", &ZedraZombieHealth::_cooldownTimer)
        .field("lookAtCameraOnHit", &ZedraZombieHealth::lookAtCameraOnHit)
        .field("fadeZombieMesh", &ZedraZombieHealth::fadeZombieMesh)
        .field("faderMaterial", &ZedraZombieHealth::faderMaterial)
        .field("allRenderers", &ZedraZombieHealth::allRenderers)
        .field("fadeDelay", &ZedraZombieHealth::fadeDelay)
        .field("fadeDuration", &ZedraZombieHealth::fadeDuration);
    registerRecord<ZedraZombieSFX>("ZedraZombieSFX")
        .field("_hurtSFX", &ZedraZombieSFX::_hurtSFX)
        .field("_attackSFX", &ZedraZombieSFX::_attackSFX)
        .field("_groanSFX", &ZedraZombieSFX::_groanSFX)
        .field("_footstepSFX", &ZedraZombieSFX::_footstepSFX)
        .field("_surfaceStepSFX", &ZedraZombieSFX::_surfaceStepSFX)
        .field("groanDelayMin", &ZedraZombieSFX::groanDelayMin)
        .field("groanDelayMax", &ZedraZombieSFX::groanDelayMax)
        .field("strideLength", &ZedraZombieSFX::strideLength)
        .field("hearFullWithin", &ZedraZombieSFX::hearFullWithin)
        .field("hearFadeUntil", &ZedraZombieSFX::hearFadeUntil);
}

// State callbacks are registered through a call of their own, apart from records and components,
// though their fields are named in the same way. ZombieTurnOnSpot has no fields to offer.
void registerCallbacks() {
    ob::registerStateCallback<ZombieTurnOnSpot>("ZombieTurnOnSpot");
    ob::registerStateCallback<ZombieAttack>("ZombieAttack")
        .field("attackStartTime", &ZombieAttack::attackStartTime)
        .field("attackEndTime", &ZombieAttack::attackEndTime);
    ob::registerStateCallback<ToggleZombieMotion>("ToggleZombieMotion")
        .field("disableMotionWhileHit", &ToggleZombieMotion::disableMotionWhileHit);
}

}  // namespace

// Exposes the manager as a set of behaviour records, each with a matching toggle, followed by the
// operations that can be called by name. A new behaviour needs its record described in
// registerRecords and both its field and its toggle added here. Parameters of the listed methods
// matter too: a caller by name that checks the argument kind, as playerlink does, skips an
// operation whose kind has changed.
void ZedraZombieStateManager::registerType() {
    using Z = ZedraZombieStateManager;
    ob::registerComponent<Z>("ZedraZombieStateManager")
        .field("currentZombieState", &Z::currentZombieState)
        .field("Locomotion", &Z::Locomotion)
        .field("idleBehaviour", &Z::idleBehaviour)
        .field("patrolBehaviour", &Z::patrolBehaviour)
        .field("sightBehaviour", &Z::sightBehaviour)
        .field("chaseBehaviour", &Z::chaseBehaviour)
        .field("attackBehaviour", &Z::attackBehaviour)
        .field("eatingBehaviour", &Z::eatingBehaviour)
        .field("offmeshBehaviour", &Z::offmeshBehaviour)
        .field("drawGizmos", &Z::drawGizmos)
        .field("ZombieHealthStats", &Z::ZombieHealthStats)
        .field("ZombieSFX", &Z::ZombieSFX)
        .field("locomotionToggle", &Z::locomotionToggle)
        .field("idleToggle", &Z::idleToggle)
        .field("patrolToggle", &Z::patrolToggle)
        .field("sightToggle", &Z::sightToggle)
        .field("chaseToggle", &Z::chaseToggle)
        .field("attackToggle", &Z::attackToggle)
        .field("healthToggle", &Z::healthToggle)
        .field("zSFXToggle", &Z::zSFXToggle)
        .field("gizmoToggle", &Z::gizmoToggle)
        .field("eatingToggle", &Z::eatingToggle)
        .field("offmeshToggle", &Z::offmeshToggle)
        .operation("TraverseOffMesh", &Z::TraverseOffMesh)
        .operation("OnDestinationReached", &Z::OnDestinationReached)
        .operation("Die", &Z::Die)
        .operation("UpdateDeathWork", &Z::UpdateDeathWork)
        .operation("stopZombie", &Z::stopZombie)
        .operation("startZombie", &Z::startZombie)
        .operation("hasTraversedOffmeshMenu", &Z::hasTraversedOffmeshMenu);
}

void WaypointsPath::registerType() {
    ob::registerComponent<WaypointsPath>("WaypointsPath").field("waypoints", &WaypointsPath::waypoints);
}

void registerZombieTypes() {
    // The registry remembers the key "zombie", so a repeated call returns here and registers
    // nothing twice.
    if (!ob::Registry::instance().firstTime("zombie")) return;
    // The zombie templates name these engine types.
    ob::registerPhysicsTypes();
    ob::registerNavTypes();
    ob::registerAnimTypes();
    ob::registerRenderTypes();
    ob::registerAudioTypes();
    // Records and callbacks come before the components, so the manager's registration follows that
    // of the structs it has as fields.
    registerRecords();
    registerCallbacks();
    // A component is known by name only after its registerType has run, so a new zombie component
    // needs its line in this list. Barricade belongs to another part of the game but is registered
    // along with the zombies.
    ZedraZombieStateManager::registerType();
    WaypointsPath::registerType();
    ZedraZombieFood::registerType();
    AIDamageRegion::registerType();
    OffMeshLinkIdentifier::registerType();
    ChangeZombieState::registerType();
    ChaseMusic::registerType();
    DropItems::registerType();
    EnemyEffectsManager::registerType();
    BloodSpreadCS::registerType();
    BloodDecalOnHit::registerType();
    WoundTrail::registerType();
    Healthbar::registerType();
    AudioTarget::registerType();
    ZombieLooks::registerType();
    Barricade::registerType();
}
