#pragma once
// A controller asset: parameters, layers of states (a clip or a 1D blend over a float parameter) and
// transitions with conditions, exit time and blend duration. Read from YAML (format in
// assets/anim/zombie_controller.yaml); loaded once per path and shared by every Animator using it.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_clip.h"
#include "engine/anim/state_callback.h"
#include "engine/core/asset_store.h"
#include "engine/scene/asset_kind.h"

namespace ob {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = -1;  ///< index into AnimatorController::parameters
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    int destination = -1;                       ///< state index within the layer
    std::vector<AnimatorCondition> conditions;  ///< all must hold
    bool hasExitTime = false;
    /// Normalised time of the source at which the transition may happen. Below 1 on a looping state it
    /// comes round on every cycle; otherwise any time from then on.
    float exitTime = 0.0f;
    float duration = 0.1f;             ///< blend seconds; 0 switches at once
    float offset = 0.0f;               ///< normalised time at which the destination starts
    bool canTransitionToSelf = false;  ///< transitions from any state only
};

struct AnimatorBlendChild;

/// A clip, or a 1D blend of child motions over a float parameter (children sorted by threshold).
struct AnimatorMotion {
    const AnimClip* clip = nullptr;
    int parameter = -1;
    std::vector<AnimatorBlendChild> children;
};

struct AnimatorBlendChild {
    float threshold = 0.0f;
    AnimatorMotion motion;
};

struct AnimatorState {
    std::string name;
    AnimatorMotion motion;
    float speed = 1.0f;
    bool loop = false;
    bool mirror = false;
    int mirrorParameter = -1;  ///< a bool parameter that mirrors the state while true
    /// Transitions from any state are not taken out of this state (death poses stay down).
    bool ignoreAnyState = false;
    std::vector<StateCallbackDef> callbacks;
    std::vector<AnimatorTransition> transitions;
    int globalIndex = 0;  ///< index among every state of the controller
};

struct AnimatorLayer {
    std::string name;
    float weight = 1.0f;  ///< ignored on layer 0
    uint32_t mask = ~0u;  ///< bit i: HumanBone i takes part
    bool ikPass = false;  ///< onIKPass(layer) runs for this layer (always for layer 0)
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyState;
};

class AnimatorController : public Asset {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
    int stateCount = 0;
    /// Clips the controller keeps alive itself, shared by its copies: those of a controller named by a
    /// scene file (read where no store may be touched). Empty when loaded into a store, which holds them.
    std::vector<std::shared_ptr<const AnimClip>> ownClips;

    /// Index of the parameter, or −1.
    int findParameter(std::string_view name) const;
    /// Index of the state within the layer, or −1.
    int findState(int layer, std::string_view name) const;
    /// True the first time for a given text: warnings about names are given once per controller.
    bool firstWarning(const std::string& key) const { return warned_.insert(key).second; }
    /// Rebuilds the name index (the loader calls it; call it after building a controller by code).
    void index();

private:
    std::map<std::string, int, std::less<>> parameterIndex_;
    mutable std::set<std::string> warned_;
};

/// Reads a controller file; its clips are loaded into `store` from the clip folder (key "clips", relative
/// to the file, "clips" by default) and its callbacks must be registered. On failure returns nullptr
/// with `error` = "file:line:column: what". An Animator can use it once it is in an AssetStore.
std::unique_ptr<AnimatorController> readAnimatorController(const std::string& path, AssetStore& store,
                                                           std::string& error);

/// The asset-kind reader of controller files, so scene files can name them as `{asset: path}`: clips
/// come from the clip folder and are kept by the controller. Touches no engine state.
std::unique_ptr<const ReadAsset> readControllerAsset(const yaml::Document& doc, std::string& error);

/// The controller loaded once per path in the store. On failure logs the error and returns nullptr
/// (`error`, when given, receives it too).
AnimatorController* loadAnimatorController(AssetStore& store, const std::string& path,
                                           std::string* error = nullptr);

}  // namespace ob
