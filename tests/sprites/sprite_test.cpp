// Sprite creation, the quad's texture cells and vertex colours, and copies that share the quad.
#include <algorithm>
#include <climits>

#include "core/entity.h"
#include "core/pivot.h"
#include "sprite_fixture.h"

namespace lumo::test {
namespace {

// Checks sprites by reading back the vertices, texture coordinates and colours of the one surface
// each of them shows. Each test builds sprites with CreateSprite, changes them through the sprite
// setters and compares the surface's data with worked-out values. A copy points at its source's
// surface, so the last two tests also follow that surface's reference count as one of its holders
// is freed. Listed only compares pointers and never reads through e, so it can be asked about an
// entity that is already freed.
bool Listed(const Entity* e) {
    return std::find(Entity::entity_list.begin(), Entity::entity_list.end(), e) != Entity::entity_list.end();
}

TEST_F(SpriteTest, NewSpriteIsAFullBrightQuadWithUvOriginTopLeft) {
    Sprite* s = Sprite::CreateSprite();
    EXPECT_EQ(s->class_name, "Sprite");
    EXPECT_TRUE(Listed(s));
    EXPECT_EQ(s->GetParent(), nullptr);
    const auto& top = Global::root_ent->child_list;
    EXPECT_NE(std::find(top.begin(), top.end(), s), top.end());
    EXPECT_EQ(s->brush.fx, 1);
    EXPECT_EQ(s->view_mode, 1);
    EXPECT_EQ(s->render_mode, 1);
    EXPECT_FLOAT_EQ(s->scale_x, 1);
    EXPECT_FLOAT_EQ(s->handle_x, 0);

    ASSERT_EQ(s->CountSurfaces(), 1);
    // Surfaces are numbered from 1, while the vertices and triangles inside them are numbered from
    // 0.
    const Surface& q = *s->GetSurface(1);
    ASSERT_EQ(q.CountVertices(), 4);
    ASSERT_EQ(q.CountTriangles(), 2);
    // The corners go bottom left, top left, top right, bottom right. V grows downwards while y
    // grows upwards, so the top left corner (-1, 1) has UV (0, 0).
    const float want[4][4] = {{-1, -1, 0, 1}, {-1, 1, 0, 0}, {1, 1, 1, 0}, {1, -1, 1, 1}}; // x, y, u, v
    for (int v = 0; v < 4; ++v) {
        SCOPED_TRACE(v);
        ExpectNear(At(q, v), {want[v][0], want[v][1], 0});
        EXPECT_FLOAT_EQ(q.VertexU(v, 0), want[v][2]);
        EXPECT_FLOAT_EQ(q.VertexV(v, 0), want[v][3]);
    }
    // Both triangles share the diagonal from vertex 0 to vertex 2 and wind the same way round;
    // reversing one would make it face away from the other.
    const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int t = 0; t < 2; ++t)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(q.TriangleVertex(t, c), tris[t][c]);

    Pivot* parent = Pivot::CreatePivot();
    Sprite* child = Sprite::CreateSprite(parent);
    EXPECT_EQ(child->GetParent(), parent);
}

TEST_F(SpriteTest, TexCoordsCutACellInTheChosenUvSet) {
    struct Case {
        int x, y, w, h, tw, th, set;
        float left, right, top, bottom;
    };
    // Edges are left = x / tw, right = (x + w) / tw, and likewise down the texture. The second
    // case gives 0 / 256 = 0 to 64 / 256 = 0.25 across and 64 / 128 = 0.5 to 128 / 128 = 1 down.
    const Case cases[] = {
        {32, 0, 32, 32, 128, 128, 0, 0.25f, 0.5f, 0, 0.25f},
        {0, 64, 64, 64, 256, 128, 1, 0, 0.25f, 0.5f, 1},
        {16, 8, 8, 8, 64, 64, 0, 0.25f, 0.375f, 0.125f, 0.25f},
        // A negative size is only a divisor: the cell comes out mirrored.
        {32, 0, 32, 32, -128, 128, 0, -0.25f, -0.5f, 0, 0.25f},
        // The far edge lies past the int range (no overflow on the way).
        {INT_MAX, 0, INT_MAX, 1, INT_MAX, 1, 0, 1, 2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " set " << c.set);
        Sprite* s = Sprite::CreateSprite();
        s->SpriteTexCoords(c.x, c.y, c.w, c.h, c.tw, c.th, c.set);
        const Surface& q = *s->GetSurface(1);
        // Same corner order as the new quad: bottom left, top left, top right, bottom right.
        const float want[4][2] = {{c.left, c.bottom}, {c.left, c.top}, {c.right, c.top}, {c.right, c.bottom}};
        for (int v = 0; v < 4; ++v) {
            EXPECT_FLOAT_EQ(q.VertexU(v, c.set), want[v][0]) << "vertex " << v;
            EXPECT_FLOAT_EQ(q.VertexV(v, c.set), want[v][1]) << "vertex " << v;
        }
        // The other set keeps what it had.
        const int other = 1 - c.set;
        // Vertex 2 is the top right corner. Its U starts as 1 in set 0 and 0 in set 1, so writing
        // one set must leave the other at that value.
        EXPECT_FLOAT_EQ(q.VertexU(2, other), c.set == 0 ? 0 : 1);
    }
}

TEST_F(SpriteTest, TexCoordsWithoutATextureSizeChangeNothing) {
    Sprite* s = Sprite::CreateSprite();
    // One zero dimension is enough to skip the whole call: with {0, 64} the V edge could be
    // computed, as 16 / 64 = 0.25, yet it has to stay 1.
    const int sizes[][2] = {{0, 64}, {64, 0}, {0, 0}};
    for (const auto& size : sizes) {
        s->SpriteTexCoords(0, 0, 16, 16, size[0], size[1], 0);
        const Surface& q = *s->GetSurface(1);
        EXPECT_FLOAT_EQ(q.VertexU(2, 0), 1);
        EXPECT_FLOAT_EQ(q.VertexV(0, 0), 1);
    }
}

TEST_F(SpriteTest, VertexColorIsOpaqueAndIgnoresMissingVertices) {
    Sprite* s = Sprite::CreateSprite();
    Surface& q = *s->GetSurface(1);
    // Alpha starts at 0.5 so that the 1 read back below can only come from SpriteVertexColor.
    q.VertexColor(3, 0, 0, 0, 0.5f);
    s->SpriteVertexColor(3, 255, 128, 0);
    EXPECT_FLOAT_EQ(q.VertexRed(3), 255);
    EXPECT_NEAR(q.VertexGreen(3), 128, 1e-3);
    EXPECT_FLOAT_EQ(q.VertexBlue(3), 0);
    EXPECT_FLOAT_EQ(q.VertexAlpha(3), 1);
    // Valid indices are 0 to 3, so 4 and -1 are the nearest ones outside; neither may add a
    // vertex.
    s->SpriteVertexColor(4, 1, 2, 3);
    s->SpriteVertexColor(-1, 1, 2, 3);
    EXPECT_EQ(q.CountVertices(), 4);
}

TEST_F(SpriteTest, CopySharesTheQuadAndKeepsItAfterTheSourceIsFreed) {
    Sprite* src = Sprite::CreateSprite();
    // Scale, handle, view mode and render mode get values that differ from those of a new sprite,
    // so a copy that kept its defaults would fail below.
    src->RotateSprite(30);
    src->ScaleSprite(2, 3);
    src->HandleSprite(-1, 0.5f);
    src->SpriteViewMode(4);
    src->SpriteRenderMode(2);
    src->EntityColor(255, 0, 0);
    src->EntityOrder(2);
    src->mat_sp.SetTranslate(7, 8, 9);

    auto* copy = dynamic_cast<Sprite*>(src->CopyEntity(nullptr));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(Listed(copy));
    EXPECT_EQ(copy->class_name, "Sprite");
    EXPECT_FLOAT_EQ(copy->angle, 30);
    EXPECT_FLOAT_EQ(copy->scale_x, 2);
    EXPECT_FLOAT_EQ(copy->scale_y, 3);
    EXPECT_FLOAT_EQ(copy->handle_x, -1);
    EXPECT_FLOAT_EQ(copy->handle_y, 0.5f);
    EXPECT_EQ(copy->view_mode, 4);
    EXPECT_EQ(copy->render_mode, 2);
    EXPECT_EQ(copy->order, 2);
    EXPECT_FLOAT_EQ(copy->brush.green, 0);
    EXPECT_EQ(copy->brush.fx, 1);
    // Row 3 of the matrix holds the translation, so column 2 is the z of 9 set on the source.
    EXPECT_FLOAT_EQ(copy->mat_sp.grid[3][2], 9);
    EXPECT_EQ(copy->CountSurfaces(), 1);
    // The pointers themselves must match: equal contents in two surfaces would not be sharing.
    ASSERT_EQ(copy->GetSurface(1), src->GetSurface(1));

    // Either one's cells show on both.
    copy->SpriteTexCoords(32, 0, 32, 32, 128, 128, 0);
    EXPECT_FLOAT_EQ(src->GetSurface(1)->VertexU(0, 0), 0.25f);
    src->SpriteTexCoords(0, 0, 64, 64, 128, 128, 0);
    EXPECT_FLOAT_EQ(copy->GetSurface(1)->VertexU(2, 0), 0.5f);

    // Freeing the source gives up only its own hold on the surface. The copy's remains, hence the
    // count of 1 below.
    src->FreeEntity();
    EXPECT_FALSE(Listed(src));
    const Surface& q = *copy->GetSurface(1);
    EXPECT_EQ(q.CountVertices(), 4);
    EXPECT_EQ(q.RefCount(), 1);
    copy->FreeEntity();
}

TEST_F(SpriteTest, CopyUnderAParentAndFreeWithTheParent) {
    Pivot* parent = Pivot::CreatePivot();
    Sprite* src = Sprite::CreateSprite();
    src->PositionEntity(1, 2, 3);
    auto* copy = static_cast<Sprite*>(src->CopyEntity(parent));
    EXPECT_EQ(copy->GetParent(), parent);
    EXPECT_EQ(src->GetSurface(1)->RefCount(), 2);
    // Frees the child copy too, which drops the count from 2 to 1. The copy pointer must not be
    // used after this.
    parent->FreeEntity();
    EXPECT_EQ(src->GetSurface(1)->RefCount(), 1);
}

} // namespace
} // namespace lumo::test
