// 2D text: the font table, glyph pixels inside their cells only, and the caller's GL state kept.
#include <GL/gl.h>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/text2d.h"
#include "support/gl_test.h"

namespace lumo::platform {
namespace {

TEST(Font, EveryPrintableCharacterHasItsOwnGlyph) {
    std::set<std::vector<std::uint8_t>> seen;
    // The range leaves out the space, 32, whose glyph is blank and is checked with the codes
    // outside the printable range below.
    for (int c = 33; c <= 126; ++c) {
        const std::uint8_t* rows = GlyphRows(c);
        std::vector<std::uint8_t> glyph(rows, rows + kGlyphHeight);
        EXPECT_NE(glyph, std::vector<std::uint8_t>(kGlyphHeight, 0)) << "blank glyph for '" << char(c) << "'";
        // insert reports false in second when an equal glyph is already in the set, which is how
        // two characters that look the same are found.
        EXPECT_TRUE(seen.insert(glyph).second) << "glyph of '" << char(c) << "' repeats another";
    }
    for (int c : {0, 31, 32, 127, 200, -5}) {
        // Codes without a glyph, negative ones included, still give a pointer to kGlyphHeight
        // readable bytes, so callers can index the rows without checking for null.
        const std::uint8_t* rows = GlyphRows(c);
        EXPECT_EQ(std::vector<std::uint8_t>(rows, rows + kGlyphHeight),
                  std::vector<std::uint8_t>(kGlyphHeight, 0))
            << "code " << c;
    }
    EXPECT_EQ(TextWidth("abc"), 24);
    EXPECT_EQ(TextHeight("abc"), 16);
}

class Text2D : public test::GLTest {
  protected:
    // Checks that the window holds exactly the glyphs of text at (x, y) in white on black.
    void ExpectTextAt(const std::string& text, int x, int y) {
        const int margin = 4, w = TextWidth(text) + 2 * margin, h = kGlyphHeight + 2 * margin;
        // The rectangle is wider than the text by the margin on each side. For text at (0, 0) it
        // starts at (-4, -4), and the pixels outside the window must come back dark for the check
        // to pass.
        std::vector<test::RGBA> px = ReadRect(x - margin, y - margin, w, h);
        int wrong = 0;
        for (int py = 0; py < h; ++py)
            for (int pxx = 0; pxx < w; ++pxx) {
                int cx = pxx - margin, cy = py - margin;
                bool lit = false;
                // The bounds come first because text is indexed below, and a pixel in the margin
                // belongs to no character.
                if (cx >= 0 && cy >= 0 && cx < TextWidth(text) && cy < kGlyphHeight) {
                    unsigned char ch = text[cx / kGlyphWidth];
                    // A row is one byte with its leftmost pixel in the top bit. For cx = 10 the
                    // character is number 1 and the column is 2, so the mask is 0x80 >> 2 = 0x20.
                    lit = GlyphRows(ch)[cy] & (0x80 >> (cx % kGlyphWidth));
                }
                const test::RGBA& p = px[py * w + pxx];
                bool is_lit = p.Near({255, 255, 255, 0}, 0, false), is_dark = p.Near({0, 0, 0, 0}, 0, false);
                // A half-tone is neither lit nor dark, so it counts as wrong in both cases;
                // smoothed or filtered glyphs fail.
                if (lit ? !is_lit : !is_dark) {
                    // Every wrong pixel is counted but the first five alone are reported, to keep
                    // a badly placed text from flooding the log.
                    if (++wrong <= 5)
                        ADD_FAILURE() << "pixel (" << x - margin + pxx << ", " << y - margin + py << ") is "
                                      << p << ", expected " << (lit ? "lit" : "dark");
                }
            }
        EXPECT_EQ(wrong, 0);
        // Nothing outside the text's cells either.
        int lit_total = CountPixels({255, 255, 255, 0}, 0);
        int lit_expected = 0;
        for (unsigned char ch : text)
            for (int r = 0; r < kGlyphHeight; ++r) lit_expected += __builtin_popcount(GlyphRows(ch)[r]);
        // The number of set glyph bits equals the number of white pixels as long as the text lies
        // fully inside the window and nothing else in it is white, so tests must clear before they
        // draw.
        EXPECT_EQ(lit_total, lit_expected);
    }
};

// GL states a 3D frame may leave behind when text is drawn over it.
struct HostileState {
    const char* name;
    // Runs after the caller has pushed the GL state and before the text is drawn, so it may change
    // what those pushes cover and need not undo it.
    std::function<void()> set;
};

// GL keeps the address given to glVertexPointer and reads it at draw time, so this needs static
// lifetime. Six floats make two vertices, too few for a quad: text drawing must not fetch from
// this array.
GLfloat junk_vertices[6] = {0, 0, 0, 0, 0, 0};

const HostileState kStates[] = {
    {"plain", [] {}},
    {"client arrays enabled",
     [] {
         glEnableClientState(GL_VERTEX_ARRAY);
         glEnableClientState(GL_COLOR_ARRAY);
         glEnableClientState(GL_NORMAL_ARRAY);
         glEnableClientState(GL_TEXTURE_COORD_ARRAY);
         glVertexPointer(3, GL_FLOAT, 0, junk_vertices);
     }},
    {"wireframe", [] { glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); }},
    {"3D state",
     [] {
         glEnable(GL_DEPTH_TEST);
         // GL_NEVER fails each fragment while the depth test is on, and culling front and back
         // drops each polygon. Text shows up only if GLDrawText turns both off.
         glDepthFunc(GL_NEVER);
         glEnable(GL_CULL_FACE);
         glCullFace(GL_FRONT_AND_BACK);
         glEnable(GL_LIGHTING);
         glEnable(GL_FOG);
         GLfloat black[4] = {0, 0, 0, 1};
         glFogfv(GL_FOG_COLOR, black);
         glFogi(GL_FOG_MODE, GL_LINEAR);
         glFogf(GL_FOG_START, 1); // an end before the start fogs even at distance 0
         // Linear fog weighs the fragment's colour by (end - distance) / (end - start). At
         // distance 0 that is 0.5 / -0.5 = -1, clamped to 0, so fogged text would come out fully
         // black.
         glFogf(GL_FOG_END, 0.5f);
         glMatrixMode(GL_PROJECTION);
         glLoadIdentity();
         glFrustum(-1, 1, -1, 1, 1, 100);
         glMatrixMode(GL_MODELVIEW);
         glTranslatef(5, 5, -50);
     }},
    {"texturing and blending",
     [] {
         // Generated coordinates would replace the ones given for the glyphs, and the scaled
         // texture matrix would pick the wrong part of the font.
         glEnable(GL_TEXTURE_GEN_S);
         glEnable(GL_TEXTURE_GEN_T);
         glMatrixMode(GL_TEXTURE);
         glScalef(3, 3, 1);
         glMatrixMode(GL_MODELVIEW);
         glEnable(GL_BLEND);
         glBlendFunc(GL_ONE, GL_ONE);
         glEnable(GL_ALPHA_TEST);
         glAlphaFunc(GL_NEVER, 0);
         // With no channel writable, nothing drawn reaches the colour buffer until the mask is set
         // again.
         glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
     }},
};

TEST_F(Text2D, GlyphsLightOnlyTheirCells) {
    struct Placement {
        std::string text;
        int x, y;
    };
    // The second text has descenders and a full-height bar at a place that is no multiple of the
    // cell size; the third touches the window's corner.
    const Placement places[] = {{"Lumo 42!", 10, 20}, {"{gjpqy}|_", 101, 57}, {"~`@#$%^&*", 0, 0}};
    for (const HostileState& state : kStates) {
        for (const Placement& p : places) {
            SCOPED_TRACE(std::string(state.name) + ": \"" + p.text + "\"");
            // The clear has to come before state.set(), since the colour mask of the last state
            // would block it too.
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            // The attribute stack saves the matrix mode but not the matrices, so the three matrix
            // stacks are pushed separately; client arrays have a stack of their own.
            glPushAttrib(GL_ALL_ATTRIB_BITS);
            glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
            glMatrixMode(GL_TEXTURE);
            glPushMatrix();
            glMatrixMode(GL_PROJECTION);
            glPushMatrix();
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            state.set();
            glColor3f(1, 1, 1);
            GLDrawText(p.text, p.x, p.y);
            glMatrixMode(GL_TEXTURE);
            glPopMatrix();
            glMatrixMode(GL_PROJECTION);
            glPopMatrix();
            glMatrixMode(GL_MODELVIEW);
            glPopMatrix();
            glPopClientAttrib();
            glPopAttrib();
            // The pixels are read after the pops, so the hostile state does not take part in the
            // check.
            ExpectTextAt(p.text, p.x, p.y);
        }
    }
    // GL holds an error flag until it is read, so one query after the loops covers all the states
    // and placements.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Text2D, PositionIsRelativeToTheViewport) {
    glViewport(100, 40, 120, 100); // its top left is at window (100, Height() - 140)
    glColor3f(1, 1, 1);
    GLDrawText("Ok", 5, 7);
    glViewport(0, 0, Width(), Height());
    // x is 100 + 5. y counts down from the viewport's top edge, which lies 40 + 100 = 140 above
    // the window's bottom, so 7 is added to Height() - 140.
    ExpectTextAt("Ok", 105, Height() - 140 + 7);
}

// Each new display has a new context; the font must be made again there, not taken from a
// texture name of the old context (which in the new one is nothing, or someone else's texture).
TEST_F(Text2D, DrawsAfterTheDisplayIsOpenedAgain) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("reopen " + std::to_string(round));
        CloseGraphics();
        ASSERT_TRUE(Graphics(kWidth, kHeight, 0, 60, kFlags));
        // A texture of the new context's own, likely under the old font texture's name.
        GLuint tex = 0;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        // The texture is solid white on purpose: glyphs drawn with it would fill their whole cells
        // and fail the pixel check.
        const GLubyte solid[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, solid);
        glBindTexture(GL_TEXTURE_2D, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
        GLDrawText("Re", 4, 4);
        ExpectTextAt("Re", 4, 4);
        glDeleteTextures(1, &tex);
    }
}

TEST_F(Text2D, CallerStateIsKept) {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, junk_vertices);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 2, -2, 2, -2, 2);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(30, 0, 0, 1);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glTranslatef(0.5f, 0, 0);
    // The mode is left on projection, not on GL's default of modelview, so code that simply
    // switches to modelview when done is noticed.
    glMatrixMode(GL_PROJECTION);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glColor4f(0.25f, 0.5f, 0.75f, 1);

    // Gathers the state in one list of floats so that a single comparison covers it. The integers
    // and names stored here are small enough for a float to hold exactly.
    auto snapshot = [] {
        std::vector<GLfloat> s;
        for (GLenum e :
             {GL_DEPTH_TEST, GL_LIGHTING, GL_CULL_FACE, GL_BLEND, GL_TEXTURE_2D, GL_ALPHA_TEST, GL_FOG})
            s.push_back(glIsEnabled(e));
        s.push_back(glIsEnabled(GL_VERTEX_ARRAY));
        GLint i[2];
        glGetIntegerv(GL_POLYGON_MODE, i);
        s.insert(s.end(), {GLfloat(i[0]), GLfloat(i[1])});
        glGetIntegerv(GL_MATRIX_MODE, i);
        s.push_back(GLfloat(i[0]));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, i);
        s.push_back(GLfloat(i[0]));
        for (GLenum m : {GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX, GL_TEXTURE_MATRIX, GL_CURRENT_COLOR}) {
            std::array<GLfloat, 16> v{};
            glGetFloatv(m, v.data());
            // The current colour has four components where a matrix has sixteen, so the copy stops
            // after four.
            s.insert(s.end(), v.begin(), m == GL_CURRENT_COLOR ? v.begin() + 4 : v.end());
        }
        // Stack depths show a push without its pop, which the matrices on top would not reveal
        // when the values agree.
        for (GLenum d : {GL_MODELVIEW_STACK_DEPTH, GL_PROJECTION_STACK_DEPTH, GL_ATTRIB_STACK_DEPTH,
                         GL_CLIENT_ATTRIB_STACK_DEPTH}) {
            glGetIntegerv(d, i);
            s.push_back(GLfloat(i[0]));
        }
        return s;
    };
    std::vector<GLfloat> before = snapshot();
    GLDrawText("state", 3, 3);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    glDeleteTextures(1, &tex);
    glDisableClientState(GL_VERTEX_ARRAY);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

} // namespace
} // namespace lumo::platform
