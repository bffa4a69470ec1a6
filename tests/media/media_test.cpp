// The demos' media: the committed files are exactly what the generator writes, every image decodes
// at a power-of-two size with the colours its demo relies on, and the two models load as their
// demos use them (the level open on one side around a clear start point, the teapot clear of its
// neighbours however it turns).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/global.h"
#include "core/mesh.h"
#include "core/surface.h"
#include "physics/pick.h"
#include "platform/pixmap.h"
#include "support/test_path.h"

namespace lumo::test {
namespace {

namespace fs = std::filesystem;

const std::string kMedia = std::string(LUMO_SOURCE_DIR) + "/media/";

std::map<std::string, std::string> ReadDir(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        std::ifstream in(e.path(), std::ios::binary);
        files[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

TEST(MediaFiles, TheGeneratorWritesExactlyTheCommittedFiles) {
    const fs::path out = TestFilePath("out");
    fs::remove_all(out);
    fs::create_directories(out);
    const std::string cmd = std::string(LUMO_TOOLS_DIR) + "/media_writer " + out.string();
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    const std::map<std::string, std::string> made = ReadDir(out), committed = ReadDir(kMedia);
    std::vector<std::string> made_names, committed_names;
    for (const auto& [name, bytes] : made) made_names.push_back(name);
    for (const auto& [name, bytes] : committed) committed_names.push_back(name);
    ASSERT_EQ(made_names, committed_names);
    for (const auto& [name, bytes] : made) EXPECT_TRUE(bytes == committed.at(name)) << name << " differs";
    fs::remove_all(out);
}

struct Mean {
    double r = 0, g = 0, b = 0;
};

// The mean colour of a rectangle of an RGB or RGBA pixmap.
Mean MeanColour(const platform::PixmapRef& p, int x0, int y0, int w, int h) {
    Mean m;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const std::uint32_t argb = platform::ReadPixel(p, x, y);
            m.r += (argb >> 16) & 0xFF, m.g += (argb >> 8) & 0xFF, m.b += argb & 0xFF;
        }
    const double n = static_cast<double>(w) * h;
    return {m.r / n, m.g / n, m.b / n};
}

enum class Dominant { Red, Green, Blue, Yellow };

bool Shows(const Mean& m, Dominant d) {
    switch (d) {
    case Dominant::Red:
        return m.r > 2 * m.g && m.r > 2 * m.b;
    case Dominant::Green:
        return m.g > 1.5 * m.r && m.g > 1.5 * m.b;
    case Dominant::Blue:
        return m.b > 1.5 * m.r && m.b > 1.5 * m.g;
    case Dominant::Yellow:
        return m.r > 1.5 * m.b && m.g > 1.5 * m.b;
    }
    return false;
}

TEST(MediaFiles, ImagesDecodeAtPowerOfTwoSizesInTheColoursTheirDemosShow) {
    const auto pow2 = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
    struct Case {
        const char* file;
        int x, y, w, h; // the region whose mean colour is checked
        Dominant colour;
    };
    // The tree's crown and trunk must differ at a glance; the test card's quadrants must read as
    // four colours so that the mapping on each primitive shows.
    const Case cases[] = {
        {"Envwall.bmp", 0, 0, 64, 64, Dominant::Blue},  {"sand.bmp", 0, 0, 64, 64, Dominant::Yellow},
        {"Moss.bmp", 0, 0, 64, 64, Dominant::Green},    {"test.png", 1, 1, 30, 30, Dominant::Red},
        {"test.png", 33, 1, 30, 30, Dominant::Green},   {"test.png", 1, 33, 30, 30, Dominant::Blue},
        {"test.png", 33, 33, 30, 30, Dominant::Yellow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const platform::PixmapRef p = platform::LoadPixmap(kMedia + c.file);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(pow2(p->width) && pow2(p->height)) << p->width << "x" << p->height;
        EXPECT_EQ(p->format, platform::PF_RGB888);
        const Mean m = MeanColour(p, c.x, c.y, c.w, c.h);
        EXPECT_TRUE(Shows(m, c.colour)) << m.r << ", " << m.g << ", " << m.b;
    }
}

class MediaModels : public ::testing::Test {
  protected:
    void SetUp() override { Global::ClearWorld(1, 0, 0); }
    void TearDown() override { Global::ClearWorld(1, 0, 0); }

    // Loads a model as its demo does, pickable by its polygons.
    static Mesh* Load(const char* file, float scale) {
        Mesh* m = Mesh::LoadMesh(kMedia + file);
        if (!m) return nullptr;
        m->ScaleMesh(scale, scale, scale);
        m->EntityPickMode(2);
        return m;
    }

    // Every triangle faces the way its corners' normals point, as the engine stores it.
    static void ExpectFacesAlongVertexNormals(const Mesh& m) {
        for (const Surface* s : m.surf_list)
            for (int t = 0; t < s->CountTriangles(); ++t) {
                float dot = 0;
                for (int c = 0; c < 3; ++c) {
                    const int v = s->TriangleVertex(t, c);
                    dot += s->TriangleNX(t) * s->VertexNX(v) + s->TriangleNY(t) * s->VertexNY(v) +
                           s->TriangleNZ(t) * s->VertexNZ(v);
                }
                ASSERT_GT(dot, 0) << "triangle " << t << " faces away from its normals";
            }
    }

    // Distance to the first hit of a ray of the given length and radius, or -1 for none.
    static float Ray(float x, float y, float z, float dx, float dy, float dz, float radius = 0) {
        if (!Pick::LinePick(x, y, z, dx, dy, dz, radius)) return -1;
        return std::hypot(Pick::PickedX() - x, Pick::PickedY() - y, Pick::PickedZ() - z);
    }
};

// The bouncing demo's start point (the camera) and the radius of its camera and bullets.
constexpr float kStartX = 0, kStartY = 10, kStartZ = -10, kRadius = 1;

TEST_F(MediaModels, LevelIsAFloorAndThreeWallsFacingInwardsAroundTheStartPoint) {
    Mesh* level = Load("test.b3d", 10);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->CountSurfaces(), 2); // floor, walls
    ExpectFacesAlongVertexNormals(*level);

    level->GetBounds();
    const float corners[][3] = {{level->min_x, level->min_y, level->min_z},
                                {level->max_x, level->max_y, level->max_z}};
    for (const auto& c : corners) // within the camera's range of 500 from the start
        EXPECT_LT(std::hypot(c[0] - kStartX, c[1] - kStartY, c[2] - kStartZ), 500);

    // Inward faces are hit from the start point; the front is open.
    struct Case {
        const char* way;
        float dx, dy, dz;
        bool hit;
    };
    const Case cases[] = {
        {"down to the floor", 0, -100, 0, true}, {"left wall", -100, 0, 0, true},
        {"right wall", 100, 0, 0, true},         {"back wall", 0, 0, -100, true},
        {"open front", 0, 0, 100, false},        {"sky", 0, 100, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        const float d = Ray(kStartX, kStartY, kStartZ, c.dx, c.dy, c.dz);
        if (c.hit)
            EXPECT_GE(d, 5 * kRadius); // clearance for the camera's sphere
        else
            EXPECT_EQ(d, -1);
    }
    // Seen from outside, the walls are not there: the side away from the room is their back.
    EXPECT_EQ(Ray(kStartX + 100, kStartY, kStartZ, -80, 0, 0), -1);
}

TEST_F(MediaModels, ABulletShotForwardFromTheStartFallsOutOfTheOpenSideWithoutTouching) {
    ASSERT_NE(Load("test.b3d", 10), nullptr);
    // The demo's bullet: forward at 1 per update from the camera, 0.01 of gravity per update,
    // swept with radius 1 from each position to the next for all of its 600 updates.
    float x = kStartX, y = kStartY, z = kStartZ, vy = 0;
    for (int update = 1; update <= 600; ++update) {
        vy -= 0.01f;
        ASSERT_EQ(Ray(x, y, z, 0, vy, 1, kRadius), -1) << "touches the level at update " << update;
        y += vy, z += 1;
    }
}

TEST_F(MediaModels, TeapotFitsItsBoundsAndClearsTheSphereAndTheBoxAsItTurns) {
    Mesh* teapot = Load("teapot.b3d", 1);
    ASSERT_NE(teapot, nullptr);
    EXPECT_EQ(teapot->CountSurfaces(), 1);
    ExpectFacesAlongVertexNormals(*teapot);

    teapot->GetBounds();
    EXPECT_GE(teapot->min_x, -1.5f);
    EXPECT_LE(teapot->max_x, 1.5f);
    EXPECT_GE(teapot->min_y, -2.0f);
    EXPECT_LE(teapot->max_y, 2.0f);
    // A spout and a handle: it reaches further along x than along z.
    EXPECT_GT(teapot->max_x, teapot->max_z + 0.2f);
    EXPECT_LT(teapot->min_x, teapot->min_z - 0.2f);

    // Turning about y at scale 4, it sweeps a disc; the sphere's (x = -10, radius 1) and the box's
    // (from x = 8) nearest points lie outside it.
    float reach = 0;
    for (const Surface* s : teapot->surf_list)
        for (int v = 0; v < s->CountVertices(); ++v)
            reach = std::max(reach, std::hypot(s->VertexX(v), s->VertexZ(v)));
    EXPECT_LT(4 * reach, 8.0f);

    // Outward faces: picked from every side, not from inside.
    struct Case {
        float x, y, z, dx, dy, dz;
        bool hit;
    };
    const Case cases[] = {
        {0, 0, -5, 0, 0, 10, true}, {0, 0, 5, 0, 0, -10, true}, {0, 5, 0, 0, -10, 0, true},
        {5, 0, 0, -10, 0, 0, true}, {-5, 0, 0, 10, 0, 0, true}, {0, 0, 0, 0, 0, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.x << ", " << c.y << ", " << c.z);
        EXPECT_EQ(Ray(c.x, c.y, c.z, c.dx, c.dy, c.dz) >= 0, c.hit);
    }
}

} // namespace
} // namespace lumo::test
