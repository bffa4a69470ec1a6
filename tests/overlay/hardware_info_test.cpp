// The hardware record and its report: extension lines, the flags' substring rules, the version
// texts a driver may give (null among them), the console report and the exact bytes of the log.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "overlay_fixture.h"

namespace lumo::test {
namespace {

using HardwareInfoTest = OverlayTest;
using Lines = std::vector<std::string>;

// A space ends a name and whatever follows the last space is a line only if it isn't empty. In
// "GL_A  GL_B " the second space ends an empty name, which gives the blank middle line, while the
// final space adds nothing.
TEST(ExtensionLines, EveryNameIsALineWhateverEndsTheText) {
    const struct {
        const char* text;
        Lines lines;
    } cases[] = {
        {"GL_A GL_B ", {"GL_A", "GL_B"}},
        {"GL_A GL_B", {"GL_A", "GL_B"}}, // the last name has no space
                                         // after it
        {"GL_A  GL_B ", {"GL_A", "", "GL_B"}},
        {" GL_A", {"", "GL_A"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(THardwareInfo::ExtensionLines(c.text), c.lines) << '"' << c.text << '"';
}

// The general shader flag needs all three ARB shader names. Vertex and fragment without
// GL_ARB_shader_objects set their own flags but leave it 0. For the combine flag either the EXT or
// the ARB spelling is enough.
TEST_F(HardwareInfoTest, FlagsFollowSubstringsAndTheShaderAndCombineRules) {
    using H = THardwareInfo;
    const struct {
        const char* extensions;
        int tex_compression, shader, vertex_shader, fragment_shader, env_combine;
    } cases[] = {
        // A longer name that begins with a tested one counts.
        {"GL_ARB_texture_compression_bptc ", 1, 0, 0, 0, 0},
        {"GL_ARB_shader_objects GL_ARB_vertex_shader ", 0, 0, 1, 0, 0},
        {"GL_ARB_shader_objects GL_ARB_fragment_shader", 0, 0, 0, 1, 0},
        {"GL_ARB_shader_objects GL_ARB_vertex_shader GL_ARB_fragment_shader", 0, 1, 1, 1, 0},
        {"GL_ARB_vertex_shader GL_ARB_fragment_shader", 0, 0, 1, 1, 0},
        {"GL_EXT_texture_env_combine", 0, 0, 0, 0, 1},
        {"GL_ARB_texture_env_combine", 0, 0, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extensions);
        UseFakeGL({.extensions = c.extensions});
        // The record is read again for each row, so a flag set by an earlier row has to drop back:
        // the first row sets texture compression and the second expects 0.
        H::GetInfo();
        EXPECT_EQ(H::tex_compression_support, c.tex_compression);
        EXPECT_EQ(H::shader_support, c.shader);
        EXPECT_EQ(H::vertex_shader_support, c.vertex_shader);
        EXPECT_EQ(H::fragment_shader_support, c.fragment_shader);
        EXPECT_EQ(H::tex_env_combine_support, c.env_combine);
        EXPECT_EQ(H::multitexture_support + H::vbo_support + H::fbo_support, 0);
    }
}

// The stored text is the driver's text unchanged, with null stored as empty. The GLSL check wants
// at least 2.0 with a minor part: "2.0" passes, "2" does not.
TEST_F(HardwareInfoTest, VersionTextsReachTheRecordTheReportAndTheGLSLCheck) {
    const char* all_shaders = "GL_ARB_shader_objects GL_ARB_vertex_shader GL_ARB_fragment_shader ";
    const struct {
        const char* version;
        std::string stored;
        int glsl;
    } cases[] = {
        {"2.1.2", "2.1.2", 1}, {"1.5.0", "1.5.0", 0}, {"2.0", "2.0", 1},
        {"2", "2", 0},         {"", "", 0},           {nullptr, "", 0},
    };
    for (const auto& c : cases) {
        // A null version can't be used as trace text, so that row gets a name of its own.
        SCOPED_TRACE(c.version ? c.version : "null");
        UseFakeGL({.version = c.version, .extensions = all_shaders});
        THardwareInfo::GetInfo();
        EXPECT_EQ(THardwareInfo::gl_version, c.stored);
        EXPECT_EQ(TGLShader::CheckCompability(), c.glsl);
        testing::internal::CaptureStdout();
        THardwareInfo::DisplayInfo(0);
        const Lines lines = SplitLines(testing::internal::GetCapturedStdout());
        ASSERT_GE(lines.size(), 10u);
        EXPECT_EQ(lines[9], "OpenGL-Version: " + c.stored);
    }
    // Without the extensions a version that would do is not enough.
    UseFakeGL({.version = "2.1.2", .extensions = "GL_ARB_shader_objects GL_ARB_vertex_shader"});
    EXPECT_EQ(TGLShader::CheckCompability(), 0);
}

TEST_F(HardwareInfoTest, NullTextsLeaveAnEmptyRecord) {
    UseFakeGL({.vendor = nullptr, .renderer = nullptr, .version = nullptr, .extensions = nullptr});
    THardwareInfo::GetInfo();
    // The joined text is empty only if each of the three is.
    EXPECT_EQ(THardwareInfo::gl_vendor + THardwareInfo::gl_renderer + THardwareInfo::gl_extensions, "");
    EXPECT_EQ(THardwareInfo::vbo_support + THardwareInfo::tex_env_combine_support, 0);
    testing::internal::CaptureStdout();
    THardwareInfo::DisplayInfo(0);
    const Lines lines = SplitLines(testing::internal::GetCapturedStdout());
    // The line count is fixed here because no extension adds a line: the heading at 15 is followed
    // directly by the blank line and the closing line.
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[15], "OpenGL Extensions:");
    EXPECT_EQ(lines[16], "");
    EXPECT_EQ(lines[17], "- Ready -");
}

// Binary mode keeps each CR LF pair as written on every platform. A file that can't be opened
// reads as an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Asks the live context, since the fake source replaces only the texts. The result stays 0 if GL
// rejects the name.
GLint Limit(GLenum name) {
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
}

TEST_F(HardwareInfoTest, TheLogFileHoldsTheLastReportWithCRLF) {
    // A log left by an earlier run must not satisfy the checks below.
    std::remove("LumoLog.txt");
    UseFakeGL({.extensions = "GL_ONE GL_TWO GL_THREE"});
    THardwareInfo::GetInfo();
    EXPECT_EQ(THardwareInfo::DisplayInfo(1), 0);
    // GL_THREE has no space after it in the source text, yet gets its own CR LF before the blank
    // line.
    EXPECT_NE(ReadAll("LumoLog.txt").find("GL_TWO\r\nGL_THREE\r\n\r\n- Ready -\r\n"), std::string::npos);

    // This report has a shorter extension list than the first, so the exact comparison below fails
    // if the log is appended to or keeps old bytes.
    UseFakeGL({.vendor = "V", .renderer = "R", .version = "1.5.0", .extensions = "GL_X "});
    THardwareInfo::GetInfo();
    EXPECT_EQ(THardwareInfo::DisplayInfo(1), 0);
    const LayerState& L = Layer();
    const auto n = [](int v) { return std::to_string(v); };
    // The desktop values and GL limits differ between machines and are looked up; everything else
    // is spelled out byte for byte.
    const std::string expected = "Lumo Hardwareinfo:\r\n"
                                 "\r\n"
                                 "Width:  " +
                                 n(L.desktop_width) +
                                 "\r\n"
                                 "Height: " +
                                 n(L.desktop_height) +
                                 "\r\n"
                                 "Depth:  " +
                                 n(L.desktop_depth) +
                                 "\r\n"
                                 "Hertz:  " +
                                 n(L.desktop_hertz) +
                                 "\r\n"
                                 "\r\n"
                                 "Vendor:         V\r\n"
                                 "Renderer:       R\r\n"
                                 "OpenGL-Version: 1.5.0\r\n"
                                 "\r\n"
                                 "Max Texture Units: " +
                                 n(Limit(GL_MAX_TEXTURE_UNITS)) +
                                 "\r\n"
                                 "Max Texture Size:  " +
                                 n(Limit(GL_MAX_TEXTURE_SIZE)) +
                                 "\r\n"
                                 "Max Lights:        " +
                                 n(Limit(GL_MAX_LIGHTS)) +
                                 "\r\n"
                                 "\r\n"
                                 "OpenGL Extensions:\r\n"
                                 "GL_X\r\n"
                                 "\r\n"
                                 "- Ready -\r\n";
    EXPECT_EQ(ReadAll("LumoLog.txt"), expected);
    std::remove("LumoLog.txt");
}

TEST_F(HardwareInfoTest, ALogThatCannotBeOpenedIsSkipped) {
    namespace fs = std::filesystem;
    const fs::path before = fs::current_path();
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("lumo_overlay_" + std::to_string(::getpid()));
    fs::create_directories(dir / "LumoLog.txt"); // a directory where the file would go
    // The log's name is relative, so the working directory decides where it is opened.
    fs::current_path(dir);
    testing::internal::CaptureStdout();
    // The call still reports 0, and the report isn't sent to the console instead. These checks
    // don't end the test on failure, so the directory is restored and removed either way.
    EXPECT_EQ(THardwareInfo::DisplayInfo(1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Must come before the removal, and later tests that use relative names depend on it.
    fs::current_path(before);
    EXPECT_TRUE(fs::is_directory(dir / "LumoLog.txt"));
    fs::remove_all(dir);
}

// No fake texts here. If an earlier test already opened the display, Open3D does nothing more, and
// the record is the one TearDown read again from the driver after dropping the fake source.
TEST_F(HardwareInfoTest, Graphics3DReadsTheDriverAndFollowsItsBufferObjectFlag) {
    Open3D();
    EXPECT_EQ(THardwareInfo::gl_version, reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    EXPECT_GT(THardwareInfo::gl_max_tex_units, 0);
    EXPECT_EQ(THardwareInfo::vbo_support, 1); // Mesa offers it
    EXPECT_EQ(*TGlobal::vbo_enabled, THardwareInfo::vbo_support);
    EXPECT_EQ(TGLShader::CheckCompability(), 1);
}

} // namespace
} // namespace lumo::test
