// The recycling allocator: this test program's global new and delete. Every block carries its size
// in a header, so a freed block can be matched to the next request of the same size.
#include "recycling_allocator.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// The header holds only a size, yet takes a full alignment unit, so the address handed out after
// it stays aligned for any ordinary type.
constexpr std::size_t kHeader = alignof(std::max_align_t);
constexpr int kSlots = 1024;

struct Slot {
    void* block;
    std::size_t size;
};

Slot slots[kSlots];
int kept = 0;
bool recycling = false;

void* Allocate(std::size_t size) {
    if (recycling) {
        // The newest kept block is tried first and only an exact size matches: free A then B, both
        // 48 bytes, and the next request for 48 gets B.
        for (int i = kept - 1; i >= 0; --i) {
            if (slots[i].size != size) continue;
            void* block = slots[i].block;
            for (int j = i; j + 1 < kept; ++j) slots[j] = slots[j + 1];
            --kept;
            return block;
        }
    }
    void* raw = std::malloc(size + kHeader);
    if (!raw) return nullptr;
    *static_cast<std::size_t*>(raw) = size;
    return static_cast<char*>(raw) + kHeader;
}

void Release(void* block) {
    if (!block) return;
    char* raw = static_cast<char*>(block) - kHeader;
    if (recycling && kept < kSlots) {
        // The slots are a static array, so keeping a block allocates nothing and cannot re-enter
        // these operators. With all 1024 taken, further blocks go to free as they do outside a
        // scope.
        slots[kept++] = {block, *reinterpret_cast<std::size_t*>(raw)};
        return;
    }
    std::free(raw);
}

void* AllocateOrThrow(std::size_t size) {
    void* p = Allocate(size);
    if (!p) throw std::bad_alloc();
    return p;
}

} // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

namespace lumo::test {

RecyclingScope::RecyclingScope() { recycling = true; }

RecyclingScope::~RecyclingScope() {
    // The flag must drop before the loop. With it still set, Release would put each block straight
    // back into the slot just vacated, and kept would never reach zero.
    recycling = false;
    while (kept > 0) Release(slots[--kept].block);
}

} // namespace lumo::test
