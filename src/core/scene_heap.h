// Scene heap: memory for the objects the render walk reads every frame (entities, surfaces,
// brushes). Blocks are whole cache lines cut from 2 MB chunks that ask for huge pages, so a scene
// of ten thousand meshes costs the walk a few TLB entries rather than a page-table walk per mesh,
// and a mesh, its surface and its brush made together sit side by side. A freed block waits for
// the next object of its size class; the chunks are kept for the life of the process. Objects
// larger than a page go to the general heap. The engine runs on one thread, and so does this heap.
#pragma once

#include <cstddef>

namespace lumo {

void* SceneAllocate(std::size_t size);
void SceneRelease(void* block, std::size_t size) noexcept;

// Under AddressSanitizer the heap stands aside: the sanitizer's own watch on every block (use after
// free, leaks) is worth more there than the pages.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool scene_heap_pooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool scene_heap_pooled = false;
#else
inline constexpr bool scene_heap_pooled = true;
#endif
#else
inline constexpr bool scene_heap_pooled = true;
#endif

// The base of a class that lives in the scene heap. Delete is handed the dynamic type's size (a
// virtual destructor sees to that), the size the block was allocated for.
struct SceneHeapObject {
    static void* operator new(std::size_t size) { return SceneAllocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { SceneRelease(block, size); }
};

// For the arrays the walk reads beside those objects (a mesh's surface list).
template <class T> struct SceneAllocator {
    using value_type = T;
    SceneAllocator() = default;
    template <class U> SceneAllocator(const SceneAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(SceneAllocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { SceneRelease(p, n * sizeof(T)); }
    friend bool operator==(const SceneAllocator&, const SceneAllocator&) { return true; }
};

} // namespace lumo
