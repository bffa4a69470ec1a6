// The ray walk through a collision tree against the sweep query at radius 0: the same answer (hit
// or not, time, normal, surface and triangle) for rays from every side, through shared edges and
// corners, in the tree's own space and moved, after an earlier hit, and where triangles tie.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "../collision/height_grid.h"
#include "core/collision.h"
#include "core/mesh_collider.h"

namespace lumo::test {
namespace {

constexpr int kCells = 24;
constexpr float kStep = 1.0f;

// The grid's triangles twice, the copies as surface 2: every hit ties with its copy.
MeshInfo DoubledGrid() {
    MeshInfo info = HeightGrid(kCells, kStep);
    const size_t n = info.triangles.size();
    for (size_t i = 0; i < n; ++i) {
        MeshInfo::Triangle copy = info.triangles[i];
        copy.surface = 2;
        info.triangles.push_back(copy);
    }
    return info;
}

std::vector<Line> Rays() {
    std::vector<Line> rays;
    const float half = kCells * kStep / 2;
    // Straight down and leaning, through corners, edge middles and the diagonals of the cells.
    for (int i = 0; i <= 2 * kCells; ++i)
        for (int j = 0; j <= 2 * kCells; j += 3) {
            const float x = i * kStep / 2 - half, z = j * kStep / 2 - half;
            rays.emplace_back(Vector(x, 5, z), Vector(0, -10, 0));
            rays.emplace_back(Vector(x - 4, 5, z), Vector(8, -10, 0));
            rays.emplace_back(Vector(x, 5, z - 4), Vector(0, -10, 8));
        }
    // From anywhere around to anywhere around, most long, some from below (back faces only).
    std::mt19937 rng(35);
    std::uniform_real_distribution<float> around(-1.5f * half, 1.5f * half), up(-6, 30);
    for (int i = 0; i < 1500; ++i) {
        const Vector o(around(rng), up(rng), around(rng));
        const Vector e(around(rng) * 4, up(rng) - 40, around(rng) * 4);
        rays.emplace_back(o, e - o);
    }
    return rays;
}

struct Row {
    const char* what;
    bool doubled;
    Transform t;
};

TEST(RayWalk, FindsWhatTheSweepOfRadiusZeroFinds) {
    const Transform moved(MMatrix(Vector(1.2f, 0, 0.9f), Vector(0, 2, 0), Vector(-0.9f, 0, 1.2f)),
                          Vector(3, -1, 2));
    const Row rows[] = {
        {"in the tree's space", false, Transform()},
        {"moved, turned and scaled", false, moved},
        {"every triangle twice", true, Transform()},
        {"every triangle twice, moved", true, moved},
    };
    const std::vector<Line> rays = Rays();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const MeshCollider tree(row.doubled ? DoubledGrid() : HeightGrid(kCells, kStep));
        int hits = 0;
        // 1: nothing yet; 0.3: an earlier candidate's hit; just below 0: one before the start.
        for (const float earlier : {1.0f, 0.3f, -1e-4f}) {
            for (size_t r = 0; r < rays.size(); ++r) {
                SCOPED_TRACE(testing::Message() << "ray " << r << ", earlier hit at " << earlier);
                const Line ray = Line::FromTransformedLine(row.t, rays[r]);
                Collision sweep, walk;
                sweep.time = walk.time = earlier;
                sweep.surface = walk.surface = 7;
                const bool by_sweep = tree.CollideTree(ray, 0, row.t, sweep);
                const bool by_walk = tree.CollideRay(ray, row.t, walk);
                ASSERT_EQ(by_walk, by_sweep);
                hits += by_walk;
                ASSERT_EQ(walk.time, sweep.time);
                ASSERT_EQ(walk.normal.x, sweep.normal.x);
                ASSERT_EQ(walk.normal.y, sweep.normal.y);
                ASSERT_EQ(walk.normal.z, sweep.normal.z);
                ASSERT_EQ(walk.surface, sweep.surface);
                ASSERT_EQ(walk.triangle, sweep.triangle);
            }
        }
        // Most rays from above hit the grid: the comparison is not one of misses alone.
        EXPECT_GT(hits, int(rays.size()) / 2);
    }
}

} // namespace
} // namespace lumo::test
