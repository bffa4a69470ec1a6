// Shared set-up of the terrain, geosphere and octree tests: an empty world with terrain kinds
// hooked into drawing and collisions, grey images made by ImageMagick at test time, and a GL
// variant for read-back.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/global.h"
#include "effects/terrain.h"
#include "render/render_fixture.h"
#include "world/world.h"

namespace lumo::test {

inline void ResetTerrainWorld() { ResetEngine(); }

class TerrainTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetTerrainWorld(); }
    void TearDown() override { ResetTerrainWorld(); }
};

using TerrainRenderTest = RenderTest;

// A w x h 8-bit grey PNG with the given pixel values, row by row from the top, written by
// ImageMagick into the test's directory. Returns its path.
inline std::string GreyPng(const std::string& name, int w, int h, const std::vector<int>& pixels) {
    const std::string dir = LUMO_TEST_BINARY_DIR;
    const std::string pgm = dir + "/" + name + ".pgm";
    const std::string png = dir + "/" + name + ".png";
    {
        std::ofstream out(pgm);
        out << "P2\n" << w << " " << h << "\n255\n";
        for (int v : pixels) out << v << "\n";
    }
    const std::string cmd = "convert '" + pgm + "' -depth 8 -define png:color-type=0 '" + png + "' 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::remove(pgm.c_str());
    return png;
}

// Everything the call printed on standard output.
template <class F> std::string CapturedStdout(F&& call) {
    ::testing::internal::CaptureStdout();
    call();
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

} // namespace lumo::test
