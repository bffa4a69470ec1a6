// A program whose first commands come before Graphics3D: building the scene works, and what needs the
// window says Graphics3D must come first instead of stopping the program.
#include <cstdlib>
#include <gtest/gtest.h>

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

} // namespace
} // namespace lumo::test
