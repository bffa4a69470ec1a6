// Mesh, sprite, bone and surface handles: the plane built in the layer, the mirrors of a boned
// model, surfaces added to meshes and repeats, copies keeping their handle type and pick listing,
// counts over surfaces without handles, and surface and key fields read where the engine keeps
// its arrays now.
#include <GL/glew.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <typeinfo>

#include "../../tools/b3d_writer.h"
#include "core/animation_keys.h"
#include "core/bone.h"
#include "core/mesh.h"
#include "core/surface.h"
#include "effects/fluid.h"
#include "flat/casts.h"
#include "flat/flat.h"
#include "layer_gl.h"

namespace lumo::test {
namespace {

using MeshHandles = HandleTest;

// Each case asks for a plane, then checks its counts and its four corners. A count of 256 builds
// 255, since 256 * 256 = 65536 vertices is the largest grid whose indices all fit in 16 bits; one
// more row and column would need 257 * 257 = 66049.
TEST_F(MeshHandles, CreatePlaneGrids) {
    const struct {
        int divisions, d; // asked, built
    } cases[] = {{1, 1}, {3, 3}, {16, 16}, {255, 255}, {256, 255}, {0, 0}, {-1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.divisions);
        const Ref<TMesh> plane = TMesh::CreatePlane(c.divisions);
        ASSERT_TRUE(plane);
        ASSERT_EQ(plane->CountSurfaces(), 1);
        const Ref<TSurface> s = plane->GetSurface(1);
        ASSERT_TRUE(s);
        // Vertices outnumber cells by one along each side: d = 3 gives n = 16 vertices and 2 * 3 *
        // 3 = 18 triangles.
        const int d = c.d, n = (d + 1) * (d + 1);
        EXPECT_EQ(s->CountVertices(), d > 0 ? n : 0);
        EXPECT_EQ(s->CountTriangles(), 2 * d * d);
        // A count of 0 or below still gives a mesh with one surface, but an empty one. The corner
        // checks must be skipped, as 50000 / d would divide by zero and there is no vertex to
        // read. The plane is freed here because continue passes over the free at the end of the
        // loop.
        if (d == 0) {
            plane->FreeEntity();
            continue;
        }
        // 50000 / d is an integer division, so the plane can come out slightly under 50000 wide: d
        // = 3 gives cells of 16666 and a half width of 24999, while d = 16 gives exactly 25000.
        const float half = float(d) * float(50000 / d) * 0.5f;
        // Vertices run in rows of d + 1, so for d = 3 the corners are 0, 3, 12 and 15. V grows by
        // 10 a cell along a row and U by 10 from row to row.
        const struct {
            int vid;
            float u, v;
        } corners[] = {
            {0, 0, 0}, {d, 0, 10.0f * d}, {(d + 1) * d, 10.0f * d, 0}, {n - 1, 10.0f * d, 10.0f * d}};
        for (const auto& k : corners) {
            // Only the distance from the centre is compared, so the test does not fix which corner
            // lies on which side.
            EXPECT_NEAR(std::fabs(s->VertexX(k.vid)), half, 0.05f) << k.vid;
            EXPECT_NEAR(std::fabs(s->VertexZ(k.vid)), half, 0.05f) << k.vid;
            EXPECT_NEAR(s->VertexY(k.vid), 0, 1e-3f);
            EXPECT_FLOAT_EQ(s->VertexU(k.vid, 0), k.u);
            EXPECT_FLOAT_EQ(s->VertexV(k.vid, 0), k.v);
            EXPECT_NEAR(s->VertexNY(k.vid), 1, 1e-5f);
            EXPECT_NEAR(s->VertexNX(k.vid), 0, 1e-5f);
        }
        // The last cell's far corner is the last vertex: no index wrapped to 16 bits.
        int highest = 0;
        // Triangles count from 0 and each cell has two, so 2 * d * d - 2 is the first triangle of
        // the last cell. With d = 255 the vertex expected is 65535, the highest value 16 bits can
        // hold.
        for (int corner = 0; corner < 3; ++corner)
            highest = std::max(highest, s->TriangleVertex(2 * d * d - 2, corner));
        EXPECT_EQ(highest, n - 1);
        plane->FreeEntity();
    }
}

std::string BonedFile() {
    const std::filesystem::path dir = std::filesystem::path(LUMO_TEST_BINARY_DIR) / "handles_media";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "boned.b3d").string();
    // A failed save is reported with EXPECT because ASSERT can't be used in a function that
    // returns a value. The path is returned all the same, and the caller's check of the loaded
    // mesh then ends the test.
    EXPECT_TRUE(b3dwriter::Save(path, b3dwriter::Write(b3dwriter::BonedStrip(8, 3, 10))));
    return path;
}

// Model loads need the display.
using LoadedMeshHandles = LayerGLTest;

TEST_F(LoadedMeshHandles, ABonedModelMirrorsItsBonesKeysAndSurfaces) {
    const Ref<TMesh> mesh = TMesh::LoadAnimMesh(BonedFile());
    ASSERT_TRUE(mesh);
    const Mesh* m = flat::MeshOf(mesh->instance);
    ASSERT_EQ(m->bones.size(), 3u);
    // The sizes are asserted before the loop, which indexes both the mirror and the engine's
    // vector by the same i.
    ASSERT_EQ(mesh->bones.Count(), 3);
    EXPECT_EQ(mesh->anim_surf_list.Count(), int(m->anim_surf_list.size()));
    EXPECT_EQ(mesh->surf_list.Count(), 1);
    for (int i = 0; i < 3; ++i) {
        const Ref<TBone> bone = mesh->bones[i];
        EXPECT_EQ(bone->instance, flat::EntityOf(m->bones[std::size_t(i)]));
        ASSERT_TRUE(bone->keys);
        // Looking up the engine's keys must give back the handle the bone already holds, not a
        // second one for the same object.
        EXPECT_EQ(TAnimationKeys::GetObject(bone->keys->instance).get(), bone->keys.get());
        EXPECT_EQ(*bone->keys->frames, 10);
    }
    EXPECT_TRUE(MirrorsMatchEngine());

    // Adding frames resizes the key arrays: the handle reads and writes where they are now.
    const Ref<TAnimationKeys> keys = mesh->bones[1]->keys;
    flat::AddAnimSeq(mesh->instance, 40);
    const AnimationKeys* k = keys->instance;
    ASSERT_GE(*keys->frames, 40);
    // Addresses are compared rather than values: a vector that grows may move its storage, and a
    // pointer remembered from before would then be stale.
    EXPECT_EQ(keys->px.get(), k->px.data());
    EXPECT_EQ(keys->qw.get(), k->qw.data());
    EXPECT_EQ(keys->flags.get(), k->flags.data());
    // Frame numbers are used as indices directly, so the arrays need one entry more than the frame
    // count for this write to stay in range.
    keys->py[*keys->frames] = 7;
    EXPECT_EQ(k->py[std::size_t(*keys->frames)], 7);

    const Ref<TAnimationKeys> copy = keys->Copy();
    ASSERT_TRUE(copy);
    // The copy has an engine object of its own, and the 7 written above must have come across with
    // the data.
    EXPECT_NE(copy->instance, keys->instance);
    EXPECT_EQ(copy->py[*copy->frames], 7);
    copy->Retire(); // a copy no bone holds is the caller's to delete
    // The instance is read after Retire, so this relies on Retire leaving the pointer in the
    // handle.
    delete copy->instance;
}

TEST_F(MeshHandles, AddSurfaceCountsOnlyTheMeshsOwnSurfaces) {
    const Ref<TMesh> donor = TMesh::CreateCube();
    // The surfaces are copied so that they can be added to other meshes while the donor keeps its
    // own.
    const Ref<TSurface> s0 = donor->surf_list[0]->Copy(), s1 = donor->surf_list[0]->Copy();
    const Ref<TMesh> mesh = TMesh::CreateMesh();
    // The last argument picks the list: 0 puts the surface in surf_list, where CountSurfaces sees
    // it, and 1 puts it in anim_surf_list, which leaves the count at 1 below.
    AddSurface(mesh, s0, 0);
    EXPECT_EQ(mesh->CountSurfaces(), 1);
    EXPECT_TRUE(mesh->surf_list.Contains(s0.get()));
    AddSurface(mesh, s1, 1);
    EXPECT_EQ(mesh->CountSurfaces(), 1);
    EXPECT_TRUE(mesh->anim_surf_list.Contains(s1.get()));

    const Ref<TMesh> repeat = donor->RepeatMesh();
    // A repeat is marked by a surface count of -1. Adding a surface must not disturb that mark,
    // though surf_list_id moves on to 2 for the shared surface and the added one.
    ASSERT_EQ(*repeat->no_surfs, -1);
    EXPECT_EQ(repeat->surf_list[0].get(), donor->surf_list[0].get()); // the shared surface's handle
    AddSurface(repeat, s0, 0);
    EXPECT_EQ(*repeat->no_surfs, -1);
    EXPECT_TRUE(repeat->surf_list.Contains(s0.get()));
    EXPECT_EQ(repeat->surf_list_id, 2);
    EXPECT_TRUE(MirrorsMatchEngine());
    // The copies stay the application's after their meshes go.
    FreeSurface(s0);
    FreeSurface(s1);
    // Freeing a surface also takes it out of the lists that held it. By now s0 was in two meshes,
    // so both the plain mesh and the repeat must have let go of it for the mirrors to match.
    EXPECT_EQ(mesh->CountSurfaces(), 0);
    EXPECT_TRUE(mesh->anim_surf_list.IsEmpty());
    EXPECT_TRUE(MirrorsMatchEngine());
}

TEST_F(MeshHandles, SpriteCopiesAreSpritesAndJoinThePickMirror) {
    const Ref<TSprite> sprite = TSprite::CreateSprite();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->surf_list.Count(), 1);
    EXPECT_EQ(*sprite->scale_x, 1.0f);
    EXPECT_EQ(*sprite->view_mode, 1);
    EXPECT_EQ(*sprite->render_mode, 1);
    sprite->ScaleSprite(2, 3);
    sprite->HandleSprite(0.5f, -0.5f);
    EXPECT_EQ(*sprite->scale_y, 3.0f);
    EXPECT_EQ(*sprite->handle_y, -0.5f);
    // The pick mode is set before the copies are made: they are expected in ent_list without a
    // pick mode call of their own.
    sprite->EntityPickMode(2);

    const Ref<TEntity> entity_copy = sprite->CopyEntity();
    const Ref<TMesh> repeat = sprite->RepeatMesh();
    const Ref<TMesh> mesh_copy = sprite->CopyMesh();
    // The two mesh handles are converted because the braced list needs a single element type.
    for (const Ref<TEntity>& copy : {entity_copy, Ref<TEntity>(repeat), Ref<TEntity>(mesh_copy)}) {
        ASSERT_TRUE(copy);
        // typeid of the dereferenced handle gives the type of the object itself, so a copy
        // returned as a Ref of TMesh passes only if a TSprite was really made.
        EXPECT_EQ(typeid(*copy), typeid(TSprite));
    }
    EXPECT_TRUE(Layer().ent_list.Contains(entity_copy.get()));
    EXPECT_TRUE(Layer().ent_list.Contains(repeat.get()));
    EXPECT_TRUE(MirrorsMatchEngine());
    // The sprite copy shares the quad surface, and keeps its scale.
    const auto sprite_copy = RefCast<TSprite>(entity_copy);
    EXPECT_EQ(sprite_copy->surf_list[0].get(), sprite->surf_list[0].get());
    EXPECT_EQ(*sprite_copy->scale_x, 2.0f);
    // Freeing the copies leaves the shared surface's handle with its live surface.
    sprite_copy->FreeEntity();
    repeat->FreeEntity();
    EXPECT_EQ(sprite->surf_list[0]->exists, 1);
    EXPECT_TRUE(MirrorsMatchEngine());
    // A plain mesh made from the sprite has no sprite fields: they read the zeroed stand-in.
    EXPECT_EQ(*RefCast<TSprite>(mesh_copy)->scale_x, 0.0f);

    const Ref<TMesh> bone_owner = TMesh::CreateMesh();
    const Ref<TBone> bone = bone_owner->CreateBone();
    ASSERT_TRUE(bone);
    EXPECT_TRUE(bone->keys);
    EXPECT_TRUE(bone_owner->bones.IsEmpty()); // the mirrors are not extended
}

TEST_F(MeshHandles, CountsCoverSurfacesWithoutHandles) {
    const Ref<TMesh> cube = TMesh::CreateCube();
    const Ref<TMesh> target = TMesh::CreateMesh();
    cube->AddMesh(target);
    EXPECT_FALSE(target->GetSurface(1)); // look-up only: AddMesh's surface has no handle
    // The cube's geometry is 6 faces of 4 vertices and 2 triangles each, giving 24 and 12. The
    // counts must therefore come from the engine's surfaces, not from the handles.
    EXPECT_EQ(target->CountVertices(), 24);
    EXPECT_EQ(target->CountTriangles(), 12);
    // A repeat shows the cube's surface but counts no vertices of its own.
    EXPECT_EQ(cube->RepeatMesh()->CountVertices(), 0);

    const Ref<TBrush> brush = TBrush::CreateBrush(10, 20, 30);
    const Ref<TSurface> late = cube->CreateSurface(brush);
    // GetSurface counts from 1, so the surface count is also the number of the newest surface.
    EXPECT_EQ(cube->GetSurface(cube->CountSurfaces()).get(), late.get());
    EXPECT_FALSE(cube->FindSurface(brush)); // only mirrored surfaces are searched
    brush->FreeBrush();
}

TEST_F(MeshHandles, CreationGivesBoundMeshesOrNullWhenTheEngineRefuses) {
    const Ref<TMesh> a = TMesh::CreateCube(), b = TMesh::CreateSphere(8);
    b->PositionEntity(0.5f, 0, 0);
    const struct {
        const char* name;
        std::function<Ref<TMesh>()> make;
        bool made;
    } cases[] = {
        {"sphere", [] { return TMesh::CreateSphere(12); }, true},
        {"sphere of 2 segments", [] { return TMesh::CreateSphere(2); }, false},
        {"cylinder", [] { return TMesh::CreateCylinder(6, 0); }, true},
        {"cone of 101 segments", [] { return TMesh::CreateCone(101, 1); }, false},
        {"cone", [] { return TMesh::CreateCone(6, 1); }, true},
        {"quad", [] { return TMesh::CreateQuad(); }, true},
        {"union", [&] { return TMesh::MeshCSG(a, b, 1); }, true},
        {"missing file", [] { return TMesh::LoadMesh("no_such_model.b3d"); }, false},
    };
    for (const auto& c : cases) {
        const Ref<TMesh> m = c.make();
        EXPECT_EQ(bool(m), c.made) << c.name;
        // The refused cases end here, since a null handle has no fields to check.
        if (!m) continue;
        EXPECT_EQ(m->exists, 1) << c.name;
        EXPECT_EQ(m->surf_list.Count(), m->CountSurfaces()) << c.name;
        EXPECT_GT(m->CountTriangles(), 0) << c.name;
    }
    EXPECT_TRUE(MirrorsMatchEngine());

    // Collapses into a bound mesh give its own handle back.
    const Ref<TMesh> child = TMesh::CreateCube(a);
    const Ref<TMesh> into = TMesh::CreateMesh();
    EXPECT_EQ(a->CollapseChildren(a, into).get(), into.get());
    // Only the child is collapsed, not the mesh itself, so the target gets 12 triangles.
    EXPECT_EQ(into->CountTriangles(), child->CountTriangles());
    EXPECT_EQ(a->CollapseAnimMesh(into).get(), into.get());
    // This collapse takes in both the mesh and its child and adds to what the target already
    // holds: 12 + 2 * 12 = 36 triangles. The collapse without a target below starts empty and
    // gives 24.
    EXPECT_EQ(into->CountTriangles(), 3 * child->CountTriangles());
    // Without a target the collapse makes a mesh as every mesh is made: listed, and mirrored.
    const Ref<TMesh> merged = a->CollapseAnimMesh();
    ASSERT_TRUE(merged);
    EXPECT_NE(merged.get(), into.get());
    EXPECT_EQ(merged->CountTriangles(), 2 * child->CountTriangles());
    EXPECT_TRUE(Layer().entity_list.Contains(merged.get()));
    EXPECT_TRUE(MirrorsMatchEngine());
}

TEST_F(MeshHandles, RotateMeshTurnsThePitchTheLayersWay) {
    const Ref<TMesh> a = TMesh::CreateCube(), b = TMesh::CreateCube();
    a->RotateMesh(30, 0, 0);
    // The layer's pitch has the opposite sign to the engine's, so 30 through the handle must match
    // -30 given to the engine directly. X is not compared, as a pitch leaves it unchanged.
    flat::RotateMesh(flat::MeshOf(b->instance), -30, 0, 0);
    const Ref<TSurface> sa = a->surf_list[0], sb = b->surf_list[0];
    for (int v = 0; v < sa->CountVertices(); ++v) {
        EXPECT_FLOAT_EQ(sa->VertexY(v), sb->VertexY(v)) << v;
        EXPECT_FLOAT_EQ(sa->VertexZ(v), sb->VertexZ(v)) << v;
    }
}

TEST_F(MeshHandles, VertexAttributesRoundTripThroughMethodsAndFields) {
    const Ref<TMesh> mesh = TMesh::CreateMesh();
    const Ref<TSurface> s = mesh->CreateSurface();
    EXPECT_EQ(s->AddVertex(1, 2, 3, 0.5f, 0.25f, 0), 0);
    EXPECT_EQ(s->AddVertex(0, 0, 0), 1);
    EXPECT_EQ(s->AddVertex(0, 1, 0), 2);
    // The first triangle returns 1, while the first vertex returns 0. Reading back still counts
    // from 0, as TriangleVertex(0, 2) does below.
    EXPECT_EQ(s->AddTriangle(0, 1, 2), 1);
    s->VertexNormal(0, 0.6f, 0, 0.8f);
    s->VertexColor(0, 51, 102, 204, 0.5f);
    s->VertexTexCoords(0, 0.75f, 0.125f, 0, 1);
    // The method and field values are read while this table is built, so the write to the array
    // further down does not affect them.
    const struct {
        const char* name;
        float method, field, expected;
    } cases[] = {
        {"x", s->VertexX(0), s->vert_coords[0], 1},
        {"y", s->VertexY(0), s->vert_coords[1], 2},
        {"z (negated in the array)", s->VertexZ(0), -s->vert_coords[2], 3},
        {"nx", s->VertexNX(0), s->vert_norm[0], 0.6f},
        {"nz (negated in the array)", s->VertexNZ(0), -s->vert_norm[2], 0.8f},
        {"red (0..1 in the array)", s->VertexRed(0), s->vert_col[0] * 255, 51},
        {"blue", s->VertexBlue(0), s->vert_col[2] * 255, 204},
        {"alpha", s->VertexAlpha(0), s->vert_col[3], 0.5f},
        {"u set 0", s->VertexU(0, 0), s->vert_tex_coords0[0], 0.5f},
        {"v set 0", s->VertexV(0, 0), s->vert_tex_coords0[1], 0.25f},
        {"u set 1", s->VertexU(0, 1), s->vert_tex_coords1[0], 0.75f},
        {"v set 1", s->VertexV(0, 1), s->vert_tex_coords1[1], 0.125f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.method, c.expected, 1e-4f) << c.name;
        EXPECT_NEAR(c.field, c.expected, 1e-4f) << c.name;
    }
    // Written in place, read by the engine.
    s->vert_coords[1] = 9;
    EXPECT_EQ(s->VertexY(0), 9);
    EXPECT_EQ(*s->no_verts, 3);
    EXPECT_EQ(*s->no_tris, 1);
    EXPECT_EQ(s->TriangleVertex(0, 2), 2);

    s->SurfaceColor(255, 0, 0, 1);
    // The first flag is for vertices and the second for triangles: with 0 and 1 the triangles go
    // and the three vertices stay.
    s->ClearSurface(0, 1);
    EXPECT_EQ(s->CountTriangles(), 0);
    EXPECT_EQ(s->CountVertices(), 3);
}

TEST_F(MeshHandles, ArraysFollowTheEngineAsTheSurfaceGrows) {
    const Ref<TMesh> mesh = TMesh::CreateMesh();
    const Ref<TSurface> s = mesh->CreateSurface();
    for (int i = 0; i < 1000; ++i) s->AddVertex(float(i), float(2 * i), float(-i), 0, float(i) / 1000, 0);
    // i runs from 0 to 996 in steps of 3, which makes 333 triangles, the last one numbered 332.
    // Vertex 999 is left out of them.
    for (int i = 0; i + 2 < 1000; i += 3) s->AddTriangle(i, i + 1, i + 2);
    const Surface* e = s->instance;
    EXPECT_EQ(s->vert_coords.get(), e->vert_coords.data());
    EXPECT_EQ(s->tris.get(), e->tris.data());
    EXPECT_EQ(s->vert_coords[3 * 999], 999.0f);
    EXPECT_EQ(s->vert_coords[3 * 999 + 1], 1998.0f);
    // Z was passed as -999 and is stored negated, so the array holds 999.
    EXPECT_EQ(s->vert_coords[3 * 999 + 2], 999.0f);
    EXPECT_FLOAT_EQ(s->vert_tex_coords0[2 * 999 + 1], 0.999f);
    EXPECT_EQ(s->tris[3 * 332], e->tris[3 * 332]);
    EXPECT_EQ(*s->no_tris, 333);
    EXPECT_EQ(s->vert_bone1_no.get(), e->vert_bone1_no.data());
    EXPECT_EQ(s->vert_weight4.get(), e->vert_weight4.data());

    // Retired with its mesh: the arrays read as null, the counts as 0.
    mesh->FreeEntity();
    EXPECT_EQ(s->exists, 0);
    EXPECT_EQ(s->vert_coords.get(), nullptr);
    EXPECT_EQ(*s->no_verts, 0);
}

using FluidSurfaceHandle = LayerGLTest;

TEST_F(FluidSurfaceHandle, FieldsReadTheArraysARenderRefilled) {
    TCamera::CreateCamera();
    Fluid* fluid = flat::CreateFluid();
    const Ref<TPivot> at = TPivot::CreatePivot();
    at->PositionEntity(0, 0, 6);
    ASSERT_TRUE(flat::CreateBlob(fluid, 1, at->instance));
    // The fluid is made by the engine directly, so its surface is given a handle here. That
    // happens before the render, so the fields must follow arrays filled later.
    const Ref<TSurface> s = TSurface::LookUpOrCreate(fluid->surf_list.front());
    TGlobal::RenderWorld();
    const Surface* e = s->instance;
    // A render that built no vertices stops the test here, before the arrays are indexed.
    ASSERT_GT(*s->no_verts, 0);
    EXPECT_EQ(s->vert_coords.get(), e->vert_coords.data());
    EXPECT_EQ(s->vert_norm.get(), e->vert_norm.data());
    EXPECT_EQ(s->vert_coords[2], e->vert_coords[2]);
    // The blob sits at z = 6, which is about -6 in the array; the limit of -3 leaves room for its
    // size.
    EXPECT_LT(s->vert_coords[2], -3.0f); // in front of the camera, z negated
}

} // namespace
} // namespace lumo::test
