#include "engine/render/ui_batch_merger.h"

#include <algorithm>

namespace ob {

namespace {

// Touching edges do not overlap: no pixel is covered by both.
bool overlaps(const UiBatch& a, const UiBatch& b) {
    return a.boundsMin.x < b.boundsMax.x && b.boundsMin.x < a.boundsMax.x && a.boundsMin.y < b.boundsMax.y &&
           b.boundsMin.y < a.boundsMax.y;
}

}  // namespace

void UiBatchMerger::merge(UiDrawList& list) {
    if (list.batches.size() < 2) return;
    for (const UiBatch& b : list.batches)
        if (std::size_t(b.firstIndex) + b.indexCount > list.indices.size()) return;  // not ours to mend
    merged_.clear();
    owner_.clear();
    std::size_t sceneMerged = 0;  // merged batches of the scene layer: no later batch may join them
    for (std::size_t k = 0; k < list.batches.size(); ++k) {
        if (k == list.sceneBatches) sceneMerged = merged_.size();
        const UiBatch& b = list.batches[k];
        // The latest merged batch of this texture, unless something drawn after it lies under this one.
        // Merged bounds are only a first test: two labels far apart span the screen between them.
        std::size_t target = merged_.size();
        for (std::size_t j = merged_.size(); j-- > sceneMerged;)
            if (merged_[j].texture == b.texture) {
                target = j;
                break;
            }
        for (std::size_t j = target + 1; j < merged_.size() && target < merged_.size(); ++j) {
            if (!overlaps(merged_[j], b)) continue;
            for (std::size_t i = 0; i < k; ++i)
                if (owner_[i] == j && overlaps(list.batches[i], b)) {
                    target = merged_.size();
                    break;
                }
        }
        if (target == merged_.size()) {
            merged_.push_back(b);
            merged_.back().indexCount = 0;
        }
        UiBatch& m = merged_[target];
        m.indexCount += b.indexCount;
        m.boundsMin = glm::min(m.boundsMin, b.boundsMin);
        m.boundsMax = glm::max(m.boundsMax, b.boundsMax);
        owner_.push_back(uint32_t(target));
    }
    if (merged_.size() == list.batches.size()) return;
    if (list.sceneBatches >= list.batches.size()) sceneMerged = merged_.size();
    list.sceneBatches = uint32_t(sceneMerged);

    cursor_.clear();
    uint32_t first = 0;
    for (UiBatch& m : merged_) {
        m.firstIndex = first;
        cursor_.push_back(first);
        first += m.indexCount;
    }
    indices_.resize(first);
    for (std::size_t i = 0; i < list.batches.size(); ++i) {
        const UiBatch& b = list.batches[i];
        const auto from = list.indices.begin() + std::ptrdiff_t(b.firstIndex);
        std::copy(from, from + std::ptrdiff_t(b.indexCount), indices_.begin() + cursor_[owner_[i]]);
        cursor_[owner_[i]] += b.indexCount;
    }
    list.indices.swap(indices_);
    list.batches.assign(merged_.begin(), merged_.end());
}

}  // namespace ob
