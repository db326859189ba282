#pragma once
// A bound response: a list of actions {target, operation, constant argument} wired in data and
// resolved at load time. Invoking it runs the actions in order; a target that has been destroyed is
// skipped. Invoking allocates nothing.
#include <string>
#include <vector>

#include "engine/core/ref.h"

namespace ob {

enum class ArgKind { None, Int, Float, String, Bool, Object };

const char* argKindName(ArgKind kind);

struct ActionArg {
    ArgKind kind = ArgKind::None;
    int i = 0;
    float f = 0.0f;
    bool b = false;
    std::string s;
    RefBase object;  ///< a scene object, component, asset or template
};

struct OperationDesc;

struct BoundAction {
    RefBase target;
    const OperationDesc* operation = nullptr;
    ActionArg arg;
};

class Response {
public:
    /// Runs every action in order. A failure inside an operation propagates to the caller.
    void invoke() const;
    bool empty() const { return actions.empty(); }

    std::vector<BoundAction> actions;
};

}  // namespace ob
