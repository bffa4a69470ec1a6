// Polled input: the scancode table, real window-system key events, and the frame-indexed script.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/display.h"
#include "platform/input.h"
#include "platform/test_hooks.h"
#include "support/gl_test.h"

namespace lumo::platform {
namespace {

// Letters and digits map to their ASCII codes (A is 65, 0 is 48), while keypad digits have a range
// of their own from 96. Both Enter keys share 13, so callers can't tell them apart, and a scancode
// without a mapping gives 0.
TEST(KeyTable, ScancodesGiveVirtualKeys) {
    const std::pair<SDL_Scancode, int> cases[] = {
        {SDL_SCANCODE_ESCAPE, 27},     {SDL_SCANCODE_RETURN, 13},    {SDL_SCANCODE_KP_ENTER, 13},
        {SDL_SCANCODE_SPACE, 32},      {SDL_SCANCODE_LEFT, 37},      {SDL_SCANCODE_UP, 38},
        {SDL_SCANCODE_RIGHT, 39},      {SDL_SCANCODE_DOWN, 40},      {SDL_SCANCODE_A, 65},
        {SDL_SCANCODE_D, 68},          {SDL_SCANCODE_S, 83},         {SDL_SCANCODE_W, 87},
        {SDL_SCANCODE_Z, 90},          {SDL_SCANCODE_0, 48},         {SDL_SCANCODE_1, 49},
        {SDL_SCANCODE_9, 57},          {SDL_SCANCODE_KP_0, 96},      {SDL_SCANCODE_KP_1, 97},
        {SDL_SCANCODE_KP_5, 101},      {SDL_SCANCODE_KP_9, 105},     {SDL_SCANCODE_KP_MULTIPLY, 106},
        {SDL_SCANCODE_KP_PLUS, 107},   {SDL_SCANCODE_KP_MINUS, 109}, {SDL_SCANCODE_KP_PERIOD, 110},
        {SDL_SCANCODE_KP_DIVIDE, 111}, {SDL_SCANCODE_F1, 112},       {SDL_SCANCODE_F12, 123},
        {SDL_SCANCODE_LSHIFT, 160},    {SDL_SCANCODE_RCTRL, 163},    {SDL_SCANCODE_BACKSPACE, 8},
        {SDL_SCANCODE_TAB, 9},         {SDL_SCANCODE_DELETE, 46},    {SDL_SCANCODE_UNKNOWN, 0},
        {SDL_SCANCODE_F13, 0},
    };
    for (auto [scancode, key] : cases)
        EXPECT_EQ(VirtualKeyFromScancode(scancode), key) << "scancode " << scancode;
}

// Scripts, held keys and hit counts outlive a single test, so they are cleared on both sides of
// each one.
class Input : public test::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        hooks::ClearInputScript();
        // Script entries are matched against the frame count, so frame 0 has to be the test's
        // first frame.
        hooks::ResetFrames();
        FlushKeys();
        FlushMouse();
    }
    void TearDown() override {
        hooks::ClearInputScript();
        FlushKeys();
        FlushMouse();
        // The base fixture goes down last, after the input calls that the test still makes.
        GLTest::TearDown();
    }
};

TEST_F(Input, WindowSystemKeyEventsReachKeyDownAndKeyHit) {
    // Events only go into SDL's queue here. No Flip follows in this test, so the key queries
    // themselves have to take them in.
    auto push = [](Uint32 type, SDL_Scancode sc, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = sc;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    };
    push(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
    push(SDL_KEYDOWN, SDL_SCANCODE_LEFT, true); // auto-repeat is not a new press
    EXPECT_EQ(KeyDown(37), 1);
    // Two key-down events were queued, but the repeat is left out, so the count is 1 and not 2.
    EXPECT_EQ(KeyHit(37), 1);
    push(SDL_KEYUP, SDL_SCANCODE_LEFT);
    EXPECT_EQ(KeyDown(37), 0);
    // The call above took the count, and a release doesn't add to it.
    EXPECT_EQ(KeyHit(37), 0);
}

// A focus change releases what the keyboard held, but not what a script holds: on a display shared
// with other programs, another window opening would otherwise end the script's held keys.
TEST_F(Input, FocusLossReleasesKeyboardKeysAndKeepsScriptedOnes) {
    auto focus_lost = [] {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&e);
    };
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.scancode = SDL_SCANCODE_LEFT;
    SDL_PushEvent(&down);
    ASSERT_EQ(KeyDown(37), 1);
    focus_lost();
    EXPECT_EQ(KeyDown(37), 0);

    // The script holds key 39 and mouse button 1 with no release, so only the focus event could
    // let them go.
    ASSERT_TRUE(hooks::SetInputScript("0 keydown 39; 0 mousedown 1"));
    ASSERT_EQ(KeyDown(39), 1);
    focus_lost();
    EXPECT_EQ(KeyDown(39), 1);
    EXPECT_EQ(MouseDown(1), 1);
}

TEST_F(Input, ScriptedKeyPressIsSeenForOneFrame) {
    // The key action is a press in the named frame and a release in the next: down in frame 1, up
    // in frame 2.
    ASSERT_TRUE(hooks::SetInputScript("1 key 27"));
    // Frame 0: nothing yet.
    EXPECT_EQ(KeyDown(27), 0);
    EXPECT_EQ(KeyHit(27), 0);
    Flip(0);
    // Frame 1: held, one press, and the press is counted once.
    EXPECT_EQ(KeyDown(27), 1);
    EXPECT_EQ(KeyDown(27), 1);
    EXPECT_EQ(KeyHit(27), 1);
    EXPECT_EQ(KeyHit(27), 0);
    Flip(0);
    // Frame 2: released.
    EXPECT_EQ(KeyDown(27), 0);
    EXPECT_EQ(KeyHit(27), 0);
}

TEST_F(Input, KeyHitCountsPressesSinceItsLastCall) {
    // Key 13 goes down in frames 0, 2 and 5, which makes three presses; holding it through frame 3
    // adds none.
    ASSERT_TRUE(hooks::SetInputScript("0 keydown 13\n"
                                      "1 keyup 13\n"
                                      "2 keydown 13 # held over two frames counts once\n"
                                      "4 keyup 13\n"
                                      "5 key 13\n"
                                      "5 keydown 32"));
    // Six flips reach frame 6 with no query in between, so presses must pile up until KeyHit is
    // called. By then the frame 5 press has also been released.
    for (int i = 0; i < 6; ++i) Flip(0);
    EXPECT_EQ(KeyHit(13), 3);
    EXPECT_EQ(KeyHit(13), 0);
    EXPECT_EQ(KeyHit(32), 1); // other keys keep their own count
    EXPECT_EQ(KeyDown(32), 1);
    EXPECT_EQ(KeyHit(0), 0); // out of range keys are never down
    EXPECT_EQ(KeyDown(999), 0);
    EXPECT_EQ(KeyHit(-3), 0);
}

TEST_F(Input, ScriptedMouse) {
    // A click works like a key action, down in frame 1 and up in frame 2. Entries sharing a frame
    // all apply, as the release and the move in frame 3 show.
    ASSERT_TRUE(
        hooks::SetInputScript("0 mouse 12 34; 1 click 1; 2 mousedown 2; 3 mouseup 2; 3 mouse 300 200"));
    EXPECT_EQ(MouseX(), 12);
    EXPECT_EQ(MouseY(), 34);
    EXPECT_EQ(MouseDown(1), 0);
    Flip(0);
    EXPECT_EQ(MouseDown(1), 1);
    EXPECT_EQ(MouseHit(1), 1);
    Flip(0);
    EXPECT_EQ(MouseDown(1), 0);
    EXPECT_EQ(MouseDown(2), 1);
    Flip(0);
    EXPECT_EQ(MouseDown(2), 0);
    // The press came in frame 2 and the button is already up, yet the hit still counts because
    // nobody had asked for it.
    EXPECT_EQ(MouseHit(2), 1);
    EXPECT_EQ(MouseX(), 300);
    EXPECT_EQ(MouseY(), 200);
    EXPECT_EQ(MouseDown(7), 0);
}

// Each case pairs a script with a piece of text its error must contain. A semicolon ends a line
// just as a newline does, and empty lines count: in the last case the bad entry is the third line.
TEST(InputScript, MalformedScriptsAreRefusedWithTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"x key 1", "line 1"},        {"0 key 1\n1 jump", "unknown action"},
        {"3 key", "takes 1"},         {"3 mouse 1", "takes 2"},
        {"3 close 1", "takes 0"},     {"3 minimize 1 1", "takes 0"},
        {"1 resize 0 5", "positive"}, {"-1 key 3", "frame"},
        {"1 key 1x", "not a number"}, {"0 key 1;;2 mouse 1", "line 3"},
    };
    ASSERT_TRUE(hooks::SetInputScript("4 key 27"));
    for (auto [script, message] : cases) {
        // The string is new for each case, so a message from the case before can't satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(hooks::SetInputScript(script, &error)) << script;
        EXPECT_NE(error.find(message), std::string::npos) << script << " gave: " << error;
    }
    // Comments and blank lines are fine.
    EXPECT_TRUE(hooks::SetInputScript("# nothing\n\n  \n0 close # ask to close"));
    // This test doesn't use the Input fixture, so it has to remove the accepted script itself, or
    // later tests would run under it.
    hooks::ClearInputScript();
}

} // namespace
} // namespace lumo::platform
