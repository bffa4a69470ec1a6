// Reading text back from a frame: what the platform's own text drawing put there reads back as the
// same characters, over black and over a busy scene, in another ink, and through a screenshot file.
#include <GL/gl.h>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

#include "platform/test_hooks.h"
#include "platform/text2d.h"
#include "support/gl_test.h"
#include "support/screen_text.h"
#include "support/test_path.h"

namespace lumo::test {
namespace {

class ScreenTextTest : public GLTest {
  protected:
    ScreenText Frame() const {
        return ScreenText(Width(), Height(), platform::hooks::ReadFramebuffer(0, 0, Width(), Height()));
    }
    // Fills a rectangle (origin top left) with a colour.
    void Fill(int x, int y, int w, int h, float r, float g, float b) const {
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, Height() - y - h, w, h);
        glClearColor(r, g, b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
    }
};

// Every printable character, in lines of 32, at cell-aligned and unaligned places.
TEST_F(ScreenTextTest, EveryPrintableCharacterReadsBackWhereItWasDrawn) {
    std::string all;
    for (int c = 32; c <= 126; ++c) all += static_cast<char>(c);
    glColor3f(1, 1, 1);
    const int x[] = {0, 3, 13};
    for (int line = 0; line < 3; ++line)
        platform::GLDrawText(all.substr(static_cast<std::size_t>(line) * 32, 32), x[line], 5 + 20 * line);
    const ScreenText shot = Frame();
    for (int line = 0; line < 3; ++line) {
        SCOPED_TRACE(line);
        const std::string want = all.substr(static_cast<std::size_t>(line) * 32, 32);
        EXPECT_EQ(shot.Read(x[line], 5 + 20 * line, static_cast<int>(want.size())), want);
    }
    // A line reads to the image's edge without the blanks at its end.
    EXPECT_EQ(shot.ReadLine(x[2], 45), all.substr(64));
    // One pixel off, the cells hold pieces of glyphs: not the text.
    EXPECT_NE(shot.Read(x[1] + 1, 25, 32), all.substr(32, 32));
}

TEST_F(ScreenTextTest, TextOverAScene) {
    // Coloured blocks behind the text, a white bar just below its cells, and a stray white pixel
    // in a cell of its own.
    Fill(0, 0, 60, 40, 0.2f, 0.5f, 0.9f);
    Fill(60, 0, 100, 40, 0.9f, 0.9f, 0.2f);
    Fill(0, 26, 200, 3, 1, 1, 1);
    Fill(4 + 8 * 25 + 2, 12, 1, 1, 1, 1, 1);
    glColor3f(1, 1, 1);
    platform::GLDrawText("No. of bullets: 3", 4, 10);
    const ScreenText shot = Frame();
    EXPECT_EQ(shot.Read(4, 10, 17), "No. of bullets: 3");
    EXPECT_EQ(shot.ReadCell(4 + 8 * 25, 10), ScreenText::kUnreadable); // the stray pixel's cell
}

TEST_F(ScreenTextTest, InkOtherThanWhite) {
    glColor3f(1, 1, 0);
    platform::GLDrawText("Picked!", 20, 30);
    ScreenText shot = Frame();
    EXPECT_EQ(shot.Read(20, 30, 7), "       "); // no white ink there
    shot.SetInk(255, 255, 0, 2);
    EXPECT_EQ(shot.Read(20, 30, 7), "Picked!");
}

TEST_F(ScreenTextTest, ScreenshotFilesReadLikeTheWindow) {
    glColor3f(1, 1, 1);
    platform::GLDrawText("Balls can see each other", 0, 20);
    const std::string path = TestFilePath("png");
    ASSERT_TRUE(platform::SaveScreenshot(path));
    const ScreenText shot = ScreenText::Load(path);
    EXPECT_EQ(shot.Width(), Width());
    EXPECT_EQ(shot.ReadLine(0, 20), "Balls can see each other");
    std::remove(path.c_str());

    const ScreenText missing = ScreenText::Load(TestFilePath("none.png"));
    EXPECT_EQ(missing.Width(), 0);
    EXPECT_EQ(missing.ReadLine(0, 0), "");
}

} // namespace
} // namespace lumo::test
