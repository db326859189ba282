#pragma once
// What a low-memory response let go of (Engine::releaseMemory): the phone's "low memory" warning, or a
// test feeding the same event. Whatever is dropped is made again on its next use.
#include <cstddef>

namespace ob {

struct MemoryReleased {
    std::size_t bytes = 0;  ///< memory given back, approximately: samples, particle pools
    std::size_t files = 0;  ///< parsed data files dropped from caches (read again when next needed)
};

}  // namespace ob
