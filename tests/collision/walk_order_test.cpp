// The tree's sweep query against a walk of every leaf in the order the tree made them, left before
// right, where an exact tie goes to the later triangle: the query may visit the tree in any order
// and turn away what it likes, but must keep that winner. Once on a flat floor whose shared edges
// and corners make exact ties, once on spheres sliding towards boxes on a floor.
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "height_grid.h"
#include "scene.h"

namespace lumo {
namespace {

struct Hit {
    bool hit = false;
    Collision c;
};

// Every leaf's triangles in turn, as a walk that turned nothing away would test them; a triangle
// whose bounds lie clearly beyond the sweep's reach cannot be hit and is skipped. With reverse,
// the same walk from the last triangle back (so an exact tie goes to the earlier one instead).
class LeafWalk {
  public:
    LeafWalk(const MeshCollider& tree, const Transform& t) {
        for (const MeshColliderNode* leaf : tree.leaves)
            for (const int i : leaf->triangles) {
                const MeshInfo::Triangle& tr = tree.triangles[size_t(i)];
                Placed p{{t * tree.vertices[size_t(tr.c0)], t * tree.vertices[size_t(tr.c1)],
                          t * tree.vertices[size_t(tr.c2)]},
                         Box(),
                         tr.surface,
                         tr.tri};
                for (const Vector& v : p.v) p.bounds.Update(v);
                order_.push_back(p);
            }
    }

    Hit operator()(const Line& sweep, float r, bool reverse = false) const {
        Box reach = Box::FromLine(sweep);
        reach.Expand(std::fabs(r) + 1);
        Hit h;
        for (size_t k = 0; k < order_.size(); ++k) {
            const Placed& p = order_[reverse ? order_.size() - 1 - k : k];
            if (!reach.Overlaps(p.bounds)) continue;
            if (TriangleCollide(h.c, sweep, r, p.v[0], p.v[1], p.v[2])) {
                h.hit = true;
                h.c.surface = p.surface;
                h.c.triangle = p.tri;
            }
        }
        return h;
    }

  private:
    struct Placed {
        Vector v[3];
        Box bounds;
        int surface, tri;
    };
    std::vector<Placed> order_;
};

void ExpectSameHit(const Hit& want, bool hit, const Collision& got, const testing::Message& where) {
    ASSERT_EQ(hit, want.hit) << where;
    if (!hit) return;
    EXPECT_EQ(got.time, want.c.time) << where;
    EXPECT_EQ(got.normal.x, want.c.normal.x) << where;
    EXPECT_EQ(got.normal.y, want.c.normal.y) << where;
    EXPECT_EQ(got.normal.z, want.c.normal.z) << where;
    EXPECT_EQ(got.surface, want.c.surface) << where;
    EXPECT_EQ(got.triangle, want.c.triangle) << where;
}

// A flat floor of cells x cells unit squares at y = 0 from the origin.
MeshInfo Floor(int cells) {
    return test::Grid(cells, 1, 0, 0, [](float, float) { return 0.0f; });
}

TEST(WalkOrder, ExactTiesOnSharedEdgesAndCornersKeepTheLaterTriangle) {
    constexpr int cells = 24;
    const MeshCollider tree(Floor(cells));
    struct Case {
        const char* what;
        float r;
        Vector d; // straight down, or slanted
        Transform t;
    };
    const Case cases[] = {
        {"ray down", 0, Vector(0, -2, 0), Transform()},
        {"slanted ray", 0, Vector(0.5f, -2, 0.25f), Transform()},
        {"sphere down", 0.5f, Vector(0, -2, 0), Transform()},
        {"slanted sphere", 0.5f, Vector(-0.75f, -2, 0.5f), Transform()},
        {"ray down on a moved floor", 0, Vector(0, -2, 0), Transform(MMatrix(), Vector(2, -1, 4))},
        {"sphere down on a moved floor", 0.5f, Vector(0, -2, 0), Transform(MMatrix(), Vector(2, -1, 4))},
    };
    for (const Case& k : cases) {
        const LeafWalk walk(tree, k.t);
        // Through every inner corner and the middle of every inner edge, at the floor's height.
        int ties = 0;
        for (int i = 2; i < 2 * cells - 1; ++i)
            for (int j = 2; j < 2 * cells - 1; ++j) {
                const Vector target = k.t * Vector(float(i) / 2, 0, float(j) / 2);
                const Line sweep(target - k.d * 0.5f + Vector(0, k.r, 0), k.d);
                const Hit want = walk(sweep, k.r);
                const Hit first = walk(sweep, k.r, true);
                ties += want.hit && first.c.triangle != want.c.triangle;
                // A tree's first queries walk it as built, later ones what is made for them.
                for (int pass = 0; pass < 2; ++pass) {
                    Collision c;
                    const bool hit = tree.CollideTree(sweep, k.r, k.t, c);
                    ExpectSameHit(want, hit, c,
                                  testing::Message() << k.what << " through " << i << "/2, " << j << "/2");
                }
            }
        // The comparison means something only if ties were common.
        EXPECT_GT(ties, 100) << k.what;
    }
}

// The peer's generator: u in [0, 1) from the top 24 bits.
struct Lcg {
    std::uint32_t s;
    float Range(float a, float b) {
        s = s * 1664525u + 1013904223u;
        return float(a + (b - a) * (double(s >> 8) / 16777216.0));
    }
};

struct Block {
    float x0, x1, z0, z1, h;
};

// A floor of 64 x 64 cells of 4 units and 50 closed boxes standing on it (surfaces 1 and 2).
MeshInfo Level(std::vector<Block>& blocks) {
    Lcg r{12345};
    for (int i = 0; i < 50; ++i) {
        const float cx = r.Range(-112, 112), cz = r.Range(-112, 112);
        const float sx = r.Range(4, 12), sz = r.Range(4, 12), h = r.Range(4, 16);
        blocks.push_back({cx - sx / 2, cx + sx / 2, cz - sz / 2, cz + sz / 2, h});
    }
    MeshInfo info;
    for (int z = 0; z <= 64; ++z)
        for (int x = 0; x <= 64; ++x) AddInfoVertex(info, float(x) * 4 - 128, 0, float(z) * 4 - 128);
    for (int z = 0; z < 64; ++z)
        for (int x = 0; x < 64; ++x) {
            const int a = z * 65 + x, b = a + 65, c = b + 1, d = a + 1;
            const int tri = int(info.triangles.size());
            AddInfoTriangle(info, tri, a, b, c, 1);
            AddInfoTriangle(info, tri + 1, a, c, d, 1);
        }
    int tri = 0;
    for (const Block& b : blocks) {
        const Vector lo(b.x0, 0, b.z0), hi(b.x1, b.h, b.z1);
        const auto corner = [&](int k) {
            return Vector(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z);
        };
        static constexpr int faces[6][4] = {{0, 2, 3, 1}, {1, 3, 7, 5}, {5, 7, 6, 4},
                                            {4, 6, 2, 0}, {2, 6, 7, 3}, {0, 1, 5, 4}};
        for (const auto& f : faces) {
            const int first = int(info.vertices.size());
            for (const int k : f) {
                const Vector v = corner(k);
                AddInfoVertex(info, v.x, v.y, v.z);
            }
            AddInfoTriangle(info, tri++, first, first + 1, first + 2, 2);
            AddInfoTriangle(info, tri++, first, first + 2, first + 3, 2);
        }
    }
    return info;
}

// One move resolved as the world update does it (query, slide, again), by the given query.
template <class Query>
Vector Slide(const Vector& from, const Vector& to, Query query, std::vector<Collision>& hits) {
    CollisionInfo* info = CreateCollisionInfo(to, from, Vector(1, 1, 1));
    for (;;) {
        Collision c;
        if (!query(info->sweep, info->radius, c)) break;
        hits.push_back(c);
        if (!CollisionResponse(*info, c, 2)) break;
    }
    // With no response step the mover stays where its move put it.
    const Vector end = CollisionFinalPosition(*info) ? Vector(final_x, final_y, final_z) : to;
    FreeCollisionInfo(info);
    return end;
}

TEST(WalkOrder, SpheresSlidingAmongBoxesEndWhereTheLeafWalkLeavesThem) {
    std::vector<Block> blocks;
    const MeshCollider tree(Level(blocks));
    const Transform t;
    const LeafWalk walk(tree, t);
    constexpr int spheres = 20, updates = 500;
    Lcg r{777};
    std::vector<Vector> ours, theirs, velocity;
    for (int i = 0; i < spheres; ++i) {
        float x = 0, z = 0;
        for (bool inside = true; inside;) {
            z = r.Range(-120, 120);
            x = r.Range(-120, 120);
            inside = false;
            for (const Block& b : blocks)
                inside |= x > b.x0 - 1.5f && x < b.x1 + 1.5f && z > b.z0 - 1.5f && z < b.z1 + 1.5f;
        }
        const Block& aim = blocks[size_t(i % 50)];
        const Vector d((aim.x0 + aim.x1) / 2 - x, 0, (aim.z0 + aim.z1) / 2 - z);
        ours.emplace_back(x, 1.5f, z);
        velocity.push_back(d.Normalized() * 0.25f);
    }
    theirs = ours;
    int touched = 0;
    for (int u = 0; u < updates; ++u)
        for (int i = 0; i < spheres; ++i) {
            std::vector<Collision> tree_hits, walk_hits;
            ours[size_t(i)] = Slide(
                ours[size_t(i)], ours[size_t(i)] + velocity[size_t(i)],
                [&](const Line& s, float radius, Collision& c) { return tree.CollideTree(s, radius, t, c); },
                tree_hits);
            theirs[size_t(i)] = Slide(
                theirs[size_t(i)], theirs[size_t(i)] + velocity[size_t(i)],
                [&](const Line& s, float radius, Collision& c) {
                    const Hit h = walk(s, radius);
                    c = h.c;
                    return h.hit;
                },
                walk_hits);
            const auto where = [&] { return testing::Message() << "sphere " << i << ", update " << u; };
            ASSERT_EQ(tree_hits.size(), walk_hits.size()) << where();
            for (size_t k = 0; k < tree_hits.size(); ++k) {
                EXPECT_EQ(tree_hits[k].surface, walk_hits[k].surface) << where();
                EXPECT_EQ(tree_hits[k].triangle, walk_hits[k].triangle) << where();
            }
            ASSERT_NEAR(ours[size_t(i)].x, theirs[size_t(i)].x, 1e-4) << where();
            ASSERT_NEAR(ours[size_t(i)].y, theirs[size_t(i)].y, 1e-4) << where();
            ASSERT_NEAR(ours[size_t(i)].z, theirs[size_t(i)].z, 1e-4) << where();
            touched += !tree_hits.empty();
        }
    // Spheres reach their boxes and slide along them for much of the run.
    EXPECT_GT(touched, spheres * updates / 10);
}

} // namespace
} // namespace lumo
