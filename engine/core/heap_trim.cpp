/*
 * Asks the allocator to return unused memory to the system, with the call picked at compile time:
 * the sanitizer's purge, glibc's malloc_trim, or nothing.
 */
#include "engine/core/heap_trim.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OB_SANITIZER_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define OB_SANITIZER_ALLOCATOR 1
#endif

#if defined(OB_SANITIZER_ALLOCATOR)
#include <sanitizer/allocator_interface.h>
#elif defined(__linux__) && !defined(__ANDROID__)
#include <malloc.h>
#endif

namespace ob {

void releaseFreeHeap() {
#if defined(OB_SANITIZER_ALLOCATOR)
    __sanitizer_purge_allocator();
#elif defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace ob
