#pragma once
// A named event channel: a shared data asset that keeps the listeners currently registered with it and
// calls their responses, synchronously, when raised.
#include <vector>

#include "engine/core/asset_store.h"
#include "engine/core/ref.h"

class GameEventListner;

class GameEvent : public ob::Asset {
public:
    /// Registration order; each listener at most once. Changed only by Register and UnRegister.
    std::vector<ob::Ref<GameEventListner>> listners;

    /// Appends the listener unless it is already registered (or null).
    void Register(GameEventListner* listner);
    /// Removes the listener; does nothing when it is not registered.
    void UnRegister(GameEventListner* listner);
    /// Calls every registered listener's response, from the last registered to the first, re-reading the
    /// list at each step: a listener added meanwhile is not called by this raise, one removed is not
    /// called any more, and each remaining one is called once. Re-entrant. A failure in a response
    /// propagates and ends the walk. Allocates nothing (unless the trace is on). At most 32 raises nest
    /// (over all channels): a deeper one is refused with one error line naming the channel, and so is
    /// every raise until the outermost one returns.
    /// Trace line: "raise <asset name>" (its path when unnamed).
    void Raise();

    /// Describes the type's fields and operations to the registry; called from registerGameTypes.
    static void registerType();

private:
    // The position of each raise in progress (nested raises stack up), kept in the raisers' frames so
    // that removing an entry below a walk's position can move that walk down with it.
    struct Walk {
        std::size_t next;  // entries below this index are still to be called
        Walk* outer;
    };
    Walk* walks_ = nullptr;
};
