// The scene inspector: keypad walking with its clamps, the texts it prints (read back from the
// frame), its overlays and markers, the scene counts, and surviving a cleared world.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../../tools/b3d_writer.h"
#include "inspector_fixture.h"
#include "platform/input.h"

namespace lumo::test {
namespace {

using platform::KEY_NUM0;
using platform::KEY_NUM1;
using platform::KEY_NUM5;
using platform::KEY_NUMADD;
using platform::KEY_NUMDIVIDE;
using platform::KEY_NUMMULTIPLY;
using platform::KEY_NUMSUBTRACT;
// Keypad codes follow one another from KEY_NUM1, so 2 and 3 are reached by offset.
constexpr int KEY_NUM2 = KEY_NUM1 + 1, KEY_NUM3 = KEY_NUM1 + 2;

// A mesh of three surfaces with a pivot below it and a one-surface mesh below the pivot:
// descendants in order are the pivot (1) and the small mesh (2).
struct Family {
    Ref<TMesh> top;
    Ref<TPivot> pivot;
    Ref<TMesh> leaf;
};

TEST_F(InspectorTest, KeypadWalksTheSelectionWithinItsBounds) {
    const Family fam = [] {
        Family f;
        f.top = MeshOfSurfaces(3);
        f.pivot = TPivot::CreatePivot(f.top);
        f.leaf = MeshOfSurfaces(1, f.pivot);
        return f;
    }();
    // Indexed by debug_child_no: 0 is the inspected mesh, then its descendants in walking order.
    const std::vector<Ref<TEntity>> by_no = {fam.top, fam.pivot, fam.leaf};
    const int P = KEY_NUMADD, M = KEY_NUMSUBTRACT, D = KEY_NUMDIVIDE, T = KEY_NUMMULTIPLY;
    // Each inner list of frames holds the keys of one DebugEntity call, and an empty one is a call
    // without keys. The four numbers are the selection expected after the last call.
    struct Case {
        const char* what;
        std::vector<std::vector<int>> frames;
        int child_no, surf_no, page, markers;
    };
    // Surface numbers start at 1 on a mesh and are 0 on a pivot, so even a call without keys turns
    // 0 into 1. With {}, *, *, *, * the surface goes 1, 2, 3, 3, 3. Leaving the mesh for the pivot
    // and coming back loses the old number and starts at 1 again.
    const Case cases[] = {
        {"no keys", {{}}, 0, 1, 1, 1},
        {"+ to the pivot", {{P}}, 1, 0, 1, 1},
        {"+ stops at the last descendant", {{P}, {P}, {P}}, 2, 1, 1, 1},
        {"- stops at the entity itself", {{M}, {M}}, 0, 1, 1, 1},
        {"+ then -", {{P}, {M}}, 0, 1, 1, 1},
        {"* four times from the first surface stops at the third", {{}, {T}, {T}, {T}, {T}}, 0, 3, 1, 1},
        {"/ stays at the first surface", {{D}, {D}}, 0, 1, 1, 1},
        {"* then /", {{}, {T}, {T}, {D}}, 0, 2, 1, 1},
        {"a pivot drops the surface, back on the mesh it starts again", {{T}, {T}, {P}, {M}}, 0, 1, 1, 1},
        {"one surface after three", {{T}, {T}, {P}, {P}}, 2, 1, 1, 1},
        {"0 hides the markers", {{KEY_NUM0}}, 0, 1, 1, 0},
        {"0 twice shows them again", {{KEY_NUM0}, {KEY_NUM0}}, 0, 1, 1, 1},
        {"3 picks page 3", {{KEY_NUM3}}, 0, 1, 3, 1},
        {"the last page key pressed wins", {{KEY_NUM5}, {KEY_NUM2}}, 0, 1, 2, 1},
        {"the highest of one frame wins", {{KEY_NUM5, KEY_NUM2}}, 0, 1, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The selection is static and would carry over from the case before.
        ResetSelection();
        const Ref<TEntity> sel = Walk(fam.top, nullptr, c.frames);
        EXPECT_EQ(TDebug::debug_child_no, c.child_no);
        EXPECT_EQ(TDebug::debug_surf_no, c.surf_no);
        EXPECT_EQ(TDebug::debug_page, c.page);
        EXPECT_EQ(TDebug::debug_markers, c.markers);
        EXPECT_TRUE(sel == by_no[static_cast<std::size_t>(c.child_no)]);
    }
}

TEST_F(InspectorTest, NullEntityGivesNullAndAFreedDescendantIsClampedAway) {
    EXPECT_TRUE(TDebug::DebugEntity(nullptr, nullptr) == nullptr);

    Ref<TPivot> top = TPivot::CreatePivot();
    Ref<TPivot> a = TPivot::CreatePivot(top);
    Ref<TPivot> b = TPivot::CreatePivot(top);
    // Number 2 is b. With b freed, one descendant is left, so the stale 2 has to come down to 1,
    // which is a.
    TDebug::debug_child_no = 2;
    b->FreeEntity();
    EXPECT_TRUE(TDebug::DebugEntity(top, nullptr) == a);
    EXPECT_EQ(TDebug::debug_child_no, 1);
}

TEST_F(InspectorTest, HeaderNamesTheSelection) {
    Ref<TMesh> top = MeshOfSurfaces(1);
    top->NameEntity("box");
    Ref<TPivot> child = TPivot::CreatePivot(top);
    child->NameEntity("hinge");
    // A grandchild of the box, unnamed: it makes the total 2, since the header counts descendants
    // at every depth and not just direct children.
    TPivot::CreatePivot(child);
    Ref<TPivot> alone = TPivot::CreatePivot();
    alone->NameEntity("alone");

    struct Case {
        Ref<TEntity> ent;
        int child_no;
        const char* header;
    } const cases[] = {
        {top, 0, "Entity: 0/2. Name: box. Class: Mesh"},
        {top, 1, "Entity: 1/2. Name: hinge. Class: Pivot"},
        // No children: + keeps 0, and both numbers read 0.
        {alone, 1, "Entity: 0/0. Name: alone. Class: Pivot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        TDebug::debug_child_no = c.child_no;
        // The text is drawn over whatever the buffer holds, so the last case's header has to go
        // before the next is read.
        Blank();
        TDebug::DebugEntity(c.ent, nullptr);
        EXPECT_EQ(Frame().ReadLine(0, 0), c.header);
    }
}

// A loaded model's parts have no handles until the inspector reaches them: each is selected and
// named all the same.
TEST_F(InspectorTest, PartsOfALoadedModelAreSelected) {
    const std::filesystem::path dir = std::filesystem::path(LUMO_TEST_BINARY_DIR) / "inspector_media";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "hierarchy.b3d").string();
    // The model goes through a real file, because handles made by the layer itself would exist
    // before the inspector looks.
    ASSERT_TRUE(b3dwriter::Save(path, b3dwriter::Write(b3dwriter::Hierarchy())));
    const Ref<TMesh> model = LoadAnimMesh(path);
    ASSERT_TRUE(model);
    struct Case {
        int child_no;
        const char *name, *header;
    } const cases[] = {
        {1, "a", "Entity: 1/3. Name: a. Class: Mesh"},
        {2, "b", "Entity: 2/3. Name: b. Class: Mesh"},
        {3, "c", "Entity: 3/3. Name: c. Class: Mesh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        TDebug::debug_child_no = c.child_no;
        Blank();
        const Ref<TEntity> sel = TDebug::DebugEntity(model, nullptr);
        EXPECT_EQ(Frame().ReadLine(0, 0), c.header);
        ASSERT_TRUE(sel);
        // Falling back to the model's root would also give a live handle, so that is ruled out
        // before the name is compared.
        EXPECT_NE(sel.get(), model.get());
        EXPECT_EQ(sel->EntityName(), c.name);
    }
}

// Page texts of one scene: a mesh of two surfaces, the second painted with a textured
// brush, under a camera that sees it.
TEST_F(InspectorTest, PagesShowTheSelectionsState) {
    Ref<TCamera> cam = TCamera::CreateCamera();
    Ref<TMesh> mesh = MeshOfSurfaces(2);
    mesh->PositionEntity(0, 0, 10);
    Ref<TSurface> second = mesh->GetSurface(2);
    // The second surface gets a fourth vertex, number 3, and a second triangle. Page 2 then shows
    // 4 of 3 + 4 = 7 vertices and 2 of 1 + 2 = 3 triangles.
    second->AddVertex(1, 1, 0);
    second->AddTriangle(1, 3, 2);
    Ref<TBrush> bru = TBrush::CreateBrush(255, 0, 0);
    bru->BrushAlpha(0.5f);
    // In the tests' working directory, so that the name reads back as given.
    ASSERT_EQ(std::system("convert -size 4x4 xc:blue PNG32:inspector_tex.png"), 0);
    Ref<TTexture> tex = TTexture::LoadTexture("inspector_tex.png");
    ASSERT_TRUE(tex);
    // Slot 1, with slot 0 left empty: page 3 must label its lines Tex1 and print nothing for layer
    // 0.
    bru->BrushTexture(tex, 0, 1);
    second->PaintSurface(bru);
    TGlobal::RenderWorld();

    // A position in pixels and the text expected there. One more character is read than the text
    // holds and must be blank, so "Z: 10" does not pass for "Z: 10.5".
    struct Line {
        int page, x, y;
        std::string text;
    };
    TDebug::debug_surf_no = 2;
    const Line lines[] = {
        {1, 0, 40, "1. Entity Position Info"},
        {1, 0, 140, "Z: 10"},
        {1, 0, 300, "Z: 10"},
        {1, 0, 400, "1"},
        {1, 300, 460, "1"},
        {2, 0, 40, "2. Surface Info"},
        {2, 0, 80, "Surface 2/2"},
        {2, 0, 100, "Vertices: 4/7"},
        {2, 0, 120, "Triangles: 2/3"},
        {3, 0, 40, "3. Brush Info"},
        {3, 0, 80, "Surface 2/2 Brush:"},
        {3, 0, 100, "Name: "},
        {3, 0, 120, "Red: 1"},
        {3, 0, 140, "Green: 0"},
        {3, 0, 180, "Alpha: 0.5"},
        {3, 0, 300, "Tex1 Name: inspector_tex.png"},
        {3, 0, 320, "Tex1 Flags: 9"},
        {3, 0, 340, "Tex1 Blend: 2"},
        {3, 200, 80, "Entity Brush:"},
        {3, 200, 100, "Name: "},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(l.text);
        TDebug::debug_page = l.page;
        Blank();
        TDebug::DebugEntity(mesh, cam);
        // The text and nothing right after it.
        EXPECT_EQ(Frame().Read(l.x, l.y, static_cast<int>(l.text.size()) + 1), l.text + " ");
    }
    // Layer 0 holds no texture: no lines for it.
    Blank();
    TDebug::debug_page = 3;
    TDebug::DebugEntity(mesh, cam);
    // Characters are 8 pixels wide, so 25 of them cover the left column up to x = 200, where the
    // entity's brush is printed.
    EXPECT_EQ(Frame().Read(0, 240, 25), std::string(25, ' '));
    // Page 4 asks the camera: seen, then behind it.
    TDebug::debug_page = 4;
    for (const bool seen : {true, false}) {
        // The camera stands at the origin and looks along +z, so 10 is in view and -10 is behind
        // it. The render after the move brings the view up to date before the page asks.
        mesh->PositionEntity(0, 0, seen ? 10.0f : -10.0f);
        TGlobal::RenderWorld();
        Blank();
        TDebug::DebugEntity(mesh, cam);
        const std::string line = Frame().ReadLine(0, 80);
        EXPECT_EQ(line.rfind("EntityInView: ", 0), 0u) << line;
        // Out of view must read exactly 0. In view any other value will do, so the test does not
        // tie itself to one number.
        EXPECT_EQ(line == "EntityInView: 0", !seen) << line;
    }
    // Pages 4 and 5 need a camera; without one they print a message and go on.
    for (const int page : {4, 5}) {
        TDebug::debug_page = page;
        Blank();
        TDebug::DebugEntity(mesh, nullptr);
        EXPECT_EQ(Frame().ReadLine(0, 80), "Camera entity not specified!");
    }
}

TEST_F(InspectorTest, PivotIsNotAMeshAndHidesTheOverlays) {
    Ref<TMesh> top = MeshOfSurfaces(2);
    TPivot::CreatePivot(top);
    TDebug::debug_page = 2;
    TDebug::debug_surf_no = 2;
    // A first inspection of the mesh with markers on, so that both overlays exist and are visible
    // before the pivot has to hide them.
    TDebug::DebugEntity(top, nullptr);
    ASSERT_TRUE(TDebug::debug_sphere && TDebug::debug_surf_mesh);
    EXPECT_EQ(TDebug::debug_sphere->Hidden(), 0);
    EXPECT_EQ(TDebug::debug_surf_mesh->Hidden(), 0);

    // Child 1 is the pivot. The surface number 2 set above no longer means anything there and must
    // fall to 0.
    TDebug::debug_child_no = 1;
    Blank();
    TDebug::DebugEntity(top, nullptr);
    const ScreenText shot = Frame();
    EXPECT_EQ(shot.ReadLine(0, 80), "Entity is not a mesh!");
    EXPECT_EQ(shot.ReadLine(0, 40), ""); // no title
    EXPECT_EQ(TDebug::debug_surf_no, 0);
    EXPECT_EQ(TDebug::debug_sphere->Hidden(), 1);
    EXPECT_EQ(TDebug::debug_surf_mesh->Hidden(), 1);
    TDebug::debug_page = 3;
    Blank();
    TDebug::DebugEntity(top, nullptr);
    EXPECT_EQ(Frame().Read(0, 100, 11), "No surface ");
    // The left column is blank in this row: 25 characters of 8 pixels reach x = 200, where the
    // title of the entity's brush starts. That half stays, since a pivot has a brush too.
    EXPECT_EQ(Frame().ReadLine(0, 80), std::string(25, ' ') + "Entity Brush:");

    // Markers off hide them on a mesh too.
    TDebug::debug_child_no = 0;
    TDebug::debug_markers = 0;
    TDebug::DebugEntity(top, nullptr);
    EXPECT_EQ(TDebug::debug_sphere->Hidden(), 1);
    EXPECT_EQ(TDebug::debug_surf_mesh->Hidden(), 1);
}

TEST_F(InspectorTest, NumbersNearZeroAreSnappedOnPageOne) {
    Ref<TPivot> p = TPivot::CreatePivot();
    // The first and last values lie close enough to zero to be printed as 0, on either side of it;
    // 0.0002 must survive.
    p->PositionEntity(0.00005f, 0.0002f, -0.00005f);
    Blank();
    TDebug::DebugEntity(p, nullptr);
    const ScreenText shot = Frame();
    EXPECT_EQ(shot.ReadLine(0, 100), "X: 0");
    EXPECT_EQ(shot.ReadLine(0, 120), "Y: 0.0002");
    EXPECT_EQ(shot.ReadLine(0, 140), "Z: 0");
    // The world matrix's translation: the last entry of lines 0 to 2.
    EXPECT_EQ(shot.Read(300, 400, 2), "0 ");
    // The trailing blank shows that no further digits follow, as they would if the float were
    // printed in full.
    EXPECT_EQ(shot.Read(300, 420, 7), "0.0002 ");
    EXPECT_EQ(shot.Read(300, 440, 2), "0 ");
}

// The sphere is the one the engine culls with: the stored bounds' centre in world space, and the
// cull radius times the largest magnitude of the world scale.
TEST_F(InspectorTest, BoundingSphereAndSurfaceOverlayAreInWorldSpace) {
    struct Case {
        const char* what;
        std::function<Ref<TMesh>()> make;
        float x, y, z, radius;
        float min[3], max[3]; // the surface overlay's bounds
    };
    const float r3 = std::sqrt(3.0f); // a cube's cull radius
    const Case cases[] = {
        {"scaled cube under a scaled, moved pivot",
         [] {
             // World scale is (2, 2, 2) times (1, 3, 1) = (2, 6, 2), and the cube's origin lies at
             // 10 + 2 * 1 = 12. The bounds' centre (0, 1, 0) therefore lands at (12, 6, 0), and
             // the radius is 6 * r3 from the largest scale. The mesh spans 0 to 2 in y, which
             // becomes 0 to 12, while x is 12 ± 2 and z is ± 2.
             Ref<TPivot> parent = TPivot::CreatePivot();
             parent->PositionEntity(10, 0, 0);
             parent->ScaleEntity(2, 2, 2);
             Ref<TMesh> cube = TMesh::CreateCube(parent);
             cube->PositionMesh(0, 1, 0); // bounds centre (0, 1, 0)
             cube->PositionEntity(1, 0, 0);
             cube->ScaleEntity(1, 3, 1);
             return cube;
         },
         12,
         6,
         0,
         6 * r3,
         {10, 0, -2},
         {14, 12, 2}},
        {"mirrored scale",
         [] {
             Ref<TMesh> cube = TMesh::CreateCube();
             // A negative scale has to count by magnitude: taking the largest signed value would
             // give 1 * r3 in place of 3 * r3.
             cube->ScaleEntity(-3, 1, 1);
             return cube;
         },
         0,
         0,
         0,
         3 * r3,
         {-3, -1, -1},
         {3, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ref<TMesh> mesh = c.make();
        // The sphere is built from the stored bounds, so they are brought up to date after the
        // vertices were moved.
        mesh->GetBounds();
        TDebug::DebugEntity(mesh, nullptr);
        const Ref<TMesh>& sphere = TDebug::debug_sphere;
        EXPECT_NEAR(sphere->EntityX(1), c.x, 1e-4);
        EXPECT_NEAR(sphere->EntityY(1), c.y, 1e-4);
        EXPECT_NEAR(sphere->EntityZ(1), c.z, 1e-4);
        // All three axes must match, or the marker would be an ellipsoid. The scale equals the
        // radius because the sphere mesh has radius 1.
        for (const float s : {sphere->EntityScaleX(1), sphere->EntityScaleY(1), sphere->EntityScaleZ(1)})
            EXPECT_NEAR(s, c.radius, 1e-4);

        // The overlay: three vertices of its own per triangle of the cube's surface, in world space.
        const Ref<TSurface>& surf = TDebug::debug_surf;
        EXPECT_EQ(surf->CountTriangles(), mesh->GetSurface(1)->CountTriangles());
        EXPECT_EQ(surf->CountVertices(), 3 * surf->CountTriangles());
        const Ref<TMesh>& overlay = TDebug::debug_surf_mesh;
        // The overlay's vertices are already in world space, so its own bounds can be compared
        // with world coordinates directly.
        overlay->GetBounds();
        const float got_min[] = {*overlay->min_x, *overlay->min_y, *overlay->min_z};
        const float got_max[] = {*overlay->max_x, *overlay->max_y, *overlay->max_z};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(got_min[i], c.min[i], 1e-4) << "axis " << i;
            EXPECT_NEAR(got_max[i], c.max[i], 1e-4) << "axis " << i;
        }
        mesh->FreeEntity();
    }
}

TEST_F(InspectorTest, SurfaceOverlayStopsBeforeItsIndicesWrap) {
    // 21846 triangles would need 65538 overlay vertices.
    Ref<TMesh> mesh = TMesh::CreateMesh();
    Ref<TSurface> surf = mesh->CreateSurface();
    surf->AddVertex(0, 0, 0);
    surf->AddVertex(1, 0, 0);
    surf->AddVertex(0, 1, 0);
    // All these triangles share three vertices, so the mesh itself stays small; it is the overlay,
    // with three vertices per triangle, that grows.
    for (int t = 0; t < 21846; ++t) surf->AddTriangle(0, 1, 2);
    TDebug::DebugEntity(mesh, nullptr);
    // 21845 * 3 = 65535 vertices, numbered 0 to 65534. One more triangle would use 65535, 65536
    // and 65537, and the last two no longer fit in 16 bits.
    EXPECT_EQ(TDebug::debug_surf->CountTriangles(), 21845);
    EXPECT_EQ(TDebug::debug_surf->CountVertices(), 65535);
    // The last corner of the last triangle: 21844 * 3 + 2 = 65534. A wrapped index would come out
    // small.
    const int last = TDebug::debug_surf->TriangleVertex(21844, 2);
    EXPECT_EQ(last, 65534);
}

TEST_F(InspectorTest, WorldCountsEveryKindOfEntity) {
    // A sprite is counted twice, as a sprite and as a mesh, so the kinds need not add up to the
    // number of entities.
    TSprite::CreateSprite();
    TCamera::CreateCamera();
    Blank();
    TDebug::DebugWorld();
    const std::vector<std::string> before = {"Entities: 2", "Cameras: 1", "Lights: 0", "Pivots: 0",
                                             "Meshes: 1",   "Sprites: 1", "Bones: 0"};
    ScreenText shot = Frame();
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(shot.ReadLine(0, 120 + 20 * static_cast<int>(i)), before[i]);

    // The overlays are meshes of the scene.
    Ref<TPivot> p = TPivot::CreatePivot();
    // Even for a pivot both overlays are created, hidden or not. With the sprite, the camera and
    // the pivot that makes 5 entities, and the meshes go from 1 to 3.
    TDebug::DebugEntity(p, nullptr);
    Blank();
    TDebug::DebugWorld();
    shot = Frame();
    EXPECT_EQ(shot.ReadLine(0, 120), "Entities: 5");
    EXPECT_EQ(shot.ReadLine(0, 180), "Pivots: 1");
    EXPECT_EQ(shot.ReadLine(0, 200), "Meshes: 3");
}

TEST_F(InspectorTest, OverlaysAreMadeAgainAfterClearWorld) {
    Ref<TMesh> cube = TMesh::CreateCube();
    TDebug::DebugEntity(cube, nullptr);
    ASSERT_TRUE(TDebug::debug_sphere);
    TGlobal::ClearWorld(1, 1, 1);
    // The static Ref still holds the old handle, so a test for null would not notice that the
    // sphere is gone; exists does.
    EXPECT_EQ(TDebug::debug_sphere->exists, 0);

    cube = TMesh::CreateCube();
    // Gives the new cube its stored bounds, from which the radius of √3 checked below is taken.
    cube->GetBounds();
    TDebug::DebugEntity(cube, nullptr);
    for (const Ref<TMesh>& overlay : {TDebug::debug_sphere, TDebug::debug_surf_mesh}) {
        ASSERT_TRUE(overlay);
        EXPECT_EQ(overlay->exists, 1);
        EXPECT_EQ(overlay->Hidden(), 0);
        // Live handles must also be listed again, or the next ClearWorld would pass them by.
        EXPECT_TRUE(Layer().entity_list.Contains(overlay.get()));
    }
    EXPECT_NEAR(TDebug::debug_sphere->EntityScaleX(1), std::sqrt(3.0f), 1e-4);
    EXPECT_EQ(TDebug::debug_surf->CountTriangles(), cube->GetSurface(1)->CountTriangles());
}

// The camera looks down +z from the origin. A point behind it would land mirrored on screen (the
// centre stays the centre), and one on the eye plane has no finite screen position.
TEST_F(InspectorTest, MarkersAreDrawnOnlyInFrontOfTheCamera) {
    Ref<TCamera> cam = TCamera::CreateCamera();
    struct Case {
        const char* what;
        float x, y, z;
        bool drawn;
    } const cases[] = {
        {"in front", 0, 0, 5, true},
        {"behind", 0, 0, -5, false},
        {"behind and aside", 2, 1, -5, false},
        {"on the eye plane", 1, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A pivot and a mesh are both tried, since a mesh gets more markers than the single "O" of
        // a pivot.
        for (const bool mesh : {false, true}) {
            const Ref<TEntity> ent =
                mesh ? Ref<TEntity>(TMesh::CreateCube()) : Ref<TEntity>(TPivot::CreatePivot());
            ent->PositionEntity(c.x, c.y, c.z);
            if (mesh) RefCast<TMesh>(ent)->GetBounds();
            TDebug::debug_page = 4; // nothing printed below y = 96
            // Brings the camera and the entity's place up to date for the projection; the image
            // itself is wiped straight afterwards, so white pixels come from the inspector alone.
            TGlobal::RenderWorld();
            Blank();
            TDebug::DebugEntity(ent, cam);
            if (c.drawn) {
                EXPECT_GT(WhitePixelsBelow(100), 0);
                // A mesh's "X" lies over its "O".
                if (!mesh) {
                    // (0, 0, 5) lies on the view axis and so projects to the middle of the screen,
                    // (320, 240).
                    EXPECT_EQ(Frame().ReadCell(kWidth / 2, kHeight / 2), 'O');
                }
            } else {
                EXPECT_EQ(WhitePixelsBelow(100), 0);
            }
            ent->FreeEntity();
        }
    }
}

// Each frame the descendant selected so far is painted white again; the inspected entity itself
// keeps its colour.
TEST_F(InspectorTest, SelectedDescendantIsResetToWhite) {
    Ref<TMesh> top = TMesh::CreateCube();
    Ref<TMesh> child = TMesh::CreateCube(top);
    for (const int child_no : {0, 1}) {
        SCOPED_TRACE(child_no);
        // Both are made green in each round, because the round before may have turned one of them
        // white.
        top->EntityColor(0, 255, 0);
        child->EntityColor(0, 255, 0);
        TDebug::debug_child_no = child_no;
        TDebug::DebugEntity(top, nullptr);
        // With child 0 this is the inspected entity, which must stay green. White and green differ
        // here in red, 1 against 0, while the green channel is 1 either way.
        const Ref<TBrush>& painted = child_no ? child->brush : top->brush;
        const Ref<TBrush>& kept = child_no ? top->brush : child->brush;
        EXPECT_EQ(*painted->red, child_no ? 1.0f : 0.0f);
        EXPECT_EQ(*painted->green, 1.0f);
        EXPECT_EQ(*kept->red, 0.0f);
    }
}

} // namespace
} // namespace lumo::test
