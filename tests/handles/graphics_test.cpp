// Opening the 3D display: the graphics flags, the buffers of the window each flag set opens, the GL
// state and stack depths Graphics3D leaves and the 2D switch keeps balanced, and ClearWorld's flags.
#include <GL/glew.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/entity.h"
#include "core/global.h"
#include "flat/flat.h"
#include "handle_fixture.h"
#include "platform/display.h"
#include "support/gl_state.h"

namespace lumo::test {
namespace {

using GraphicsTest = HandleTest;

// A plain TEST, since the mapping needs neither a world nor a window. Each result contains 2, and
// the presets add to it: -1 gives 2+4+8+16+32 = 62, -4 gives 2+8 = 10. Passing 62 itself yields 2,
// so a set that is already mapped must not be mapped again; -7 lies just past the last preset.
TEST(GraphicsFlags, NegativeCodesArePresetsAndEverythingElseIsABackBuffer) {
    const struct {
        int given, used;
    } cases[] = {{-1, 62}, {-2, 30}, {-3, 6}, {-4, 10}, {-5, 18}, {-6, 34},
                 {-7, 2},  {0, 2},   {2, 2},  {10, 2},  {62, 2},  {1000, 2}};
    for (const auto& c : cases) EXPECT_EQ(TGlobal::GraphicsFlags(c.given), c.used) << "flags " << c.given;
}

// Graphics3D as a program's first command: the statics are bound before the engine has made its
// root, and the root handle must still stand for the root afterwards.
TEST(Graphics3DFirst, TheRootHandleStandsForTheRootTheStartUpMade) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a process of its own, free of other tests' state
    EXPECT_EXIT(
        {
            orvexglgraphics();
            delete Global::root_ent; // no root made yet, as before any command
            Global::root_ent = nullptr;
            Graphics3D(160, 120, 0, 0, 60, -1, 0);
            const bool bound = TGlobal::root_ent && TGlobal::root_ent->instance == Global::root_ent;
            const Ref<TPivot> child = bound ? TPivot::CreatePivot(TGlobal::root_ent) : nullptr;
            // Without the exit handlers: the leak check would report the window the child leaves.
            std::_Exit(bound && child && TGlobal::root_ent->CountChildren() == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(GraphicsTest, EachFlagSetOpensAWindowWithItsBuffers) {
    for (int given : {-1, -2, -3, -4, -5, -6, 0}) {
        SCOPED_TRACE(testing::Message() << "flags " << given);
        const int used = TGlobal::GraphicsFlags(given);
        Graphics3D(160, 120, 0, 3, 60, given, 0);
        ASSERT_TRUE(platform::GraphicsOpen());
        EXPECT_EQ(platform::GraphicsWidth(), 160);
        EXPECT_EQ(*TGlobal::width, 160);
        EXPECT_EQ(*TGlobal::height, 120);
        EXPECT_EQ(*TGlobal::mode, 3); // kept although the window ignores it
        GLboolean doubled = GL_FALSE;
        glGetBooleanv(GL_DOUBLEBUFFER, &doubled);
        EXPECT_TRUE(doubled);
        // A stencil buffer may come packed with depth; buffers asked for are there, and a
        // stencil only when asked for.
        if (used & 8) {
            EXPECT_GT(GetInt(GL_DEPTH_BITS), 0);
        }
        EXPECT_EQ(GetInt(GL_STENCIL_BITS) > 0, (used & 16) != 0);
        if (used & 4) {
            EXPECT_GT(GetInt(GL_ALPHA_BITS), 0);
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        TGlobal::ClearWorld(1, 1, 1);
    }
}

TEST_F(GraphicsTest, Graphics3DLeavesTheEngineStateAndOneSavedLevel) {
    Graphics3D(160, 120, 0, 0, 60, -1, 0);
    const struct {
        GLenum cap;
        bool client;
    } enabled[] = {{GL_LIGHTING, false},    {GL_DEPTH_TEST, false},   {GL_FOG, false},
                   {GL_CULL_FACE, false},   {GL_SCISSOR_TEST, false}, {GL_NORMALIZE, false},
                   {GL_VERTEX_ARRAY, true}, {GL_COLOR_ARRAY, true},   {GL_NORMAL_ARRAY, true}};
    for (const auto& e : enabled) EXPECT_TRUE(glIsEnabled(e.cap)) << std::hex << e.cap;
    EXPECT_EQ(GetInt(GL_LIGHT_MODEL_COLOR_CONTROL), GL_SEPARATE_SPECULAR_COLOR);
    EXPECT_EQ(GetInt(GL_LIGHT_MODEL_LOCAL_VIEWER), 1);
    EXPECT_EQ(GetInt(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_EQ(GetInt(GL_ALPHA_TEST_FUNC), GL_GEQUAL);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const StackDepths in3d = ReadStackDepths();
    EXPECT_EQ(in3d, (StackDepths{1, 1, 2, 2, 2}));
    // The 2D bracket pops exactly the saved level and pushes it back, frame after frame.
    for (int frame = 0; frame < 3; ++frame) {
        Begin2D();
        EXPECT_EQ(ReadStackDepths(), (StackDepths{0, 0, 1, 1, 1})) << "frame " << frame;
        End2D();
        EXPECT_EQ(ReadStackDepths(), in3d) << "frame " << frame;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    EXPECT_EQ(*TGlobal::alpha_enable, 0);
    EXPECT_EQ(*TGlobal::blend_mode, 1);
    EXPECT_EQ(*TGlobal::fx2, 1);

    // On a canvas the application made current: no new window, the same set-up once more.
    Graphics3D(160, 120, 0, 0, 60, -1, 1);
    EXPECT_EQ(ReadStackDepths(), (StackDepths{2, 2, 3, 3, 3}));
    Begin2D();
    EXPECT_EQ(ReadStackDepths(), in3d);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A 2x2 uncompressed true-colour TGA.
std::string WriteTinyImage() {
    const std::string path = std::string(LUMO_TEST_BINARY_DIR) + "/handles_tiny.tga";
    const unsigned char bytes[] = {0, 0,  2, 0,   0, 0, 0, 0,   0, 0, 0, 0,   2,   0,   2,
                                   0, 24, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    // Binary mode keeps the bytes from being altered by newline translation. The stream is a
    // temporary that closes at the end of this statement, so the file is complete before its path
    // is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return path;
}

// The handles split into two groups. The entities, and the surface and matrix that belong to the
// cube, live or die by the first flag; the texture goes by the third. The case 0, 0, 1 retires the
// texture alone, and 0, 0, 0 must leave everything as it was.
TEST_F(GraphicsTest, ClearWorldRetiresWhatItsFlagsFree) {
    Graphics3D(160, 120, 0, 0, 60, -1, 0);
    const std::string image = WriteTinyImage();
    const struct { int entities, brushes, textures; } cases[] = {{1, 0, 0}, {0, 0, 1}, {1, 1, 1}, {0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entities << c.brushes << c.textures);
        // Needed because cases that keep objects alive would otherwise leave them for the next
        // one.
        CleanWorld();
        const Ref<TPivot> pivot = TPivot::CreatePivot();
        const Ref<TLight> light = TLight::CreateLight(1, pivot);
        const Ref<TMesh> cube = TMesh::CreateCube(pivot);
        const Ref<TTerrain> terrain = TTerrain::CreateTerrain(8);
        const Ref<TTexture> tex = TTexture::CreateObject(flat::LoadTexture(image.c_str(), 1));
        const Ref<TSurface> surf = cube->surf_list[0];
        const Ref<TMatrix> mat = cube->mat;
        ASSERT_TRUE(tex && surf && mat && terrain);
        TGlobal::ClearWorld(c.entities, c.brushes, c.textures);
        const int alive = c.entities ? 0 : 1;
        // The Refs are gathered under the common base THandle, since exists is all that is read
        // from them.
        for (const Ref<THandle>& h : std::vector<Ref<THandle>>{pivot, light, cube, terrain, surf, mat})
            EXPECT_EQ(h->exists, alive);
        EXPECT_EQ(tex->exists, c.textures ? 0 : 1);
        // The root handle has to survive each combination of flags, as it stands for the parent of
        // everything created later.
        EXPECT_EQ(TGlobal::root_ent->exists, 1);
        if (c.entities) {
            EXPECT_EQ(Layer().light_list.Count(), 0);
            EXPECT_EQ(Layer().terrain_list.Count(), 0);
            EXPECT_EQ(Layer().pending_child_list.Count(), 0);
            EXPECT_EQ(TGlobal::root_ent->child_list.Count(), 0);
        }
        EXPECT_TRUE(MirrorsMatchEngine());
    }
}

} // namespace
} // namespace lumo::test
