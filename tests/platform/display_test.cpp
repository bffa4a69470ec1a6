// The window and its buffers: the flags table, the opened visual, desktop metrics and the fixture.
#include <functional>
#include <gtest/gtest.h>

#include "platform/display.h"
#include "platform/test_hooks.h"
#include "support/gl_test.h"

namespace lumo::platform {
namespace {

// Checks window set-up in three stages: the buffer requests made from a flags value as plain data,
// the walk through those requests when a filter refuses some, and the real GL window. The first
// stage needs no display. The second swaps in a filter and a log hook, then closes whatever it
// opened. The rest run on the GL fixture and judge drawing by reading pixels back, so they depend
// on the GL state left by the calls before them.
struct FlagsCase {
    int flags;
    int double_buffer, alpha, depth, stencil, accum;
    size_t attempts;
};

// Each buffer is one bit of the flags: 2 back, 4 alpha, 8 depth, 16 stencil, 32 accumulation. The
// number of attempts is one, plus one each if accumulation and alpha are asked for: 62 gives 3, 34
// gives 2, 10 gives 1.
TEST(VisualAttempts, FlagsGiveBufferSizes) {
    const FlagsCase cases[] = {
        {62, 1, 8, 24, 8, 16, 3}, // back, alpha, depth, stencil, accumulation
        {30, 1, 8, 24, 8, 0, 2},  {6, 1, 8, 0, 0, 0, 2}, {10, 1, 0, 24, 0, 0, 1}, {18, 1, 0, 0, 8, 0, 1},
        {34, 1, 0, 0, 0, 16, 2},  {2, 1, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 1},   {60, 0, 8, 24, 8, 16, 3},
    };
    for (const FlagsCase& c : cases) {
        SCOPED_TRACE("flags " + std::to_string(c.flags));
        std::vector<BufferRequest> attempts = VisualAttempts(c.flags);
        ASSERT_EQ(attempts.size(), c.attempts);
        const BufferRequest& r = attempts.front();
        EXPECT_EQ(r.double_buffer, c.double_buffer);
        EXPECT_EQ(r.red, 8);
        EXPECT_EQ(r.green, 8);
        EXPECT_EQ(r.blue, 8);
        EXPECT_EQ(r.alpha, c.alpha);
        EXPECT_EQ(r.depth, c.depth);
        EXPECT_EQ(r.stencil, c.stencil);
        for (int accum : {r.accum_red, r.accum_green, r.accum_blue, r.accum_alpha}) EXPECT_EQ(accum, c.accum);
        EXPECT_EQ(r.note, "");
    }
}

// Depth and stencil are never given up: the last attempt still asks for 24 and 8.
TEST(VisualAttempts, FallBackWithoutAccumulationThenWithoutAlpha) {
    std::vector<BufferRequest> a = VisualAttempts(62);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[1].accum_red + a[1].accum_green + a[1].accum_blue + a[1].accum_alpha, 0);
    EXPECT_EQ(a[1].alpha, 8);
    EXPECT_NE(a[1].note.find("accumulation"), std::string::npos);
    EXPECT_EQ(a[2].alpha, 0);
    EXPECT_EQ(a[2].depth, 24);
    EXPECT_EQ(a[2].stencil, 8);
    EXPECT_NE(a[2].note.find("alpha"), std::string::npos);
}

// Opening with refused visuals falls back and says so; the fixture's window is replaced, so the
// display is closed again at the end for the next test to reopen.
TEST(VisualFallback, RefusedVisualsFallBackAndSaySo) {
    // accept plays the driver's part for each request, and log_words holds one word per expected
    // log line, in order. With "no alpha" the first two requests still have alpha 8 and are
    // refused, so two lines are logged before the third opens.
    struct Case {
        const char* name;
        std::function<bool(const BufferRequest&)> accept;
        bool opens;
        std::vector<std::string> log_words;
    };
    const Case cases[] = {
        {"no accumulation", [](const BufferRequest& r) { return r.accum_red == 0; }, true, {"accumulation"}},
        {"no alpha", [](const BufferRequest& r) { return r.alpha == 0; }, true, {"accumulation", "alpha"}},
        {"nothing",
         [](const BufferRequest&) { return false; },
         false,
         {"accumulation", "alpha", "cannot open"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        hooks::SetDebugLogHook([&](std::string_view l) { log.emplace_back(l); });
        hooks::SetVisualFilter(c.accept);
        EXPECT_EQ(Graphics(64, 48, 0, 60, 62), c.opens);
        EXPECT_EQ(GraphicsOpen(), c.opens);
        // Both hooks go before the first ASSERT, which would leave the function early; the log
        // hook also refers to this iteration's log.
        hooks::SetVisualFilter(nullptr);
        hooks::SetDebugLogHook(nullptr);
        // Equal sizes also keep the index into log_words in range below.
        ASSERT_EQ(log.size(), c.log_words.size());
        for (size_t i = 0; i < log.size(); ++i)
            EXPECT_NE(log[i].find(c.log_words[i]), std::string::npos) << log[i];
        if (c.opens) {
            GLint alpha = -1;
            glGetIntegerv(GL_ALPHA_BITS, &alpha);
            // One log line means that only accumulation was dropped.
            if (c.log_words.size() == 1) {
                EXPECT_GT(alpha, 0); // alpha survives the first fallback
            }
        }
        CloseGraphics();
    }
}

class Display : public test::GLTest {};

TEST_F(Display, WindowHasTheBuffersAskedFor) {
    EXPECT_EQ(GraphicsWidth(), kWidth);
    EXPECT_EQ(GraphicsHeight(), kHeight);
    GLint alpha = 0, depth = 0, stencil = 0;
    GLboolean doubled = GL_FALSE;
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    glGetBooleanv(GL_DOUBLEBUFFER, &doubled);
    EXPECT_TRUE(doubled);
    EXPECT_GT(alpha, 0);
    // A lower bound, since GL may give a visual whose sizes differ from the 24 asked for.
    EXPECT_GE(depth, 16);
    EXPECT_GE(stencil, 8);
    // A compatibility context, never a core one: fixed-function calls are accepted.
    GLint major = 0, minor = 0;
    glGetIntegerv(0x821B /* GL_MAJOR_VERSION */, &major);
    glGetIntegerv(0x821C /* GL_MINOR_VERSION */, &minor);
    // Profiles exist from GL 3.2 on, which gives 32 here; older contexts have no mask to query.
    if (major * 10 + minor >= 32) {
        GLint mask = 0;
        glGetIntegerv(0x9126 /* GL_CONTEXT_PROFILE_MASK */, &mask);
        EXPECT_EQ(mask & 1, 0) << "core profile";
        EXPECT_EQ(mask & 2, 2) << "no compatibility profile";
    }
    // Matrix stack calls are errors in a core profile. The pair leaves the stack as it was.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glPopMatrix();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Display, DesktopMetricsAreKnown) {
    EXPECT_GT(DesktopWidth(), 0);
    EXPECT_GT(DesktopHeight(), 0);
    EXPECT_GT(DesktopDepth(), 0);
    EXPECT_GE(DesktopHertz(), 0);
}

TEST_F(Display, ReadBackFindsWhatWasDrawn) {
    // A red square at (10, 20)-(29, 29), top-left coordinates.
    glEnable(GL_SCISSOR_TEST);
    // glScissor counts from the bottom left, so rows 20 to 29 from the top start at Height() - 30.
    glScissor(10, Height() - 30, 20, 10);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    EXPECT_EQ(ReadPixel(10, 20), (test::RGBA{255, 0, 0, 255}));
    EXPECT_EQ(ReadPixel(29, 29), (test::RGBA{255, 0, 0, 255}));
    EXPECT_EQ(ReadPixel(9, 20), (test::RGBA{0, 0, 0, 0}));
    EXPECT_EQ(ReadPixel(10, 30), (test::RGBA{0, 0, 0, 0}));
    EXPECT_EQ(CountPixels({255, 0, 0, 255}), 200);
    // Only columns 10 to 19 and rows 20 to 24 of the square lie in this rectangle: 10 * 5 = 50.
    EXPECT_EQ(CountPixels(0, 0, 20, 25, {255, 0, 0, 255}), 50);
    // Outside the window reads as zero rather than garbage.
    EXPECT_EQ(ReadPixel(-1, -1), (test::RGBA{0, 0, 0, 0}));
}

TEST_F(Display, TwoDStateDrawsInWindowPixelsFromTheTopLeft) {
    Reset2DState();
    glColor4f(0, 1, 0, 1);
    glBegin(GL_QUADS);
    glVertex2i(0, 0);
    glVertex2i(0, 4);
    glVertex2i(6, 4);
    glVertex2i(6, 0);
    glEnd();
    EXPECT_EQ(CountPixels(0, 0, 6, 4, {0, 255, 0, 255}), 24);
    // The same count over the whole window shows that nothing was drawn outside the quad.
    EXPECT_EQ(CountPixels({0, 255, 0, 255}), 24);

    // The 2D viewport limits drawing to its rectangle.
    SetViewport(100, 50, 20, 10);
    glClearColor(0, 0, 1, 1);
    // glClear ignores the GL viewport but obeys the scissor, so 200 blue pixels show that
    // SetViewport sets both up to clip.
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(CountPixels(100, 50, 20, 10, {0, 0, 255, 255}), 200);
    EXPECT_EQ(CountPixels({0, 0, 255, 255}), 200);
    SetViewport(0, 0, Width(), Height());
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    // The current colour outlives the test in the context, so it is put back to white.
    glColor4f(1, 1, 1, 1);
}

} // namespace
} // namespace lumo::platform
