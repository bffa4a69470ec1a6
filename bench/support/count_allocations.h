// Counts every heap allocation of a benchmark program, so a loop can show that it makes none.
// Include it from exactly one source file of the program (each benchmark is one file).
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace lumo::bench {
inline std::atomic<long> allocations{0};
inline long Allocations() { return allocations.load(std::memory_order_relaxed); }
} // namespace lumo::bench

void* operator new(std::size_t size) {
    lumo::bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// GCC takes the malloc/free pairing for a mismatch of new and free; both sides are ours.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
