#pragma once
// A stable sort for the short lists sorted every frame (cameras by depth, canvases by order):
// std::stable_sort takes a scratch buffer from the heap on each call, this sorts in place.
#include <algorithm>

namespace ob {

/// Sorts [first, last) by `less`, keeping the order of equal elements. Insertion sort: quadratic, for
/// lists of a few dozen at most.
template <class It, class Less>
void stableSortSmall(It first, It last, Less less) {
    for (It i = first; i != last; ++i) std::rotate(std::upper_bound(first, i, *i, less), i, std::next(i));
}

}  // namespace ob
