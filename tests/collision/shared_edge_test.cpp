// Rays of no radius through the shared edges and corners of closed height grids: every one hits
// (an edge or corner belongs to at least one of the triangles that share it, and the tree walk keeps
// every triangle the ray reaches, on a node boundary too), at the distance a search in double
// precision finds.
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "height_grid.h"
#include "scene.h"

namespace lumo {
namespace {

using test::D;
using test::HeightGrid;
using test::Oracle;
using test::Sub;
using test::Vec3d;

struct Ray {
    Vec3d target; // a point of the grid the ray passes through
    Vector from, to;
};

// Ray directions: straight down and slanted ones, each crossing the grid at the target.
const Vec3d kDirections[] = {{0, -1, 0}, {0.35, -1, 0.2}, {-0.6, -1, 0}, {0, -1, -0.45}, {0.3, -1, -0.3}};

Ray Through(const Vec3d& p, const Vec3d& d) {
    const double reach = 4;
    return {p, Vector(float(p.x - d.x * reach), float(p.y - d.y * reach), float(p.z - d.z * reach)),
            Vector(float(p.x + d.x * reach), float(p.y + d.y * reach), float(p.z + d.z * reach))};
}

// Rays through every inner corner and through three points of every inner edge of the grid.
std::vector<Ray> SharedEdgeRays(const MeshInfo& info, int cells) {
    std::set<std::pair<int, int>> edges;
    for (const MeshInfo::Triangle& tr : info.triangles) {
        const int c[3] = {tr.c0, tr.c1, tr.c2};
        for (int k = 0; k < 3; ++k) edges.insert(std::minmax(c[k], c[(k + 1) % 3]));
    }
    const int row = cells + 1;
    const auto inner = [&](int v) {
        const int i = v / row, j = v % row;
        return i > 0 && i < cells && j > 0 && j < cells;
    };
    std::vector<Ray> rays;
    for (int v = 0; v < int(info.vertices.size()); ++v)
        if (inner(v))
            for (const Vec3d& d : kDirections) rays.push_back(Through(D(info.vertices[v]), d));
    for (const auto& [u, v] : edges) {
        if (!inner(u) && !inner(v)) continue; // an edge on the rim has one triangle only
        const Vec3d a = D(info.vertices[u]), b = D(info.vertices[v]);
        for (const double f : {0.5, 1.0 / 3, 0.9})
            for (const Vec3d& d : kDirections)
                rays.push_back(
                    Through({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f}, d));
    }
    return rays;
}

// Every ray must hit the grid, placed in test space by place, at the oracle's distance: by the
// triangle test over every triangle (when brute) and by the tree's query.
void ExpectEveryRayHits(const MeshInfo& info, const std::vector<Ray>& rays, const Transform& place,
                        bool brute) {
    const MeshCollider tree(info);
    MeshInfo moved = info;
    for (Vector& v : moved.vertices) v = place * v;
    const Oracle oracle(moved);
    int brute_misses = 0, tree_misses = 0;
    for (const Ray& r : rays) {
        const Vector from = place * r.from, to = place * r.to;
        const Line sweep(from, to - from);
        const double want = oracle.Time(D(from), Sub(D(to), D(from)));
        ASSERT_LE(want, 1) << "the grid lies across every ray";
        const auto where = [&] {
            return testing::Message() << "ray through " << r.target.x << ", " << r.target.z;
        };

        if (brute) {
            Collision c;
            bool hit = false;
            for (const MeshInfo::Triangle& tr : moved.triangles)
                hit |= TriangleCollide(c, sweep, 0, moved.vertices[tr.c0], moved.vertices[tr.c1],
                                       moved.vertices[tr.c2]);
            brute_misses += !hit;
            if (hit) {
                EXPECT_NEAR(c.time, want, 1e-5) << where();
            }
        }
        // The third query onwards takes the tree's worked-out shapes where there is no transform.
        for (int pass = 0; pass < 3; ++pass) {
            Collision c;
            const bool hit = tree.CollideTree(sweep, 0, place, c);
            tree_misses += !hit;
            if (hit) {
                EXPECT_NEAR(c.time, want, 1e-5) << where();
            }
        }
    }
    EXPECT_EQ(brute_misses, 0) << "of " << rays.size() << " rays";
    EXPECT_EQ(tree_misses, 0) << "of " << 3 * rays.size() << " queries";
}

// Rotation about a unit axis by angle (radians), scaled per axis, then moved.
Transform Placed(const Vector& axis, float angle, const Vector& scale, const Vector& move) {
    const float c = std::cos(angle), s = std::sin(angle);
    const auto column = [&](const Vector& e) {
        return e * c + axis.Cross(e) * s + axis * (axis.Dot(e) * (1 - c));
    };
    return Transform(MMatrix(column(Vector(1, 0, 0)) * scale.x, column(Vector(0, 1, 0)) * scale.y,
                             column(Vector(0, 0, 1)) * scale.z),
                     move);
}

struct Placement {
    const char* what;
    Transform t;
};
const Placement kPlacements[] = {
    {"where built", Transform()},
    {"moved", Transform(MMatrix(), Vector(0.25f, 1, -0.5f))},
    {"turned, scaled and moved",
     Placed(Vector(0.6f, 0.8f, 0), 0.3f, Vector(1.5f, 0.7f, 1.1f), Vector(3, -1, 2))},
};

TEST(SharedEdgeRays, EveryRayThroughAnEdgeOrCornerOfASmallGridHits) {
    const MeshInfo grid = HeightGrid(6, 0.37f);
    const std::vector<Ray> rays = SharedEdgeRays(grid, 6);
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.what);
        ExpectEveryRayHits(grid, rays, p.t, true);
    }
}

// Every node's box of a grid of 18,432 triangles: rays down its sides and through its corners.
TEST(SharedEdgeRays, EveryRayAlongANodeBoundaryOfABigGridHits) {
    constexpr int cells = 96;
    constexpr float step = 0.37f;
    const MeshInfo grid = HeightGrid(cells, step);
    const MeshCollider tree(grid);
    const float inner = cells * step / 2 - 3; // slanted rays meet the grid inside its rim
    std::set<std::pair<float, float>> points;
    std::vector<const MeshColliderNode*> nodes = {tree.root.get()};
    while (!nodes.empty()) {
        const MeshColliderNode* n = nodes.back();
        nodes.pop_back();
        if (n->left) nodes.insert(nodes.end(), {n->left.get(), n->right.get()});
        const float xs[3] = {n->box.a.x, (n->box.a.x + n->box.b.x) / 2, n->box.b.x};
        const float zs[3] = {n->box.a.z, (n->box.a.z + n->box.b.z) / 2, n->box.b.z};
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                if ((i != 1 || k != 1) && std::fabs(xs[i]) < inner && std::fabs(zs[k]) < inner)
                    points.insert({xs[i], zs[k]});
    }
    ASSERT_GT(points.size(), 1000u);
    std::vector<Ray> rays;
    for (const auto& [x, z] : points)
        for (const Vec3d& d : {kDirections[0], kDirections[1], kDirections[2]})
            rays.push_back(Through({x, 0, z}, d));
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.what);
        ExpectEveryRayHits(grid, rays, p.t, false);
    }
}

// A tree placed by a transform is searched in its own space: the sweep's box is brought there with
// rounding, so a ray a few float steps beside an edge in test space must still reach both triangles
// of the edge there.
TEST(SharedEdgeRays, RaysBesideAnEdgeOfAPlacedTreeHit) {
    MeshInfo info;
    // Two triangles facing up that share the edge x = 0, z from -1 to 1.
    test::AddQuad(info, Vector(-1, 0, -1), Vector(-1, 0, 1), Vector(0, 0, 1), Vector(0, 0, -1));
    test::AddQuad(info, Vector(0, 0, -1), Vector(0, 0, 1), Vector(1, 0, 1), Vector(1, 0, -1));
    const MeshCollider tree(info);
    int misses = 0, rays = 0;
    for (int k = 0; k < 40; ++k) {
        const float scale = 0.7f + 0.173f * float(k), shift = 0.1f * float(k) - 1.3f;
        const Transform place(MMatrix(Vector(scale, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)),
                              Vector(shift, 0, 0));
        const float edge = (place * Vector(0, 0, 0)).x;
        float x = edge;
        for (int step = 0; step < 4; ++step) x = std::nextafter(x, -1e9f);
        for (int step = 0; step < 9; ++step, x = std::nextafter(x, 1e9f)) {
            ++rays;
            Collision c;
            if (!tree.CollideTree(Line(Vector(x, 1, 0.3f), Vector(0, -2, 0)), 0, place, c)) ++misses;
        }
    }
    EXPECT_EQ(misses, 0) << "of " << rays << " rays";
}

} // namespace
} // namespace lumo
