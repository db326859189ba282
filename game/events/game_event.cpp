#include "game/events/game_event.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/reflect/registry.h"
#include "game/events/game_event_listner.h"

namespace {
// Listeners are compared by handle: a destroyed entry never matches a new component in its slot.
auto findListner(std::vector<ob::Ref<GameEventListner>>& list, const GameEventListner* listner) {
    return std::find_if(list.begin(), list.end(),
                        [id = listner->id()](const ob::Ref<GameEventListner>& r) { return r.id() == id; });
}
// Raises nested inside responses, over every channel: a response that raises its own channel (directly
// or through others) would otherwise recurse until the stack runs out.
constexpr int kMaxNestedRaises = 32;
int gRaiseDepth = 0;
// Set when a chain hit the limit: every raise is refused until the outermost one returns, so a response
// that raises twice cannot make the refused chain cost 2^depth calls, and the chain logs once.
bool gRefusing = false;
}  // namespace

void GameEvent::Register(GameEventListner* listner) {
    if (!listner) return;
    if (findListner(listners, listner) != listners.end()) return;
    listners.emplace_back(listner);
}

void GameEvent::UnRegister(GameEventListner* listner) {
    if (!listner) return;
    auto it = findListner(listners, listner);
    if (it == listners.end()) return;
    // An entry removed below a walk's position shifts the rest down by one: follow it, so the walk
    // neither calls the entry that slides into the gap twice nor skips one.
    const std::size_t index = std::size_t(it - listners.begin());
    for (Walk* w = walks_; w; w = w->outer)
        if (index < w->next) --w->next;
    listners.erase(it);
}

void GameEvent::Raise() {
    if (gRaiseDepth >= kMaxNestedRaises || gRefusing) {
        if (!gRefusing)
            ob::log::error("GameEvent: raise of ", name().empty() ? path() : name(), " refused: more than ",
                           kMaxNestedRaises, " nested raises (a response raises its own event)");
        gRefusing = true;
        return;
    }
    // The concatenation allocates, so it is built only when someone reads the trace.
    if (ob::trace::enabled()) ob::trace::emit("raise " + (name().empty() ? path() : name()));
    // Index walk over the live list, not a copy: responses may register or unregister listeners.
    // Appended entries lie above the walk; removals below it move the walk (see UnRegister).
    Walk walk{listners.size(), walks_};
    walks_ = &walk;
    ++gRaiseDepth;
    struct Unlink {  // also when a response throws
        GameEvent& event;
        Walk& walk;
        ~Unlink() {
            event.walks_ = walk.outer;
            if (--gRaiseDepth == 0) gRefusing = false;
        }
    } unlink{*this, walk};
    while (walk.next > 0) {
        const std::size_t i = --walk.next;
        if (i >= listners.size()) continue;  // defensive: never read past the end
        if (GameEventListner* l = listners[i].get()) l->oneventraised();
    }
}

void GameEvent::registerType() {
    ob::registerAsset<GameEvent>("GameEvent")
        .operation("Raise", &GameEvent::Raise)
        .operation("Register", &GameEvent::Register)
        .operation("UnRegister", &GameEvent::UnRegister);
}
