// The GUI stand-in: window, canvas, 60 Hz timer and the tick, paint, size and close events, driven
// by a scripted resize, minimise and close on the virtual clock.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <vector>

#include "platform/display.h"
#include "platform/gui.h"
#include "platform/system.h"
#include "platform/test_hooks.h"
#include "support/gl_test.h"

namespace lumo::platform {
namespace {

struct Seen {
    int id;
    void* source;
    int frame;
    int canvas_w, canvas_h;
};

class Gui : public ::testing::Test {
  protected:
    void SetUp() override {
        hooks::ResetFrames();
        hooks::SetVirtualClock(16);
        SetGraphicsDriver(GLDraw2DDriver(), 62);
        window_ = CreateWindow("Lumo in a GUI window", 10, 10, 256, 200, nullptr, 15);
        ASSERT_NE(window_, nullptr) << "no window: run under xvfb-run";
        canvas_ = CreateCanvas(0, 0, ClientWidth(window_), ClientHeight(window_), window_, 0);
        ASSERT_NE(canvas_, nullptr);
        SetGadgetLayout(canvas_, EDGE_ALIGNED, EDGE_ALIGNED, EDGE_ALIGNED, EDGE_ALIGNED);
        ActivateGadget(canvas_, ACTIVATE_FOCUS);
        EnablePolledInput(canvas_);
        SetGraphics(CanvasGraphics(canvas_));
        timer_ = CreateTimer(60);
        ASSERT_NE(timer_, nullptr);
    }
    void TearDown() override {
        hooks::ClearInputScript();
        hooks::SetVirtualClock(0);
        StopTimer(timer_);
        FreeGadget(window_); // closes the display; later GL tests open their own
        SetGraphicsDriver(GLDraw2DDriver(), GRAPHICS_BACKBUFFER);
    }

    // Runs the event loop of a GUI application until the window closes (or too many events).
    std::vector<Seen> RunUntilClosed() {
        std::vector<Seen> seen;
        for (int guard = 0; guard < 200; ++guard) {
            int id = WaitEvent();
            seen.push_back(
                {id, EventSource(), hooks::FrameCount(), GadgetWidth(canvas_), GadgetHeight(canvas_)});
            if (id == EVENT_TIMERTICK) ActivateGadget(canvas_, ACTIVATE_REDRAW);
            if (id == EVENT_GADGETPAINT) {
                SetGraphics(CanvasGraphics(canvas_));
                glClear(GL_COLOR_BUFFER_BIT);
                Flip(-1);
            }
            if (id == EVENT_WINDOWCLOSE) break;
        }
        return seen;
    }

    Gadget* window_ = nullptr;
    Gadget* canvas_ = nullptr;
    Timer* timer_ = nullptr;
};

TEST_F(Gui, TimerTicksDrivePaintsUntilTheScriptedClose) {
    ASSERT_TRUE(hooks::SetInputScript("5 close"));
    std::vector<Seen> seen = RunUntilClosed();
    ASSERT_FALSE(seen.empty());
    const Seen& last = seen.back();
    EXPECT_EQ(last.id, EVENT_WINDOWCLOSE);
    EXPECT_EQ(last.source, window_);
    EXPECT_EQ(last.frame, 5);
    int ticks = 0, paints = 0;
    for (const Seen& s : seen) {
        if (s.id == EVENT_TIMERTICK) {
            ++ticks;
            EXPECT_EQ(s.source, timer_);
        }
        if (s.id == EVENT_GADGETPAINT) {
            ++paints;
            EXPECT_EQ(s.source, canvas_);
        }
    }
    // Window-system events (expose, focus) may be waiting instead of a tick on a busy machine.
    EXPECT_GE(ticks, 1);
    EXPECT_EQ(paints, 5); // one per flipped frame, merged when several were asked for at once
    EXPECT_EQ(TimerTicks(timer_), ticks);
    EXPECT_TRUE(AppTerminate());
}

TEST_F(Gui, ScriptedResizeResizesTheCanvasAndTheGraphics) {
    ASSERT_TRUE(hooks::SetInputScript("2 resize 400 300\n4 close"));
    std::vector<Seen> seen = RunUntilClosed();
    bool sized = false;
    for (const Seen& s : seen) {
        if (s.id == EVENT_WINDOWSIZE) {
            sized = true;
            EXPECT_EQ(s.source, window_);
            EXPECT_EQ(s.frame, 2);
            EXPECT_EQ(s.canvas_w, 400);
            EXPECT_EQ(s.canvas_h, 300);
        }
        if (s.frame < 2) {
            EXPECT_EQ(s.canvas_w, 256);
        }
    }
    EXPECT_TRUE(sized);
    EXPECT_EQ(ClientWidth(window_), 400);
    EXPECT_EQ(ClientHeight(window_), 300);
    EXPECT_EQ(GraphicsWidth(), 400);
    EXPECT_EQ(GraphicsHeight(), 300);
    // The 2D state follows the new size once the canvas graphics are set again.
    SetGraphics(CanvasGraphics(canvas_));
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 400);
    EXPECT_EQ(viewport[3], 300);
}

TEST_F(Gui, AMinimisedWindowShowsAZeroCanvasUntilItIsResizedBack) {
    ASSERT_TRUE(hooks::SetInputScript("2 minimize\n4 resize 256 200\n6 close"));
    std::vector<Seen> seen = RunUntilClosed();
    std::vector<int> size_frames;
    for (const Seen& s : seen) {
        if (s.id == EVENT_WINDOWSIZE) size_frames.push_back(s.frame);
        SCOPED_TRACE(testing::Message() << "frame " << s.frame);
        const bool minimised = s.frame >= 2 && s.frame < 4;
        EXPECT_EQ(s.canvas_w, minimised ? 0 : 256);
        EXPECT_EQ(s.canvas_h, minimised ? 0 : 200);
    }
    EXPECT_EQ(size_frames, (std::vector<int>{2, 4}));
    // The GL surface kept its size all along.
    EXPECT_EQ(GraphicsWidth(), 256);
    EXPECT_EQ(GraphicsHeight(), 200);
}

// A GUI program keeps its canvas size each frame: it makes the canvas graphics current while the
// 3D state is on, and again inside the 2D bracket after the 2D state saved beneath the 3D one
// came back. After a resize the 3D state must survive the first call, and 2D drawing after the
// second must use the new size, not the size the saved state was made for.
TEST_F(Gui, SetGraphicsAfterAResizeKeeps3DStateAndGives2DTheNewSize) {
    ASSERT_TRUE(hooks::SetInputScript("1 resize 400 300"));
    Flip(-1);
    ASSERT_EQ(GadgetWidth(canvas_), 400);

    auto push = [] {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        for (GLenum m : {GL_MODELVIEW, GL_PROJECTION}) {
            glMatrixMode(m);
            glPushMatrix();
        }
    };
    auto pop = [] {
        for (GLenum m : {GL_MODELVIEW, GL_PROJECTION}) {
            glMatrixMode(m);
            glPopMatrix();
        }
        glPopAttrib();
    };
    push(); // the 2D state of the old size goes beneath the 3D state
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    SetGraphics(CanvasGraphics(canvas_));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    pop(); // into the 2D bracket
    SetGraphics(CanvasGraphics(canvas_));
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(0, 1, 0, 1);
    glBegin(GL_QUADS); // the 4x4 pixels at the top left, and the same at the bottom right
    for (int corner : {0, 1}) {
        int x = corner ? 396 : 0, y = corner ? 296 : 0;
        glVertex2i(x, y);
        glVertex2i(x, y + 4);
        glVertex2i(x + 4, y + 4);
        glVertex2i(x + 4, y);
    }
    glEnd();
    for (auto [x, y] : {std::pair{0, 0}, std::pair{3, 3}, std::pair{396, 296}, std::pair{399, 299}}) {
        std::vector<std::uint8_t> p = hooks::ReadFramebuffer(x, y, 1, 1);
        EXPECT_EQ(p[1], 255) << "pixel (" << x << ", " << y << ")";
    }
    std::vector<std::uint8_t> outside = hooks::ReadFramebuffer(4, 4, 1, 1);
    EXPECT_EQ(outside[1], 0);
    glColor4f(1, 1, 1, 1);
}

TEST_F(Gui, FreedGadgetsAndStoppedTimersAreForgotten) {
    Timer* other = CreateTimer(30);
    StopTimer(other);
    EXPECT_EQ(TimerTicks(other), 0);
    EXPECT_EQ(CreateTimer(0), nullptr);
    ActivateGadget(canvas_, ACTIVATE_REDRAW);
    FreeGadget(canvas_);
    // The canvas's pending paint went with it: nothing before the timer's tick comes from it.
    while (WaitEvent() != EVENT_TIMERTICK) EXPECT_NE(EventID(), EVENT_GADGETPAINT);
    EXPECT_EQ(EventSource(), timer_);
    EXPECT_EQ(GadgetWidth(canvas_), 0);
    EXPECT_EQ(CanvasGraphics(canvas_), nullptr);
    EXPECT_EQ(CreateCanvas(0, 0, 10, 10, nullptr, 0), nullptr);
    canvas_ = nullptr;
}

} // namespace
} // namespace lumo::platform
