#pragma once
// Lists of the live components of chosen types, kept up as components come and go, so that a system
// walking one type every frame (the renderer's meshes, lights and cameras, the UI's canvases) reads
// only those instead of testing every component. A type's list is made on its first use from the
// engine's live components and keeps their order (creation order) from then on. Entries are ids, so a
// component freed before the next compaction reads as gone rather than as a stale pointer.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/component.h"

namespace ob {

class ComponentLists {
public:
    using Matcher = bool (*)(const Component&);

    /// The slot of type T's list, the same in every engine.
    template <class T>
    static std::size_t slotOf() {
        static const std::size_t slot = nextSlot();
        return slot;
    }
    /// Whether a component is a T (or derives from it).
    template <class T>
    static bool isA(const Component& c) {
        return dynamic_cast<const T*>(&c) != nullptr;
    }

    /// The ids in `slot`'s list; made on first use from `live` (the engine's live list, in order).
    /// The reference stays valid while the lists live, even when other lists are made meanwhile.
    const std::vector<ObjectId>& list(std::size_t slot, Matcher matches, const std::vector<Component*>& live);
    /// A component joined the end of the engine's live list.
    void added(const Component& c);
    /// Drops the entries of components that are destroyed or gone.
    void compact();

private:
    static std::size_t nextSlot();
    struct List {
        Matcher matches = nullptr;
        std::vector<ObjectId> ids;
    };
    std::vector<std::unique_ptr<List>> lists_;  // by slot; null for types never asked for here
};

}  // namespace ob
