// OcTree: where a placement lands, what each draw shows for the eye's distance (read back), blocks
// drawn into their boxes and stand-ins for transparent ones, collisions and picks through the
// gathered tree, copies, and meshes or block parents freed behind the octree's back.
#include <algorithm>

#include "core/camera.h"
#include "core/mesh.h"
#include "core/mesh_collider.h"
#include "core/pivot.h"
#include "effects/octree.h"
#include "physics/collision_info.h"
#include "physics/pick.h"
#include "support/expect_vector.h"
#include "terrain_fixture.h"

namespace lumo::test {
namespace {

using OcTreeTest = TerrainTest;
using OcTreeRenderTest = TerrainRenderTest;

// The node at depth level on the way to point p, or null when the walk ends earlier.
const OcTreeChild* NodeAt(const OcTree* t, int level, float px, float py, float pz) {
    // The walk takes child[0] as proof that all eight children exist, so it relies on a node
    // getting its children together.
    const OcTreeChild* n = &t->root_node;
    for (int l = 0; l < level; ++l) {
        if (!n->child[0]) return nullptr;
        // Bits 0, 1 and 2 hold the x, y and z sides, and a coordinate equal to the centre goes to
        // the upper one. For (-10, 5, -40) in a root of half-size 64 the index is 2, which leads
        // to centre (-32, 32, -32). The next index is 1, which leads to (-16, 16, -48).
        const int i = (px >= n->x ? 1 : 0) | (py >= n->y ? 2 : 0) | (pz >= n->z ? 4 : 0);
        n = n->child[i];
    }
    return n;
}

// Only the pointer value is compared and t is not followed, which lets a test ask about a terrain
// it has just freed.
bool InTerrainList(const Terrain* t) {
    return std::find(Terrain::terrain_list.begin(), Terrain::terrain_list.end(), t) !=
           Terrain::terrain_list.end();
}

// Each level halves the half-size, so a root of 64 gives 32, 16, 8 and 4 at levels 1 to 4. The
// expected centres follow from adding or subtracting the new half-size on each axis at every step.
TEST_F(OcTreeTest, PlacementsLandInTheNodeOfTheirLevelAndPoint) {
    struct Case {
        int level;
        float px, py, pz;
        float cx, cy, cz, half;
    } cases[] = {
        {0, 5, 5, 5, 0, 0, 0, 64},          {1, 1, 1, 1, 32, 32, 32, 32},         {3, 1, 1, 1, 8, 8, 8, 8},
        {2, -10, 5, -40, -16, 16, -48, 16}, {4, -64, -64, -64, -60, -60, -60, 4}, // the lower faces are
                                                                                  // inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "level " << c.level << " at " << c.px << "," << c.py << "," << c.pz);
        OcTree* t = OcTree::CreateOcTree(64, 64, 64);
        Mesh* block = Mesh::CreateCube();
        t->OctreeBlock(block, c.level, c.px, c.py, c.pz, 0, 1000);
        const OcTreeChild* n = NodeAt(t, c.level, c.px, c.py, c.pz);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->mesh, block);
        EXPECT_EQ(n->is_block, 1);
        EXPECT_EQ(n->x, c.cx);
        EXPECT_EQ(n->y, c.cy);
        EXPECT_EQ(n->z, c.cz);
        // w and d are half-sizes, not full widths: the level 1 node that spans 0 to 64 holds 32.
        EXPECT_EQ(n->w, c.half);
        EXPECT_EQ(n->d, c.half);
        // A placed block is no child of the octree, so freeing the tree leaves it alive and the
        // test has to free it as well.
        t->FreeEntity();
        block->FreeEntity();
    }
}

// The root covers its range half-open: -64 is inside, as the placement cases show, but +64 is not.
// The rule holds at level 0 too, where no child would have to be chosen.
TEST_F(OcTreeTest, APointOnTheUpperFaceOfTheRootPlacesNothing) {
    OcTree* t = OcTree::CreateOcTree(64, 64, 64);
    Mesh* m = Mesh::CreateCube();
    t->OctreeMesh(m, 2, 64, 0, 0, 0, 100);
    // The point is turned down before the root is split, so a rejected placement leaves no empty
    // children behind.
    EXPECT_EQ(t->root_node.child[0], nullptr);
    t->OctreeMesh(m, 0, 0, 0, 64, 0, 100);
    EXPECT_EQ(t->root_node.mesh, nullptr);
    EXPECT_EQ(m->GetParent(), t); // re-parented and hidden all the same
    EXPECT_EQ(m->hide, 1);
}

// A created octree is found in the terrain list alone, while a copy is entered in the entity list
// as well.
TEST_F(OcTreeTest, CreateAndFreeKeepTheTerrainList) {
    OcTree* t = OcTree::CreateOcTree(10, 20, 30);
    EXPECT_TRUE(InTerrainList(t));
    EXPECT_TRUE(std::find(Entity::entity_list.begin(), Entity::entity_list.end(), t) ==
                Entity::entity_list.end());
    EXPECT_EQ(t->root_node.w, 10);
    EXPECT_EQ(t->root_node.far2, 1e6f);
    Mesh* m = Mesh::CreateCube();
    t->OctreeMesh(m, 2, 1, 1, 1, 0, 100);
    // The copy gets nodes of its own. The last check walks them after the source has been freed,
    // which would read dead memory if the two trees shared them.
    OcTree* copy = t->CopyEntity(nullptr);
    EXPECT_TRUE(InTerrainList(copy));
    EXPECT_TRUE(std::find(Entity::entity_list.begin(), Entity::entity_list.end(), copy) !=
                Entity::entity_list.end());
    EXPECT_EQ(NodeAt(copy, 2, 1, 1, 1)->mesh, nullptr); // an ordinary mesh is not shared
    EXPECT_EQ(NodeAt(t, 2, 1, 1, 1)->mesh, m);
    t->FreeEntity(); // frees m, its child, too
    EXPECT_FALSE(InTerrainList(t));
    EXPECT_NE(NodeAt(copy, 2, 1, 1, 1), nullptr);
}

// A cube of side 2 in one flat colour.
Mesh* Coloured(int r, int g, int b) {
    Mesh* c = Mesh::CreateCube();
    c->EntityColor(r, g, b);
    // With this flag lighting stays out of the result, so a pixel can be compared with the plain
    // colour.
    c->EntityFX(1);
    return c;
}

// The distance that counts runs from the eye to the node's centre, not to the mesh. With the eye
// at z -8 the root's centre is 8 away and the mesh 13, and the fine cube shows because 8 is below
// the limit of 10.
TEST_F(OcTreeRenderTest, ACoarseMeshGivesWayToAFineOneInsideTheNearDistance) {
    Camera* cam = MakeCamera(0, 0, 255);
    OcTree* t = OcTree::CreateOcTree(16, 16, 16);
    Mesh* coarse = Coloured(255, 0, 0);
    Mesh* fine = Coloured(0, 255, 0);
    coarse->PositionEntity(0, 0, 5);
    fine->PositionEntity(0, 0, 5);
    // The fine mesh goes in first, so the root already has children when the coarse one lands in
    // it. Those children must survive the second placement.
    t->OctreeMesh(fine, 1, 1, 1, 1, 0, 1000);
    t->OctreeMesh(coarse, 0, 0, 0, 0, 10, 10); // drawn beyond 10, and its children only within 10
    struct Case {
        float eye_z;
        RGBA seen;
    } cases[] = {{-20, kRed}, {-12, kRed}, {-8, kGreen}, {-3, kGreen}, {-25, kRed}};
    // The eye moves in, then out again in the last case, so a choice left over from an earlier
    // frame would show as the wrong colour.
    for (const Case& c : cases) {
        cam->PositionEntity(0, 0, c.eye_z);
        Global::RenderWorld();
        EXPECT_TRUE(Near(Centre(), c.seen)) << "eye at z " << c.eye_z;
        // Both meshes stay hidden between frames. The octree alone decides which one is seen, and
        // the ordinary drawing of entities must not show them a second time.
        EXPECT_EQ(coarse->hide, 1);
        EXPECT_EQ(fine->hide, 1);
    }
}

TEST_F(OcTreeRenderTest, BlocksDrawScaledIntoTheirNodesBox) {
    Camera* cam = MakeCamera(0, 0, 255);
    cam->PositionEntity(8, 8, -40);
    OcTree* t = OcTree::CreateOcTree(64, 64, 64);
    Mesh* block = Coloured(255, 0, 0);
    // Level 3 at (1, 1, 1) is the node centred on (8, 8, 8) with half-size 8. The cube reaches 1
    // unit either way from its origin, so a scale of 8 fills the node exactly.
    t->OctreeBlock(block, 3, 1, 1, 1, 0, 1000);
    // Placing the block takes it out of the root's children, so what appears on screen can come
    // only from the octree.
    EXPECT_TRUE(std::find(Global::Root()->child_list.begin(), Global::Root()->child_list.end(), block) ==
                Global::Root()->child_list.end());
    Global::RenderWorld();
    EXPECT_TRUE(Near(Centre(), kRed));
    // The box from 0 to 16: its world matrix scales by 8 about (8, 8, 8).
    EXPECT_FLOAT_EQ(block->mat.grid[0][0], 8);
    // The test never positions the block itself; these coordinates are what the draw wrote into
    // its matrix.
    EXPECT_FLOAT_EQ(block->EntityX(1), 8);
    EXPECT_FLOAT_EQ(block->EntityY(1), 8);
    EXPECT_FLOAT_EQ(block->EntityZ(1), 8);
    // About 16 / 48 of the view's half-width at that depth: far narrower than the window.
    EXPECT_LT(RunOnRow(Height() / 2, kRed), Width() / 2);
    // The lower bound rules out an unscaled cube, which at 2 units wide would cover only about
    // 1/48 of the window.
    EXPECT_GT(RunOnRow(Height() / 2, kRed), Width() / 8);

    // The node's box follows the octree's own placement and scale.
    t->PositionEntity(100, 0, 0);
    // The node's centre goes from 8 to 100 + 2 * 8 = 116 in x and to 16 in y and z, and its scale
    // from 8 to 16. The camera moves to face that new centre.
    t->ScaleEntity(2, 2, 2);
    cam->PositionEntity(116, 16, -60);
    Global::RenderWorld();
    EXPECT_TRUE(Near(Centre(), kRed));
    EXPECT_FLOAT_EQ(block->mat.grid[0][0], 16);
    EXPECT_FLOAT_EQ(block->EntityX(1), 116);
    EXPECT_FLOAT_EQ(block->EntityZ(1), 16);
    block->FreeEntity();
}

TEST_F(OcTreeRenderTest, TransparentBlocksDrawThroughStandInsOfOneFrame) {
    Camera* cam = MakeCamera(0, 0, 0);
    cam->PositionEntity(0, 0, -100);
    OcTree* t = OcTree::CreateOcTree(64, 64, 64);
    Mesh* block = Coloured(255, 0, 0);
    block->EntityAlpha(0.5f);
    // The three points fall in separate level 3 nodes, centred at x -40, 8 and 40.
    for (float x : {-40.0f, 8.0f, 40.0f}) t->OctreeBlock(block, 3, x, 1, 1, 0, 1000);
    Global::RenderWorld();
    ASSERT_EQ(t->temp_meshes.size(), 3u);
    for (Mesh* temp : t->temp_meshes) {
        EXPECT_EQ(temp->surf_list, block->surf_list);
        EXPECT_EQ(temp->no_surfs, -1);
        EXPECT_FLOAT_EQ(temp->mat.grid[0][0], 8);
    }
    const RGBA half{128, 0, 0, 255};
    // The view's centre falls on a corner of the middle box, which spans 0 to 16 in x and y, so
    // the sample is taken two pixels inside it. Half of 255 over black gives about 128.
    EXPECT_TRUE(Near(ReadPixel(Width() / 2 + 2, Height() / 2 - 2), half, 3));
    Global::RenderWorld(); // the last frame's stand-ins go; the block's surfaces stay
    EXPECT_EQ(t->temp_meshes.size(), 3u);
    t->FreeEntity();
    EXPECT_EQ(block->surf_list.front()->no_verts, 24);
    block->FreeEntity();
}

TEST_F(OcTreeRenderTest, AMeshFreedByTheApplicationLeavesEveryNode) {
    Camera* cam = MakeCamera(0, 0, 255);
    cam->PositionEntity(0, 0, -30);
    OcTree* t = OcTree::CreateOcTree(16, 16, 16);
    Mesh* m = Coloured(255, 0, 0);
    Mesh* block = Coloured(0, 255, 0);
    t->OctreeMesh(m, 1, 1, 1, 1, 0, 1000);
    t->OctreeBlock(block, 1, -1, -1, -1, 0, 1000);
    t->OctreeBlock(block, 1, 1, -1, -1, 0, 1000);
    // This draw uses both meshes before they are freed, so the frees also have to cope with
    // whatever a frame leaves behind.
    Global::RenderWorld();
    m->FreeEntity();
    block->FreeEntity();
    EXPECT_EQ(NodeAt(t, 1, 1, 1, 1)->mesh, nullptr);
    EXPECT_EQ(NodeAt(t, 1, -1, -1, -1)->mesh, nullptr);
    // The block sat in two nodes and only one is checked above. This draw and the sweep below walk
    // the tree again and would meet a pointer left in the other.
    Global::RenderWorld();
    EXPECT_TRUE(Near(Centre(), kBlue));
    CollisionInfo info;
    InitCollisionInfo(info, Vector(0, 0, 20), Vector(0, 0, -20), Vector(1, 1, 1));
    t->TreeCheck(&info);
    EXPECT_TRUE(t->c_col_tree->triangles.empty());
}

// OctreeMesh makes the octree the mesh's parent, but OctreeBlock leaves the block with no parent.
// The block therefore outlives both its former parent and the octree, and the caller must free it.
TEST_F(OcTreeTest, FreeingABlocksParentThenTheBlockIsSafe) {
    OcTree* t = OcTree::CreateOcTree(16, 16, 16);
    Pivot* holder = Pivot::CreatePivot();
    Mesh* block = Mesh::CreateCube(holder);
    t->OctreeBlock(block, 1, 1, 1, 1, 0, 1000);
    EXPECT_EQ(holder->CountChildren(), 0);
    holder->FreeEntity();
    EXPECT_EQ(block->GetParent(), nullptr);
    block->FreeEntity();
    EXPECT_EQ(NodeAt(t, 1, 1, 1, 1)->mesh, nullptr);

    // The same when the parent is the octree itself.
    Mesh* own = Mesh::CreateCube(t);
    // The placement ends the block's tie to the octree as its parent, otherwise freeing the octree
    // would take the block along and the last free would hit a dead object.
    t->OctreeBlock(own, 1, -1, -1, -1, 0, 1000);
    t->FreeEntity();
    EXPECT_EQ(own->GetParent(), nullptr);
    own->FreeEntity();
}

TEST_F(OcTreeTest, PicksAndSweepsMeetBlocksPlacedWithNearZero) {
    OcTree* t = OcTree::CreateOcTree(64, 64, 64);
    t->EntityPickMode(2);
    Mesh* block = Mesh::CreateCube();
    t->OctreeBlock(block, 2, 1, 1, 1, 0, 1000);  // the box from 0 to 32
    t->OctreeBlock(block, 2, -1, 1, 1, 5, 1000); // near 5: not collided
    struct Case {
        Vector from, d;
        bool hit;
        Vector at, normal;
    } cases[] = {
        {{16, 16, -50}, {0, 0, 100}, true, {16, 16, 0}, {0, 0, -1}},
        {{20, 50, 10}, {0, -100, 0}, true, {20, 32, 10}, {0, 1, 0}},
        {{-16, 16, -50}, {0, 0, 100}, false, {}, {}},
        {{40, 16, -50}, {0, 0, 100}, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from.x << "," << c.from.y << "," << c.from.z);
        // The second three numbers are a movement, not an end point: from z -50 a movement of 100
        // ends at z 50.
        Entity* got = Pick::LinePick(c.from.x, c.from.y, c.from.z, c.d.x, c.d.y, c.d.z, 0);
        // The third case passes straight through the box placed with near 5, so its miss shows
        // that the near distance, not the geometry, keeps that box out.
        if (!c.hit) {
            EXPECT_EQ(got, nullptr);
            continue;
        }
        EXPECT_EQ(got, t);
        ExpectNear(Vector(Pick::PickedX(), Pick::PickedY(), Pick::PickedZ()), c.at, 1e-3);
        ExpectNear(Vector(Pick::PickedNX(), Pick::PickedNY(), Pick::PickedNZ()), c.normal, 1e-4);
    }

    // Moved and scaled, the box goes along.
    t->PositionEntity(100, 0, 0);
    t->ScaleEntity(2, 2, 2);
    // The local point (16, 16) becomes 100 + 2 * 16 = 132 in x and 32 in y, while the front face
    // stays at z 0. The old line at x 16 now maps to local x -42 and misses.
    ASSERT_EQ(Pick::LinePick(132, 32, -50, 0, 0, 100, 0), t);
    ExpectNear(Vector(Pick::PickedX(), Pick::PickedY(), Pick::PickedZ()), Vector(132, 32, 0), 1e-3);
    EXPECT_EQ(Pick::LinePick(16, 16, -50, 0, 0, 100, 0), nullptr);
    t->PositionEntity(0, 0, 0);
    t->ScaleEntity(1, 1, 1);

    t->EntityType(2);
    Global::Collisions(1, 2, 2, 1);
    Pivot* ball = Pivot::CreatePivot();
    ball->PositionEntity(10, 40, 10);
    ball->EntityRadius(1);
    ball->EntityType(1);
    // The ball gets its type while still above the box, and this move then gives the update a path
    // from y 40 down to 20 that crosses the top face.
    ball->PositionEntity(10, 20, 10);
    Global::UpdateWorld();
    ASSERT_EQ(ball->CountCollisions(), 1);
    // The box's top is at 32, so the ball's centre rests one radius higher at 33, plus a gap of
    // 0.001.
    EXPECT_NEAR(ball->EntityY(1), 33.001f, 1e-3);
    block->FreeEntity();
}

TEST_F(OcTreeTest, TreeCheckWakesOrdinaryMeshesNearTheSweepOnlyUntilTheNext) {
    OcTree* t = OcTree::CreateOcTree(64, 64, 64);
    Mesh* m = Mesh::CreateCube();
    t->OctreeMesh(m, 2, 1, 1, 1, 0, 1000); // node centred (16, 16, 16)
    CollisionInfo info;
    InitCollisionInfo(info, Vector(16, 16, 40), Vector(16, 16, -40), Vector(1, 1, 1));
    t->TreeCheck(&info);
    EXPECT_EQ(m->hide, 0);
    ASSERT_EQ(t->col_meshes.size(), 1u);
    // This sweep keeps to x and y -40, well away from the node's box of 0 to 32, so the check must
    // hide the mesh it woke before and empty its list.
    InitCollisionInfo(info, Vector(-40, -40, 40), Vector(-40, -40, -40), Vector(1, 1, 1));
    t->TreeCheck(&info);
    EXPECT_EQ(m->hide, 1);
    EXPECT_TRUE(t->col_meshes.empty());
}

TEST_F(OcTreeTest, GatheredCornersAddressPast65535Vertices) {
    // One block surface of 40,000 vertices placed in two nodes: the second copy's corners are
    // offset past what 16 bits hold.
    Mesh* big = Mesh::CreateMesh();
    Surface* s = big->CreateSurface();
    for (int i = 0; i < 40000; ++i) s->AddVertex(float(i % 200) * 0.001f, float(i / 200) * 0.001f, 0);
    // The triangle uses the surface's last three vertices, so in the second copy its highest
    // corner is 40000 + 39999 = 79999. Cut to 16 bits that would be 14463, a vertex of the first
    // copy.
    s->AddTriangle(39999, 39998, 39997);
    OcTree* t = OcTree::CreateOcTree(64, 64, 64);
    t->OctreeBlock(big, 1, 1, 1, 1, 0, 1000);
    t->OctreeBlock(big, 1, -1, 1, 1, 0, 1000);
    CollisionInfo info;
    // The sweep runs along x 0, the face the two nodes share, so that both placements are
    // gathered.
    InitCollisionInfo(info, Vector(0, 32, 40), Vector(0, 32, -40), Vector(1, 1, 1));
    t->TreeCheck(&info);
    ASSERT_EQ(t->c_col_tree->triangles.size(), 2u);
    ASSERT_EQ(t->c_col_tree->vertices.size(), 80000u);
    int top = 0;
    for (const auto& tri : t->c_col_tree->triangles) top = std::max({top, tri.c0, tri.c1, tri.c2});
    EXPECT_EQ(top, 79999);
    big->FreeEntity();
}

} // namespace
} // namespace lumo::test
