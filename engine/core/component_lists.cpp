/*
 * Builds a type's id list with one scan of the live components, then extends it as components join
 * and prunes it on compaction. Slot numbers come from one process-wide counter, so a type has the
 * same index in every ComponentLists.
 */
#include "engine/core/component_lists.h"

#include <atomic>

namespace ob {

std::size_t ComponentLists::nextSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

const std::vector<ObjectId>& ComponentLists::list(std::size_t slot, Matcher matches,
                                                  const std::vector<Component*>& live) {
    if (slot >= lists_.size()) lists_.resize(slot + 1);
    // Each List sits behind a pointer, so growing lists_ moves only the pointers and references to
    // ids handed out earlier stay valid.
    std::unique_ptr<List>& list = lists_[slot];
    if (!list) {
        list = std::make_unique<List>();
        list->matches = matches;
        for (const Component* c : live)
            if (c && !c->life().destroyed && matches(*c)) list->ids.push_back(c->id());
    }
    return list->ids;
}

void ComponentLists::added(const Component& c) {
    for (const std::unique_ptr<List>& list : lists_)
        if (list && list->matches(c)) list->ids.push_back(c.id());
}

void ComponentLists::compact() {
    for (const std::unique_ptr<List>& list : lists_) {
        if (!list) continue;
        std::erase_if(list->ids, [](ObjectId id) {
            const auto* c = static_cast<const Component*>(ObjectTable::instance().find(id));
            return !c || c->life().destroyed;
        });
    }
}

}  // namespace ob
