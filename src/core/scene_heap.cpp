#include "core/scene_heap.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <sys/mman.h>

// Present when a leak checker is linked in (the fuzzers): the chunks hold the only pointers to the
// arrays their objects own, so it must read them.
extern "C" void __lsan_register_root_region(const void* begin, std::size_t size) __attribute__((weak));

namespace lumo {

namespace {

constexpr std::size_t line = 64;
constexpr std::size_t chunk_bytes = std::size_t{2} << 20;
constexpr std::size_t largest = 4096;
constexpr std::size_t classes = largest / line;

struct FreeBlock {
    FreeBlock* next;
};

struct Heap {
    std::array<FreeBlock*, classes> free{}; // by size class: lines - 1
    char* next = nullptr;                   // the unused rest of the newest chunk
    char* end = nullptr;
};

constinit Heap heap;

// A 2 MB aligned chunk: map twice the size and give back the unaligned ends.
char* NewChunk() {
    void* raw = mmap(nullptr, 2 * chunk_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + chunk_bytes - 1) & ~(chunk_bytes - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const std::uintptr_t tail = aligned + chunk_bytes;
    if (start + 2 * chunk_bytes > tail) munmap(reinterpret_cast<void*>(tail), start + 2 * chunk_bytes - tail);
    // A hint: where huge pages are off the chunk is ordinary memory.
    madvise(reinterpret_cast<void*>(aligned), chunk_bytes, MADV_HUGEPAGE);
    if (__lsan_register_root_region)
        __lsan_register_root_region(reinterpret_cast<void*>(aligned), chunk_bytes);
    return reinterpret_cast<char*>(aligned);
}

std::size_t Lines(std::size_t size) { return size == 0 ? 1 : (size + line - 1) / line; }

} // namespace

void* SceneAllocate(std::size_t size) {
    if (!scene_heap_pooled || size > largest) return ::operator new(size);
    const std::size_t lines = Lines(size);
    if (FreeBlock*& top = heap.free[lines - 1]) {
        FreeBlock* block = top;
        top = block->next;
        return block;
    }
    const std::size_t bytes = lines * line;
    if (static_cast<std::size_t>(heap.end - heap.next) < bytes) {
        heap.next = NewChunk();
        heap.end = heap.next + chunk_bytes;
    }
    void* block = heap.next;
    heap.next += bytes;
    return block;
}

void SceneRelease(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (!scene_heap_pooled || size > largest) {
        ::operator delete(block, size);
        return;
    }
    const std::size_t lines = Lines(size);
    // Stale pointers in a waiting block would hide real leaks from the checker.
    if (__lsan_register_root_region) std::memset(block, 0, lines * line);
    FreeBlock*& top = heap.free[lines - 1];
    top = new (block) FreeBlock{top};
}

} // namespace lumo
