// Shared set-up of the fluid tests: an empty world around every test, and the polygons of a
// fluid's surface read back in engine coordinates.
#pragma once

#include <array>
#include <gtest/gtest.h>
#include <vector>

#include "core/global.h"
#include "core/surface.h"
#include "effects/blob.h"
#include "effects/fluid.h"

namespace lumo::test {

using Point = std::array<float, 3>;

class FluidTest : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() { Global::ClearWorld(1, 0, 0); }
};

// Every vertex of the fluid's surface, z turned back into engine space.
inline std::vector<Point> Vertices(const Fluid& f) {
    const Surface& s = *f.surf_list.front();
    std::vector<Point> out;
    for (int v = 0; v < s.no_verts; ++v)
        out.push_back({s.vert_coords[std::size_t(v) * 3], s.vert_coords[std::size_t(v) * 3 + 1],
                       -s.vert_coords[std::size_t(v) * 3 + 2]});
    return out;
}

} // namespace lumo::test
