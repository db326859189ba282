#pragma once
// Replaces the global allocation functions with ones that count while gCounting is set, to show that a
// hot path allocates nothing. Include it in exactly one file of a test or benchmark executable.
#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace
// Kept out of line: inlined into callers, GCC pairs the free() with the builtin new and warns.
#define OB_OUT_OF_LINE __attribute__((noinline))
OB_OUT_OF_LINE void* operator new(std::size_t n) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
OB_OUT_OF_LINE void* operator new[](std::size_t n) { return ::operator new(n); }
// The nothrow forms too, or the library's nothrow allocations would be freed by the replaced delete.
OB_OUT_OF_LINE void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
OB_OUT_OF_LINE void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
    return ::operator new(n, t);
}
OB_OUT_OF_LINE void operator delete(void* p) noexcept { std::free(p); }
OB_OUT_OF_LINE void operator delete[](void* p) noexcept { std::free(p); }
OB_OUT_OF_LINE void operator delete(void* p, std::size_t) noexcept { std::free(p); }
OB_OUT_OF_LINE void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
