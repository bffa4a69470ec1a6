// Terrain drawing read back from the frame: the brush colour, the split's frustum culling, the
// camera the traversal hands over, and hidden or transparent terrains.
#include <cmath>

#include "core/camera.h"
#include "core/global.h"
#include "core/texture.h"
#include "effects/terrain.h"
#include "terrain_fixture.h"

namespace lumo::test {
namespace {

// A flat terrain of 16 cells stretched to 64 units, centred under a camera 20 units above it that
// looks straight down.
struct Scene {
    Camera* cam;
    Terrain* terrain;
};

Scene LookDown() {
    Camera* cam = Camera::CreateCamera(nullptr);
    cam->CameraClsColor(0, 0, 255);
    cam->PositionEntity(0, 20, 0);
    cam->RotateEntity(-90, 0, 0); // pitch down
    Terrain* t = Terrain::CreateTerrain(16);
    t->ScaleEntity(4, 1, 4);
    t->PositionEntity(-32, 0, 32);
    t->EntityColor(255, 0, 0);
    t->EntityFX(1);
    return {cam, t};
}

TEST_F(TerrainRenderTest, AFullBrightRedTerrainReadsBackRed) {
    Scene s = LookDown();
    Global::RenderWorld();
    EXPECT_TRUE(Near(Centre(), kRed));
    EXPECT_EQ(CountPixels(kRed, 3), Width() * Height());
    EXPECT_EQ(s.terrain->eyepoint, s.cam);
    EXPECT_GT(Terrain::triangleindex, 0);
}

TEST_F(TerrainRenderTest, LookingAwayEmitsNoTriangles) {
    Scene s = LookDown();
    s.cam->RotateEntity(90, 0, 0);
    Global::RenderWorld();
    EXPECT_EQ(Terrain::triangleindex, 0);
    EXPECT_EQ(CountPixels(kRed, 3), 0);
    EXPECT_TRUE(Near(Centre(), kBlue));
}

TEST_F(TerrainRenderTest, WithoutACameraTheSplitEmitsNothing) {
    Scene s = LookDown();
    s.terrain->eyepoint = nullptr;
    s.terrain->RecreateROAM();
    EXPECT_EQ(Terrain::triangleindex, 0);
    EXPECT_TRUE(Terrain::vertex_buffer.empty());
}

TEST_F(TerrainRenderTest, HiddenOrTransparentTerrainsAreNotDrawn) {
    for (int way = 0; way < 2; ++way) {
        ResetEngine();
        Scene s = LookDown();
        if (way == 0) s.terrain->HideEntity();
        if (way == 1) s.terrain->EntityAlpha(0);
        Global::RenderWorld();
        EXPECT_EQ(s.terrain->eyepoint, nullptr) << way;
        EXPECT_TRUE(Near(Centre(), kBlue)) << way;
    }
}

TEST_F(TerrainRenderTest, ACopyDrawsOnItsOwnAfterTheSourceIsGone) {
    Scene s = LookDown();
    Terrain* copy = s.terrain->CopyEntity(nullptr);
    s.terrain->FreeEntity();
    Global::RenderWorld();
    EXPECT_TRUE(Near(Centre(), kRed));
    EXPECT_EQ(copy->eyepoint, s.cam);
}

TEST_F(TerrainRenderTest, NearPatchesSplitDeeperThanFarOnes) {
    Scene s = LookDown();
    s.cam->PositionEntity(0, 2, 0);
    Global::RenderWorld();
    const int near_count = Terrain::triangleindex;
    s.cam->PositionEntity(0, 2000, 0);
    s.cam->CameraRange(1, 5000);
    Global::RenderWorld();
    EXPECT_GT(near_count, Terrain::triangleindex);
    EXPECT_EQ(Terrain::vertex_buffer.size(), size_t(Terrain::triangleindex) * 24);
}

TEST_F(TerrainRenderTest, PointsBetweenGridLinesTakeTheGridPointBelowThem) {
    // A raised block over grid x 6..10, z 10..13 and the eye just above (8.5, 3.5), where the split
    // goes below the grid's cells: nothing there may read the block, eight rows away in the array.
    Camera* cam = Camera::CreateCamera(nullptr);
    cam->PositionEntity(8.5f, 3, -3.5f);
    cam->CameraRange(0.1f, 100);
    cam->RotateEntity(-90, 0, 0);
    Terrain* t = Terrain::CreateTerrain(16);
    for (int x = 6; x <= 10; ++x)
        for (int z = 10; z <= 13; ++z) t->ModifyTerrain(x, z, 1.0f);
    t->UpdateNormals();
    Global::RenderWorld();
    int between = 0;
    const std::vector<float>& b = Terrain::vertex_buffer;
    for (size_t i = 0; i + 8 <= b.size(); i += 8) {
        const float x = b[i], y = b[i + 1], z = b[i + 2];
        if (x < 7 || x >= 10 || z < 2 || z >= 5) continue;
        EXPECT_EQ(y, 0.0f) << x << "," << z;
        if (x != std::floor(x) || z != std::floor(z)) ++between;
    }
    EXPECT_GT(between, 0);
    EXPECT_EQ(t->eyepoint, cam);
}

TEST_F(TerrainRenderTest, BrushTexturesRepeatOncePerGridCell) {
    // A red and a green texel side by side: with u = grid x, a quarter of the way into each cell
    // shows red and three quarters shows green (the texel centres, so linear filtering keeps them
    // pure). Cells are 4 units wide, 8 pixels a unit at this height.
    Scene s = LookDown();
    s.terrain->EntityColor(255, 255, 255);
    Texture* tex = Texture::CreateTexture(2, 1, 0);
    const unsigned char texels[] = {255, 0, 0, 255, 0, 255, 0, 255};
    tex->BufferToTex(texels, 0);
    s.terrain->EntityTexture(tex);
    Global::RenderWorld();
    const int row = Height() / 2 + 4;
    const RGBA quarter = ReadPixel(Width() / 2 + 8, row);   // grid x 8.25
    const RGBA three = ReadPixel(Width() / 2 + 24, row);    // grid x 8.75
    const RGBA next = ReadPixel(Width() / 2 + 8 + 32, row); // grid x 9.25
    EXPECT_TRUE(Near(quarter, kRed, 8) || Near(quarter, kGreen, 8)) << quarter;
    EXPECT_TRUE(Near(three, kRed, 8) || Near(three, kGreen, 8)) << three;
    EXPECT_FALSE(Near(quarter, three, 8));
    EXPECT_TRUE(Near(next, quarter, 8));
    tex->FreeTexture();
}

} // namespace
} // namespace lumo::test
