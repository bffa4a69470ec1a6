// The heap entities, surfaces and brushes live in: blocks that never overlap, across sizes and
// chunks, aligned to cache lines, and a freed block given again only to its own size class.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "core/scene_heap.h"

namespace lumo::test {
namespace {

struct Block {
    unsigned char* at;
    std::size_t size;
};

TEST(SceneHeapTest, BlocksOfEverySizeStayApartAcrossChunks) {
    // Sizes around the line and page edges; enough of them to fill several 2 MB chunks.
    const std::size_t sizes[] = {1, 63, 64, 65, 176, 448, 1048, 4095, 4096, 4097, 9000};
    std::vector<Block> blocks;
    for (int round = 0; round < 600; ++round) {
        for (std::size_t size : sizes) {
            auto* at = static_cast<unsigned char*>(SceneAllocate(size));
            std::memset(at, static_cast<int>(blocks.size() & 0xff), size);
            blocks.push_back({at, size});
        }
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const unsigned char want = static_cast<unsigned char>(i & 0xff);
        const Block& b = blocks[i];
        ASSERT_TRUE(std::all_of(b.at, b.at + b.size, [want](unsigned char c) { return c == want; }))
            << "block " << i << " of " << b.size << " bytes was written over";
        if (scene_heap_pooled && b.size <= 4096) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.at) % 64, 0u) << b.size;
        }
    }
    std::vector<Block> sorted = blocks;
    std::sort(sorted.begin(), sorted.end(), [](const Block& a, const Block& b) { return a.at < b.at; });
    for (std::size_t i = 1; i < sorted.size(); ++i)
        ASSERT_LE(sorted[i - 1].at + sorted[i - 1].size, sorted[i].at);
    for (const Block& b : blocks) SceneRelease(b.at, b.size);
}

TEST(SceneHeapTest, AFreedBlockServesItsOwnSizeClassOnly) {
    if (!scene_heap_pooled) GTEST_SKIP() << "the sanitizer's heap serves every block";
    void* mesh_sized = SceneAllocate(1048);
    SceneRelease(mesh_sized, 1048);
    void* brush_sized = SceneAllocate(176);
    EXPECT_NE(brush_sized, mesh_sized); // 3 lines is another class than 17
    void* again = SceneAllocate(1030);  // still 17 lines
    EXPECT_EQ(again, mesh_sized);
    SceneRelease(again, 1030);
    SceneRelease(brush_sized, 176);
}

} // namespace
} // namespace lumo::test
