// A program whose first commands come before Graphics3D: building the scene works, and what needs the
// window says Graphics3D must come first instead of stopping the program.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "../../tools/b3d_writer.h"
#include "layer/lumo.h"

namespace lumo::test {
namespace {

TEST(CommandsBeforeGraphics3D, TheSceneIsBuiltAndRenderWorldSaysWhatIsMissing) {
    // A fresh process: another test of this program may have run Graphics3D.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const Ref<TMesh> cube = CreateCube();
            PositionEntity(cube, 1, 2, 3);
            const bool placed = EntityX(cube) == 1;
            RenderWorld();
            FreeEntity(cube);
            std::exit(placed && cube->exists == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^RenderWorld: Graphics3D must come first\n");
}

// Model loads need the textures their files name, which need the context: each refuses as a whole,
// with the same line as a texture load, instead of building half a model.
TEST(CommandsBeforeGraphics3D, ModelLoadsSayWhatIsMissingAndGiveNothing) {
    const std::filesystem::path dir = std::filesystem::path(LUMO_TEST_BINARY_DIR) / "before_graphics_media";
    std::filesystem::create_directories(dir);
    const std::string model = (dir / "textured.b3d").string();
    b3dwriter::Model m = b3dwriter::TwoBrushQuad("red.png", "green.png");
    m.nodes[0].children.push_back(b3dwriter::TriangleNode("part", 1, 0, 0));
    ASSERT_TRUE(b3dwriter::Save(model, b3dwriter::Write(m)));
    const std::string boned = (dir / "boned.b3d").string();
    ASSERT_TRUE(b3dwriter::Save(boned, b3dwriter::Write(b3dwriter::BonedStrip(8, 2, 4))));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool none = !LoadMesh(model) && !LoadAnimMesh(model) && !LoadMesh(boned) &&
                              LoadAnimSeq(CreatePivot(), boned) == 0;
            std::exit(none ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "^LoadMesh: Graphics3D must come first\n"
        "LoadAnimMesh: Graphics3D must come first\n"
        "LoadMesh: Graphics3D must come first\n"
        "LoadAnimSeq: Graphics3D must come first\n");
}

} // namespace
} // namespace lumo::test
