#include "engine/scene/scene_plan.h"

#include <algorithm>

namespace ob::scene {

ObjectTree::ObjectTree(const Unit& unit) {
    const auto n = std::uint32_t(unit.objects.size());
    firstChild.assign(n, kNone);
    nextSibling.assign(n, kNone);
    // Backwards, each object goes in front of its siblings: every list ends up in file order. A parent
    // is never a part of an instance, so it has an entry of its own.
    for (std::uint32_t i = n; i-- > 0;) {
        const std::int32_t parent = unit.objects[i].parent;
        std::uint32_t& head = parent < 0 ? firstRoot : firstChild[unit.entryOf(std::uint32_t(parent))];
        nextSibling[i] = head;
        head = i;
    }
}

std::uint32_t Unit::entryOf(std::uint32_t index) const {
    if (objects.size() == objectCount) return index;  // no instance stands for its template here
    auto after = std::upper_bound(objects.begin(), objects.end(), index,
                                  [](std::uint32_t i, const ObjectPlan& o) { return i < o.index; });
    return std::uint32_t(after - objects.begin()) - 1;
}

Unit::Place Unit::place(std::uint32_t index) const {
    const std::uint32_t entry = entryOf(index);
    const ObjectPlan& o = objects[entry];
    if (!o.instanceOf) return {this, entry};
    return {&o.instanceOf->unit, index - o.index};
}

}  // namespace ob::scene
