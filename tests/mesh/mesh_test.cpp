// Mesh operations: surfaces and bounds, vertex transforms, fitting, merging, copies and repeats
// (with their shared surfaces and trees), skinning data, transparency, the collision tree and the
// intersection test.
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "core/bone.h"
#include "core/brush.h"
#include "core/entity.h"
#include "core/mesh.h"
#include "core/mesh_collider.h"
#include "core/surface.h"
#include "core/texture.h"
#include "mesh_fixture.h"

namespace lumo::test {
namespace {

using MeshOps = MeshTest;

// Axis-aligned box in the mesh's own coordinates, indexed 0, 1, 2 for x, y, z. It stays a plain
// aggregate so that expected boxes can be written as nested braces in the case tables.
struct Bounds {
    float lo[3], hi[3];
};

// Marks the bounds as stale first, so the result is measured from the present vertices and not
// from kept values. Because it sets reset_bounds itself, a test that checks whether an operation
// marked the bounds has to look before calling this.
Bounds BoundsOf(Mesh* m) {
    m->reset_bounds = 1;
    m->GetBounds();
    return {{m->min_x, m->min_y, m->min_z}, {m->max_x, m->max_y, m->max_z}};
}

::testing::AssertionResult BoundsNear(const Bounds& got, const Bounds& want, float tol = 1e-4f) {
    // Stops at the first axis where either end is out of tolerance and prints both ends, which
    // shows whether the box was moved or resized.
    for (int k = 0; k < 3; ++k)
        if (std::fabs(got.lo[k] - want.lo[k]) > tol || std::fabs(got.hi[k] - want.hi[k]) > tol)
            return ::testing::AssertionFailure() << "axis " << k << ": [" << got.lo[k] << ", " << got.hi[k]
                                                 << "] vs [" << want.lo[k] << ", " << want.hi[k] << "]";
    return ::testing::AssertionSuccess();
}

// A w x h x d box centred on the origin.
Mesh* Box(float w, float h, float d) {
    Mesh* m = Mesh::CreateCube();
    // The cube spans -1 to 1 on each axis, so a factor of half the size gives the full size:
    // Box(2, 4, 6) reaches 1, 2 and 3 from the origin.
    m->ScaleMesh(w / 2, h / 2, d / 2);
    return m;
}

// Compares addresses without reading through the pointer, which is why it can still be asked about
// an entity that has been freed.
bool Listed(const Entity* e) {
    return std::find(Entity::entity_list.begin(), Entity::entity_list.end(), e) != Entity::entity_list.end();
}

TEST_F(MeshOps, SurfacesAreNumberedFromOneAndCounted) {
    Mesh* m = Mesh::CreateMesh();
    // Both marks are cleared by hand so that the 1s found below can come from CreateSurface alone.
    m->reset_bounds = m->reset_col_tree = 0;
    Surface* a = m->CreateSurface();
    EXPECT_EQ(m->reset_bounds, 1);
    EXPECT_EQ(m->reset_col_tree, 1);
    Brush* b = Brush::CreateBrush(255, 0, 0);
    Surface* s = m->CreateSurface(b);
    // The surface holds its own brush, equal in content but at another address. That is what lets
    // the caller delete its brush while the surface lives on.
    EXPECT_NE(s->brush.get(), b);
    EXPECT_EQ(Brush::CompareBrushes(s->brush.get(), b), 1);
    delete b;
    EXPECT_EQ(m->CountSurfaces(), 2);
    EXPECT_EQ(m->GetSurface(1), a);
    EXPECT_EQ(m->GetSurface(2), s);
    // Numbers run from 1 to the surface count; both neighbours of that range give null instead of
    // reading outside the list.
    EXPECT_EQ(m->GetSurface(0), nullptr);
    EXPECT_EQ(m->GetSurface(3), nullptr);
}

TEST_F(MeshOps, AnEmptyMeshHasInvertedBounds) {
    Mesh* m = Mesh::CreateMesh();
    // No vertex narrows the starting values, so the minimum stays above the maximum and the size
    // comes out hugely negative instead of 0. Code that reads the size of a mesh without vertices
    // must expect this.
    EXPECT_FLOAT_EQ(m->MeshWidth(), -2e9f);
    EXPECT_FLOAT_EQ(m->MeshHeight(), -2e9f);
}

TEST_F(MeshOps, BoundsAreKeptUntilMarkedAndSetTheCullRadius) {
    Mesh* m = Box(2, 4, 6);
    EXPECT_FLOAT_EQ(m->MeshDepth(), 6);
    // The radius comes from the largest dimension, not from the box's real diagonal: depth 6 gives
    // a half size of 3, and a cube of that half size has a corner at sqrt(3 * 9), about 5.2.
    EXPECT_FLOAT_EQ(m->cull_radius, std::sqrt(3.0f * 9.0f));
    m->GetSurface(1)->VertexCoords(0, -10, 0, 0); // a direct surface change marks nothing
    EXPECT_FLOAT_EQ(m->MeshWidth(), 2);
    m->reset_bounds = 1;
    // The moved vertex now sets the low end at -10 while the high end stays at 1, hence 11.
    EXPECT_FLOAT_EQ(m->MeshWidth(), 11);

    m->cull_radius = -5; // fixed by the application
    m->ScaleMesh(2, 2, 2);
    // Doubling gives -20 to 2, so the bounds were measured again, yet the negative radius survives
    // that pass.
    EXPECT_FLOAT_EQ(m->MeshWidth(), 22);
    EXPECT_FLOAT_EQ(m->cull_radius, -5);
}

// Vertex operations on a 4 x 2 x 2 box centred on the origin; each marks bounds and tree.
TEST_F(MeshOps, VertexOperationsMoveTheBounds) {
    // Stretches y by 3 and then shifts: x -2..2 becomes 8..12, y -1..1 becomes -3..3, and z -1..1
    // becomes 4..6, since the z translation changes sign between the two frames.
    Matrix shift_scale;
    shift_scale.Scale(1, 3, 1);
    shift_scale.grid[3][0] = 10; // translation row, GL frame
    shift_scale.grid[3][2] = -5; // engine z +5
    struct Case {
        const char* op;
        // A std::function rather than a plain function pointer, because the TransformMesh case
        // captures the matrix.
        std::function<void(Mesh*)> run;
        Bounds want;
    };
    const Case cases[] = {
        {"ScaleMesh", [](Mesh* m) { m->ScaleMesh(2, 2, 2); }, {{-4, -2, -2}, {4, 2, 2}}},
        {"PositionMesh", [](Mesh* m) { m->PositionMesh(1, 2, 3); }, {{-1, 1, 2}, {3, 3, 4}}},
        {"RotateMesh yaw 90", [](Mesh* m) { m->RotateMesh(0, 90, 0); }, {{-1, -1, -2}, {1, 1, 2}}},
        {"RotateMesh roll 90", [](Mesh* m) { m->RotateMesh(0, 0, 90); }, {{-1, -2, -1}, {1, 2, 1}}},
        {"TransformMesh", [&](Mesh* m) { m->TransformMesh(shift_scale); }, {{8, -3, 4}, {12, 3, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        // Each case starts from a new box, so the expected bounds don't build on the case before.
        Mesh* m = Box(4, 2, 2);
        // Measuring the bounds clears their mark and the next line clears the tree's, so both are
        // known to be 0 when the operation runs.
        m->GetBounds();
        m->reset_col_tree = 0;
        c.run(m);
        // Has to come before BoundsOf, which would set this mark by itself and hide an operation
        // that forgot to.
        EXPECT_EQ(m->reset_bounds, 1);
        EXPECT_EQ(m->reset_col_tree, 1);
        EXPECT_TRUE(BoundsNear(BoundsOf(m), c.want));
        m->FreeEntity();
    }
}

TEST_F(MeshOps, RotationAndTransformTurnNormalsWithThePositions) {
    Mesh* m = Mesh::CreateQuad(); // normals (0, 0, -1)
    m->RotateMesh(0, 90, 0);
    const Surface* s = m->GetSurface(1);
    // The face turns with its vertices: the normal still agrees with the winding.
    const float fx = s->TriangleNX(0), fz = s->TriangleNZ(0);
    // The triangle normal need not have unit length. The dot product equals that length just when
    // the unit vertex normal points the same way; a normal left behind or turned the wrong way
    // gives a smaller or negative value.
    EXPECT_NEAR(s->VertexNX(0) * fx + s->VertexNZ(0) * fz, std::hypot(fx, fz), 1e-4);
    // Checks that the normal now lies along x. The sign is left open here because the comparison
    // with the winding has already settled it.
    EXPECT_NEAR(std::fabs(s->VertexNX(0)), 1, 1e-5);

    Matrix scale;
    scale.Scale(1, 1, 3);
    Mesh* q = Mesh::CreateQuad();
    q->TransformMesh(scale); // the 3x3 part, not renormalised
    // The z component -1 is multiplied by the factor 3, so callers that need unit normals after a
    // scaling transform must restore the length themselves.
    EXPECT_FLOAT_EQ(q->GetSurface(1)->VertexNZ(0), -3);
}

TEST_F(MeshOps, FlipMeshTurnsTrianglesAndNormalsInsideOut) {
    Mesh* m = Mesh::CreateCube();
    const Surface* s = m->GetSurface(1);
    // The volume's sign follows the winding, so it is taken before the flip for comparison. The
    // surface pointer above stays usable because FlipMesh edits the surface in place.
    const double vol = SignedVolume(*m);
    const int first = s->TriangleVertex(0, 0), third = s->TriangleVertex(0, 2);
    const float nz = s->VertexNZ(0);
    m->reset_col_tree = 0;
    m->FlipMesh();
    // Swapping the first and third corners while the middle one stays is enough to reverse the
    // winding.
    EXPECT_EQ(s->TriangleVertex(0, 0), third);
    EXPECT_EQ(s->TriangleVertex(0, 2), first);
    EXPECT_FLOAT_EQ(s->VertexNZ(0), -nz);
    EXPECT_NEAR(SignedVolume(*m), -vol, 1e-9);
    EXPECT_EQ(m->reset_col_tree, 1);
}

TEST_F(MeshOps, FitMeshFillsTheBoxOrKeepsProportions) {
    struct Case {
        const char* what;
        float w, h, d; // source box
        // Corner x, y, z followed by width, height, depth. In the stretch case, corner 1, 2, 3
        // with size 4, 6, 8 ends at 5, 8, 11.
        float fit[6];
        int uniform;
        Bounds want;
    };
    // A uniform fit uses the smallest of the three size ratios and centres the mesh on the axes
    // with room left. For a 2 x 4 x 2 box in a 10 cube the ratios are 5, 2.5 and 5; 2.5 gives 5 x
    // 10 x 5, so x and z run from 2.5 to 7.5.
    const Case cases[] = {
        {"stretch", 2, 4, 2, {1, 2, 3, 4, 6, 8}, 0, {{1, 2, 3}, {5, 8, 11}}},
        {"uniform, height rules", 2, 4, 2, {0, 0, 0, 10, 10, 10}, 1, {{2.5f, 0, 2.5f}, {7.5f, 10, 7.5f}}},
        {"uniform, width rules", 4, 2, 1, {0, 0, 0, 8, 8, 8}, 1, {{0, 2, 3}, {8, 6, 5}}},
        {"uniform, depth rules", 1, 2, 4, {0, 0, 0, 8, 8, 8}, 1, {{3, 2, 0}, {5, 6, 8}}},
        {"uniform, width and depth tie", 2, 1, 2, {0, 0, 0, 4, 4, 4}, 1, {{0, 1, 0}, {4, 3, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mesh* m = Box(c.w, c.h, c.d);
        m->FitMesh(c.fit[0], c.fit[1], c.fit[2], c.fit[3], c.fit[4], c.fit[5], c.uniform);
        EXPECT_EQ(m->reset_bounds, 1);
        EXPECT_TRUE(BoundsNear(BoundsOf(m), c.want));
        m->FreeEntity();
    }
}

TEST_F(MeshOps, FitMeshScalesNormalsInverselyAndLeavesFlatAxesAlone) {
    Mesh* cube = Mesh::CreateCube();
    cube->UpdateNormals();
    const Surface* s = cube->GetSurface(1);
    // Saved as values because FitMesh rewrites the normals in the same surface.
    const float before[3] = {s->VertexNX(0), s->VertexNY(0), s->VertexNZ(0)};
    cube->FitMesh(0, 0, 0, 4, 2, 1); // factors old/new size: 0.5, 1, 2
    EXPECT_FLOAT_EQ(s->VertexNX(0), before[0] * 0.5f);
    EXPECT_FLOAT_EQ(s->VertexNY(0), before[1]);
    EXPECT_FLOAT_EQ(s->VertexNZ(0), before[2] * 2);

    // The quad has no depth: its normal keeps its length, and a zero target never gives NaN.
    for (int uniform : {0, 1}) {
        SCOPED_TRACE(uniform);
        Mesh* q = Mesh::CreateQuad();
        // Both divisions by zero are provoked at once: the target height is 0, and the quad's own
        // depth is 0 although a depth of 4 is asked for.
        q->FitMesh(0, 0, 0, 4, 0, 4, uniform);
        const Surface* qs = q->GetSurface(1);
        for (int v = 0; v < 4; ++v) {
            EXPECT_TRUE(std::isfinite(qs->VertexX(v)) && std::isfinite(qs->VertexY(v)));
            EXPECT_TRUE(std::isfinite(qs->VertexNX(v)) && std::isfinite(qs->VertexNY(v)));
            EXPECT_FLOAT_EQ(qs->VertexNZ(v), -1);
        }
        q->FreeEntity();
    }
}

// AddMesh merges into the first surface with an equal brush and room, else makes a surface.
TEST_F(MeshOps, AddMeshMergesEqualBrushesAndSkipsEmptySurfaces) {
    Mesh* src = Mesh::CreateMesh();
    Surface* plain = AddTriangles(src, {{0, 0, 0, 0, 1, 0, 1, 1, 0}});
    // Colour, normal and texture coordinates go on particular source vertices so that each can be
    // looked up after the merge at its old index plus 6.
    plain->VertexColor(2, 255, 0, 0, 0.5f);
    plain->VertexNormal(1, 0, 1, 0);
    plain->VertexTexCoords(2, 0.25f, 0.5f, 0, 1);
    src->CreateSurface(); // empty: skipped
    Surface* red = AddTriangles(src, {{5, 5, 5, 6, 5, 5, 6, 6, 5}});
    red->brush->BrushColor(255, 0, 0);

    Mesh* dst = Mesh::CreateMesh();
    // Two triangles with three vertices each, so the merged triangle's vertices land at 6, 7 and
    // 8.
    Surface* existing = AddTriangles(dst, {{9, 9, 9, 9, 8, 9, 8, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}});
    // Cleared so that the -1 found after the merge, which has every bit set, shows that all the
    // arrays were marked for upload.
    existing->reset_vbo = 0;
    dst->reset_bounds = dst->reset_col_tree = 0;

    // The receiver is the source and the argument is the target that grows.
    src->AddMesh(dst);
    // The plain surface joins the existing one, the empty one adds nothing, and the red one finds
    // no equal brush and gets a surface of its own.
    ASSERT_EQ(dst->CountSurfaces(), 2);
    EXPECT_EQ(dst->GetSurface(1), existing);
    EXPECT_EQ(existing->CountVertices(), 9);
    EXPECT_EQ(existing->CountTriangles(), 3);
    EXPECT_EQ(existing->reset_vbo, -1);
    EXPECT_EQ(existing->TriangleVertex(2, 0), 6); // offset by the 6 vertices already there
    EXPECT_EQ(existing->TriangleVertex(2, 2), 8);
    EXPECT_FLOAT_EQ(existing->VertexRed(8), 255);
    EXPECT_FLOAT_EQ(existing->VertexAlpha(8), 0.5f);
    EXPECT_FLOAT_EQ(existing->VertexNY(7), 1);
    EXPECT_FLOAT_EQ(existing->VertexU(8, 1), 0.25f);
    EXPECT_FLOAT_EQ(existing->VertexX(7), 0);

    const Surface* made = dst->GetSurface(2);
    EXPECT_NE(made, red);
    EXPECT_EQ(Brush::CompareBrushes(made->brush.get(), red->brush.get()), 1);
    EXPECT_EQ(made->CountVertices(), 3);
    EXPECT_EQ(made->TriangleVertex(0, 1), 1);
    EXPECT_EQ(dst->reset_bounds, 1);
    EXPECT_EQ(dst->reset_col_tree, 1);
    // The merged triangle reaches down to x = 0 and the old ones up to 9, so the width also shows
    // that the bounds were measured again.
    EXPECT_FLOAT_EQ(dst->MeshWidth(), 9);
    // Every array still holds one entry of its width per vertex.
    for (const Surface* s : dst->surf_list) {
        // The arrays grow side by side and are read with the same vertex index, so a merge that
        // left one of them short would give later vertices another vertex's data.
        const size_t n = size_t(s->no_verts);
        EXPECT_EQ(s->vert_coords.size(), 3 * n);
        EXPECT_EQ(s->vert_norm.size(), 3 * n);
        EXPECT_EQ(s->vert_col.size(), 4 * n);
        EXPECT_EQ(s->vert_tex_coords0.size(), 2 * n);
        EXPECT_EQ(s->vert_tex_coords1.size(), 2 * n);
    }
}

TEST_F(MeshOps, AddMeshStartsANewSurfaceRatherThanPassSixteenBitIndices) {
    Mesh* dst = Mesh::CreateMesh();
    Surface* full = dst->CreateSurface();
    for (int i = 0; i < 65000; ++i) full->AddVertex(float(i % 100), 0, 0);
    full->AddTriangle(64997, 64998, 64999);
    Mesh* src = Mesh::CreateMesh();
    Surface* big = src->CreateSurface();
    for (int i = 0; i < 1000; ++i) big->AddVertex(0, float(i), 0);
    // Uses the highest indices on purpose. Appended to the full surface, vertex 997 would become
    // 65997, which wraps to 461 in sixteen bits and would draw the wrong triangle.
    big->AddTriangle(997, 998, 999);
    src->AddMesh(dst);
    // 65000 + 1000 vertices would pass the limit of 65535, so the whole source surface goes to a
    // new one; it isn't split between the two.
    ASSERT_EQ(dst->CountSurfaces(), 2);
    EXPECT_EQ(full->CountVertices(), 65000);
    const Surface* fresh = dst->GetSurface(2);
    EXPECT_EQ(fresh->CountVertices(), 1000);
    EXPECT_EQ(fresh->TriangleVertex(0, 2), 999);
    // A second, smaller merge still fits the surface with room.
    Mesh* small = Mesh::CreateMesh();
    AddTriangles(small, {{0, 0, 0, 1, 0, 0, 1, 1, 0}});
    small->AddMesh(dst);
    // Both target surfaces have an equal brush and room for 3 more vertices; the earlier one wins,
    // so being passed over once doesn't close a surface to later merges.
    EXPECT_EQ(full->CountVertices(), 65003);
    EXPECT_EQ(full->TriangleVertex(1, 0), 65000);
}

TEST_F(MeshOps, AddMeshIntoItselfDoublesTheGeometry) {
    Mesh* m = Mesh::CreateCube();
    // Source and target are the same surface here, so the counts to copy have to be fixed before
    // anything is appended; a loop that read the growing count would never end.
    m->AddMesh(m);
    ASSERT_EQ(m->CountSurfaces(), 1);
    const Surface* s = m->GetSurface(1);
    EXPECT_EQ(s->CountVertices(), 48);
    EXPECT_EQ(s->CountTriangles(), 24);
    // Triangle 12 is the copy of triangle 0, moved up by the 24 vertices that were there before.
    EXPECT_EQ(s->TriangleVertex(12, 0), 24);
    // Each cube of side 2 has volume 8. The signed volumes add up even though the two copies
    // coincide.
    EXPECT_NEAR(SignedVolume(*m), 16, 1e-4);
}

TEST_F(MeshOps, CopyMeshMergesIntoAFreshMesh) {
    Entity* parent = Mesh::CreateMesh();
    Mesh* src = Mesh::CreateCylinder(8, 1);
    Mesh* copy = src->CopyMesh(parent);
    EXPECT_EQ(copy->GetParent(), parent);
    // Body and caps have equal brushes, so the copy merges them.
    EXPECT_EQ(copy->CountSurfaces(), 1);
    EXPECT_EQ(TotalVertices(*copy), TotalVertices(*src));
    EXPECT_EQ(TotalTriangles(*copy), TotalTriangles(*src));
    // The geometry is duplicated and not shared, unlike with RepeatMesh, so either mesh can be
    // changed alone.
    EXPECT_NE(copy->GetSurface(1), src->GetSurface(1));
}

TEST_F(MeshOps, CopyEntityKeepsBoundsAndWorksAfterTheSourceIsFreed) {
    Mesh* src = Box(2, 4, 6);
    Mesh* kid = Mesh::CreateCube(src);
    // Measured before copying, so that the copy can take over finished bounds and start with its
    // mark at 0.
    src->GetBounds();
    // Gives the source a tree, so that the null tree of the copy shows it was left behind on
    // purpose and not merely absent.
    src->TreeCheck();
    src->anim_surf_list.push_back(new Surface());
    src->anim_surf_list[0]->no_verts = 1;
    src->anim_surf_list[0]->vert_coords = {1, 2, 3};
    src->anim_surf_list[0]->vert_bone1_no = {3, 0};
    // Bone numbers on an ordinary surface are the counterpart to those on the animation surface:
    // the copy keeps the latter and drops these.
    src->GetSurface(1)->vert_bone1_no = {7};
    src->EntityColor(255, 0, 0);
    src->anim = 2;
    src->anim_seqs_last[0] = 4;

    auto* copy = static_cast<Mesh*>(src->CopyEntity(nullptr));
    EXPECT_FLOAT_EQ(copy->brush.green, 0);
    EXPECT_EQ(copy->anim, 2);
    EXPECT_EQ(copy->anim_seqs_last[0], 4);
    EXPECT_EQ(copy->reset_bounds, 0);
    EXPECT_FLOAT_EQ(copy->max_z, 3);
    EXPECT_EQ(copy->c_col_tree, nullptr);
    EXPECT_EQ(copy->CountChildren(), 1);
    ASSERT_EQ(copy->anim_surf_list.size(), 1u);
    EXPECT_EQ(copy->anim_surf_list[0]->vert_bone1_no, (std::vector<int>{3, 0}));
    EXPECT_TRUE(copy->GetSurface(1)->vert_bone1_no.empty());
    (void)kid;

    // From here on the copy must live on what it owns; anything still borrowed from the source
    // would be read after being freed.
    src->FreeEntity();
    EXPECT_FLOAT_EQ(copy->MeshDepth(), 6);
    copy->TreeCheck();
    ASSERT_NE(copy->c_col_tree, nullptr);
    EXPECT_EQ(copy->c_col_tree->triangles.size(), 12u);
    EXPECT_EQ(copy->GetSurface(1)->CountVertices(), 24);
}

TEST_F(MeshOps, TheFirstBoneMakesTheMeshBoned) {
    Mesh* m = Mesh::CreateCube();
    // A position away from the origin makes the parent's matrix distinguishable from an identity
    // matrix.
    m->PositionEntity(3, 0, 0);
    Bone* b1 = m->CreateBone(m);
    EXPECT_EQ(b1->class_name, "Bone");
    EXPECT_EQ(b1->GetParent(), m);
    EXPECT_FLOAT_EQ(b1->mat.grid[3][0], 3); // the parent's world matrix
    EXPECT_NE(b1->keys, nullptr);
    EXPECT_TRUE(Listed(b1));
    EXPECT_EQ(m->anim, 1);
    EXPECT_EQ(m->anim_render, 1);
    ASSERT_EQ(m->anim_surf_list.size(), 1u);
    const Surface* a = m->anim_surf_list[0];
    EXPECT_EQ(a->no_verts, 24);
    // The animation surface starts with the same positions as the ordinary one, so the mesh keeps
    // its shape until a pose is applied.
    EXPECT_EQ(a->vert_coords, m->GetSurface(1)->vert_coords);
    // The bone and weight arrays hold one entry more than there are vertices: 24 + 1 = 25.
    EXPECT_EQ(a->vert_bone4_no, std::vector<int>(25, 0));
    EXPECT_EQ(a->vert_weight1, std::vector<float>(25, 0.0f));

    Bone* b2 = m->CreateBone(b1);
    EXPECT_EQ(m->bones, (std::vector<Bone*>{b1, b2}));
    // Animation surfaces are made for the first bone; a second set here would break the pairing
    // with the ordinary surfaces.
    EXPECT_EQ(m->anim_surf_list.size(), 1u);

    // A copy lists its own bones, found depth first among its descendants.
    auto* copy = static_cast<Mesh*>(m->CopyEntity(nullptr));
    ASSERT_EQ(copy->bones.size(), 2u);
    EXPECT_EQ(copy->bones[0]->GetParent(), copy);
    EXPECT_EQ(copy->bones[1]->GetParent(), copy->bones[0]);
    EXPECT_NE(copy->bones[0], b1);
}

TEST_F(MeshOps, RepeatSharesSurfacesAndTreeAndOutlivesItsSource) {
    Mesh* src = Mesh::CreateCube();
    src->NameEntity("crate");
    src->EntityType(3);
    src->EntityPickMode(2);
    src->GetBounds();
    Mesh* rep = src->RepeatMesh();

    // A repeat reports -1 as its count although its list is filled. Loops that run up to the count
    // therefore do nothing and GetSurface finds nothing, which protects the shared geometry from
    // edits through the repeat.
    EXPECT_EQ(rep->CountSurfaces(), -1);
    EXPECT_EQ(rep->surf_list, src->surf_list);
    EXPECT_EQ(rep->name, "crate");
    EXPECT_EQ(rep->collision_type, 3);
    EXPECT_EQ(rep->pick_mode, 2);
    EXPECT_FLOAT_EQ(rep->max_x, 1);
    // No TreeCheck is called before this, yet the source has a tree once RepeatMesh returns, so
    // there is one to share.
    ASSERT_NE(src->c_col_tree, nullptr);
    EXPECT_EQ(rep->c_col_tree, src->c_col_tree);
    // Operations that walk counted surfaces leave the shared geometry to the source.
    rep->ScaleMesh(5, 5, 5);
    EXPECT_FLOAT_EQ(src->GetSurface(1)->VertexX(2), 1);
    EXPECT_EQ(rep->GetSurface(1), nullptr);

    // The source rebuilds its tree after a change; the repeat's tree stays valid.
    src->ScaleMesh(2, 2, 2);
    src->TreeCheck();
    // The source moves on to a new tree, while the old one has to stay alive because the repeat
    // still holds it.
    EXPECT_NE(src->c_col_tree, rep->c_col_tree);
    EXPECT_EQ(rep->c_col_tree->triangles.size(), 12u);

    // Taken from the list directly, since GetSurface gives null on a repeat.
    Surface* shared = rep->surf_list[0];
    src->FreeEntity();
    // Source and repeat each held one reference; freeing the source drops its own and the surface
    // lives on.
    EXPECT_EQ(shared->RefCount(), 1);
    EXPECT_EQ(shared->CountVertices(), 24);
    // The shared surface carries the source's doubling, so the corner is at 2 and not 1, although
    // the repeat's own scaling by 5 had no effect.
    EXPECT_FLOAT_EQ(shared->VertexX(2), 2);
    EXPECT_EQ(rep->c_col_tree->vertices.size(), 24u);
    // The repeat took its bounds over when the cube was still 2 wide. Marking them makes it
    // measure the shared vertices, which now run from -2 to 2.
    rep->reset_bounds = 1;
    EXPECT_FLOAT_EQ(rep->MeshWidth(), 4);
    rep->FreeEntity(); // frees the surfaces and the tree once (checked by the sanitizer build)
}

TEST_F(MeshOps, FreeingARepeatLeavesTheSourceWhole) {
    Mesh* src = Mesh::CreateSphere(4);
    Mesh* a = src->RepeatMesh();
    Mesh* b = src->RepeatMesh(a);
    // One reference each for the source and the two repeats.
    EXPECT_EQ(src->GetSurface(1)->RefCount(), 3);
    a->FreeEntity(); // takes b with it
    EXPECT_EQ(src->GetSurface(1)->RefCount(), 1);
    EXPECT_EQ(src->GetSurface(1)->CountTriangles(), 48);
    (void)b;
}

TEST_F(MeshOps, RepeatOfAnAnimatedMeshBakesEveryFrame) {
    Mesh* src = Mesh::CreateMesh();
    Surface* s = AddTriangles(src, {{0, 0, 0, 1, 0, 0, 1, 1, 0}});
    // Vertex keyframes at frames 0, 1 and 2: frame f moves every vertex by f along x, so the
    // first vertex sits at x = f.
    const std::vector<float> rest = s->vert_coords;
    // The frames lie one after another in the same array: 9 floats for each frame of three
    // vertices, 27 in the end. Within a frame, every third float starting at 0 is an x.
    for (int f = 1; f <= 2; ++f)
        for (size_t i = 0; i < rest.size(); ++i)
            s->vert_coords.push_back(rest[i] + (i % 3 == 0 ? float(f) : 0));
    Surface* a = new Surface();
    a->no_verts = 3;
    a->vert_coords.assign(9, 0);
    a->vert_weight4 = {0, 1, 2};
    src->anim_surf_list.push_back(a);
    src->anim = 2;
    // This is the number of the last frame, not a count, so 2 stands for three frames, 0 to 2.
    src->anim_seqs_last[0] = 2;
    src->Animate(1);
    Mesh* rep = src->RepeatMesh();
    // Baking changes the source as well as the repeat: both leave mode 2 and share the same baked
    // surfaces.
    EXPECT_EQ(src->anim, 64);
    EXPECT_EQ(rep->anim, 64);
    ASSERT_EQ(rep->anim_surf_list.size(), 3u);
    EXPECT_EQ(rep->anim_surf_list, src->anim_surf_list);
    for (int f = 0; f < 3; ++f)
        EXPECT_FLOAT_EQ(rep->anim_surf_list[size_t(f)]->vert_coords[0], float(f)) << f;
    // The repeat animates with the world update like its source.
    EXPECT_EQ(rep->anim_list, 1);
    EXPECT_EQ(std::count(Entity::animate_list.begin(), Entity::animate_list.end(), rep), 1);

    // The baked pose of a frame is shown by copying pointers to the front; all frames stay held.
    src->anim_surf_list[0] = src->anim_surf_list[2];
    // A copy made while frame 2 shows keeps every frame, and shows its own copy of frame 2.
    auto* copy = static_cast<Mesh*>(src->CopyEntity(nullptr));
    ASSERT_EQ(copy->baked_surfs.size(), 3u);
    for (int f = 0; f < 3; ++f) {
        EXPECT_NE(copy->baked_surfs[size_t(f)], src->baked_surfs[size_t(f)]);
        EXPECT_FLOAT_EQ(copy->baked_surfs[size_t(f)]->vert_coords[0], float(f)) << f;
    }
    // The copy's front entry points into its own baked set. A pointer left to the source's frame 2
    // would dangle once the source is freed.
    EXPECT_EQ(copy->anim_surf_list[0], copy->baked_surfs[2]);
    copy->FreeEntity();
    src->FreeEntity();
    EXPECT_FLOAT_EQ(rep->anim_surf_list[1]->vert_coords[0], 1);
    rep->FreeEntity();
}

TEST_F(MeshOps, CollapseMergesAHierarchyInWorldSpace) {
    Mesh* top = Mesh::CreateCube();
    top->PositionEntity(10, 0, 0);
    Entity* pivot = Mesh::CreateMesh(top); // no geometry of its own
    pivot->PositionEntity(0, 5, 0);
    Mesh* leaf = Mesh::CreateCube(pivot);
    leaf->ScaleEntity(2, 2, 2);
    // A different colour keeps the leaf's surface apart from the top's in the merged mesh, hence
    // two surfaces below.
    leaf->GetSurface(1)->brush->BrushColor(0, 0, 255);

    Mesh* merged = top->CollapseAnimMesh();
    // A new target is a mesh like any other: listed, so ClearWorld frees it (the
    // fixture's clear-up leaves nothing for the leak check).
    EXPECT_TRUE(Listed(merged));
    EXPECT_EQ(merged->GetParent(), nullptr);
    EXPECT_EQ(merged->class_name, "Mesh");
    EXPECT_EQ(merged->CountSurfaces(), 2);
    // The top cube covers x 9..11 and y -1..1. The leaf sits at (10, 5, 0) with scale 2 and covers
    // x 8..12, y 3..7 and z -2..2; the expected box encloses both.
    EXPECT_TRUE(BoundsNear(BoundsOf(merged), {{8, -1, -2}, {12, 7, 2}}));
    // The sources keep their transformed vertices.
    EXPECT_FLOAT_EQ(top->GetSurface(1)->VertexX(2), 11);
}

TEST_F(MeshOps, SkinMeshWritesBoneDataOnlyWhereItExists) {
    Mesh* m = Mesh::CreateMesh();
    m->SkinMesh(1, 0, 1, 1, 0, 0, 0, 0, 0, 0); // no animation surfaces: nothing happens
    for (int i = 0; i < 2; ++i) {
        Surface* a = new Surface();
        a->no_verts = 2;
        for (auto* arr : {&a->vert_bone1_no, &a->vert_bone2_no, &a->vert_bone3_no, &a->vert_bone4_no})
            arr->assign(3, 0);
        for (auto* arr : {&a->vert_weight1, &a->vert_weight2, &a->vert_weight3, &a->vert_weight4})
            arr->assign(3, 0);
        m->anim_surf_list.push_back(a);
    }
    Surface* first = m->anim_surf_list[0];
    Surface* last = m->anim_surf_list[1];
    // Surface number from 1, vertex index from 0, then four pairs of bone number and weight.
    m->SkinMesh(1, 1, 3, 0.5f, 4, 0.25f, 5, 0.125f, 6, 0.125f);
    EXPECT_EQ(first->vert_bone1_no[1], 3);
    EXPECT_EQ(first->vert_bone4_no[1], 6);
    EXPECT_FLOAT_EQ(first->vert_weight2[1], 0.25f);
    // A surface number outside 1..2 falls back to the last animation surface instead of being
    // ignored, so the 9 arrives there and the first surface stays untouched.
    for (int surf_no : {0, 3, -7}) m->SkinMesh(surf_no, 0, 9, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(last->vert_bone1_no[0], 9);
    EXPECT_EQ(first->vert_bone1_no[0], 0);
    // Vertex 2 is the telling case: the arrays have a third slot, but with two vertices it isn't a
    // valid index, so the limit is the vertex count and not the array size.
    for (int vid : {-1, 2, 100}) m->SkinMesh(1, vid, 7, 1, 7, 1, 7, 1, 7, 1);
    EXPECT_EQ(std::count(first->vert_bone1_no.begin(), first->vert_bone1_no.end(), 7), 0);
}

TEST_F(MeshOps, AlphaMarksBlendedSurfacesFromEitherBrush) {
    Texture* alpha_tex = new Texture();
    alpha_tex->flags = 2;
    struct Case {
        const char* what;
        std::function<void(Brush&)> entity, surface2;
        // Expected return value of Alpha(), then the alpha_enable flag of each surface. Changes to
        // the entity's brush reach both surfaces; changes to the second surface's brush leave the
        // first at 0.
        int result, first, second;
    };
    const Case cases[] = {
        {"opaque", [](Brush&) {}, [](Brush&) {}, 0, 0, 0},
        {"entity alpha", [](Brush& b) { b.alpha = 0.5f; }, [](Brush&) {}, 1, 1, 1},
        {"entity add", [](Brush& b) { b.blend = 3; }, [](Brush&) {}, 1, 1, 1},
        {"surface multiply", [](Brush&) {}, [](Brush& b) { b.blend = 2; }, 1, 0, 1},
        {"surface fx 32", [](Brush&) {}, [](Brush& b) { b.fx = 32; }, 1, 0, 1},
        {"surface alpha texture", [](Brush&) {}, [&](Brush& b) { b.BrushTexture(alpha_tex, 0, 0); }, 1, 0, 1},
        {"surface fx 16 only", [](Brush&) {}, [](Brush& b) { b.fx = 16; }, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mesh* m = Mesh::CreateMesh();
        Surface* s1 = m->CreateSurface();
        Surface* s2 = m->CreateSurface();
        c.entity(m->brush);
        c.surface2(*s2->brush);
        // Has to run before the two flags are read, since this call is what works them out.
        EXPECT_EQ(m->Alpha(), c.result);
        EXPECT_EQ(s1->alpha_enable, c.first);
        EXPECT_EQ(s2->alpha_enable, c.second);
        m->FreeEntity();
    }
    // Released after the loop, when the mesh whose brush used it is gone.
    alpha_tex->FreeTexture();
}

TEST_F(MeshOps, EntityBlendReachesEverySurfaceBrush) {
    Mesh* m = Mesh::CreateCylinder(5, 1);
    m->EntityBlend(3);
    EXPECT_EQ(m->brush.blend, 3);
    for (const Surface* s : m->surf_list) EXPECT_EQ(s->brush->blend, 3);
}

TEST_F(MeshOps, TreeCheckDescribesEverySurfaceAndRebuildsWhenStale) {
    Mesh* m = Mesh::CreateMesh();
    AddTriangles(m, {{0, 0, 1, 1, 0, 1, 1, 1, 1}});
    m->CreateSurface(); // empty, but it still takes a number
    AddTriangles(m, {{5, 0, 2, 6, 0, 2, 6, 1, 2}, {5, 5, 2, 6, 5, 2, 6, 6, 2}});
    m->TreeCheck();
    const MeshCollider* tree = m->c_col_tree;
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->triangles.size(), 3u);
    ASSERT_EQ(tree->vertices.size(), 9u);
    EXPECT_EQ(tree->triangles[0].surface, 1);
    EXPECT_EQ(tree->triangles[2].surface, 3);
    // Surface numbers count the empty surface, but tri starts again at 0 within each surface, so
    // the last triangle is number 1 of surface 3.
    EXPECT_EQ(tree->triangles[2].tri, 1);
    // Caller order, offset by the vertices of the surfaces before.
    EXPECT_EQ(tree->triangles[2].c0, 6);
    EXPECT_EQ(tree->triangles[2].c2, 8);
    EXPECT_FLOAT_EQ(tree->vertices[3].z, 2); // engine z

    m->TreeCheck();
    EXPECT_EQ(m->c_col_tree, tree); // kept while not stale

    // A triangle whose vertices were cleared and only partly added again names no vertex of its
    // surface: it stays out rather than reach into the next surface's vertices.
    Mesh* cleared = Mesh::CreateMesh();
    Surface* first = AddTriangles(cleared, {{0, 0, 0, 1, 0, 0, 1, 1, 0}});
    // Clears the vertices but keeps the triangle, which still names vertices 0, 1 and 2 when just
    // one is added back. In the tree's joined vertex list, 1 and 2 would belong to the next
    // surface.
    first->ClearSurface(1, 0);
    first->AddVertex(0, 0, 0);
    AddTriangles(cleared, {{5, 0, 0, 6, 0, 0, 6, 1, 0}});
    cleared->TreeCheck();
    ASSERT_EQ(cleared->c_col_tree->triangles.size(), 1u);
    EXPECT_EQ(cleared->c_col_tree->triangles[0].surface, 2);

    m->PositionMesh(0, 0, 1);
    m->TreeCheck();
    // A rebuild clears the mark, so later checks keep the tree until the next change.
    EXPECT_EQ(m->reset_col_tree, 0);
    ASSERT_NE(m->c_col_tree, nullptr);
    EXPECT_FLOAT_EQ(m->c_col_tree->vertices[3].z, 3);
}

TEST_F(MeshOps, MeshesIntersectTestsTrianglesInWorldSpace) {
    Mesh* a = Mesh::CreateMesh();
    AddTriangles(a, {{0, 0, 0, 0, 1, 0, 1, 0, 0}});
    Mesh* b = Mesh::CreateMesh();
    // Crosses a's plane along x = 0.25 .. 0.5 when placed at the origin.
    AddTriangles(b, {{0.25f, 0.25f, -1, 0.25f, 0.25f, 1, 0.5f, 0.25f, 0}});
    b->CreateSurface(); // empty surfaces take no part
    // The long edge of b pierces the plane z = 0 at (0.25, 0.25), which is inside a's triangle
    // because the two coordinates add up to less than 1.
    EXPECT_EQ(a->MeshesIntersect(b), 1);
    b->PositionEntity(5, 0, 0); // b's corners are taken in world space
    EXPECT_EQ(a->MeshesIntersect(b), 0);
    b->PositionEntity(0, 0, 0);
    b->ScaleEntity(1, 1, 0.001f); // squashed thin, it still spans a's plane
    EXPECT_EQ(a->MeshesIntersect(b), 1);
    // The thin scale is still in force, so b spans z 0.499 to 0.501 and no longer reaches a's
    // plane.
    b->PositionEntity(0, 0, 0.5f);
    EXPECT_EQ(a->MeshesIntersect(b), 0);
    EXPECT_EQ(a->MeshesIntersect(nullptr), 0);

    Mesh* c1 = Mesh::CreateCube();
    Mesh* c2 = Mesh::CreateCube();
    c2->PositionEntity(1.5f, 0.5f, 0);
    // With half size 1 the cubes overlap from x = 0.5 to 1; at a distance of 3 the second starts
    // at x = 2, clear of the first.
    EXPECT_EQ(c1->MeshesIntersect(c2), 1);
    c2->PositionEntity(3, 0, 0);
    EXPECT_EQ(c1->MeshesIntersect(c2), 0);
}

TEST_F(MeshOps, FreeingAMeshUnlistsItAndItsChildren) {
    Mesh* m = Mesh::CreateCube();
    Mesh* kid = Mesh::CreateSphere(3, m);
    m->TreeCheck();
    m->FreeEntity();
    // The pointers are dangling by now and may be compared but not followed.
    EXPECT_FALSE(Listed(m));
    EXPECT_FALSE(Listed(kid));
}

} // namespace
} // namespace lumo::test
