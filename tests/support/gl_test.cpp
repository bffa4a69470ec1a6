// The shared-window GL fixture and its read-back helpers.
#include "support/gl_test.h"

#include <cstdlib>
#include <iomanip>

#include "platform/display.h"
#include "platform/test_hooks.h"

namespace lumo::test {

// The bytes are widened to int before subtracting, so the difference can go negative: 250 against
// 253 gives -3, which passes a tolerance of 3 and fails one of 2.
bool RGBA::Near(const RGBA& o, int tolerance, bool check_alpha) const {
    auto near = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    return near(r, o.r) && near(g, o.g) && near(b, o.b) && (!check_alpha || near(a, o.a));
}

std::ostream& operator<<(std::ostream& out, const RGBA& c) {
    // Without the int casts the stream would write each uint8_t as a character instead of a
    // number.
    return out << "RGBA(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

bool GLTest::EnsureWindow() {
    // A display that is already open is kept whatever its size, so the helpers ask Width() and
    // Height() rather than rely on kWidth and kHeight.
    if (platform::GraphicsOpen()) return true;
    return platform::Graphics(kWidth, kHeight, 0, 60, kFlags);
}

void GLTest::SetUp() {
    // A failed ASSERT returns from SetUp here, so no GL call below runs without a window, and
    // GoogleTest then skips the test body.
    ASSERT_TRUE(EnsureWindow()) << "no GL window: run under xvfb-run (DISPLAY is "
                                << (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "unset") << ")";
    glViewport(0, 0, Width(), Height());
    // glClear obeys the scissor box and the write masks, so settings left by an earlier test would
    // leave parts of the buffers uncleared; they are reset first.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFFFFFFF);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GLTest::TearDown() {
    if (!HasFailure() || !platform::GraphicsOpen()) return;
    std::string path = FramePath();
    if (SaveFrame(path))
        std::cout << "[ frame    ] saved " << path << '\n';
    else
        std::cout << "[ frame    ] could not save " << path << '\n';
}

int GLTest::Width() const { return platform::GraphicsWidth(); }
int GLTest::Height() const { return platform::GraphicsHeight(); }

// front() needs at least one pixel back from ReadRect.
RGBA GLTest::ReadPixel(int x, int y) const { return ReadRect(x, y, 1, 1).front(); }

std::vector<RGBA> GLTest::ReadRect(int x, int y, int width, int height) const {
    std::vector<std::uint8_t> bytes = platform::hooks::ReadFramebuffer(x, y, width, height);
    std::vector<RGBA> out(bytes.size() / 4);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = {bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]};
    return out;
}

int GLTest::CountPixels(RGBA colour, int tolerance) const {
    return CountPixels(0, 0, Width(), Height(), colour, tolerance);
}

int GLTest::CountPixels(int x, int y, int width, int height, RGBA colour, int tolerance) const {
    // An empty or negative rectangle counts as 0 without reading the framebuffer.
    if (width <= 0 || height <= 0) return 0;
    int n = 0;
    for (const RGBA& p : ReadRect(x, y, width, height)) n += p.Near(colour, tolerance, false) ? 1 : 0;
    return n;
}

bool GLTest::SaveFrame(const std::string& path) const { return platform::SaveScreenshot(path); }

std::string GLTest::FramePath() const {
    // This is null when no test is running, and the name then falls back to "frame".
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "frame";
    for (char& c : name)
        if (c == '/') c = '_'; // parameterised names
    return name + ".png";
}

} // namespace lumo::test
