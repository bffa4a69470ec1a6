// The built-in primitives over their segment range: counts, bounds, outward winding and normals.
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>
#include <string>

#include "core/entity.h"
#include "core/mesh.h"
#include "core/surface.h"
#include "mesh_fixture.h"

namespace lumo::test {
namespace {

using PrimitiveTest = MeshTest;

// One shape with the results expected of it. make is a function so that the mesh is created inside
// the test loop and not while the table is being built.
struct PrimCase {
    std::string name;
    std::function<Mesh*()> make;
    int surfaces, verts, tris;
    float min[3], max[3];
    bool closed, flat;
    double max_volume; // the solid the primitive approximates (0 when open)
    int round = 0;     // segments of a round shape: its rings reach x and z extremes only near them
};

constexpr double pi = std::numbers::pi;

// Counts follow from the segments: 3 gives 6 * 10 = 60 vertices and 24 triangles, and 100 gives
// 200 * 398 = 79600 vertices, which no longer fit one surface. The volume of the true ball is an
// upper limit, since the mesh is inscribed in it.
PrimCase Sphere(int s) {
    return {"sphere " + std::to_string(s),
            [s] { return Mesh::CreateSphere(s); },
            2 * s * (4 * s - 2) > 65536 ? 2 : 1, // 16-bit indices address 65536 vertices per surface
            2 * s * (4 * s - 2),
            4 * s * (s - 1),
            {-1, -1, -1},
            {1, 1, 1},
            true,
            false,
            4 * pi / 3,
            s};
}

// The body has two rings of s + 1 vertices and two triangles per segment. Each cap is a fan over s
// vertices without a centre, which makes s - 2 triangles. For 8 solid that is 18 + 16 = 34
// vertices and 16 + 12 = 28 triangles. Without caps the mesh is open and its volume means nothing.
PrimCase Cylinder(int s, int solid) {
    return {"cylinder " + std::to_string(s) + (solid ? " solid" : ""),
            [s, solid] { return Mesh::CreateCylinder(s, solid); },
            solid ? 2 : 1,
            2 * (s + 1) + (solid ? 2 * s : 0),
            2 * s + (solid ? 2 * (s - 2) : 0),
            {-1, -1, -1},
            {1, 1, 1},
            solid == 1,
            false,
            2 * pi,
            s};
}

// Each segment has an apex vertex of its own, so the body takes s for the apex and s + 1 for the
// base ring. The cap's fan runs over s + 1 points and so has s - 1 triangles, one of them with
// hardly any area, where the ring closes. For 4 solid that is 9 + 5 = 14 vertices and 4 + 3 = 7
// triangles.
PrimCase Cone(int s, int solid) {
    return {"cone " + std::to_string(s) + (solid ? " solid" : ""),
            [s, solid] { return Mesh::CreateCone(s, solid); },
            solid ? 2 : 1,
            2 * s + 1 + (solid ? s + 1 : 0),
            s + (solid ? s - 1 : 0),
            {-1, -1, -1},
            {1, 1, 1},
            solid == 1,
            false,
            2 * pi / 3,
            s};
}

std::vector<PrimCase> Cases() {
    // These shapes take no segment count and leave round at 0, which holds them to the tight
    // tolerance on all axes.
    std::vector<PrimCase> c = {
        {"cube", [] { return Mesh::CreateCube(); }, 1, 24, 12, {-1, -1, -1}, {1, 1, 1}, true, false, 8},
        {"quad", [] { return Mesh::CreateQuad(); }, 1, 4, 2, {-1, -1, 0}, {1, 1, 0}, false, true, 0},
        {"plane",
         [] { return Mesh::CreatePlane(); },
         1,
         4,
         2,
         {-5e4f, 0, -5e4f},
         {5e4f, 0, 5e4f},
         false,
         true,
         0},
    };
    // 3 and 100 are the ends of the accepted range, and 100 is also the one of these that pushes
    // the sphere over the limit of a single surface.
    for (int s : {3, 8, 100}) {
        c.push_back(Sphere(s));
        for (int solid : {0, 1}) {
            c.push_back(Cylinder(s, solid));
            c.push_back(Cone(s, solid));
        }
    }
    return c;
}

TEST_F(PrimitiveTest, CountsBoundsWindingAndNormals) {
    for (const PrimCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        Mesh* m = c.make();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->class_name, "Mesh");
        EXPECT_EQ(m->CountSurfaces(), c.surfaces);
        EXPECT_EQ(TotalVertices(*m), c.verts);
        EXPECT_EQ(TotalTriangles(*m), c.tris);

        m->GetBounds();
        const float lo[3] = {m->min_x, m->min_y, m->min_z}, hi[3] = {m->max_x, m->max_y, m->max_z};
        for (int k = 0; k < 3; ++k) {
            // A ring of s vertices on the unit circle reaches at least cos(180/s) in every direction.
            const float tol = c.round && k != 1 ? float(1 - std::cos(pi / c.round)) + 1e-5f : 1e-5f;
            // Both ends are checked twice. The first pair forbids reaching outside the expected
            // box beyond rounding, and the second allows a round shape to fall short. With 3
            // segments that slack is 1 - cos(60 degrees) = 0.5 on x and z, while y stays tight.
            EXPECT_GE(lo[k], c.min[k] - 1e-5f) << k;
            EXPECT_LE(hi[k], c.max[k] + 1e-5f) << k;
            EXPECT_NEAR(lo[k], c.min[k], tol) << k;
            EXPECT_NEAR(hi[k], c.max[k], tol) << k;
        }

        const double vol = SignedVolume(*m);
        // A positive volume means the triangles face outwards on the whole. The upper limit
        // catches doubled or bulging geometry, and its small factor allows for rounding, which the
        // cube needs because it fills its 8 exactly.
        if (c.closed) {
            EXPECT_GT(vol, 0);
            EXPECT_LE(vol, c.max_volume * (1 + 1e-5));
        }

        // Every shape is convex around the origin, or flat through it: triangles face away from the
        // origin and unit vertex normals point away from it (flat ones along their triangle's face).
        for (const Surface* s : m->surf_list) {
            for (int v = 0; v < s->CountVertices(); ++v) {
                const float n[3] = {s->VertexNX(v), s->VertexNY(v), s->VertexNZ(v)};
                ASSERT_NEAR(std::hypot(n[0], n[1], n[2]), 1, 1e-4) << "vertex " << v;
                // In a flat shape the positions lie in a plane through the origin, at right angles
                // to the normal. The dot product would be 0 there and tell nothing.
                if (!c.flat) {
                    ASSERT_GT(n[0] * s->VertexX(v) + n[1] * s->VertexY(v) + n[2] * s->VertexZ(v), 0)
                        << "vertex " << v;
                }
            }
            for (int t = 0; t < s->CountTriangles(); ++t) {
                const float f[3] = {s->TriangleNX(t), s->TriangleNY(t), s->TriangleNZ(t)};
                // A triangle without area has no direction to compare, and its dot product of
                // about 0 would fail the strict check below.
                if (std::hypot(f[0], f[1], f[2]) < 1e-6f) continue; // the cone's closing sliver
                // For a solid shape this adds up to three times the triangle's centre, and for a
                // flat one to the sum of its vertex normals. It is not divided by three, since
                // only the sign of the product is used.
                float dir[3] = {0, 0, 0};
                for (int corner = 0; corner < 3; ++corner) {
                    const int v = s->TriangleVertex(t, corner);
                    if (c.flat) {
                        dir[0] += s->VertexNX(v), dir[1] += s->VertexNY(v), dir[2] += s->VertexNZ(v);
                    } else {
                        dir[0] += s->VertexX(v), dir[1] += s->VertexY(v), dir[2] += s->VertexZ(v);
                    }
                }
                ASSERT_GT(f[0] * dir[0] + f[1] * dir[1] + f[2] * dir[2], 0) << "triangle " << t;
            }
        }
        m->FreeEntity();
    }
}

TEST_F(PrimitiveTest, SegmentCountsOutsideTheRangeCreateNothing) {
    // A refused call must not leave a half-made mesh in the entity list, so the size is compared
    // before and after.
    const size_t before = Entity::entity_list.size();
    // 2 and 101 lie just outside the accepted range of 3 to 100; the others cover zero, a negative
    // count and one far too large.
    for (int s : {-1, 0, 2, 101, 1000}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(Mesh::CreateSphere(s), nullptr);
        EXPECT_EQ(Mesh::CreateCylinder(s, 1), nullptr);
        EXPECT_EQ(Mesh::CreateCone(s, 0), nullptr);
    }
    EXPECT_EQ(Entity::entity_list.size(), before);
}

TEST_F(PrimitiveTest, CubeFacesKeepTheirOwnNormalsAndBothUvSets) {
    Mesh* cube = Mesh::CreateCube();
    const Surface* s = cube->GetSurface(1);
    // Six faces with four vertices each: corners are not shared between faces, or a vertex could
    // not carry the normal of just one face.
    for (int v = 0; v < 24; ++v) {
        SCOPED_TRACE(v);
        // A face normal points along one axis, on the side where the vertex lies.
        const float n[3] = {s->VertexNX(v), s->VertexNY(v), s->VertexNZ(v)};
        const float p[3] = {s->VertexX(v), s->VertexY(v), s->VertexZ(v)};
        int axes = 0;
        for (int k = 0; k < 3; ++k) {
            if (n[k] == 0) continue;
            ++axes;
            // The cube's coordinates are exactly -1 or 1, so equality checks both the unit length
            // of the normal and the side it points to, with no tolerance.
            EXPECT_EQ(n[k], p[k]);
        }
        EXPECT_EQ(axes, 1);
        EXPECT_EQ(s->VertexU(v, 1), s->VertexU(v, 0));
        EXPECT_EQ(s->VertexV(v, 1), s->VertexV(v, 0));
    }
    EXPECT_FLOAT_EQ(cube->MeshWidth(), 2);
}

// Where chosen vertices lie and which texture coordinates they carry (UV set 1 is 0 where a
// primitive sets none), and the corners of each surface's first triangle. Round shapes have four
// segments, so the sphere's angle step is 45 degrees and the others' 90.
TEST_F(PrimitiveTest, VerticesLieAndAreTexturedWhereTheLayoutPutsThem) {
    // The sine and cosine of 45 degrees, about 0.7071. One step down and one step round on the
    // sphere gives x = z = h * h = 0.5 and y = h.
    const float h = std::sqrt(0.5f);
    using Make = Mesh* (*)();
    // Lambdas without captures convert to plain function pointers, which is all a row needs here.
    const Make quad = [] { return Mesh::CreateQuad(); }, plane = [] { return Mesh::CreatePlane(); };
    const Make cube = [] { return Mesh::CreateCube(); }, sphere = [] { return Mesh::CreateSphere(4); };
    const Make cylinder = [] { return Mesh::CreateCylinder(4, 1); };
    const Make cone = [] { return Mesh::CreateCone(4, 1); };
    // Surfaces count from 1 and vertices from 0. On the sphere, eight columns make u drop by 0.125
    // each, and a pole vertex sits halfway between two of them: between 1 and 0.875 lies 0.9375.
    // The cone has four columns, so its first apex lies halfway between 1 and 0.75, at 0.875.
    struct Case {
        const char* what;
        Make make;
        int surface, vertex;
        float pos[3], uv0[2], uv1[2];
        int first_tri[3];
    };
    // clang-format off
    const Case cases[] = {
        {"quad",              quad,     1, 0,  {-1, -1, 0},      {0, 1},         {0, 0},       {0, 1, 2}},
        {"plane",             plane,    1, 1,  {-5e4f, 0, 5e4f}, {0, 0},         {0, 0},       {0, 1, 2}},
        {"cube back",         cube,     1, 4,  {-1, -1, 1},      {1, 1},         {1, 1},       {0, 1, 2}},
        {"cube bottom",       cube,     1, 12, {-1, -1, -1},     {0, 0},         {0, 0},       {0, 1, 2}},
        {"cube left",         cube,     1, 20, {-1, -1, -1},     {1, 1},         {1, 1},       {0, 1, 2}},
        {"sphere top pole",   sphere,   1, 0,  {0, 1, 0},        {0.9375f, 0},   {0, 0},       {0, 2, 4}},
        {"sphere low pole",   sphere,   1, 1,  {0, -1, 0},       {0.9375f, 1},   {0, 0},       {0, 2, 4}},
        {"sphere ring",       sphere,   1, 2,  {0, h, h},        {1, 0.25f},     {0, 0},       {0, 2, 4}},
        {"sphere low ring",   sphere,   1, 3,  {0, -h, h},       {1, 0.75f},     {0, 0},       {0, 2, 4}},
        {"sphere next ring",  sphere,   1, 4,  {0.5f, h, 0.5f},  {0.875f, 0.25f}, {0, 0},      {0, 2, 4}},
        {"sphere band",       sphere,   1, 49, {0, 0, 1},        {1, 0.5f},      {1, 0.5f},    {0, 2, 4}},
        {"cylinder top",      cylinder, 1, 1,  {1, 1, 0},        {0.75f, 0},     {0.75f, 0},   {1, 0, 5}},
        {"cylinder bottom",   cylinder, 1, 5,  {0, -1, 1},       {1, 1},         {1, 1},       {1, 0, 5}},
        {"cylinder cap",      cylinder, 2, 1,  {0, -1, 1},       {0.5f, 1},      {0.5f, 1},    {0, 2, 4}},
        {"cone apex",         cone,     1, 0,  {0, 1, 0},        {0.875f, 0},    {0.875f, 0},  {2, 0, 1}},
        {"cone second apex",  cone,     1, 3,  {0, 1, 0},        {0.625f, 0},    {0.625f, 0},  {2, 0, 1}},
        {"cone base",         cone,     1, 4,  {0, -1, -1},      {0.5f, 1},      {0.5f, 1},    {2, 0, 1}},
        {"cone cap",          cone,     2, 1,  {1, -1, 0},       {1, 0.5f},      {1, 0.5f},    {2, 1, 0}},
    };
    // clang-format on
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        Mesh* m = t.make();
        const Surface* surf = m->GetSurface(t.surface);
        // Stops the test here if the surface is missing, since the lines below read through the
        // pointer.
        ASSERT_NE(surf, nullptr);
        const int v = t.vertex;
        EXPECT_NEAR(surf->VertexX(v), t.pos[0], 1e-5);
        EXPECT_NEAR(surf->VertexY(v), t.pos[1], 1e-5);
        EXPECT_NEAR(surf->VertexZ(v), t.pos[2], 1e-5);
        EXPECT_NEAR(surf->VertexU(v, 0), t.uv0[0], 1e-6);
        EXPECT_NEAR(surf->VertexV(v, 0), t.uv0[1], 1e-6);
        EXPECT_NEAR(surf->VertexU(v, 1), t.uv1[0], 1e-6);
        EXPECT_NEAR(surf->VertexV(v, 1), t.uv1[1], 1e-6);
        for (int corner = 0; corner < 3; ++corner)
            EXPECT_EQ(surf->TriangleVertex(0, corner), t.first_tri[corner]);
        m->FreeEntity();
    }
}

TEST_F(PrimitiveTest, ParentIsKeptAndTheMeshIsListed) {
    Mesh* parent = Mesh::CreateMesh();
    parent->PositionEntity(5, 0, 0);
    Mesh* child = Mesh::CreateSphere(3, parent);
    EXPECT_EQ(child->GetParent(), parent);
    // The sphere was never moved itself, so the 5 comes from its parent's position: the link is
    // already in effect when the call returns.
    EXPECT_FLOAT_EQ(child->EntityX(1), 5);
    // Having a parent does not keep a mesh out of the global list.
    EXPECT_NE(std::find(Entity::entity_list.begin(), Entity::entity_list.end(), child),
              Entity::entity_list.end());
}

} // namespace
} // namespace lumo::test
