#pragma once
// Crossing off-mesh links: the zombie moves itself along a straight line lifted by a height curve over a
// fixed time while the link's animation plays, then hands the link back to its agent. Also the link's
// animation names and the scripted figure a crossing zombie can turn into.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_types.h"
#include "game/events/game_events_manager.h"

class ZedraZombieStateManager;
class WaypointsPath;

/// A height curve over [0, 1]: keys (time, height in metres), straight between keys, flat outside.
/// No keys: height 0 throughout.
struct OffmeshCurve {
    std::vector<glm::vec2> keys;
    float Evaluate(float t) const;
};

struct OffmeshLinksAreas {
    std::string AnimatorBool = "Vault";
    OffmeshCurve offmeshCurve;
    float TransitDuration = 1.5f;  ///< seconds
};

/// On each placed link: the animation bool for entering at its start end and at its end end.
class OffMeshLinkIdentifier : public ob::Component {
public:
    std::string startBoolName;
    std::string endBoolName;
    static void registerType();
};

struct ZombieOffMeshBehaviour {
    bool hasTraversed = false;  ///< a crossing is under way (from its start to its end)
    bool isTraversing = false;  ///< the crossing routine runs
    std::string currentAnimatorBool;
    float currentTransitDuration = 0.0f;
    OffmeshCurve currentOffmeshCurve;
    std::vector<OffmeshLinksAreas> OffMeshAreas;

    ZedraZombieStateManager* _stateManager = nullptr;
    ob::Ref<ob::Animator> _animator;
    ob::Ref<ob::NavMeshAgent> _ZedraAgent;

    void Initialize(ZedraZombieStateManager* mgr, ob::NavMeshAgent* agent, ob::Animator* animator);
    ob::Routine TraverseOffmesh();
    void PrepareAIForOffmesh();
    void IdentifyOffmeshLink();

private:
    GameEventsManager* GameEventsManagerInstanceHandler();
    ob::OffMeshLinkData _data;
    glm::vec3 _startPos{0.0f};
    glm::vec3 _endPos{0.0f};
    bool hasCrossing_ = false;  // some crossing has set a curve and duration
    ob::Ref<GameEventsManager> GameEventsManagerInstance;
};

/// A scripted figure: disabled until a crossing zombie is handed over to it.
class ChangeZombieState : public ob::Component {
public:
    ob::Ref<ob::AnimatorController> anim;
    ob::Ref<WaypointsPath> waypoints;

    void onCreate() override;
    void onEnable() override;
    static void registerType();
};
