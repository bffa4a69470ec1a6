// Sprite placement for a camera render: the view modes that turn the sprite, and the quad that the
// draw matrix (roll, scale, handle) lays into a batch surface with the sprite's UVs and colours.
#include <cmath>

#include "core/texture.h"
#include "sprite_fixture.h"

namespace lumo::test {
namespace {

Point Row(const Matrix& m, int r) { return {m.grid[r][0], m.grid[r][1], m.grid[r][2]}; }

float Dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

struct PlaceCase {
    const char* name;
    float angle, scale_x, scale_y, handle_x, handle_y;
    Point corners[4]; // engine coordinates of batch vertices 0..3
};

// Camera at the origin looking along +z, sprite at (2, 3, 10): the quad lies in the plane z = 10.
TEST_F(SpriteTest, DrawMatrixPlacesTheQuadCorners) {
    const PlaceCase cases[] = {
        {"plain", 0, 1, 1, 0, 0, {{1, 2, 10}, {1, 4, 10}, {3, 4, 10}, {3, 2, 10}}},
        // The quad's top-right corner sits on the sprite's position.
        {"handle 1,1", 0, 1, 1, 1, 1, {{0, 1, 10}, {0, 3, 10}, {2, 3, 10}, {2, 1, 10}}},
        {"handle -1,0", 0, 1, 1, -1, 0, {{2, 2, 10}, {2, 4, 10}, {4, 4, 10}, {4, 2, 10}}},
        {"scale 2,1", 0, 2, 1, 0, 0, {{0, 2, 10}, {0, 4, 10}, {4, 4, 10}, {4, 2, 10}}},
        // The handle is in quad units, so it scales with the quad.
        {"scale 2,1 handle 1,0", 0, 2, 1, 1, 0, {{-2, 2, 10}, {-2, 4, 10}, {2, 4, 10}, {2, 2, 10}}},
        {"roll 90", 90, 1, 1, 0, 0, {{3, 2, 10}, {1, 2, 10}, {1, 4, 10}, {3, 4, 10}}},
        {"roll 180", 180, 1, 1, 0, 0, {{3, 4, 10}, {3, 2, 10}, {1, 2, 10}, {1, 4, 10}}},
    };
    Camera* cam = Camera::CreateCamera(nullptr);
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* s = Sprite::CreateSprite();
        s->PositionEntity(2, 3, 10);
        s->RotateSprite(c.angle);
        s->ScaleSprite(c.scale_x, c.scale_y);
        s->HandleSprite(c.handle_x, c.handle_y);
        UpdateSprite(*cam, *s);
        const SurfacePtr held(new Surface());
        Surface& surf = *held;
        AddTransformedSpriteToSurface(*s, surf);
        ASSERT_EQ(surf.CountVertices(), 4);
        ASSERT_EQ(surf.CountTriangles(), 2);
        for (int v = 0; v < 4; ++v) {
            SCOPED_TRACE(v);
            ExpectNear(At(surf, v), c.corners[v]);
        }
        s->FreeEntity();
    }
}

TEST_F(SpriteTest, QuadsAppendAfterWhatTheSurfaceHolds) {
    Camera* cam = Camera::CreateCamera(nullptr);
    Sprite* s = Sprite::CreateSprite();
    s->PositionEntity(0, 0, 5);
    UpdateSprite(*cam, *s);
    const SurfacePtr held(new Surface());
    Surface& surf = *held;
    AddTransformedSpriteToSurface(*s, surf);
    s->PositionEntity(4, 0, 5);
    UpdateSprite(*cam, *s);
    AddTransformedSpriteToSurface(*s, surf);
    ASSERT_EQ(surf.CountVertices(), 8);
    ASSERT_EQ(surf.CountTriangles(), 4);
    const int tris[2][3] = {{4, 5, 6}, {4, 6, 7}};
    for (int t = 0; t < 2; ++t)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(surf.TriangleVertex(2 + t, c), tris[t][c]);
    ExpectNear(At(surf, 6), {5, 1, 5});
}

// The camera is turned and moved; the sprite has its own roll, which only view mode 2 keeps.
TEST_F(SpriteTest, ViewModesTurnTheSpriteTowardsTheCamera) {
    Camera* cam = Camera::CreateCamera(nullptr);
    cam->PositionEntity(5, -1, 2);
    cam->RotateEntity(20, 30, 0);
    const Point cam_forward = Row(cam->mat, 2);
    const Point up{0, 1, 0};

    for (int mode : {1, 2, 3, 4}) {
        SCOPED_TRACE(testing::Message() << "view mode " << mode);
        Sprite* s = Sprite::CreateSprite();
        s->PositionEntity(1, 2, 3);
        s->RotateEntity(0, 0, 45);
        const Matrix own = s->mat;
        s->SpriteViewMode(mode);
        UpdateSprite(*cam, *s);
        const Matrix& m = s->mat;
        ExpectNear(Row(m, 3), Row(own, 3));
        EXPECT_FLOAT_EQ(m.grid[3][3], 1);
        switch (mode) {
        case 1:
        case 3: // without camera roll, yaw and pitch alone rebuild the camera's turn
            for (int r = 0; r < 3; ++r) ExpectNear(Row(m, r), Row(cam->mat, r));
            break;
        case 2:
            for (int r = 0; r < 3; ++r) ExpectNear(Row(m, r), Row(own, r));
            break;
        case 4: {
            // Upright, facing the camera's heading on the ground plane.
            ExpectNear(Row(m, 1), up);
            const Point f = Row(m, 2);
            const float flat = std::hypot(cam_forward[0], cam_forward[2]);
            ExpectNear(f, {cam_forward[0] / flat, 0, cam_forward[2] / flat});
            break;
        }
        }
        // The draw matrix follows the turned world matrix.
        for (int r = 0; r < 4; ++r) ExpectNear(Row(s->mat_sp, r), Row(m, r));
        EXPECT_NEAR(Dot(Row(m, 0), Row(m, 1)), 0, 1e-5);
        s->FreeEntity();
    }
}

TEST_F(SpriteTest, BatchedQuadTakesTheSpriteUvs) {
    Camera* cam = Camera::CreateCamera(nullptr);
    Sprite* s = Sprite::CreateSprite();
    s->PositionEntity(0, 0, 10);
    s->SpriteTexCoords(32, 0, 32, 32, 128, 128, 0);
    s->SpriteTexCoords(0, 0, 1, 1, 2, 2, 1); // set 1 is not carried
    UpdateSprite(*cam, *s);
    const SurfacePtr held(new Surface());
    Surface& surf = *held;
    AddTransformedSpriteToSurface(*s, surf);
    const float want[4][2] = {{0.25f, 0.25f}, {0.25f, 0}, {0.5f, 0}, {0.5f, 0.25f}};
    for (int v = 0; v < 4; ++v) {
        EXPECT_FLOAT_EQ(surf.VertexU(v, 0), want[v][0]) << v;
        EXPECT_FLOAT_EQ(surf.VertexV(v, 0), want[v][1]) << v;
        EXPECT_FLOAT_EQ(surf.VertexU(v, 1), 0) << v;
    }
}

TEST_F(SpriteTest, BatchedQuadColoursFollowTheVertexColourEffects) {
    struct Case {
        int fx;
        bool vertex_rgb;
        float alpha;
    };
    // Brush (255, 128, 0) alpha 0.5; quad vertex v coloured (10v, 20v, 30v) with alpha 0.25.
    const Case cases[] = {
        {1, false, 0.5f}, {32, false, 0.5f}, {2, true, 0.5f}, {2 | 32, true, 0.25f}, {35, true, 0.25f}};
    Camera* cam = Camera::CreateCamera(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fx " << c.fx);
        Sprite* s = Sprite::CreateSprite();
        s->EntityColorAlpha(255, 128, 0, 0.5f);
        s->EntityFX(c.fx);
        Surface& q = *s->GetSurface(1);
        for (int v = 0; v < 4; ++v)
            q.VertexColor(v, 10.0f * float(v), 20.0f * float(v), 30.0f * float(v), 0.25f);
        UpdateSprite(*cam, *s);
        const SurfacePtr held(new Surface());
        Surface& surf = *held;
        AddTransformedSpriteToSurface(*s, surf);
        for (int v = 0; v < 4; ++v) {
            SCOPED_TRACE(v);
            const float r = c.vertex_rgb ? 10.0f * float(v) : 255, g = c.vertex_rgb ? 20.0f * float(v) : 128,
                        b = c.vertex_rgb ? 30.0f * float(v) : 0;
            EXPECT_NEAR(surf.VertexRed(v), r, 1e-3);
            EXPECT_NEAR(surf.VertexGreen(v), g, 1e-3);
            EXPECT_NEAR(surf.VertexBlue(v), b, 1e-3);
            EXPECT_FLOAT_EQ(surf.VertexAlpha(v), c.alpha);
        }
        s->FreeEntity();
    }
}

} // namespace
} // namespace lumo::test
