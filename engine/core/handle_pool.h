#pragma once
// The one slot table behind every engine handle (objects, meshes, navigation agents, voices). A handle is
// slot index + generation: freeing a slot bumps its generation, so an old handle reads invalid instead of
// naming whatever takes the slot next.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ob {

/// A slot index and the generation it was handed out with. Index 0 is never handed out, so the zero
/// handle is the empty handle. Users derive their own handle types from it (ObjectId, MeshHandle).
struct PoolHandle {
    uint32_t index = 0;  ///< 0 is the empty handle
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const PoolHandle&) const = default;
};

/// Slots holding one T each, named by PoolHandle. Freed slots are reused through a free list, newest
/// first, each time under a new generation. Main thread only (no locking).
/// Limits: indices 1..maxIndex and generations 1..maxGeneration (at most 2^31 - 1). A slot whose last
/// generation is freed is retired for good, so a stale handle never reads valid again, not even after a
/// wrap.
/// Lifetime: a T* or T& from the pool lasts until the next allocate (the slots may move).
template <class T>
class HandlePool {
public:
    /// `maxIndex` and `maxGeneration` bound what a handle carries (audio packs both into 16 bits).
    explicit HandlePool(uint32_t maxIndex = UINT32_MAX - 1, uint32_t maxGeneration = UINT32_MAX)
        : maxIndex_(maxIndex), maxGeneration_(maxGeneration < kFree ? maxGeneration : kFree - 1) {
        slots_.resize(1);  // index 0: free for good
    }

    /// Takes a free slot (or a new one) holding `value`. The empty handle when all maxIndex slots are used
    /// or retired.
    PoolHandle allocate(T value = T{}) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            if (slots_.size() > maxIndex_) return {};
            index = uint32_t(slots_.size());
            slots_.emplace_back();
        }
        Slot& s = slots_[index];
        s.value = std::move(value);
        s.generation &= ~kFree;
        ++live_;
        return {index, s.generation};
    }

    /// Frees the slot and resets its value to T{}; every copy of `h` reads invalid from now on.
    /// False, with nothing changed, for an empty, stale or out-of-range handle.
    bool free(PoolHandle h) {
        if (!valid(h)) return false;
        Slot& s = slots_[h.index];
        s.value = T{};
        --live_;
        if (s.generation == maxGeneration_) {
            s.generation |= kFree;  // retired: its next generation would be one handed out before
            return true;
        }
        s.generation = (s.generation + 1) | kFree;
        free_.push_back(h.index);
        return true;
    }

    /// True while the slot is in use by the allocation that returned `h`: in range, not free, same
    /// generation. One compare does the last two, as a free slot's generation carries the free marker.
    bool valid(PoolHandle h) const {
        return h.index < slots_.size() && slots_[h.index].generation == h.generation;
    }

    /// The slot's value, or nullptr for an empty, stale or out-of-range handle.
    T* find(PoolHandle h) { return valid(h) ? &slots_[h.index].value : nullptr; }
    const T* find(PoolHandle h) const { return valid(h) ? &slots_[h.index].value : nullptr; }

    /// Calls f(T&) for every slot in use, in index order. f may free slots but not allocate.
    template <class F>
    void forEach(F&& f) {
        for (std::size_t i = 1; i < slots_.size(); ++i)
            if (!(slots_[i].generation & kFree)) f(slots_[i].value);
    }
    template <class F>
    void forEach(F&& f) const {
        for (std::size_t i = 1; i < slots_.size(); ++i)
            if (!(slots_[i].generation & kFree)) f(std::as_const(slots_[i].value));
    }

    /// Slots in use right now.
    std::size_t liveCount() const { return live_; }

private:
    // Set in a slot's stored generation while the slot is free; no handle carries it, so a handle to a
    // free slot (index 0 included) never matches.
    static constexpr uint32_t kFree = 0x80000000u;
    struct Slot {
        T value{};
        uint32_t generation = 1 | kFree;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    uint32_t maxIndex_;
    uint32_t maxGeneration_;
    std::size_t live_ = 0;
};

}  // namespace ob
