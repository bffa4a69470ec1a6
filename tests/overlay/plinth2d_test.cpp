// The 2D overlay: nothing happens before Graphics3D, End2D leaves the engine's state and a reset
// render-state cache, Text draws white cells where it is told and leaves its enables; and
// UpdateValue.
#include "overlay_fixture.h"
#include "platform/text2d.h"
#include "support/gl_state.h"

namespace lumo::test {
namespace {

using Plinth2DTest = OverlayTest;

TEST_F(Plinth2DTest, BeforeGraphics3DTheSwitchAndTextDoNothing) {
    if (TPlinth2D::graphics_ready) GTEST_SKIP() << "Graphics3D already ran in this process";
    glDisable(GL_LIGHTING);
    const StackDepths before = ReadStackDepths();
    // Popping here would underflow, and End2D would write through unbound engine pointers.
    Begin2D();
    End2D();
    Text(0, 0, "X");
    EXPECT_EQ(ReadStackDepths(), before);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_EQ(CountPixels({255, 255, 255, 0}, 0), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Plinth2DTest, End2DResetsTheRenderStateCacheAndTheEngineState) {
    Open3D();
    Begin2D();
    // What a 2D drawing and the last mesh drawn may leave.
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    *TGlobal::alpha_enable = 1;
    *TGlobal::blend_mode = 3;
    *TGlobal::fx1 = 5;
    *TGlobal::fx2 = 0;
    End2D();
    EXPECT_EQ(*TGlobal::alpha_enable, 0);
    EXPECT_EQ(*TGlobal::blend_mode, 1);
    EXPECT_EQ(*TGlobal::fx1, 0);
    EXPECT_EQ(*TGlobal::fx2, 1);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint func = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    EXPECT_EQ(func, GL_LEQUAL);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Plinth2DTest, TextDrawsWhiteCellsAtItsPositionAndLeavesItsEnables) {
    Open3D();
    glDisable(GL_SCISSOR_TEST);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // Whatever was current before: a colour, lighting off, 2D texturing on, another texture unit.
    glColor3f(0, 0, 1);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE1);
    glClientActiveTexture(GL_TEXTURE1);

    const int x = 40, y = 30;
    Text(x, y, "HI");
    const RGBA white{255, 255, 255, 255}, red{255, 0, 0, 255};
    const int cells_w = 2 * platform::kGlyphWidth, cells_h = platform::kGlyphHeight;
    const int inside = CountPixels(x, y, cells_w, cells_h, white, 8);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(CountPixels(white, 8), inside) << "white outside the cells";
    EXPECT_EQ(CountPixels(x, y, cells_w, cells_h, red, 8) + inside, cells_w * cells_h)
        << "cells hold only glyph and frame";
    EXPECT_EQ(ReadPixel(x + cells_w + 2, y + 2), red);

    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint active = 0, client = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &client);
    EXPECT_EQ(active, GL_TEXTURE0);
    EXPECT_EQ(client, GL_TEXTURE0);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(UpdateValue, MovesTheFractionRateOfTheWay) {
    const struct {
        float current, destination, rate, result;
    } cases[] = {
        {10, 20, 0.25f, 12.5f}, {10, 20, 1, 20}, {10, 20, 0, 10}, {10, 20, -0.5f, 5}, {-4, 4, 0.5f, 0}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(TUtility::UpdateValue(c.current, c.destination, c.rate), c.result)
            << c.current << " " << c.destination << " " << c.rate;
}

} // namespace
} // namespace lumo::test
