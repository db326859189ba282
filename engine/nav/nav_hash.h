#pragma once
// Private to engine/nav: the 64-bit hash behind the navmesh cache key. Not cryptographic; it only has
// to tell different levels apart and be the same on every run.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ob {

inline uint64_t hashMix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

/// Folds `size` bytes into `seed`, eight at a time.
inline uint64_t hashBytes(uint64_t seed, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    uint64_t h = seed ^ (size * 0x9e3779b97f4a7c15ULL);
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ hashMix(w)) * 0x9e3779b97f4a7c15ULL;
    }
    uint64_t tail = 0;
    if (size > i) std::memcpy(&tail, p + i, size - i);
    h = (h ^ hashMix(tail ^ (size - i))) * 0x9e3779b97f4a7c15ULL;
    return hashMix(h);
}

}  // namespace ob
