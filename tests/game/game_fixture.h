#pragma once
// Shared bits of the game tests: an engine on a stepped clock with the game types registered, a fresh
// in-memory preference store and session state, channels made in code, and a probe component whose
// registered operations write to a journal so bound responses can be checked.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/prefs/memory_pref_store.h"
#include "engine/prefs/prefs.h"
#include "engine/reflect/registry.h"
#include "game/events/game_event.h"
#include "game/events/game_event_listner.h"
#include "game/level/level_control.h"
#include "game/level/mode_selection_manager.h"
#include "game/register_game_types.h"

namespace gametest {

inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

/// Answers bound actions: Hit writes the object's name to the journal and, once, raises `raiseOnce`.
struct Probe : ob::Component {
    ob::Ref<GameEvent> raiseOnce;
    bool raised = false;
    int hits = 0;
    void Hit() {
        ++hits;
        journal().push_back(gameObject().name());
        if (raiseOnce && !raised) {
            raised = true;
            raiseOnce->Raise();
        }
    }
    void Fail() { throw std::runtime_error("probe failure"); }
};

inline void registerTestTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    ob::registerEngineTypes();
    ob::registerComponent<Probe>("TestProbe").operation("Hit", &Probe::Hit).operation("Fail", &Probe::Fail);
}

/// An action calling `type.op` on `target`, resolved through the registry as the scene loader does.
inline ob::BoundAction action(ob::Object& target, std::string_view type, std::string_view op,
                              ob::ActionArg arg = {}) {
    const ob::TypeDesc* t = ob::Registry::instance().find(type);
    const ob::OperationDesc* desc = t ? t->findOperation(op) : nullptr;
    EXPECT_NE(desc, nullptr) << type << "." << op << " is not registered";
    ob::BoundAction a;
    a.target.setObject(&target);
    a.operation = desc;
    a.arg = std::move(arg);
    return a;
}

inline ob::ActionArg boolArg(bool b) {
    ob::ActionArg a;
    a.kind = ob::ArgKind::Bool;
    a.b = b;
    return a;
}

class GameTest : public ::testing::Test {
protected:
    GameTest() {
        registerGameTypes();
        registerTestTypes();
        journal().clear();
        engine.useSteppedClock();
        ob::prefs::setStore(&prefs);
        LevelControl::resetStaticsForTests();
        ModeSelectionManager::currentMode.clear();
    }
    ~GameTest() override { ob::prefs::setStore(nullptr); }

    /// Frames of dt seconds (1/60 s by default).
    void frames(int n, double dt = 1.0 / 60.0) { engine.stepFrames(n, dt); }

    /// A channel asset named `name`, owned by the engine's asset store.
    GameEvent& channel(const std::string& name) {
        auto owned = std::make_unique<GameEvent>();
        owned->setName(name);
        return static_cast<GameEvent&>(*engine.assets().addAsset("events/" + name, std::move(owned)));
    }

    /// An object `name` with a Probe and a listener on `channel` whose response hits the probe.
    GameEventListner& listener(const std::string& name, GameEvent& ch) {
        ob::GameObject& go = engine.createObject(name);
        Probe& p = go.addComponent<Probe>();
        return addListener(go, ch, {action(p, "TestProbe", "Hit")});
    }

    /// Adds a listener with these actions; when `go` is active it registers at once.
    GameEventListner& addListener(ob::GameObject& go, GameEvent& ch, std::vector<ob::BoundAction> actions) {
        auto l = std::make_unique<GameEventListner>();
        l->gameevent = &ch;
        l->response.actions = std::move(actions);
        GameEventListner& ref = *l;
        go.addComponentOwned(std::move(l), ob::componentTypeOf<GameEventListner>());
        return ref;
    }

    ob::MemoryPrefStore prefs;  // outlives the engine: teardown hooks may still read it
    ob::Engine engine;
};

}  // namespace gametest
