// The display-open handle fixture and its read-back helpers.
#include <GL/glew.h>

#include "layer_gl.h"

#include <cstdlib>
#include <filesystem>

#include "platform/display.h"

namespace lumo::test {

void LayerGLTest::SetUp() {
    HandleTest::SetUp();
    // Every time: the clean world reset the engine's screen size and render state.
    Graphics3D(160, 120, 0, 2, 60, -1, 0);
    ASSERT_TRUE(platform::GraphicsOpen());
}

Pixel LayerGLTest::ReadBack(int x, int y) {
    unsigned char px[4] = {};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return {px[0], px[1], px[2]};
}

Pixel LayerGLTest::RenderedCentre() {
    TGlobal::RenderWorld();
    return ReadBack(platform::GraphicsWidth() / 2, platform::GraphicsHeight() / 2);
}

std::string LayerGLTest::SolidPng(const std::string& name, const std::string& colour, int size) {
    const std::filesystem::path dir = std::filesystem::path(LUMO_TEST_BINARY_DIR) / "handles_media";
    std::filesystem::create_directories(dir);
    // Named after the test as well: ctest runs the tests of this file side by side.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string prefix = test->name();
    for (char& c : prefix)
        if (c == '/') c = '_';
    const std::string path = (dir / (prefix + "_" + name)).string();
    const std::string s = std::to_string(size);
    const std::string cmd = "convert -size " + s + "x" + s + " xc:'" + colour + "' PNG32:'" + path + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return path;
}

} // namespace lumo::test
