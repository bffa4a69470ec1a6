// Triangle collections and collision trees: the tree's structure, its sweep query against a
// brute-force search, corner indices, surface numbering and tree-against-tree tests.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "scene.h"

namespace lumo {
namespace {

using test::AddTriangle;

// Rotation about a unit axis, then per-axis scale, then translation.
Transform MakeTransform(const Vector& axis, float angle, const Vector& scale, const Vector& move) {
    // Rodrigues' rotation formula, which needs an axis of length 1. Turning (1, 0, 0) about (0, 1,
    // 0) gives (c, 0, -s), and angle 0 gives back each axis unchanged. Each scale factor then
    // multiplies the whole image of one axis.
    const float c = std::cos(angle), s = std::sin(angle);
    const auto column = [&](const Vector& e) {
        return e * c + axis.Cross(e) * s + axis * (axis.Dot(e) * (1 - c));
    };
    return Transform(MMatrix(column(Vector(1, 0, 0)) * scale.x, column(Vector(0, 1, 0)) * scale.y,
                             column(Vector(0, 0, 1)) * scale.z),
                     move);
}

// Every triangle tested in collection order, as the tree would if it pruned nothing.
bool BruteForce(const MeshInfo& info, const Line& sweep, float r, const Transform& t, Collision& c) {
    // The corners are moved by t while the sweep stays in world space. The same c is handed to
    // each call in turn, and surface and number are overwritten at every reported hit, so they
    // describe the last one reported.
    bool hit = false;
    for (const MeshInfo::Triangle& tr : info.triangles) {
        if (TriangleCollide(c, sweep, r, t * info.vertices[tr.c0], t * info.vertices[tr.c1],
                            t * info.vertices[tr.c2])) {
            c.surface = tr.surface;
            c.triangle = tr.tri;
            hit = true;
        }
    }
    return hit;
}

TEST(MeshColliderQuery, MatchesBruteForceOverRandomSweeps) {
    // The seed is fixed so that a failure at sweep i comes back on the next run.
    std::mt19937 rng(20261221);
    std::uniform_real_distribution<float> unit(-1, 1);
    const auto random_vector = [&](float scale) { return Vector(unit(rng), unit(rng), unit(rng)) * scale; };

    MeshInfo info;
    // Corners lie within 1.5 of their centre on each axis, and surfaces cycle through 1, 2 and 3,
    // so a wrong surface can show up apart from a wrong triangle.
    for (int i = 0; i < 600; ++i) {
        const Vector centre = random_vector(10);
        AddTriangle(info, centre + random_vector(1.5f), centre + random_vector(1.5f),
                    centre + random_vector(1.5f), 1 + i % 3);
    }
    const MeshCollider tree(info);

    // Unchanged, then turned and moved, then turned with a different scale on each axis.
    const Transform transforms[] = {
        Transform(),
        MakeTransform(Vector(0, 1, 0), 0.7f, Vector(1, 1, 1), Vector(3, -2, 5)),
        MakeTransform(Vector(1, 2, 3).Normalized(), 2.1f, Vector(0.5f, 2, 1.3f), Vector(-4, 1, 0)),
    };
    const float radii[] = {0, 0.05f, 0.3f, 1};
    int hits = 0, misses = 0;
    for (const Transform& t : transforms) {
        for (int i = 0; i < 1500; ++i) {
            // The start goes through t as well, so the sweeps begin around the mesh wherever the
            // transform has put it; otherwise the moved meshes would be missed far more often.
            const Vector start = t * random_vector(12);
            // The direction is random and the length runs from 0.1 to 15.1: a draw of -1 gives
            // 0.1, a draw of 0 gives 7.6.
            const Line sweep(start, random_vector(1).Normalized() * (0.1f + 15 * (unit(rng) + 1) / 2));
            const float r = radii[i % 4];
            Collision fast, slow;
            const bool hit = tree.CollideTree(sweep, r, t, fast);
            // A disagreement on the hit itself ends the test here. The fields below are compared
            // exactly, without a tolerance: pruning may skip triangles but must not alter the
            // winner's arithmetic, nor which triangle wins when times are equal.
            ASSERT_EQ(hit, BruteForce(info, sweep, r, t, slow)) << i;
            EXPECT_EQ(fast.time, slow.time) << i;
            EXPECT_EQ(fast.normal.x, slow.normal.x) << i;
            EXPECT_EQ(fast.normal.y, slow.normal.y) << i;
            EXPECT_EQ(fast.normal.z, slow.normal.z) << i;
            EXPECT_EQ(fast.surface, slow.surface) << i;
            EXPECT_EQ(fast.triangle, slow.triangle) << i;
            ++(hit ? hits : misses);
        }
    }
    // The comparison means something only if both outcomes were common.
    EXPECT_GT(hits, 500);
    EXPECT_GT(misses, 500);
}

// Triangle i is a small triangle whose centre is offset from c[i] by the same amount for all.
MeshInfo TinyTriangles(const std::vector<Vector>& centres) {
    MeshInfo info;
    // The triangle's bounds reach s to either side of c on every axis, so the middle of its box is
    // exactly c. An eighth is exact in binary, which keeps box limits and ties between extents
    // exact.
    const float s = 0.125f;
    for (const Vector& c : centres)
        AddTriangle(info, c + Vector(-s, -s, -s), c + Vector(s, -s, s), c + Vector(0, s, 0));
    return info;
}

// Centres one apart on x; with triangles 0.25 wide, neighbours never touch.
std::vector<Vector> Spread(int n) {
    std::vector<Vector> centres;
    for (int i = 0; i < n; ++i) centres.emplace_back(float(i), 0, 0);
    return centres;
}

TEST(MeshColliderBuild, SixteenTrianglesMakeOneLeafSeventeenSplit) {
    // Sixteen is the most a leaf holds here: the root itself is the leaf, has no children and is
    // the one entry in leaves.
    const MeshCollider sixteen(TinyTriangles(Spread(16)));
    ASSERT_TRUE(sixteen.root);
    EXPECT_FALSE(sixteen.root->left);
    EXPECT_EQ(sixteen.root->triangles.size(), 16u);
    ASSERT_EQ(sixteen.leaves.size(), 1u);
    EXPECT_EQ(sixteen.leaves[0], sixteen.root.get());

    const MeshCollider seventeen(TinyTriangles(Spread(17)));
    ASSERT_TRUE(seventeen.root && seventeen.root->left && seventeen.root->right);
    // An inner node lists no triangles of its own. The split is at 17 / 2 = 8, so the odd one goes
    // right, and leaves are listed left before right.
    EXPECT_TRUE(seventeen.root->triangles.empty());
    EXPECT_EQ(seventeen.root->left->triangles.size(), 8u);
    EXPECT_EQ(seventeen.root->right->triangles.size(), 9u);
    ASSERT_EQ(seventeen.leaves.size(), 2u);
    EXPECT_EQ(seventeen.leaves[0], seventeen.root->left.get());
    EXPECT_EQ(seventeen.leaves[1], seventeen.root->right.get());
    // The root's box bounds every corner.
    EXPECT_FLOAT_EQ(seventeen.root->box.a.x, -0.125f);
    // The last centre is at x = 16, plus the 0.125 half width.
    EXPECT_FLOAT_EQ(seventeen.root->box.b.x, 16.125f);
}

TEST(MeshColliderBuild, SplitAxisFollowsTheLargestExtentWithTiesToYThenZ) {
    // Seventeen centres ordered differently on each axis: x rising with i, y falling, z by a
    // permutation. The left child holds the eight lowest on the split axis, in that order.
    struct Row {
        // The axis is 0, 1 or 2 for x, y or z. X is chosen only when strictly longest, as in {3,
        // 2, 2}; y wins its ties with either, as in {2, 2, 2}, and z wins a tie with x, as in {2,
        // 1, 2}.
        Vector extent;
        int axis;
    } rows[] = {
        {{2, 2, 1}, 1}, {{2, 1, 2}, 2}, {{2, 1, 1}, 0}, {{1, 2, 2}, 1},
        {{2, 2, 2}, 1}, {{1, 1, 2}, 2}, {{1, 2, 1}, 1}, {{3, 2, 2}, 0},
    };
    for (const Row& row : rows) {
        std::vector<Vector> centres;
        // Since 7 and 17 share no factor, (7 * i) % 17 takes each value 0 to 16 once. The left
        // child is then 0 to 7 for a split on x, 16 down to 9 on y, and 0, 5, 10, 15, 3, 8, 13, 1
        // on z, so each axis gives a different answer.
        for (int i = 0; i < 17; ++i)
            centres.emplace_back(row.extent.x * i / 16, row.extent.y * (16 - i) / 16,
                                 row.extent.z * ((7 * i) % 17) / 16);
        const MeshCollider tree(TinyTriangles(centres));
        ASSERT_TRUE(tree.root && tree.root->left);
        std::vector<int> order(17);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int p, int q) { return centres[p][row.axis] < centres[q][row.axis]; });
        order.resize(8);
        // Comparing the vectors checks the order inside the child as well as its members.
        EXPECT_EQ(tree.root->left->triangles, order)
            << row.extent.x << " " << row.extent.y << " " << row.extent.z;
    }
}

TEST(MeshColliderBuild, EqualCentresKeepCollectionOrderAcrossTheSplit) {
    // Long in x, every centre at x = 0: the split is on x and decided by order alone.
    MeshInfo info;
    // The extents are 10 in x, about 0.26 in y and 0.1 in z, so x is the split axis although it
    // cannot tell the triangles apart.
    for (int i = 0; i < 17; ++i)
        AddTriangle(info, Vector(-5, 0.01f * i, 0), Vector(5, 0.01f * i, 0),
                    Vector(0, 0.01f * i + 0.1f, 0.1f));
    const MeshCollider tree(info);
    ASSERT_TRUE(tree.root && tree.root->left);
    std::vector<int> left(8), right(9);
    std::iota(left.begin(), left.end(), 0);
    std::iota(right.begin(), right.end(), 8);
    EXPECT_EQ(tree.root->left->triangles, left);
    EXPECT_EQ(tree.root->right->triangles, right);
}

TEST(MeshColliderBuild, EmptyCollectionMakesAnEmptyLeafThatFindsNothing) {
    MeshInfo* info = NewMeshInfo();
    MeshCollider* tree = CreateColTree(*info);
    // The collection goes before the tree is used, so the tree must not refer back to it.
    DeleteMeshInfo(info);
    ASSERT_TRUE(tree->root);
    EXPECT_FALSE(tree->root->left);
    EXPECT_TRUE(tree->root->triangles.empty());
    EXPECT_EQ(tree->leaves.size(), 1u);
    Collision c;
    EXPECT_FALSE(tree->CollideTree(Line(Vector(0, 5, 0), Vector(0, -10, 0)), 1, Transform(), c));
    // A query that finds nothing leaves time at 1, the end of the sweep.
    EXPECT_EQ(c.time, 1);
    EXPECT_FALSE(tree->TreesIntersect(*tree, Transform()));
    DeleteColTree(tree);
    // Both delete functions must accept null.
    DeleteColTree(nullptr);
    DeleteMeshInfo(nullptr);
}

// A floor triangle under (0.5, y, 0.5) facing up, at the given corner indices of a collection
// whose other vertices are far away.
struct IndexCase {
    const char* name;
    int c0, c1, c2;
    bool hit;
};

// The large indices catch storage in 16 bits: 40000 would turn into -25536 when signed, and 70000
// would wrap to 4464 when unsigned.
TEST(MeshColliderBuild, CornerIndicesAddressTheirOwnVertices) {
    const IndexCase cases[] = {
        {"low", 0, 1, 2, true},
        {"above 32767", 40000, 40001, 40002, true},
        {"above 65535", 70000, 70001, 70002, true},
        {"beyond the vertices", 70000, 70001, 80000, false},
        {"negative", -1, 70001, 70002, false},
    };
    for (const IndexCase& k : cases) {
        MeshInfo info;
        // Every vertex starts far from the sweep, so a corner read through a wrong index cannot
        // produce the expected hit by chance.
        for (int i = 0; i < 70003; ++i) AddInfoVertex(info, 100, 100, float(i));
        const Vector floor[3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
        for (int j = 0; j < 3; ++j) {
            const int at[3] = {k.c0, k.c1, k.c2};
            // Only corners that exist are written; the invalid indices would reach outside the
            // vector.
            if (at[j] >= 0 && at[j] < 70003) info.vertices[at[j]] = floor[j];
        }
        AddInfoTriangle(info, 7, k.c0, k.c1, k.c2, 1);
        AddTriangle(info, Vector(50, 0, 0), Vector(50, 0, 1), Vector(51, 0, 0)); // a valid bystander
        const MeshCollider tree(info);
        // A triangle with any corner out of range is left out of the leaves, so only the bystander
        // is listed then.
        size_t listed = 0;
        for (const MeshColliderNode* leaf : tree.leaves) listed += leaf->triangles.size();
        EXPECT_EQ(listed, k.hit ? 2u : 1u) << k.name;
        Collision c;
        EXPECT_EQ(tree.CollideTree(Line(Vector(0.25f, 3, 0.25f), Vector(0, -6, 0)), 0.5f, Transform(), c),
                  k.hit)
            << k.name;
        if (k.hit) {
            // The number reported is the 7 given to AddInfoTriangle, not the triangle's position
            // in the collection.
            EXPECT_EQ(c.triangle, 7) << k.name;
        }
    }
}

TEST(MeshColliderBuild, SurfacesAddedWholeKeepTheirNumbers) {
    // Surface 1: three triangles; surface 2: six, each a unit floor square's half at x = 2 k,
    // with indices offset by the caller. The sweep lands on surface 2's fifth triangle.
    MeshInfo* info = NewMeshInfo();
    // Nine floats and three indices per triangle. Surface 2 passes base 9 because surface 1
    // already occupies vertices 0 to 8.
    const auto floor_strip = [](int n, float x0, std::vector<float>& verts, std::vector<int>& tris,
                                int base) {
        for (int k = 0; k < n; ++k) {
            const float x = x0 + 2.0f * k;
            for (const float v : {x, 0.0f, 0.0f, x, 0.0f, 1.0f, x + 1, 0.0f, 0.0f}) verts.push_back(v);
            for (int j = 0; j < 3; ++j) tris.push_back(base + 3 * k + j);
        }
    };
    std::vector<float> v1, v2;
    std::vector<int> t2;
    std::vector<int> t1_int;
    floor_strip(3, 0, v1, t1_int, 0);
    // Narrowed so that one surface is added with 16-bit indices and the other with int.
    const std::vector<uint16_t> t1(t1_int.begin(), t1_int.end());
    floor_strip(6, 10, v2, t2, 9);
    AddInfoSurface(*info, 3, 9, t1.data(), v1.data(), 1);
    AddInfoSurface(*info, 6, 18, t2.data(), v2.data(), 2);
    ASSERT_EQ(info->triangles.size(), 9u);
    // Entry 4 is surface 2's second triangle, after the three of surface 1. Its first corner is 9
    // + 3 * 1 = 12, so indices are stored as given, while tri starts again from 0 for each
    // surface.
    EXPECT_EQ(info->triangles[4].c0, 12);
    EXPECT_EQ(info->triangles[4].tri, 1);
    ASSERT_EQ(info->vertices.size(), 27u);

    MeshCollider* tree = CreateColTree(*info);
    DeleteMeshInfo(info); // the tree keeps its own copies
    Collision c;
    // The fifth triangle starts at x = 10 + 2 * 4 = 18, and (18.25, 0.25) lies within its half of
    // the square.
    ASSERT_TRUE(tree->CollideTree(Line(Vector(18.25f, 2, 0.25f), Vector(0, -4, 0)), 0.5f, Transform(), c));
    EXPECT_EQ(c.surface, 2);
    EXPECT_EQ(c.triangle, 4);
    DeleteColTree(tree);
}

TEST(MeshColliderQuery, ScaledAndMovedDestination) {
    // The unit-cube tree scaled by 3 and moved to x = 10: its -x face is at x = 7.
    const auto cube = test::CubeTree(1);
    const Transform t = MakeTransform(Vector(0, 1, 0), 0, Vector(3, 3, 3), Vector(10, 0, 0));
    // The radius of 0.5 stays in world units and is not scaled with the cube. The first sweep
    // touches at x = 7 - 0.5, so at 6.5 / 10 = 0.65; the second passes at 3.6 - 0.5 = 3.1, above
    // the top at 3; the third reaches only 6.5.
    struct Row {
        const char* name;
        Line sweep;
        bool hit;
        float time;
    } rows[] = {
        {"into the scaled face", Line(Vector(0, 2.5f, 2.5f), Vector(10, 0, 0)), true, 0.65f},
        {"beside the scaled cube", Line(Vector(0, 3.6f, 0), Vector(20, 0, 0)), false, 1},
        {"stopping short", Line(Vector(0, 0, 0), Vector(6, 0, 0)), false, 1},
    };
    for (const Row& row : rows) {
        Collision c;
        EXPECT_EQ(cube->CollideTree(row.sweep, 0.5f, t, c), row.hit) << row.name;
        EXPECT_NEAR(c.time, row.time, 1e-5f) << row.name;
    }
}

TEST(MeshColliderQuery, NodeBoxesDecideWhichLeavesAreVisited) {
    // The cube's vertices are moved 1.5 along x after the build while its one leaf keeps the
    // box -1..1: a sweep onto the moved top face is found only where it also meets that box.
    const auto cube = test::CubeTree(1);
    for (Vector& v : cube->vertices) v.x += 1.5f;
    // The moved top face spans x from 0.5 to 2.5, so it lies under both sweeps. With radius 0.3
    // the first covers 0.5 to 1.1 and meets the old box, while the second starts at 1.9, beyond
    // its limit of 1.
    struct Row {
        const char* name;
        float x;
        bool hit;
    } rows[] = {{"meeting the leaf's box", 0.8f, true}, {"beside the leaf's box", 2.2f, false}};
    for (const Row& row : rows) {
        Collision c;
        EXPECT_EQ(cube->CollideTree(Line(Vector(row.x, 5, 0), Vector(0, -10, 0)), 0.3f, Transform(), c),
                  row.hit)
            << row.name;
    }
}

TEST(MeshColliderTrees, IntersectOnlyWhereSurfacesCross) {
    const auto a = test::CubeTree(1);
    const auto b = test::CubeTree(1);
    struct Row {
        const char* name;
        Transform t;
        bool crossing;
    } rows[] = {
        {"overlapping", MakeTransform(Vector(0, 1, 0), 0, Vector(1, 1, 1), Vector(0.5f, 0.3f, 0.2f)), true},
        {"turned and overlapping",
         MakeTransform(Vector(0, 0, 1), 0.785f, Vector(1, 1, 1), Vector(1.5f, 0, 0)), true},
        {"apart", MakeTransform(Vector(0, 1, 0), 0, Vector(1, 1, 1), Vector(5, 0, 0)), false},
        {"nested inside", MakeTransform(Vector(0, 1, 0), 0.3f, Vector(0.3f, 0.3f, 0.3f), Vector()), false},
    };
    // Surfaces are tested, not volumes, so a small cube wholly inside the other does not count as
    // crossing.
    for (const Row& row : rows) EXPECT_EQ(a->TreesIntersect(*b, row.t), row.crossing) << row.name;
}

TEST(MeshColliderTrees, TrianglesIntersectWhenAnEdgeCrossesTheOther) {
    using Tri = Vector[3];
    const Tri flat = {{0, 0, 0}, {0, 0, 4}, {4, 0, 0}}; // in y = 0
    // A point of y = 0 is inside flat when x and z are positive and add up to less than 4. The
    // piercing edges pass through (1, 0, 1); the one beside it passes through (5, 0, 5). Coplanar
    // triangles have no edge going through the other's plane, so their overlap is not reported.
    struct Row {
        const char* name;
        Tri other;
        bool crossing;
    } rows[] = {
        {"piercing", {{1, -1, 1}, {1, 1, 1}, {1, 1, 2}}, true},
        {"crossing the rim", {{-1, 1, 1}, {3, -1, 1}, {3, 1, 1}}, true},
        {"above", {{1, 0.5f, 1}, {1, 1, 1}, {1, 1, 2}}, false},
        {"beside the plane", {{5, -1, 5}, {5, 1, 5}, {6, 1, 5}}, false},
        {"coplanar overlap", {{1, 0, 1}, {1, 0, 2}, {2, 0, 1}}, false},
        {"degenerate segment piercing", {{1, -1, 1}, {1, 1, 1}, {1, 0, 1}}, true},
    };
    for (const Row& row : rows) {
        // Both orders are needed: in the piercing case only the other triangle's edges pass
        // through flat and none of flat's pass through it, so testing the edges of just one
        // argument would fail in one order.
        EXPECT_EQ(TrianglesIntersect(flat, row.other), row.crossing) << row.name;
        EXPECT_EQ(TrianglesIntersect(row.other, flat), row.crossing) << row.name;
    }
}

} // namespace
} // namespace lumo
