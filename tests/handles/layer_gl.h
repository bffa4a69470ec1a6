// A handle test with the 3D display open: textures need a GL context, and a few checks read the
// rendered frame back.
#pragma once

#include <string>

#include "handle_fixture.h"

namespace lumo::test {

struct Pixel {
    int r = 0, g = 0, b = 0;
    bool operator==(const Pixel&) const = default;
};

class LayerGLTest : public HandleTest {
  protected:
    void SetUp() override;
    // The pixel of the back buffer at (x, y) from the bottom left.
    static Pixel ReadBack(int x, int y);
    // The centre of the window after RenderWorld.
    static Pixel RenderedCentre();
    // A PNG of one colour made by ImageMagick in the test's directory.
    static std::string SolidPng(const std::string& name, const std::string& colour, int size = 8);
};

} // namespace lumo::test
