// Surface building and access: the z convention, triangle order, colours, range tests, copies,
// clearing, smooth normals and 3D texture coordinates.
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "core/brush.h"
#include "core/mesh.h"
#include "core/surface.h"
#include "mesh_fixture.h"

namespace lumo::test {
namespace {

using SurfaceTest = MeshTest;

// A free-standing surface with n vertices at (i, 2i, 3i), uv (i, -i).
Surface* MakeSurface(int n) {
    // The caller owns the result and gives it up with Surface::Release. The points lie on one
    // straight line, so a triangle between them has no area; tests that need a real normal start
    // from MakeSurface(0) and add their own corners.
    Surface* s = new Surface();
    for (int i = 0; i < n; ++i) s->AddVertex(float(i), 2.0f * float(i), 3.0f * float(i), float(i), -float(i));
    return s;
}

TEST_F(SurfaceTest, PositionsAndNormalsAreStoredWithZNegated) {
    Surface* s = MakeSurface(0);
    // AddVertex returns the index of the new vertex, counted from 0. The trailing 9 is a third
    // texture coordinate, and it must leave no trace in set 1, which stays at two zeros per vertex
    // below.
    EXPECT_EQ(s->AddVertex(1, 2, 3, 0.25f, 0.75f, 9), 0);
    EXPECT_EQ(s->AddVertex(4, 5, 6), 1);
    EXPECT_EQ(s->vert_coords, (std::vector<float>{1, 2, -3, 4, 5, -6}));
    // The getter negates a second time, so a caller who passed 3 reads 3 although the array holds
    // -3.
    EXPECT_FLOAT_EQ(s->VertexZ(0), 3);
    EXPECT_FLOAT_EQ(s->VertexU(0, 0), 0.25f);
    EXPECT_FLOAT_EQ(s->VertexV(0, 0), 0.75f);
    EXPECT_EQ(s->vert_tex_coords1, (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(s->vert_col, (std::vector<float>{1, 1, 1, 1, 1, 1, 1, 1}));

    s->VertexNormal(1, 0, 0, 1);
    // Vertex 1 starts at float 3, so its z is element 1 * 3 + 2 = 5.
    EXPECT_FLOAT_EQ(s->vert_norm[5], -1);
    EXPECT_FLOAT_EQ(s->VertexNZ(1), 1);
    s->VertexCoords(1, 7, 8, 9);
    EXPECT_FLOAT_EQ(s->vert_coords[5], -9);
    EXPECT_FLOAT_EQ(s->VertexX(1), 7);
    EXPECT_FLOAT_EQ(s->VertexZ(1), 9);
    Surface::Release(s);
}

TEST_F(SurfaceTest, TrianglesAreStoredReversedAndReadBackInCallerOrder) {
    Surface* s = MakeSurface(4);
    // Unlike AddVertex, AddTriangle returns the number of triangles after the call, not an index.
    EXPECT_EQ(s->AddTriangle(0, 1, 2), 1);
    EXPECT_EQ(s->AddTriangle(1, 3, 2), 2);
    // Negating z mirrors the shape and so turns the winding round; storing the corners backwards
    // turns it back. Corner c of triangle t therefore sits at t * 3 + 2 - c: corner 1 of triangle
    // 1 is tris[4], which is 3.
    EXPECT_EQ(s->tris, (std::vector<uint16_t>{2, 1, 0, 2, 3, 1}));
    EXPECT_EQ(s->TriangleVertex(0, 0), 0);
    EXPECT_EQ(s->TriangleVertex(0, 2), 2);
    EXPECT_EQ(s->TriangleVertex(1, 1), 3);
    EXPECT_EQ(s->CountTriangles(), 2);
    Surface::Release(s);
}

TEST_F(SurfaceTest, TriangleNormalIsTheUnnormalisedCrossOfTheEdges) {
    Surface* s = MakeSurface(0);
    s->AddVertex(0, 0, 0);
    s->AddVertex(0, 2, 0);
    s->AddVertex(2, 2, 0);
    s->AddTriangle(0, 1, 2);
    // (P1 - P0) x (P2 - P1) = (0, 2, 0) x (2, 0, 0)
    EXPECT_FLOAT_EQ(s->TriangleNX(0), 0);
    EXPECT_FLOAT_EQ(s->TriangleNY(0), 0);
    // The z term is 0 * 0 - 2 * 2 = -4. Its size is twice the triangle's area of 2, so code that
    // wants a direction has to divide by the length first.
    EXPECT_FLOAT_EQ(s->TriangleNZ(0), -4);
    Surface::Release(s);
}

TEST_F(SurfaceTest, ColoursEnterAs0To255AndAlphaAs0To1) {
    Surface* s = MakeSurface(2);
    // Colour channels are divided by 255 on the way in and multiplied again by the getters; alpha
    // is kept as given.
    s->VertexColor(0, 255, 0, 0, 0.5f);
    EXPECT_EQ(std::vector<float>(s->vert_col.begin(), s->vert_col.begin() + 4),
              (std::vector<float>{1, 0, 0, 0.5f}));
    EXPECT_FLOAT_EQ(s->VertexRed(0), 255);
    EXPECT_FLOAT_EQ(s->VertexAlpha(0), 0.5f);

    // 51, 102 and 153 become 0.2, 0.4 and 0.6, which floats cannot hold exactly, so the way back
    // is compared with a tolerance.
    s->SurfaceColor(51, 102, 153, 0.25f);
    for (int v = 0; v < 2; ++v) {
        EXPECT_NEAR(s->VertexRed(v), 51, 1e-3);
        EXPECT_NEAR(s->VertexGreen(v), 102, 1e-3);
        EXPECT_NEAR(s->VertexBlue(v), 153, 1e-3);
        EXPECT_FLOAT_EQ(s->VertexAlpha(v), 0.25f);
    }
    s->SurfaceRed(0);
    s->SurfaceGreen(255);
    s->SurfaceBlue(0);
    s->SurfaceAlpha(1);
    // Looks at the second vertex, because a setter that stopped after the first would pass a check
    // on the first four floats.
    EXPECT_EQ(std::vector<float>(s->vert_col.begin() + 4, s->vert_col.end()),
              (std::vector<float>{0, 1, 0, 1}));
    Surface::Release(s);
}

TEST_F(SurfaceTest, TexCoordSetsTwoFloatsOrThreeAfterUpdateTexCoords) {
    Surface* s = MakeSurface(2);
    // The last argument picks the texture coordinate set. Set 1 holds two floats per vertex at
    // this point, so the third value is dropped and VertexW reads 0.
    s->VertexTexCoords(1, 0.5f, 0.25f, 0.125f, 1);
    EXPECT_FLOAT_EQ(s->VertexU(1, 1), 0.5f);
    EXPECT_FLOAT_EQ(s->VertexV(1, 1), 0.25f);
    EXPECT_FLOAT_EQ(s->VertexW(1, 1), 0);
    // The three-float form does not exist yet: nothing is read or written through it.
    s->VertexTexCoords(1, 9, 9, 9, 2);
    EXPECT_FLOAT_EQ(s->VertexU(1, 2), 0);
    EXPECT_FLOAT_EQ(s->VertexW(1, 2), 0);
    EXPECT_FLOAT_EQ(s->VertexU(1, 1), 0.5f);

    s->UpdateTexCoords();
    // Two vertices with three floats each: the array of set 1 changes from u, v to u, v, w per
    // vertex, growing from 4 to 6 floats.
    ASSERT_EQ(s->vert_tex_coords1.size(), 6u);
    // Set 5 lands in the same three-float array as set 2: what is written through one number is
    // read back through the other. Set 0 has no third float and keeps giving 0 for w.
    s->VertexTexCoords(1, 0.1f, 0.2f, 0.3f, 5);
    EXPECT_FLOAT_EQ(s->VertexU(1, 5), 0.1f);
    EXPECT_FLOAT_EQ(s->VertexV(1, 2), 0.2f);
    EXPECT_FLOAT_EQ(s->VertexW(1, 2), 0.3f);
    EXPECT_FLOAT_EQ(s->VertexW(1, 0), 0);
    Surface::Release(s);
}

TEST_F(SurfaceTest, UpdateTexCoordsSpansTheBoundsAndGivesZeroOnFlatAxes) {
    Mesh* quad = Mesh::CreateQuad();
    Surface* s = quad->GetSurface(1);
    // Cleared so that the check after the call can show that UpdateTexCoords marks nothing for
    // upload.
    s->reset_vbo = 0;
    s->UpdateTexCoords();
    EXPECT_EQ(s->reset_vbo, 0);
    ASSERT_EQ(s->vert_tex_coords1.size(), 12u);
    for (int v = 0; v < 4; ++v) {
        // This is (x - min) / (max - min) for bounds of -1 and 1: x = -1 gives 0 and x = 1 gives
        // 1.
        EXPECT_FLOAT_EQ(s->VertexU(v, 2), (s->VertexX(v) + 1) / 2);
        EXPECT_FLOAT_EQ(s->VertexV(v, 2), (s->VertexY(v) + 1) / 2);
        EXPECT_EQ(s->VertexW(v, 2), 0.0f); // z has no extent: 0, not NaN
    }
}

// Every index that names no vertex or triangle: writes change nothing, reads give 0.
TEST_F(SurfaceTest, OutOfRangeIndicesAreIgnoredOrReadAsZero) {
    Surface* s = MakeSurface(3);
    s->AddTriangle(0, 1, 2);
    s->UpdateNormals();
    // Snapshots taken after the set-up, so that a stray write to a valid element is noticed as
    // well as one that changes an array's size.
    const std::vector<float> coords = s->vert_coords, norms = s->vert_norm, cols = s->vert_col;
    const std::vector<float> uv0 = s->vert_tex_coords0, uv1 = s->vert_tex_coords1;
    // One below the range, the first index past it, and one that overflows a 32-bit int once
    // multiplied by 2, 3 or 4 floats per vertex. The last needs the check to be made on the index
    // itself, before it is scaled: 4 * 2^30 would wrap round to 0 and look valid.
    for (int vid : {-1, 3, 1 << 30}) {
        SCOPED_TRACE(vid);
        s->reset_vbo = 0;
        s->VertexCoords(vid, 1, 1, 1);
        s->VertexNormal(vid, 1, 1, 1);
        s->VertexColor(vid, 1, 1, 1, 1);
        for (int set : {0, 1, 2}) s->VertexTexCoords(vid, 1, 1, 1, set);
        // An ignored write must not mark an array either, or the next draw would upload unchanged
        // data.
        EXPECT_EQ(s->reset_vbo, 0);
        const std::function<float(int)> getters[] = {
            [&](int v) { return s->VertexX(v); },    [&](int v) { return s->VertexY(v); },
            [&](int v) { return s->VertexZ(v); },    [&](int v) { return s->VertexNX(v); },
            [&](int v) { return s->VertexNY(v); },   [&](int v) { return s->VertexNZ(v); },
            [&](int v) { return s->VertexRed(v); },  [&](int v) { return s->VertexGreen(v); },
            [&](int v) { return s->VertexBlue(v); }, [&](int v) { return s->VertexAlpha(v); },
            [&](int v) { return s->VertexU(v, 0); }, [&](int v) { return s->VertexV(v, 1); },
            [&](int v) { return s->VertexW(v, 2); },
        };
        for (const auto& get : getters) EXPECT_EQ(get(vid), 0.0f);
    }
    EXPECT_EQ(s->vert_coords, coords);
    EXPECT_EQ(s->vert_norm, norms);
    EXPECT_EQ(s->vert_col, cols);
    EXPECT_EQ(s->vert_tex_coords0, uv0);
    EXPECT_EQ(s->vert_tex_coords1, uv1);

    // The first two pairs name a missing triangle, the last two a missing corner. As corners are
    // stored backwards, corner 3 of triangle 0 would be slot -1 and corner -1 would be slot 3,
    // both outside the three entries.
    for (auto [tri, corner] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 3}}) {
        SCOPED_TRACE(std::to_string(tri) + "," + std::to_string(corner));
        EXPECT_EQ(s->TriangleVertex(tri, corner), 0);
        // TriangleNX takes no corner, so it is asked just for the pairs whose triangle index is
        // the bad one.
        if (corner == 0) {
            EXPECT_EQ(s->TriangleNX(tri), 0.0f);
        }
    }
    // Indices are stored as uint16_t, where 65536 would become 0 and pass as a real vertex, so the
    // range test has to come before the narrowing. The returned 1 is the unchanged triangle count.
    for (auto [a, b, c] : {std::tuple{0, 1, 3}, {-1, 1, 2}, {0, 65536, 2}}) {
        EXPECT_EQ(s->AddTriangle(a, b, c), 1);
    }
    s->RemoveTri(1);
    s->RemoveTri(-1);
    EXPECT_EQ(s->tris, (std::vector<uint16_t>{2, 1, 0}));
    Surface::Release(s);
}

TEST_F(SurfaceTest, RemoveTriKeepsTheOthersInOrderAndTheVertices) {
    Surface* s = MakeSurface(4);
    s->AddTriangle(0, 1, 2);
    s->AddTriangle(1, 2, 3);
    s->AddTriangle(3, 2, 0);
    s->RemoveTri(1);
    EXPECT_EQ(s->CountTriangles(), 2);
    // The third triangle, (3, 2, 0), has moved down into place 1, so triangle indices held by a
    // caller are out of date after a removal.
    EXPECT_EQ(s->TriangleVertex(1, 0), 3);
    EXPECT_EQ(s->TriangleVertex(1, 2), 0);
    // Removing index 0 twice takes both remaining triangles, because the second one becomes number
    // 0 after the first call.
    s->RemoveTri(0);
    s->RemoveTri(0);
    EXPECT_EQ(s->CountTriangles(), 0);
    EXPECT_EQ(s->CountVertices(), 4);
    Surface::Release(s);
}

TEST_F(SurfaceTest, ClearSurfaceEmptiesWhatItIsAskedTo) {
    Surface* s = MakeSurface(3);
    s->AddTriangle(0, 1, 2);
    s->vert_bone1_no = {1, 2, 3, 4};
    // 7 is an arbitrary mark that shows which of the two counters a clear puts back to 1.
    s->vert_array_size = s->tri_array_size = 7;
    s->reset_vbo = 0;

    // The first flag clears vertices, the second triangles. The bone array is not among the vertex
    // arrays emptied, so it keeps its four entries.
    s->ClearSurface(1, 0);
    EXPECT_EQ(s->CountVertices(), 0);
    EXPECT_TRUE(s->vert_coords.empty() && s->vert_norm.empty() && s->vert_col.empty() &&
                s->vert_tex_coords0.empty() && s->vert_tex_coords1.empty());
    EXPECT_EQ(s->vert_array_size, 1);
    EXPECT_EQ(s->CountTriangles(), 1);
    EXPECT_EQ(s->tri_array_size, 7);
    EXPECT_EQ(s->vert_bone1_no.size(), 4u);
    // -1 has all bits set, so the next upload refreshes all the buffers.
    EXPECT_EQ(s->reset_vbo, -1);
    // The kept triangle names vertices that are gone; reading it is still safe.
    EXPECT_EQ(s->TriangleNX(0), 0.0f);

    s->ClearSurface(0, 1);
    EXPECT_EQ(s->CountTriangles(), 0);
    EXPECT_TRUE(s->tris.empty());
    EXPECT_EQ(s->tri_array_size, 1);
    Surface::Release(s);
}

TEST_F(SurfaceTest, CopyTakesArraysAndBrushValuesButNoBuffers) {
    Surface* s = MakeSurface(3);
    s->AddTriangle(0, 1, 2);
    s->vert_weight2 = {0.5f};
    s->brush->BrushColor(255, 0, 0);
    s->brush->name = "red";
    s->vmin = 4;
    s->vmax = 9;
    s->alpha_enable = 1;
    s->vbo_id[0] = 77; // pretend buffers exist; the copy must not share them
    s->reset_vbo = 0;

    Surface* c = s->Copy();
    EXPECT_EQ(c->vert_coords, s->vert_coords);
    EXPECT_EQ(c->tris, s->tris);
    EXPECT_EQ(c->vert_weight2, s->vert_weight2);
    // The copy has a brush object of its own with equal values, so repainting one surface leaves
    // the other alone.
    EXPECT_NE(c->brush, s->brush);
    EXPECT_EQ(Brush::CompareBrushes(c->brush.get(), s->brush.get()), 1);
    EXPECT_EQ(c->brush->name, "red");
    EXPECT_EQ(c->vmin, 4);
    EXPECT_EQ(c->vmax, 9);
    EXPECT_EQ(c->vbo_id[0], 0u);
    // With no buffers of its own yet, the copy has everything marked, so its first upload fills
    // them all.
    EXPECT_EQ(c->reset_vbo, -1);
    EXPECT_EQ(c->alpha_enable, 0);
    // The made-up id has to go before the release, since the destructor deletes the GL buffers a
    // surface holds and there is none behind 77.
    s->vbo_id[0] = 0;
    Surface::Release(s);
    // The source is gone by now, so this reads arrays that belong to the copy.
    EXPECT_EQ(c->CountTriangles(), 1);
    Surface::Release(c);
}

TEST_F(SurfaceTest, BrushesArePaintedAndHandedOutAsCopies) {
    Surface* s = MakeSurface(1);
    Brush* b = Brush::CreateBrush(0, 255, 0);
    b->BrushBlend(3);
    s->PaintSurface(b);
    // A null brush is ignored: the comparison below still finds the values painted by the call
    // before.
    s->PaintSurface(nullptr);
    EXPECT_NE(s->brush.get(), b);
    EXPECT_EQ(Brush::CompareBrushes(s->brush.get(), b), 1);
    // The brush handed out is a new object that the caller must delete; b stays the caller's as
    // well, since painting took its values and not the pointer.
    Brush* got = s->GetSurfaceBrush();
    EXPECT_NE(got, s->brush.get());
    EXPECT_EQ(got->blend, 3);
    delete got;
    delete b;
    Surface::Release(s);
}

// Each triangle adds its unit normal once to every corner position, whatever vertex sits there.
TEST_F(SurfaceTest, UpdateNormalsSumsTheFacesMeetingAtEachCubeCorner) {
    Mesh* cube = Mesh::CreateCube();
    Surface* s = cube->GetSurface(1);
    // Expected sums by brute force, one per vertex. A cube has 24 vertices for 8 positions, as
    // each face brings its own four, and vertices at one position must end with the same normal.
    double want[24][3] = {};
    for (int t = 0; t < s->CountTriangles(); ++t) {
        const double len = std::hypot(s->TriangleNX(t), s->TriangleNY(t), s->TriangleNZ(t));
        // The triangle normals carry their length, so they are made unit length first; otherwise
        // larger triangles would weigh more in the sum.
        const double n[3] = {s->TriangleNX(t) / len, s->TriangleNY(t) / len, s->TriangleNZ(t) / len};
        for (int c = 0; c < 3; ++c) {
            const int corner = s->TriangleVertex(t, c);
            for (int v = 0; v < 24; ++v) {
                if (s->VertexX(v) != s->VertexX(corner) || s->VertexY(v) != s->VertexY(corner) ||
                    s->VertexZ(v) != s->VertexZ(corner))
                    continue;
                // A face counts twice at a corner where both its triangles meet. With counts of 2,
                // 1 and 1 the normal is (2, 1, 1) / sqrt(6), about (0.82, 0.41, 0.41) before
                // signs, so it need not point along the diagonal.
                for (int k = 0; k < 3; ++k) want[v][k] += n[k];
            }
        }
    }
    s->reset_vbo = 0;
    s->UpdateNormals();
    EXPECT_EQ(s->reset_vbo, 4);
    for (int v = 0; v < 24; ++v) {
        SCOPED_TRACE(v);
        const double len = std::hypot(want[v][0], want[v][1], want[v][2]);
        const float p[3] = {s->VertexX(v), s->VertexY(v), s->VertexZ(v)};
        const float n[3] = {s->VertexNX(v), s->VertexNY(v), s->VertexNZ(v)};
        // The cube is centred on the origin, so an outward normal has the sign of the position on
        // each axis. A plain face normal has two zero components and would fail the second check.
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(n[k], want[v][k] / len, 1e-5);
            // No longer the face normal: it leans into the corner on every axis.
            EXPECT_GT(n[k] * p[k], 0);
        }
    }
}

TEST_F(SurfaceTest, UpdateNormalsLeavesFacesWithoutAreaOut) {
    Surface* s = MakeSurface(0);
    // A proper triangle in the z = 0 plane facing -z, and a sliver on a line sharing a corner.
    s->AddVertex(0, 0, 0);
    s->AddVertex(0, 1, 0);
    s->AddVertex(1, 1, 0);
    s->AddVertex(2, 2, 0);
    s->AddVertex(3, 3, 0);
    s->AddTriangle(0, 1, 2);
    // Corner 2 belongs to both triangles. The sliver's normal has length 0, and dividing by that
    // would give NaN, which would then spoil the good normal at the shared corner.
    s->AddTriangle(2, 3, 4);
    s->UpdateNormals();
    for (int v = 0; v < 3; ++v) {
        EXPECT_FLOAT_EQ(s->VertexNZ(v), -1) << v;
    }
    // These two touch just the sliver, so nothing is added for them and they must end at exactly
    // 0, not NaN.
    for (int v = 3; v < 5; ++v) {
        EXPECT_EQ(s->VertexNX(v), 0.0f) << v;
        EXPECT_EQ(s->VertexNY(v), 0.0f) << v;
        EXPECT_EQ(s->VertexNZ(v), 0.0f) << v;
    }
    Surface::Release(s);
}

// Corners closer than 1e-6 on every axis count as one position; farther apart they do not. The
// same holds wherever the pair lies, so the fixture is also moved over many places near the origin
// (a lookup that missed a neighbouring position near some boundary would show up there).
TEST_F(SurfaceTest, UpdateNormalsSharesPositionsWithinTheTolerance) {
    for (auto [offset, shared] : {std::pair{0.0f, true}, {5e-7f, true}, {3e-6f, false}, {1e-3f, false}}) {
        for (int place = 0; place < 1000; ++place) {
            // Place 0 is the origin itself; places 1 to 999 run from about -1.996 to 1.997. The
            // uneven step and the different factors per axis below make the coordinates cross
            // rounding boundaries at different places. Floats just under 2 are about 1.2e-7 apart,
            // so 5e-7 stays inside the tolerance and 3e-6 outside it even there.
            const float b = place == 0 ? 0.0f : -2.0f + 0.0040013f * float(place);
            const float bx = 0.3f * b, by = b, bz = -0.7f * b;
            SCOPED_TRACE(std::to_string(offset) + " at y " + std::to_string(by));
            Surface* s = MakeSurface(0);
            // Two triangles at a right angle, meeting at the origin: one facing -z, one facing +x.
            s->AddVertex(bx, by, bz);
            s->AddVertex(bx, by + 1, bz);
            s->AddVertex(bx + 1, by + 1, bz);
            s->AddVertex(bx, by + offset, bz); // stays in the second triangle's plane
            s->AddVertex(bx, by, bz + 1);
            s->AddVertex(bx, by + 1, bz + 1);
            s->AddTriangle(0, 1, 2);
            s->AddTriangle(3, 4, 5);
            s->UpdateNormals();
            // When shared, two unit normals at a right angle add up to length sqrt(2), leaving 1 /
            // sqrt(2), about 0.707, on each of x and z. When not, corner 0 keeps (0, 0, -1) and
            // corner 3 has no z part.
            const float k = shared ? 1 / std::sqrt(2.0f) : 0;
            ASSERT_NEAR(s->VertexNZ(0), shared ? -k : -1, 1e-5);
            // Only the size of the x part is compared, not its sign.
            ASSERT_NEAR(std::fabs(s->VertexNX(0)), k, 1e-5);
            ASSERT_NEAR(s->VertexNZ(3), shared ? -k : 0, 1e-5);
            ASSERT_NEAR(s->VertexNZ(1), -1, 1e-5); // unshared corners keep their face's normal
            Surface::Release(s);
        }
    }
}

TEST_F(SurfaceTest, UpdateNormalsOverSeveralSurfacesSharesTheirCommonPositions) {
    Mesh* m = Mesh::CreateMesh();
    // The same right angle as above, one triangle per surface.
    Surface* a = AddTriangles(m, {{0, 0, 0, 0, 1, 0, 1, 1, 0}});
    Surface* b = AddTriangles(m, {{0, 0, 0, 0, 0, 1, 0, 1, 1}});
    m->UpdateNormals(); // each surface on its own
    EXPECT_NEAR(a->VertexNZ(0), -1, 1e-5);
    // The static form takes a list and pools the positions of all its surfaces, which hides the
    // seam between them. The mesh call before it left corner 0 of a at -1 although b has a corner
    // in the same place.
    Surface::UpdateNormals(m->surf_list);
    const float k = 1 / std::sqrt(2.0f);
    for (const Surface* s : {a, b}) {
        EXPECT_NEAR(s->VertexNZ(0), -k, 1e-5);
        EXPECT_NEAR(std::fabs(s->VertexNX(0)), k, 1e-5);
        // Masked, because building the surfaces marked other arrays too.
        EXPECT_EQ(s->reset_vbo & 4, 4);
    }
}

// The dirty bits each operation ORs into reset_vbo, starting from 0 on a filled surface.
TEST_F(SurfaceTest, EachOperationMarksTheArraysItChanges) {
    struct Case {
        const char* op;
        std::function<void(Mesh*, Surface*)> run;
        // Compared for equality, so a needless extra bit fails as much as a missing one. 1 stands
        // for positions, 2 for texture coordinates, 4 for normals, 8 for colours and 16 for
        // indices; -1 marks everything.
        int bits;
    };
    const Case cases[] = {
        {"AddVertex", [](Mesh*, Surface* s) { s->AddVertex(0, 0, 0); }, 1 | 2 | 4 | 8},
        {"AddTriangle", [](Mesh*, Surface* s) { s->AddTriangle(0, 1, 2); }, 1 | 2 | 16},
        {"VertexCoords", [](Mesh*, Surface* s) { s->VertexCoords(0, 1, 2, 3); }, 1},
        {"VertexNormal", [](Mesh*, Surface* s) { s->VertexNormal(0, 1, 0, 0); }, 4},
        {"VertexColor", [](Mesh*, Surface* s) { s->VertexColor(0, 1, 2, 3, 1); }, 8},
        {"VertexTexCoords", [](Mesh*, Surface* s) { s->VertexTexCoords(0, 1, 1, 0, 0); }, 2},
        {"SurfaceColor", [](Mesh*, Surface* s) { s->SurfaceColor(1, 2, 3, 1); }, 8},
        {"SurfaceRed", [](Mesh*, Surface* s) { s->SurfaceRed(1); }, 8},
        {"SurfaceGreen", [](Mesh*, Surface* s) { s->SurfaceGreen(1); }, 8},
        {"SurfaceBlue", [](Mesh*, Surface* s) { s->SurfaceBlue(1); }, 8},
        {"SurfaceAlpha", [](Mesh*, Surface* s) { s->SurfaceAlpha(1); }, 8},
        {"Surface::UpdateNormals", [](Mesh*, Surface* s) { s->UpdateNormals(); }, 4},
        {"UpdateTexCoords", [](Mesh*, Surface* s) { s->UpdateTexCoords(); }, 0},
        {"PaintSurface", [](Mesh*, Surface* s) { s->PaintSurface(s->brush.get()); }, 0},
        {"ClearSurface", [](Mesh*, Surface* s) { s->ClearSurface(0, 0); }, -1},
        {"RemoveTri", [](Mesh*, Surface* s) { s->RemoveTri(0); }, -1},
        {"FlipMesh", [](Mesh* m, Surface*) { m->FlipMesh(); }, 4 | 16},
        {"FitMesh", [](Mesh* m, Surface*) { m->FitMesh(0, 0, 0, 1, 1, 1); }, 1 | 4},
        {"ScaleMesh", [](Mesh* m, Surface*) { m->ScaleMesh(2, 2, 2); }, 1},
        {"RotateMesh", [](Mesh* m, Surface*) { m->RotateMesh(10, 20, 30); }, 1 | 4},
        {"PositionMesh", [](Mesh* m, Surface*) { m->PositionMesh(1, 2, 3); }, 1},
        {"TransformMesh", [](Mesh* m, Surface*) { m->TransformMesh(Matrix()); }, 1 | 4},
        {"Mesh::UpdateNormals", [](Mesh* m, Surface*) { m->UpdateNormals(); }, 4},
        {"MeshColor", [](Mesh* m, Surface*) { m->MeshColor(1, 2, 3, 1); }, 8},
        {"MeshAlpha", [](Mesh* m, Surface*) { m->MeshAlpha(0.5f); }, 8},
        {"PaintMesh", [](Mesh* m, Surface* s) { m->PaintMesh(s->brush.get()); }, 0},
        {"AddMesh (target)", [](Mesh* m, Surface*) { m->AddMesh(m); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        // A new cube for each row, so that one operation's changes cannot affect the next.
        Mesh* m = Mesh::CreateCube();
        Surface* s = m->GetSurface(1);
        s->reset_vbo = 0;
        c.run(m, s);
        EXPECT_EQ(s->reset_vbo, c.bits);
        m->FreeEntity();
    }
}

TEST_F(SurfaceTest, ReferencesKeepASharedSurfaceUntilTheLastRelease) {
    Surface* s = MakeSurface(1);
    // A new surface starts with one reference, held by whoever created it, so the Retain and
    // Release pair below goes to 2 and back to 1 without destroying it.
    EXPECT_EQ(s->RefCount(), 1);
    Surface::Retain(s);
    Surface::Release(s);
    EXPECT_EQ(s->RefCount(), 1);
    EXPECT_EQ(s->CountVertices(), 1);
    Surface::Retain(nullptr);
    Surface::Release(nullptr);
    Surface::Release(s); // the sanitizer build reports a leak or a double free here
}

} // namespace
} // namespace lumo::test
