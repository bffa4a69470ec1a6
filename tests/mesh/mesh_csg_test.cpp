// Mesh boolean operations against independent measures (exact volumes of the polyhedra, point
// classification of the inputs) and the triangle-triangle test in both argument orders.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

#include "core/brush.h"
#include "core/entity.h"
#include "core/mesh.h"
#include "core/mesh_csg.h"
#include "core/surface.h"
#include "mesh_fixture.h"

namespace lumo::test {
namespace {

using V3 = std::array<double, 3>;

// Subtraction, cross and dot product in double precision, so the reference measures below round
// far less than the float vertices they are built from.
V3 Sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 Cross(const V3& a, const V3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Three corners in the order the surface stores them, since the sign of every volume below depends
// on that winding.
struct Tri {
    V3 p[3];
};

// The mesh's triangles in world space, engine coordinates, caller order.
std::vector<Tri> WorldTris(Mesh* m) {
    std::vector<Tri> out;
    for (const Surface* s : m->surf_list) {
        for (int t = 0; t < s->CountTriangles(); ++t) {
            Tri tri;
            for (int c = 0; c < 3; ++c) {
                const int v = s->TriangleVertex(t, c);
                // TFormPoint leaves its result in static state that the TFormed getters read back,
                // so each corner has to be collected before the next one is transformed.
                Entity::TFormPoint(s->VertexX(v), s->VertexY(v), s->VertexZ(v), m, nullptr);
                tri.p[c] = {Entity::TFormedX(), Entity::TFormedY(), Entity::TFormedZ()};
            }
            out.push_back(tri);
        }
    }
    return out;
}

// Each triangle spans a signed tetrahedron with the origin, and on a closed surface the parts
// outside the solid cancel. The sum is positive for outward winding and negative for inward
// winding. On an open surface it would change with the position of the origin, so it means nothing
// there.
double Volume(const std::vector<Tri>& tris) {
    double v = 0;
    for (const Tri& t : tris) v += Dot(t.p[0], Cross(t.p[1], t.p[2])) / 6;
    return v;
}

// Half-spaces of a closed convex mesh: outward normal and offset, inside when n.x <= d.
struct HalfSpace {
    V3 n;
    double d;
};

// Gives one half-space per triangle, so a flat face of two triangles appears twice; clipping by
// the same plane again changes nothing.
std::vector<HalfSpace> HalfSpaces(const std::vector<Tri>& tris) {
    // The sign of the whole volume tells which way the mesh is wound, and multiplying by it turns
    // every normal outwards for either winding.
    const double sign = Volume(tris) > 0 ? 1 : -1;
    std::vector<HalfSpace> hs;
    for (const Tri& t : tris) {
        V3 n = Cross(Sub(t.p[1], t.p[0]), Sub(t.p[2], t.p[0]));
        const double len = std::sqrt(Dot(n, n));
        // A triangle without area has no normal, and dividing by its length would put NaN or
        // infinity into every later clip.
        if (len < 1e-12) continue;
        for (double& c : n) c *= sign / len;
        // The offset is taken after the normal was scaled and turned, so that n and d describe the
        // same plane.
        hs.push_back({n, Dot(n, t.p[0])});
    }
    return hs;
}

using Polygon = std::vector<V3>;

// Walks the edges once, keeping the corners on the inner side and adding a point wherever an edge
// crosses the plane. The order of the corners is preserved, so the result has the same winding as
// the input. An empty polygon gives an empty polygon, because the loop and its modulo never run.
Polygon Clip(const Polygon& poly, const HalfSpace& h) {
    Polygon out;
    for (size_t i = 0; i < poly.size(); ++i) {
        const V3& a = poly[i];
        const V3& b = poly[(i + 1) % poly.size()];
        const double da = Dot(h.n, a) - h.d, db = Dot(h.n, b) - h.d;
        if (da <= 0) out.push_back(a);
        // Both comparisons are strict, since a corner lying on the plane was already kept by the
        // line above and would otherwise be added twice.
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
            // The distances change linearly along the edge: da = -1 and db = 3 give t = -1 / -4 =
            // 0.25, a quarter of the way from a to b.
            const double t = da / (da - db);
            out.push_back({a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t});
        }
    }
    return out;
}

// Volume of the intersection of two closed convex meshes: the boundary of A n B is the part of
// each boundary inside the other.
double ConvexIntersectionVolume(const std::vector<Tri>& a, const std::vector<Tri>& b) {
    double v = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<Tri>& faces = pass == 0 ? a : b;
        const std::vector<HalfSpace> other = HalfSpaces(pass == 0 ? b : a);
        // Taken per mesh, so both passes add outward-facing volume even when the two meshes are
        // wound in opposite ways.
        const double sign = Volume(faces) > 0 ? 1 : -1;
        for (const Tri& t : faces) {
            Polygon poly{t.p[0], t.p[1], t.p[2]};
            for (const HalfSpace& h : other) {
                poly = Clip(poly, h);
                if (poly.size() < 3) break;
            }
            // Fans the clipped polygon out from its first corner. Writing i + 1 < size rather than
            // i < size - 1 matters for an empty polygon, where the unsigned subtraction would wrap
            // round to a huge bound.
            for (size_t i = 1; i + 1 < poly.size(); ++i)
                v += sign * Dot(poly[0], Cross(poly[i], poly[i + 1])) / 6;
        }
    }
    return v;
}

// Ray parity in double along a direction no face of these tests lies along.
bool Inside(const std::vector<Tri>& tris, const V3& p) {
    const V3 dir{0.5773, 0.5811, 0.5734};
    int hits = 0;
    for (const Tri& t : tris) {
        const V3 e1 = Sub(t.p[1], t.p[0]), e2 = Sub(t.p[2], t.p[0]);
        const V3 pv = Cross(dir, e2);
        const double det = Dot(e1, pv);
        // The determinant vanishes when the ray runs parallel to the triangle or the triangle has
        // no area; neither can be crossed, and the divisions below need it to be nonzero.
        if (std::fabs(det) < 1e-12) continue;
        const V3 tv = Sub(p, t.p[0]);
        const double u = Dot(tv, pv) / det;
        const V3 qv = Cross(tv, e1);
        const double v = Dot(dir, qv) / det;
        if (u < 0 || v < 0 || u + v > 1) continue;
        // This quotient is the distance along dir. Crossings behind the point are left out, since
        // counting the whole line would give an even number for a closed surface.
        if (Dot(e2, qv) / det > 0) ++hits;
    }
    return hits % 2 == 1;
}

struct Box {
    V3 lo, hi;
    // The boundary counts as inside, so callers that need a clear answer first drop points close
    // to a face.
    bool Contains(const V3& p) const {
        for (int k = 0; k < 3; ++k)
            if (p[k] < lo[k] || p[k] > hi[k]) return false;
        return true;
    }
    // Measures to the six face planes, not to the faces themselves: for the box -1..1 the point
    // (5, 1, 0) gives 0 although it is 4 away. Used as a filter this only drops more points than
    // needed.
    double NearestFace(const V3& p) const {
        double d = 1e9;
        for (int k = 0; k < 3; ++k) d = std::min({d, std::fabs(p[k] - lo[k]), std::fabs(p[k] - hi[k])});
        return d;
    }
};

// A cube (-1..1) placed to span box.
Mesh* BoxMesh(const Box& box) {
    Mesh* m = Mesh::CreateCube();
    m->PositionEntity(float((box.lo[0] + box.hi[0]) / 2), float((box.lo[1] + box.hi[1]) / 2),
                      float((box.lo[2] + box.hi[2]) / 2));
    // The cube is two units wide, so the scale is half the extent: a span of 0.2 to 2.2 gives
    // position 1.2 and scale 1. The vertices themselves stay at -1..1, which is why callers
    // measure through WorldTris.
    m->ScaleEntity(float((box.hi[0] - box.lo[0]) / 2), float((box.hi[1] - box.lo[1]) / 2),
                   float((box.hi[2] - box.lo[2]) / 2));
    return m;
}

double BoxVolume(const Box& b) { return (b.hi[0] - b.lo[0]) * (b.hi[1] - b.lo[1]) * (b.hi[2] - b.lo[2]); }

double BoxOverlap(const Box& a, const Box& b) {
    double v = 1;
    // Without the clamp, two axes with a gap would multiply to a positive volume. For the corner
    // overlap case the axes give 1, 0.8 and 0.7, so 0.56.
    for (int k = 0; k < 3; ++k) v *= std::max(0.0, std::min(a.hi[k], b.hi[k]) - std::max(a.lo[k], b.lo[k]));
    return v;
}

// Every stored triangle index names a vertex of its own surface.
::testing::AssertionResult IndicesInRange(const Mesh& m) {
    for (size_t i = 0; i < m.surf_list.size(); ++i) {
        const Surface* s = m.surf_list[i];
        for (uint16_t idx : s->tris)
            if (idx >= s->no_verts)
                return ::testing::AssertionFailure()
                       << "surface " << i << ": index " << idx << " of " << s->no_verts;
    }
    return ::testing::AssertionSuccess();
}

// Adds nothing to MeshTest; it gives these tests a suite name of their own while the world is
// still cleared before and after each one.
class MeshCSGTest : public MeshTest {};

// Indexed by the method number passed to MeshCSG. The want arrays in the tests below follow the
// same order.
const char* const method_name[] = {"a - b", "a u b", "a n b"};

TEST_F(MeshCSGTest, BoxVolumesMatchTheBooleanOfTheInputs) {
    struct Case {
        const char* what;
        Box a, b;
    };
    const Case cases[] = {
        {"corner overlap", {{-1, -1, -1}, {1, 1, 1}}, {{0, 0.2, 0.3}, {2, 2.2, 2.3}}},
        {"flush faces", {{-1, -1, -1}, {1, 1, 1}}, {{0, -1, -1}, {2, 1, 1}}},
        {"through the middle", {{-1, -1, -1}, {1, 1, 1}}, {{-0.4, -0.3, -2}, {0.5, 0.35, 2}}},
        {"disjoint", {{-1, -1, -1}, {1, 1, 1}}, {{3, 3, 3}, {4, 5, 6}}},
    };
    for (const Case& c : cases) {
        const double va = BoxVolume(c.a), vb = BoxVolume(c.b), vi = BoxOverlap(c.a, c.b);
        // Inclusion and exclusion: the corner overlap has volumes 8 and 8 sharing 0.56, so the
        // three results are 7.44, 15.44 and 0.56. The flush boxes share 4, which gives 4, 12 and
        // 4.
        const double want[3] = {va - vi, va + vb - vi, vi};
        for (int method = 0; method < 3; ++method) {
            Mesh* a = BoxMesh(c.a);
            Mesh* b = BoxMesh(c.b);
            Mesh* r = MeshCSG(a, b, method);
            ASSERT_NE(r, nullptr);
            // The tolerance grows with the inputs, here 0.016 for two boxes of volume 8, because
            // the result is built from float coordinates.
            EXPECT_NEAR(Volume(WorldTris(r)), want[method], 1e-3 * (va + vb))
                << c.what << ", " << method_name[method];
            EXPECT_TRUE(IndicesInRange(*r));
            // Does between methods what the fixture does between tests, so that every method gets
            // new inputs in an empty world.
            Global::ClearWorld(1, 0, 0);
        }
    }
}

TEST_F(MeshCSGTest, PointsInsideTheResultAreThoseTheBooleanOfTheInputsHolds) {
    const Box ba{{-1, -1, -1}, {1, 1, 1}}, bb{{-0.3, 0.1, -0.6}, {1.7, 1.9, 0.8}};
    // A fixed seed makes the same points come up in every run, so a reported failure can be
    // repeated.
    uint32_t seed = 99;
    const auto rnd = [&seed](double lo, double hi) {
        // The unsigned product wraps modulo 2^32 by design. The upper 24 bits are then scaled to
        // lo inclusive and hi exclusive.
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * double(seed >> 8) / double(1u << 24);
    };
    for (int method = 0; method < 3; ++method) {
        Mesh* r = MeshCSG(BoxMesh(ba), BoxMesh(bb), method);
        const std::vector<Tri> tris = WorldTris(r);
        int tested = 0;
        for (int i = 0; i < 2000; ++i) {
            // A braced list is evaluated from left to right, so x, y and z always take their
            // random numbers in that order. The ranges reach past both boxes on every side.
            const V3 p{rnd(-1.5, 2), rnd(-1.5, 2.2), rnd(-1.5, 1.2)};
            // Close to a face plane the rounding of the result's vertices could put the point on
            // either side.
            if (ba.NearestFace(p) < 1e-3 || bb.NearestFace(p) < 1e-3) continue;
            const bool in_a = ba.Contains(p), in_b = bb.Contains(p);
            const bool want = method == 0 ? in_a && !in_b : method == 1 ? in_a || in_b : in_a && in_b;
            ASSERT_EQ(Inside(tris, p), want)
                << method_name[method] << " at " << p[0] << ", " << p[1] << ", " << p[2];
            ++tested;
        }
        // Guards against a filter that silently skips everything. The twelve slabs, each 0.002
        // thick, should remove less than one percent of the 2000 points.
        EXPECT_GT(tested, 1500);
        Global::ClearWorld(1, 0, 0);
    }
}

TEST_F(MeshCSGTest, BoxAndSphereVolumesMatchTheExactPolyhedra) {
    for (int method = 0; method < 3; ++method) {
        Mesh* sphere = Mesh::CreateSphere(12);
        sphere->PositionEntity(0.2f, 0.1f, 0);
        Mesh* box = BoxMesh({{0.3, -0.45, -0.55}, {2, 0.6, 0.5}});
        // Taken from the triangles of the faceted sphere, not from the formula for a round ball,
        // so the expected values carry no error from the tessellation.
        const std::vector<Tri> ts = WorldTris(sphere), tb = WorldTris(box);
        const double vs = Volume(ts), vb = Volume(tb), vi = ConvexIntersectionVolume(ts, tb);
        // If the meshes barely met, the expected values would be close to those of untouched
        // inputs and the test would prove little.
        ASSERT_GT(vi, 0.1);
        const double want[3] = {vs - vi, vs + vb - vi, vi};
        Mesh* r = MeshCSG(sphere, box, method);
        EXPECT_NEAR(Volume(WorldTris(r)), want[method], 2e-3 * (vs + vb)) << method_name[method];
        Global::ClearWorld(1, 0, 0);
    }
}

TEST_F(MeshCSGTest, TheInputsStayAsTheyWereAndOnlyTheResultIsAdded) {
    Mesh* a = Mesh::CreateSphere(10);
    Mesh* b = Mesh::CreateCube();
    b->PositionEntity(0.8f, 0.3f, 0.1f);
    b->TurnEntity(20, 30, 10);
    // Flattens positions, normals and indices into one list of floats. Indices of 16 bits are
    // exact in a float, so two snapshots can be compared for equality without a tolerance.
    const auto snapshot = [](const Mesh* m) {
        std::vector<float> all;
        for (const Surface* s : m->surf_list) {
            all.insert(all.end(), s->vert_coords.begin(), s->vert_coords.end());
            all.insert(all.end(), s->vert_norm.begin(), s->vert_norm.end());
            all.insert(all.end(), s->tris.begin(), s->tris.end());
        }
        return all;
    };
    const std::vector<float> sa = snapshot(a), sb = snapshot(b);
    const float bx = b->EntityX(1), ax = a->EntityX(1);
    // Counted after both inputs exist, so every later difference comes from MeshCSG alone.
    const size_t listed = Entity::entity_list.size();
    for (int method = 0; method < 3; ++method) {
        Mesh* r = MeshCSG(a, b, method);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(Entity::entity_list.size(), listed + 1) << method_name[method];
        EXPECT_EQ(Entity::entity_list.back(), r);
        EXPECT_EQ(r->parent, nullptr);
        EXPECT_FLOAT_EQ(r->EntityX(1), 0);
        // The working list is static; triangles left in it would still be there when the next
        // operation starts.
        EXPECT_TRUE(CSGTriangle::csg_list.empty());
        // Takes the result off the entity list again, which lets the next round expect listed + 1
        // as well.
        r->FreeEntity();
    }
    EXPECT_EQ(snapshot(a), sa);
    EXPECT_EQ(snapshot(b), sb);
    EXPECT_EQ(a->EntityX(1), ax);
    EXPECT_EQ(b->EntityX(1), bx);
    // A null mesh or a method outside 0..2 is answered with null, and the entity count at the end
    // shows that nothing was created on the way.
    EXPECT_EQ(MeshCSG(a, nullptr, 0), nullptr);
    EXPECT_EQ(MeshCSG(nullptr, b, 1), nullptr);
    EXPECT_EQ(MeshCSG(a, b, 3), nullptr);
    EXPECT_EQ(Entity::entity_list.size(), listed);
}

TEST_F(MeshCSGTest, TheCutFaceOfADifferenceFacesIntoTheHole) {
    // A small box pressed into the middle of the big one's top face.
    const Box big{{-2, -2, -2}, {2, 2, 2}}, small{{-0.5, 1, -0.5}, {0.5, 3, 0.5}};
    Mesh* r = MeshCSG(BoxMesh(big), BoxMesh(small), 0);
    int lining = 0;
    for (const Surface* s : r->surf_list) {
        for (int t = 0; t < s->CountTriangles(); ++t) {
            // Gathers the centre of the triangle and the sum of its vertex normals. Only the
            // direction of n is used, so it is not normalised.
            V3 ctr{0, 0, 0}, n{0, 0, 0};
            for (int c = 0; c < 3; ++c) {
                const int v = s->TriangleVertex(t, c);
                const V3 p{s->VertexX(v), s->VertexY(v), s->VertexZ(v)};
                for (int k = 0; k < 3; ++k) ctr[k] += p[k] / 3;
                n = V3{n[0] + s->VertexNX(v), n[1] + s->VertexNY(v), n[2] + s->VertexNZ(v)};
            }
            // The margin of 1e-4 absorbs float rounding. The ring left around the opening lies at
            // y = 2 and is skipped here too.
            if (ctr[1] >= 2 - 1e-4 || ctr[1] <= -2 + 1e-4) continue; // the big box's caps
            if (std::fabs(ctr[0]) > 0.5 + 1e-4 || std::fabs(ctr[2]) > 0.5 + 1e-4) continue; // its sides
            ++lining;
            // Into the hole: towards the small box's axis or up out of its floor.
            const V3 to_axis{-ctr[0], ctr[1] < 1 + 1e-4 ? 1.0 : 0.0, -ctr[2]};
            // A wall at x = 0.5 has to_axis.x = -0.5 and needs a normal towards -x. On the floor
            // at y = 1 the upward component decides.
            EXPECT_GT(Dot(n, to_axis), 0) << "face at " << ctr[0] << ", " << ctr[1] << ", " << ctr[2];
        }
    }
    EXPECT_GE(lining, 10); // four walls and the floor, two triangles or more each
}

TEST_F(MeshCSGTest, DisjointMeshesUniteWholeAndIntersectToNothing) {
    Mesh* a = Mesh::CreateCube();
    Mesh* b = Mesh::CreateSphere(6);
    b->PositionEntity(5, 0, 0);
    const int all = TotalTriangles(*a) + TotalTriangles(*b);
    // Where nothing is cut the triangles must pass through whole, so the exact count is compared
    // and not just the volume.
    EXPECT_EQ(TotalTriangles(*MeshCSG(a, b, 1)), all);
    // An empty intersection is still a mesh, one with no triangles, and not null.
    Mesh* none = MeshCSG(a, b, 2);
    EXPECT_EQ(TotalTriangles(*none), 0);
    EXPECT_EQ(TotalTriangles(*MeshCSG(a, b, 0)), TotalTriangles(*a));
}

// A box (-1..1) with n x n quads per face, all in one surface of shared-corner quads.
Mesh* FineBox(int n) {
    Mesh* m = Mesh::CreateMesh();
    Surface* s = m->CreateSurface();
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = -1; side <= 1; side += 2) {
            // Every face gets its own grid of (n + 1) * (n + 1) vertices; base is where the grid
            // of this face starts.
            const int base = s->CountVertices();
            for (int i = 0; i <= n; ++i) {
                for (int j = 0; j <= n; ++j) {
                    float p[3];
                    p[axis] = float(side);
                    // Taking the other two axes in cyclic order keeps i, j and the positive face
                    // direction right-handed for all three axes, which the winding below relies
                    // on.
                    p[(axis + 1) % 3] = -1 + 2.0f * float(i) / float(n);
                    p[(axis + 2) % 3] = -1 + 2.0f * float(j) / float(n);
                    s->AddVertex(p[0], p[1], p[2]);
                }
            }
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    // For n = 2 and base = 0 the quad i = 1, j = 0 has the corners 3, 4, 6 and 7.
                    const int v0 = base + i * (n + 1) + j, v1 = v0 + 1, v2 = v0 + n + 1, v3 = v2 + 1;
                    // From v0, v2 lies along i and v1 along j, so v0, v2, v1 faces the positive
                    // direction. The opposite face needs the reverse order to point outwards.
                    if (side > 0) {
                        s->AddTriangle(v0, v2, v1), s->AddTriangle(v1, v2, v3);
                    } else {
                        s->AddTriangle(v0, v1, v2), s->AddTriangle(v1, v3, v2);
                    }
                }
            }
        }
    }
    return m;
}

TEST_F(MeshCSGTest, ResultsPastSixteenBitIndicesStartNewSurfaces) {
    Mesh* fine = FineBox(46); // 25,392 triangles in one surface: three vertices each overflow 16 bits
    // Shared corners keep the input at 6 * 47 * 47 = 13,254 vertices, so it fits one surface even
    // though its unshared pieces do not.
    ASSERT_EQ(fine->CountSurfaces(), 1);
    // With three vertices each, 21,845 triangles take 65,535 vertices; one more triangle passes
    // the 65,536 that a 16-bit index can name.
    ASSERT_GT(TotalTriangles(*fine), 21845);
    Mesh* corner = BoxMesh({{0.6, 0.6, 0.6}, {2, 2, 2}});
    Mesh* r = MeshCSG(fine, corner, 0);
    EXPECT_GT(r->CountSurfaces(), 1);
    EXPECT_TRUE(IndicesInRange(*r));
    // The small box covers one corner of the big one from 0.6 to 1 on each axis, which removes
    // 0.064 and leaves 7.936.
    EXPECT_NEAR(Volume(WorldTris(r)), 8 - 0.4 * 0.4 * 0.4, 1e-2);

    Mesh* sphere = Mesh::CreateSphere(100);
    Mesh* box = BoxMesh({{0.5, -0.3, -0.3}, {1.5, 0.3, 0.3}});
    EXPECT_TRUE(IndicesInRange(*MeshCSG(sphere, box, 0)));
}

TEST_F(MeshCSGTest, PiecesKeepTheirBrushAndInterpolatedUVs) {
    // A cube of two surfaces: the +x face red with UVs that follow y and z, the rest white.
    Mesh* a = Mesh::CreateMesh();
    Brush red;
    red.BrushColor(255, 0, 0);
    Surface* face = a->CreateSurface(&red);
    const float fx[4][3] = {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}};
    // U and V are linear in y and z, so every correctly interpolated point on the face obeys the
    // same formulas. Their different scales would show a swap of the two.
    for (const auto& p : fx) face->AddVertex(p[0], p[1], p[2], (p[1] + 1) / 2, (p[2] + 1) / 4);
    face->AddTriangle(0, 1, 2), face->AddTriangle(0, 2, 3);
    Mesh* rest = Mesh::CreateCube();
    Surface* cube = rest->GetSurface(1);
    Surface* white = a->CreateSurface();
    for (int t = 0; t < cube->CountTriangles(); ++t) {
        int v[3];
        bool on_face = true;
        for (int c = 0; c < 3; ++c) {
            const int k = cube->TriangleVertex(t, c);
            v[c] = white->AddVertex(cube->VertexX(k), cube->VertexY(k), cube->VertexZ(k));
            // Only a triangle with all three corners at x = 1 belongs to the red face; triangles
            // of the neighbouring sides have some corners there as well and must stay.
            on_face = on_face && cube->VertexX(k) > 0.99f;
        }
        if (!on_face) white->AddTriangle(v[0], v[1], v[2]);
    }
    // The surface in cube belongs to this mesh, so it can be freed only after the copy loop.
    rest->FreeEntity();
    ASSERT_NEAR(SignedVolume(*a), 8, 1e-4); // closed and facing out like the cube

    Mesh* r = MeshCSG(a, BoxMesh({{0.5, -0.3, -0.2}, {1.5, 0.4, 0.3}}), 0);
    int red_tris = 0;
    for (const Surface* s : r->surf_list) {
        const bool is_red = s->brush->red == 1 && s->brush->green == 0;
        for (int t = 0; t < s->CountTriangles(); ++t) {
            for (int c = 0; c < 3; ++c) {
                const int v = s->TriangleVertex(t, c);
                if (!is_red) continue;
                EXPECT_NEAR(s->VertexX(v), 1, 1e-5);
                // At a corner of the hole with y = 0.4 and z = 0.3 this expects U = 0.7 and V =
                // 0.325.
                EXPECT_NEAR(s->VertexU(v, 0), (s->VertexY(v) + 1) / 2, 1e-4);
                EXPECT_NEAR(s->VertexV(v, 0), (s->VertexZ(v) + 1) / 4, 1e-4);
            }
            red_tris += is_red;
        }
    }
    EXPECT_GT(red_tris, 2); // the red face is cut around the hole, not dropped or recoloured
}

TEST(CSGTriangleTest, SliversNeverBecomeTriangles) {
    struct Case {
        const char* what;
        float p[3][3];
        bool kept;
    };
    const Case cases[] = {
        {"plain", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, true},
        {"short edge", {{0, 0, 0}, {0.005f, 0, 0}, {0, 1, 0}}, false},
        {"low", {{0, 0, 0}, {1, 0, 0}, {0.5f, 0.005f, 0}}, false},
        {"collinear", {{0, 0, 0}, {0.1f, 0, 0}, {0.3f, 0, 0}}, false},
        // Rounding makes Heron's radicand negative here.
        {"collinear, off the axes",
         {{1.20297837f, 0.863882065f, 1.8730464f},
          {1.78989828f, 0.502189755f, 1.08365774f},
          {1.89441633f, 0.437779933f, 0.9430843f}},
         false},
    };
    for (const Case& c : cases) {
        const float h = TriangleHeight(c.p[0], c.p[1], c.p[2]);
        // NaN compares false with any limit, so a sliver with a NaN height could slip past a check
        // for being too low.
        EXPECT_FALSE(std::isnan(h)) << c.what;
        CSGTriangle::Corner k[3];
        for (int i = 0; i < 3; ++i) k[i] = {c.p[i][0], c.p[i][1], c.p[i][2], 0, 0};
        EXPECT_EQ(CSGTriangle::Create(nullptr, nullptr, k[0], k[1], k[2], 0) != nullptr, c.kept) << c.what;
    }
    // Create adds what it keeps to the static list, and only the plain triangle may be there.
    EXPECT_EQ(CSGTriangle::csg_list.size(), 1u);
    // This test has no fixture to tidy up after it, so it empties the shared list itself.
    CSGTriangle::csg_list.clear();
}

// A triangle whose pieces used up their number is no longer cut, the pieces so far stay, and one
// with room left is cut as before.
TEST_F(MeshCSGTest, PiecesStopBeingCutAtTheirMostPerTriangle) {
    for (const bool spent : {false, true}) {
        SCOPED_TRACE(spent ? "spent" : "room left");
        Mesh* a = Mesh::CreateCube();
        Mesh* b = Mesh::CreateCube();
        b->PositionEntity(0.5f, 0.4f, 0.3f);
        Mesh* wb = b->CopyMesh(nullptr);
        wb->PositionMesh(0.5f, 0.4f, 0.3f);
        CSGTriangle::FromMesh(a);
        CSGTriangle::FromMesh(wb);
        // One counter for each original triangle, twelve per cube; origin is the index into this
        // list.
        ASSERT_EQ(CSGTriangle::pieces_made.size(), 24u);
        if (spent)
            for (int& n : CSGTriangle::pieces_made) n = CSGTriangle::max_pieces;
        CSGTriangle::SplitPass(a);
        // A spent run must leave the 24 triangles as they were, and the other run must change
        // their number, so both directions are covered by one comparison.
        EXPECT_EQ(CSGTriangle::csg_list.size() == 24u, spent);
        for (const auto& t : CSGTriangle::csg_list) {
            ASSERT_GE(t->origin, 0);
            // The first cube was added first and owns origins 0 to 11, the second owns 12 to 23.
            EXPECT_EQ(t->origin < 12, t->mesh == a); // pieces keep the triangle they came from
        }
        // The list entries point to meshes, so they are dropped before ClearWorld removes those
        // meshes.
        CSGTriangle::ClearAll();
        Global::ClearWorld(1, 0, 0);
    }
}

TEST(TriTriIntersectTest, CasesInBothOrders) {
    struct Case {
        const char* what;
        float a[3][3], b[3][3];
        int want;
    };
    // Touching at an edge or a single vertex counts as meeting. In the case of planes crossing
    // beside, the second triangle does cross z = 0, but along y = 2, past the first one.
    const Case cases[] = {
        {"crossing",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
         {{0.2f, 0.2f, -1}, {0.2f, 0.2f, 1}, {0.4f, 0.2f, 0}},
         1},
        {"shared edge", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, 1},
        {"shared vertex", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 0}, {-1, 0, 1}, {0, -1, 1}}, 1},
        {"coplanar overlap",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
         {{0.5f, 0.5f, 0}, {-0.5f, 0.2f, 0}, {0.2f, -0.5f, 0}},
         1},
        {"coplanar inside",
         {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}},
         {{0.5f, 0.5f, 0}, {1, 0.5f, 0}, {0.5f, 1, 0}},
         1},
        {"coplanar apart", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{2, 2, 0}, {3, 2, 0}, {2, 3, 0}}, 0},
        {"disjoint", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 2}, {1, 0, 2}, {0, 1, 3}}, 0},
        {"planes crossing beside", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{2, 2, -1}, {2, 2, 1}, {3, 2, 0}}, 0},
        {"parallel 1e-7 apart",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
         {{0.1f, 0.1f, 1e-7f}, {1, 0.1f, 1e-7f}, {0.1f, 1, 1e-7f}},
         1},
        {"parallel 1e-5 apart",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
         {{0.1f, 0.1f, 1e-5f}, {1, 0.1f, 1e-5f}, {0.1f, 1, 1e-5f}},
         0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TriTriIntersect(c.a[0], c.a[1], c.a[2], c.b[0], c.b[1], c.b[2]), c.want) << c.what;
        // The answer must not depend on which triangle comes first, also for the nearly parallel
        // pairs at the edge of the tolerance.
        EXPECT_EQ(TriTriIntersect(c.b[0], c.b[1], c.b[2], c.a[0], c.a[1], c.a[2]), c.want)
            << c.what << ", swapped";
    }
}

TEST(RayTriangleTest, HitsMissesAlongThePlaneAndCulls) {
    const float t0[3] = {0, 0, 0}, t1[3] = {1, 0, 0}, t2[3] = {0, 1, 0};
    const float above[3] = {0.2f, 0.2f, 1}, below[3] = {0.2f, 0.2f, -1};
    EXPECT_TRUE(RayTriangle(above, below, t0, t1, t2, false, false, false));
    // The hit point is handed over in a global, so it must be read before the next call.
    EXPECT_NEAR(ray_hit[2], 0, 1e-6);
    // Along the plane: no hit, whatever the length.
    const float side0[3] = {-1, 0.2f, 0}, side1[3] = {2, 0.2f, 0};
    EXPECT_FALSE(RayTriangle(side0, side1, t0, t1, t2, true, false, false));
    // Culling drops exactly one of the two directions, and reversing the winding swaps which.
    const bool down = RayTriangle(above, below, t0, t1, t2, false, true, false);
    const bool up = RayTriangle(below, above, t0, t1, t2, false, true, false);
    // Compares the two directions with each other and does not fix which one is culled.
    EXPECT_NE(down, up);
    EXPECT_EQ(RayTriangle(above, below, t0, t1, t2, false, true, true), up);
    // Short of the plane unless infinite.
    const float near_end[3] = {0.2f, 0.2f, 0.5f};
    // The segment stops at z = 0.5, halfway to the plane; the infinite form carries on to the hit.
    EXPECT_FALSE(RayTriangle(above, near_end, t0, t1, t2, false, false, false));
    EXPECT_TRUE(RayTriangle(above, near_end, t0, t1, t2, true, false, false));
}

TEST_F(MeshCSGTest, RayMeshHitsCountsAndMeasures) {
    Mesh* cube = Mesh::CreateCube();
    // With x = 0.1 and y = 0.2 the ray stays off the face diagonals, where two triangles meet and
    // one crossing could count twice.
    const float origin[3] = {0.1f, 0.2f, -5}, dir[3] = {0, 0, 1};
    EXPECT_EQ(RayMeshHits(cube, origin, dir, true, false, false, false), 2);
    // With the last flag set the result is the distance to the nearest hit: from z = -5 to the
    // face at z = -1 is 4.
    EXPECT_NEAR(RayMeshHits(cube, origin, dir, true, false, false, true), 4, 1e-5);
    EXPECT_EQ(RayMeshHits(cube, origin, dir, false, false, false, false), 0); // dir is one unit long
    // When measuring finds nothing the result is 65536, since 0 would read as a hit at the origin.
    EXPECT_EQ(RayMeshHits(Mesh::CreateMesh(), origin, dir, true, false, false, true), 65536);
}

} // namespace
} // namespace lumo::test
