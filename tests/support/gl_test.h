// GoogleTest fixture for tests that draw: one real window with a GL context per test binary,
// opened through the platform (under Xvfb with Mesa's llvmpipe), plus pixel read-back helpers.
//
//   class MyRender : public lumo::test::GLTest {};
//   TEST_F(MyRender, ClearsRed) {
//       glClearColor(1, 0, 0, 1);
//       glClear(GL_COLOR_BUFFER_BIT);
//       EXPECT_EQ(ReadPixel(10, 10), (RGBA{255, 0, 0, 255}));
//   }
//
// The window is kWidth x kHeight with back, alpha, depth, stencil and accumulation buffers asked
// for (graphics flags 62). It is opened once, on first use, and reused by every test; when a test
// opened another display through the platform, the fixture uses that one. Before each test the
// context is made current, the viewport covers the window and the colour, depth and stencil
// buffers are cleared to 0; every other piece of GL state is whatever the last test left.
//
// Coordinates are window pixels with the origin at the top left (as mouse positions and 2D text
// use), y growing downwards. Reads come from the buffer being drawn (the back buffer, before Flip).
//
// Helpers:
//   ReadPixel(x, y)                      RGBA of one pixel
//   ReadRect(x, y, w, h)                 w*h RGBA pixels, rows from the top
//   CountPixels(colour, tolerance)       pixels of the whole window whose red, green and blue are
//                                        each within tolerance of colour's (alpha is ignored)
//   CountPixels(x, y, w, h, colour, tol) the same inside a rectangle
//   SaveFrame(path)                      the window as a PNG; true when written
//   FramePath()                          "<Suite>.<Test>.png" in the working directory
// When a test has failed, TearDown saves the frame to FramePath() and says where.
#pragma once

#include <GL/gl.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace lumo::test {

struct RGBA {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const RGBA&) const = default;
    // True when every channel differs by at most tolerance (alpha only when check_alpha).
    bool Near(const RGBA& o, int tolerance, bool check_alpha = true) const;
};

std::ostream& operator<<(std::ostream& out, const RGBA& c);

class GLTest : public ::testing::Test {
  public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;
    static constexpr int kFlags = 62;

    // Opens the shared window when none is open; false when no display could be opened.
    static bool EnsureWindow();

  protected:
    void SetUp() override;
    void TearDown() override;

    int Width() const;
    int Height() const;

    RGBA ReadPixel(int x, int y) const;
    std::vector<RGBA> ReadRect(int x, int y, int width, int height) const;
    int CountPixels(RGBA colour, int tolerance = 0) const;
    int CountPixels(int x, int y, int width, int height, RGBA colour, int tolerance = 0) const;

    bool SaveFrame(const std::string& path) const;
    std::string FramePath() const;
};

} // namespace lumo::test
