// Texture loading and filling against a real GL context: the cache, frames cut from one image, cube
// strips, failed loads, buffer, back-buffer and depth copies, and shared GL names.
// GLEW before anything that includes gl.h.
#include <GL/glew.h>

#include "core/file_stream.h"
#include "core/texture.h"
#include "support/engine_gl.h"
#include "support/gl_test.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace lumo;

namespace {

// Channels are ints rather than bytes so that -1 can mean "no single colour", a value no pixel
// read from GL can equal.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Distinct colour of cell i of a fixture.
Rgb CellColour(int i) { return {(i * 23 + 11) % 256, 250 - i * 13, (i * 57 + 5) % 256}; }

// Eight chars hold '#', six hex digits and the terminator, which is enough while each channel is
// in 0..255. CellColour keeps to that range for the cells used here: its green falls from 250 at i
// = 0 to 55 at i = 15.
std::string Hex(Rgb c) {
    char s[8];
    std::snprintf(s, sizeof s, "#%02x%02x%02x", c.r, c.g, c.b);
    return s;
}

// Lets a failed EXPECT_EQ print the colour in hex, the same notation the fixtures pass to convert.
std::ostream& operator<<(std::ostream& os, Rgb c) { return os << Hex(c); }

// Colour every pixel of an RGBA image shares, or {-1, -1, -1} when they differ.
Rgb Uniform(const std::vector<unsigned char>& px) {
    // An image without pixels, such as a level that was never uploaded, counts as having no
    // colour, so comparing it with a real one fails.
    if (px.size() < 4) return {-1, -1, -1};
    Rgb first{px[0], px[1], px[2]};
    // Steps over whole RGBA pixels. Alpha is left out of the comparison.
    for (std::size_t i = 0; i + 3 < px.size(); i += 4)
        if (Rgb{px[i], px[i + 1], px[i + 2]} != first) return {-1, -1, -1};
    return first;
}

// Gives each test an empty texture list, no filters and a directory of its own. Textures a test
// leaves in the list are freed on teardown; created textures and copies are not listed, so the
// tests free those themselves.
class TextureGL : public lumo::test::GLTest {
  protected:
    fs::path dir;

    void SetUp() override {
        GLTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so it has to be checked
        // here before any GL call is made.
        if (HasFatalFailure()) return;
        lumo::test::EngineGLReady();
        // GLEW's entry points are pointers that stay null until they are loaded, so this has to
        // follow EngineGLReady. Being static, it is evaluated for the first test only and the
        // result is reused.
        static bool entry_points = glGenFramebuffers != nullptr;
        ASSERT_TRUE(entry_points);
        Texture::tex_list.clear();
        Texture::ClearTextureFilters();
        resource_directory.clear();
        // The process id keeps test processes running at the same time apart, and the test name
        // keeps the tests of one process apart.
        dir = fs::temp_directory_path() / ("lumo_textures_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left behind.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // FreeTexture takes a texture out of the list at once, even when something still holds it, so
    // the loop always ends.
    void TearDown() override {
        while (!Texture::tex_list.empty()) Texture::tex_list.front()->FreeTexture();
        Texture::ClearTextureFilters();
        // dir is still empty when SetUp stopped early, and then there is nothing to remove.
        if (!dir.empty()) fs::remove_all(dir);
        // A GL error that a test caused and did not read itself fails that test here instead of
        // showing up in a later one.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        GLTest::TearDown();
    }

    // Runs ImageMagick's convert with args, writing PNG32 to name in the test's directory.
    std::string Convert(const std::string& name, const std::string& args) {
        std::string path = (dir / name).string();
        // args goes to the shell as it is, so callers quote colours and escape parentheses
        // themselves. PNG32 forces 8-bit RGBA whatever the colours are.
        std::string cmd = "convert " + args + " PNG32:'" + path + "' 2>&1";
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return path;
    }
    // A strip of cells of one size, one colour each, starting at colour first.
    static std::string Row(int cell_w, int cell_h, int first, int count) {
        // The escaped parentheses make the strip a group of its own, so +append joins only its
        // cells from left to right and the result can be combined with other rows. Row(32, 32, 0,
        // 6) gives 192 x 32.
        std::string s = "\\( -size " + std::to_string(cell_w) + "x" + std::to_string(cell_h);
        for (int i = first; i < first + count; ++i) s += " xc:'" + Hex(CellColour(i)) + "'";
        return s + " +append \\)";
    }
    // 256 x 64: two rows of eight 32 x 32 cells, cell i in colour i.
    std::string Cells() {
        // Each row is 256 x 32 and -append stacks the second below the first, so cell 8 lies
        // directly under cell 0.
        return Convert("cells.png", Row(32, 32, 0, 8) + " " + Row(32, 32, 8, 8) + " -append");
    }

    // Cube maps need two targets: the texture is bound as GL_TEXTURE_CUBE_MAP, but sizes and
    // pixels are asked for one face at a time. For 2D textures both are the same. The texture
    // stays bound afterwards.
    static std::vector<unsigned char> Read(GLenum bind_target, GLenum target, GLuint name, int* w = nullptr,
                                           int* h = nullptr) {
        glBindTexture(bind_target, name);
        GLint tw = 0, th = 0;
        glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &tw);
        glGetTexLevelParameteriv(target, 0, GL_TEXTURE_HEIGHT, &th);
        if (w) *w = tw;
        if (h) *h = th;
        // A level without an image reports 0 x 0, which gives an empty vector and skips the read.
        // RGBA rows are always a multiple of four bytes, so GL's default pack alignment adds no
        // padding.
        std::vector<unsigned char> px(static_cast<std::size_t>(tw) * th * 4);
        if (!px.empty()) glGetTexImage(target, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }
    static std::vector<unsigned char> Read2D(GLuint name, int* w = nullptr, int* h = nullptr) {
        return Read(GL_TEXTURE_2D, GL_TEXTURE_2D, name, w, h);
    }
};

TEST_F(TextureGL, SameFileAndFlagsGiveTheCachedTexture) {
    std::string a = Convert("a.png", "-size 16x16 xc:'#336699'");
    Texture* t0 = Texture::LoadTexture(a, 0);
    ASSERT_NE(t0, nullptr);
    EXPECT_EQ(t0->file, a);
    EXPECT_EQ(t0->width, 16);
    EXPECT_EQ(Texture::LoadTexture(a, 0), t0);
    // Other flags make another key, so the same file gets a second Texture with a GL name of its
    // own.
    Texture* t2 = Texture::LoadTexture(a, 2);
    EXPECT_NE(t2, t0);
    EXPECT_NE(t2->texture, t0->texture);
    EXPECT_EQ(Texture::tex_list, (std::vector<Texture*>{t0, t2}));

    // With the default filter both keys become 9.
    Texture::TextureFilter("", 9);
    std::string b = Convert("b.png", "-size 16x16 xc:'#663399'");
    Texture* b0 = Texture::LoadTexture(b, 0);
    EXPECT_EQ(b0->flags, 9);
    EXPECT_EQ(Texture::LoadTexture(b, 1), b0);
    EXPECT_EQ(Texture::LoadAnimTexture(b, 8, 0, 0, 0, 1), b0);

    // Created textures and copies are never in the cache.
    Texture* made = Texture::CreateTexture(8, 8, 0);
    Texture* copy = t0->Copy();
    // CreateTexture applies the filters too, with an empty file name.
    EXPECT_EQ(made->flags, 9);
    EXPECT_EQ(made->file, "");
    // Only t0, t2 and b0 are listed.
    EXPECT_EQ(Texture::tex_list.size(), 3u);
    // t0 was loaded before the filter existed and keeps flags 0, so it doesn't answer to (a, 9)
    // and the file is loaded once more.
    Texture* a9 = Texture::LoadTexture(a, 9);
    EXPECT_EQ(a9, Texture::tex_list.back()) << "(a, 9) is a new key";
    EXPECT_NE(a9, copy);
    made->FreeTexture();
    copy->FreeTexture();
}

TEST_F(TextureGL, AnimatedFramesAreCutRowMajorFromTheTopLeft) {
    // The fifth argument, the first frame, is 5 here, yet frame i must still be cell i: it does
    // not shift where cutting starts. Frames 8 and 9 come from the second row.
    Texture* t = Texture::LoadAnimTexture(Cells(), 0, 32, 32, 5, 10);
    ASSERT_EQ(t->no_frames, 10);
    EXPECT_EQ(t->width, 32);
    EXPECT_EQ(t->height, 32);
    // An animated texture shows frame 0 until another is chosen, so its own name is that frame's.
    EXPECT_EQ(t->texture, t->frames[0]);
    for (int i = 0; i < 10; ++i) {
        int w = 0, h = 0;
        std::vector<unsigned char> px = Read2D(t->frames[i], &w, &h);
        EXPECT_EQ(w, 32);
        EXPECT_EQ(h, 32);
        EXPECT_EQ(Uniform(px), CellColour(i)) << "frame " << i;
    }
}

TEST_F(TextureGL, FrameSizesThatDoNotFitCutOnlyWhatFits) {
    std::string cells = Cells();
    struct Case {
        const char* what;
        int frame_w, frame_h, count;
        int frames, width, height;
    };
    // The image is 256 x 64. Frames are cut only when at least three are asked for and at least
    // three fit; otherwise the whole image becomes a single frame. At 32 x 32, 8 columns by 2 rows
    // limit a count of 40 to 16. At 32 x 48 only one row of 8 fits, and at 128 x 64 just 2 frames
    // fit, which is too few.
    const Case cases[] = {
        {"count 2 is not cut", 32, 32, 2, 1, 256, 64},
        {"count 1 is not cut", 32, 32, 1, 1, 256, 64},
        {"zero frame width", 0, 32, 10, 1, 256, 64},
        {"negative frame height", 32, -32, 10, 1, 256, 64},
        {"frame wider than the image", 512, 32, 10, 1, 256, 64},
        {"frame taller than the image", 32, 128, 10, 1, 256, 64},
        {"count past the image", 32, 32, 40, 16, 32, 32},
        {"one whole row only", 32, 48, 10, 8, 32, 48},
        {"fewer than three fit", 128, 64, 3, 1, 256, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Texture* t = Texture::LoadAnimTexture(cells, 0, c.frame_w, c.frame_h, 0, c.count);
        EXPECT_EQ(t->no_frames, c.frames);
        EXPECT_EQ(t->width, c.width);
        EXPECT_EQ(t->height, c.height);
        if (c.frames > 2) {
            // Only the top left pixel is compared, because a 32 x 48 frame also covers 16 rows of
            // the cell below and so has two colours.
            std::vector<unsigned char> last = Read2D(t->frames[c.frames - 1]);
            ASSERT_GE(last.size(), 4u);
            EXPECT_EQ((Rgb{last[0], last[1], last[2]}), CellColour(c.frames - 1))
                << "top left of the last frame";
        } else {
            int w = 0;
            Read2D(t->texture, &w);
            EXPECT_EQ(w, 256) << "the whole image";
            // The frame array exists only for a texture that was really cut.
            EXPECT_EQ(t->frames, nullptr);
        }
        // Unlists the texture, so the next case loads the file afresh instead of meeting this one
        // in the cache.
        t->FreeTexture();
    }
}

TEST_F(TextureGL, TheCacheKeepsEachFrameLayoutApart) {
    const std::string cells = Cells();
    struct Load {
        const char* what;
        int frame_w, frame_h, first, count;
        int same_as; // the earlier load it must return, or -1 for a new texture
        int frames, width;
    };
    // File and flags are the same throughout, so only frame size, first frame and count can tell
    // the entries apart. Requests that end up uncut share one entry whatever sizes they asked for:
    // loads 7 and 8 return load 6, the whole image.
    const Load loads[] = {
        {"ten 32 x 32 frames", 32, 32, 0, 10, -1, 10, 32},
        {"the same again", 32, 32, 0, 10, 0, 10, 32},
        {"wider frames", 64, 32, 0, 4, -1, 4, 64},
        {"taller frames", 32, 64, 0, 8, -1, 8, 32},
        {"more frames", 32, 32, 0, 16, -1, 16, 32},
        {"another first frame", 32, 32, 2, 10, -1, 10, 32},
        {"the whole image", 0, 0, 0, 1, -1, 1, 256},
        {"two frames are the whole image", 32, 32, 0, 2, 6, 1, 256},
        {"frames that do not fit are the whole image", 512, 32, 0, 10, 6, 1, 256},
        {"frames cut after the whole image", 64, 64, 0, 4, -1, 4, 64},
        {"the first layout once more", 32, 32, 0, 10, 0, 10, 32},
    };
    std::vector<Texture*> got;
    for (const Load& l : loads) {
        SCOPED_TRACE(l.what);
        Texture* t = Texture::LoadAnimTexture(cells, 0, l.frame_w, l.frame_h, l.first, l.count);
        ASSERT_NE(t, nullptr);
        if (l.same_as >= 0) {
            EXPECT_EQ(t, got[size_t(l.same_as)]);
        } else {
            // Nothing is freed during the loop, so a new texture can't reuse the address of an
            // earlier one and the pointers are enough to tell them apart.
            for (Texture* earlier : got) EXPECT_NE(t, earlier);
        }
        EXPECT_EQ(t->no_frames, l.frames);
        EXPECT_EQ(t->width, l.width);
        // Reused textures are added as well, which keeps positions in got equal to those in loads,
        // as same_as needs.
        got.push_back(t);
    }
    EXPECT_EQ(Texture::LoadTexture(cells, 0), got[6]);
}

TEST_F(TextureGL, CubeStripFillsFacesLeftToRightWithTheYFacesInStripOrder) {
    std::string strip = Convert("cube.png", Row(32, 32, 0, 6));
    Texture* t = Texture::LoadTexture(strip, 128);
    // The strip is 192 x 32, and width becomes that of one of its six faces: 192 / 6 = 32.
    EXPECT_EQ(t->width, 32);
    EXPECT_EQ(t->height, 32);
    EXPECT_EQ(t->no_frames, 1);
    // The faces in the order of the strip's segments, left to right. The last two are positive Y,
    // then negative Y, the reverse of the order cube_face uses for uploads.
    const GLenum strip_faces[6] = {GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
                                   GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
                                   GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y};
    for (int i = 0; i < 6; ++i) {
        int w = 0;
        std::vector<unsigned char> px = Read(GL_TEXTURE_CUBE_MAP, strip_faces[i], t->texture, &w);
        EXPECT_EQ(w, 32);
        EXPECT_EQ(Uniform(px), CellColour(i)) << "segment " << i;
    }

    // Uploads address faces in render order: cube_face 4 is negative Y.
    std::vector<unsigned char> white(32 * 32 * 4, 255);
    t->cube_face = 4;
    t->BufferToTex(white.data(), 0);
    EXPECT_EQ(Uniform(Read(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, t->texture)),
              (Rgb{255, 255, 255}));
    // Segment 4 of the strip went to positive Y, so it must keep its colour while upload face 4
    // turns negative Y white.
    EXPECT_EQ(Uniform(Read(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_CUBE_MAP_POSITIVE_Y, t->texture)), CellColour(4));
    t->cube_face = 6; // no such face: nothing uploaded
    std::vector<unsigned char> black(32 * 32 * 4, 0);
    t->BufferToTex(black.data(), 0);
    // Black is none of the cell colours, so finding it on a face would mean that the upload had
    // gone there after all.
    for (GLenum face : strip_faces)
        EXPECT_NE(Uniform(Read(GL_TEXTURE_CUBE_MAP, face, t->texture)), (Rgb{0, 0, 0}));
}

TEST_F(TextureGL, AFilterThatAdds128LoadsNoCubeMap) {
    std::string strip = Convert("sky.png", Row(32, 32, 0, 6));
    Texture::TextureFilter("sky", 128);
    // The cube path is chosen by the flags the caller passes, here 0. The filter adds 128 to the
    // stored flags only, so the strip is loaded as an ordinary 2D image.
    Texture* t = Texture::LoadTexture(strip, 0);
    EXPECT_EQ(t->flags, 128);
    EXPECT_EQ(t->width, 192) << "the whole strip, not one face";
    EXPECT_EQ(t->height, 32);
    glBindTexture(GL_TEXTURE_2D, 0);
    int w = 0;
    // GL fixes a name's target at its first bind, and binding a cube map as 2D raises
    // GL_INVALID_OPERATION. The clean error check below therefore shows which kind was made.
    Read2D(t->texture, &w);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "bound as a 2D texture";
    // Not compared with 192, since an image whose width is no power of two may be stored at
    // another size.
    EXPECT_GT(w, 0);
}

TEST_F(TextureGL, MissingFilePrintsBothTriesAndGivesAnEmptyCachedTexture) {
    ::testing::internal::CaptureStdout();
    // The backslash is turned into a slash for the first try, and the second try drops the
    // folders.
    Texture* t = Texture::LoadTexture("media\\gone.png", 4);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Error: Can't Find Document File 'media/gone.png'\n"
                                                        "Error: Can't Find Document File 'gone.png'\n");
    ASSERT_NE(t, nullptr);
    // The name is emptied on failure, which makes the cache key the empty name plus the flags.
    EXPECT_EQ(t->file, "");
    EXPECT_EQ(t->width, 0);
    EXPECT_EQ(t->height, 0);
    EXPECT_NE(t->texture, 0u) << "a GL name without an image";
    int w = -1;
    Read2D(t->texture, &w);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(Texture::tex_list, std::vector<Texture*>{t});

    ::testing::internal::CaptureStdout();
    // Another missing file with the same flags 4 meets that key and gets the same texture, and the
    // frame layout asked for makes no difference.
    EXPECT_EQ(Texture::LoadAnimTexture("other.png", 4, 32, 32, 0, 10), t) << "cached under the empty name";
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(t->no_frames, 1);
}

TEST_F(TextureGL, UndecodableImageIsNotUploaded) {
    std::string bad = (dir / "bad.png").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // first load.
    std::ofstream(bad) << "not an image at all";
    struct Case {
        const char* what;
        int flags, frame_w, frame_h, count;
    };
    // Each case has flags of its own, so none is answered from the cache and three entries are
    // listed at the end. Unlike a missing file, an unreadable one keeps its name.
    const Case cases[] = {{"plain", 0, 0, 0, 1}, {"animated", 2, 32, 32, 10}, {"cube map", 128, 0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Texture* t = c.flags & 128 ? Texture::LoadTexture(bad, c.flags)
                                   : Texture::LoadAnimTexture(bad, c.flags, c.frame_w, c.frame_h, 0, c.count);
        EXPECT_EQ(t->file, bad);
        EXPECT_EQ(t->width, 0);
        EXPECT_EQ(t->height, 0);
        EXPECT_EQ(t->no_frames, 1);
        EXPECT_NE(t->texture, 0u);
    }
    EXPECT_EQ(Texture::tex_list.size(), 3u);
}

TEST_F(TextureGL, BufferRoundTrip) {
    Texture* t = Texture::CreateTexture(4, 2, 0);
    EXPECT_TRUE(Texture::tex_list.empty());
    std::vector<unsigned char> in(4 * 2 * 4);
    // The values run from 0 to 31 * 7 = 217, all different, so swapped rows, pixels or channels
    // would show.
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<unsigned char>(i * 7);
    // The second argument is 3 here and 0 when reading back; the bytes must come back unchanged
    // all the same.
    t->BufferToTex(in.data(), 3);
    std::vector<unsigned char> out(in.size(), 0);
    t->TexToBuffer(out.data(), 0);
    EXPECT_EQ(out, in);
    t->FreeTexture();
}

TEST_F(TextureGL, TexToBufferOfAResizedImageStaysInsideTheBuffer) {
    // 48 wide is stored as a power of two; the caller's buffer is 48 x 16.
    std::string npot = Convert("npot.png", "-size 48x16 xc:'#10c080'");
    Texture* t = Texture::LoadTexture(npot, 0);
    // width keeps the size of the file, while the GL level read below has the stored size.
    ASSERT_EQ(t->width, 48);
    int w = 0;
    Read2D(t->texture, &w);
    ASSERT_NE(w, 48) << "fixture no longer shows the resize";
    // The image needs 3072 bytes. A level stored 64 wide and 16 high would need 4096, so reading
    // it straight into the buffer would run over the guard bytes.
    const std::size_t size = 48 * 16 * 4, guard = 256;
    std::vector<unsigned char> buf(size + guard, 0xab);
    t->TexToBuffer(buf.data(), 0);
    // Checks the start of the first row only, up to the smaller width, so it holds whether the
    // stored image is wider or narrower than 48.
    EXPECT_EQ(Uniform(std::vector<unsigned char>(buf.begin(), buf.begin() + 4 * std::min(w, 48))),
              (Rgb{0x10, 0xc0, 0x80}));
    for (std::size_t i = size; i < buf.size(); ++i)
        ASSERT_EQ(buf[i], 0xab) << "written past the buffer at " << i;
}

TEST_F(TextureGL, BackBufferCopyTakesTheLowerLeftCorner) {
    // glClear obeys the scissor box, so it is off while the whole buffer turns blue and on while
    // only the 16 x 16 corner turns red. A copy from anywhere else would bring in blue.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 16, 16);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glReadBuffer(GL_BACK);

    Texture* t = Texture::CreateTexture(16, 16, 0);
    t->BackBufferToTex(0);
    EXPECT_EQ(Uniform(Read2D(t->texture)), (Rgb{255, 0, 0}));

    Texture* cube = Texture::CreateTexture(16, 16, 128);
    // In render order face 5 is positive Y, the partner of face 4 in the cube strip test.
    cube->cube_face = 5;
    cube->BackBufferToTex(0);
    EXPECT_EQ(Uniform(Read(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_CUBE_MAP_POSITIVE_Y, cube->texture)),
              (Rgb{255, 0, 0}));
    cube->cube_face = -1; // no such face: nothing copied
    cube->BackBufferToTex(0);
    // A created cube map has no image on a face until something is copied there, so a width of 0
    // shows that neither copy touched these five.
    const GLenum others[5] = {GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
                              GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
                              GL_TEXTURE_CUBE_MAP_NEGATIVE_Y};
    for (GLenum face : others) {
        int w = -1;
        Read(GL_TEXTURE_CUBE_MAP, face, cube->texture, &w);
        EXPECT_EQ(w, 0) << "face " << std::hex << face;
    }
    t->FreeTexture();
    cube->FreeTexture();
}

TEST_F(TextureGL, DepthCopyWithoutCameraTakesTheCurrentDepthBuffer) {
    glDisable(GL_SCISSOR_TEST);
    // With depth writes masked off, glClear would leave the depth buffer as it was.
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 8, 8);
    glClearDepth(0.25);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // Clear depth is context state, so it goes back to GL's default for whatever clears next.
    glClearDepth(1.0);

    Texture* t = Texture::CreateTexture(16, 16, 0);
    t->DepthBufferToTex(nullptr);
    glBindTexture(GL_TEXTURE_2D, t->texture);
    // -1 is no possible depth, so a read that writes nothing can't pass.
    std::vector<float> depth(16 * 16, -1.0f);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    EXPECT_NEAR(depth[0], 0.25f, 1e-3f) << "lower left";
    // Index is y * 16 + x. (7, 7) is the last diagonal pixel inside the 8 x 8 corner and (8, 8)
    // the first outside it.
    EXPECT_NEAR(depth[7 * 16 + 7], 0.25f, 1e-3f);
    EXPECT_NEAR(depth[8 * 16 + 8], 1.0f, 1e-3f);
    EXPECT_NEAR(depth[15 * 16 + 15], 1.0f, 1e-3f);
    t->FreeTexture();
}

TEST_F(TextureGL, GLNamesLiveAsLongAsAnyTextureSharingThem) {
    std::string cells = Cells();
    Texture* plain = Texture::CreateTexture(4, 4, 0);
    std::vector<unsigned char> px(4 * 4 * 4, 9);
    plain->BufferToTex(px.data(), 0);
    Texture* anim = Texture::LoadAnimTexture(cells, 0, 32, 32, 0, 4);
    ASSERT_EQ(anim->no_frames, 4);
    // Kept as plain numbers, because the Texture objects they come from are deleted before the
    // names are checked.
    GLuint plain_name = plain->texture, last_frame = anim->frames[3];

    // The copies share the GL names instead of making new ones. One texture has a frame array and
    // the other doesn't, so both ways of holding names are covered.
    Texture* plain_copy = plain->Copy();
    Texture* anim_copy = anim->Copy();
    plain->FreeTexture();
    anim->FreeTexture();
    EXPECT_TRUE(glIsTexture(plain_name));
    EXPECT_TRUE(glIsTexture(last_frame));

    // The copy now has two references. FreeTexture gives up the owner's, and Release drops the
    // last, which deletes the copy and the frames with it.
    Texture::Retain(anim_copy); // a brush slot
    anim_copy->FreeTexture();
    EXPECT_TRUE(glIsTexture(last_frame));
    Texture::Release(anim_copy);
    EXPECT_FALSE(glIsTexture(last_frame));
    plain_copy->FreeTexture();
    EXPECT_FALSE(glIsTexture(plain_name));
}

} // namespace
