// The GLSL program wrapper: the driver-log parser, live compile and link errors and what they
// leave, the console lines, the uniform setters and their errors, and the program's lifetime
// over new objects, second loads and compiles, and destruction.
#include <GL/glew.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <unistd.h>

#include "layer/lumo.h"
#include "support/gl_test.h"
#include "support/text_lines.h"

namespace lumo::test {
namespace {

// Feeds small GLSL sources to TGLShader and compares its error fields, its console text and the GL
// objects it leaves with fixed expectations. The fixture loads the GL entry points, gives the test
// a directory for source files and empties the GL error queue, so a glGetError at the end of a
// test speaks for that test's own calls. A source goes through Compile or Load, then link, then
// Enable, before a setter can reach a uniform. The wrapper prints while it works, so its calls sit
// between CaptureStdout and GetCapturedStdout, and one capture must end before the next begins.
const char* kVert = "void main() { gl_Position = ftransform(); }";
const char* kFrag = "void main() { gl_FragColor = vec4(1.0); }";
// Both bad sources fail in the compiler, not at link: this one reads an undeclared name, and
// kBadFrag lacks the semicolon after its assignment.
const char* kBadVert = "void main() { gl_Position = undeclared_thing; }";
const char* kBadFrag = "void main() { gl_FragColor = vec4(1.0) }";

class GLShaderTest : public GLTest {
  protected:
    // A fatal failure in the base SetUp only returns from that function, so it is tested for here
    // before any GL call. glewInit comes after the base because it needs a current context to look
    // up the entry points.
    void SetUp() override {
        GLTest::SetUp();
        if (HasFatalFailure()) return;
        glewInit();
        namespace fs = std::filesystem;
        // The process id keeps runs going on at the same time apart, and the test name keeps the
        // tests of one run apart.
        dir = fs::temp_directory_path() / ("lumo_glshader_" + std::to_string(::getpid()) + "_" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        // One glGetError call returns and clears one recorded error, so it repeats until none is
        // left. An error from setup would otherwise fail the checks at the end of the tests.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    // gtest runs this even when SetUp stopped early, and glUseProgram may then still be null. GL
    // keeps a deleted program for as long as it is current, so binding 0 lets go of one that a
    // test left enabled.
    void TearDown() override {
        if (glUseProgram) glUseProgram(0);
        std::filesystem::remove_all(dir);
        GLTest::TearDown();
    }

    // Binary mode writes the text without newline translation. The stream is a temporary that
    // closes at the end of its statement, so the file is complete before its path is returned.
    std::string Write(const std::string& name, const std::string& text) const {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // The shader object names that exist now (shaders and programs share Mesa's name space).
    static std::set<GLuint> LiveShaders() {
        std::set<GLuint> live;
        // The scan starts at 1 because 0 is never a shader name, and it sees names up to 511. A
        // shader marked for deletion but still attached to a program also counts as live.
        for (GLuint name = 1; name < 512; ++name)
            if (glIsShader(name)) live.insert(name);
        return live;
    }

    static GLint Attached(int program) {
        // A failed query leaves count untouched, so -1 means the program could not be asked, while
        // 0 means a program with nothing attached.
        GLint count = -1;
        glGetProgramiv(static_cast<GLuint>(program), GL_ATTACHED_SHADERS, &count);
        return count;
    }

    std::filesystem::path dir;
};

TEST(GLShaderLog, PrefixLineAndMessageAreCutByPosition) {
    const struct {
        const char* layout;
        std::string log;
        int line;
        std::string message;
    } cases[] = {
        {"prefix and line", "ERROR: 0:12: 'foo' : undeclared identifier", 12,
         "'foo' : undeclared identifier"},
        // Mesa's "0:line(column): error: ..." does not give its line: the nine characters cut off
        // reach into "error", so the line is 0; the message is the text after "error: ".
        {"Mesa", "0:3(17): error: `x' undeclared\n", 0, "`x' undeclared\n"},
        {"shorter than the prefix", "ERROR", 0, ""},
        {"no colon after the prefix", "ERROR: 0_12 missing", 0, "2 missing"},
        {"empty", "", 0, ""},
    };
    for (const auto& c : cases) {
        // The old text shows that ParseLog always sets the message: for the short and the empty
        // log it has to become empty, not stay as it was.
        std::string message = "old";
        EXPECT_EQ(TGLShader::ParseLog(c.log, message), c.line) << c.layout;
        EXPECT_EQ(message, c.message) << c.layout;
    }
}

TEST_F(GLShaderTest, CompileErrorsNameTheStageAndLeaveNoShaderObjects) {
    const struct {
        const char *vert, *frag;
        int stage;
    } cases[] = {{kBadVert, kFrag, TGLShader::SHERROR_VERTEX},
                 {kVert, kBadFrag, TGLShader::SHERROR_FRAGMENT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        TGLShader shader;
        // Taken before Compile, so the later comparison finds a shader left over from either
        // stage, including a good vertex shader whose fragment partner failed.
        const std::set<GLuint> before = LiveShaders();
        testing::internal::CaptureStdout();
        EXPECT_EQ(shader.Compile(c.vert, c.frag), nullptr);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(shader.Error, 1);
        EXPECT_EQ(shader.ErrorShader, c.stage);
        EXPECT_NE(shader.ErrorMessage, "");
        EXPECT_EQ(LiveShaders(), before);
        // The count is 0 and not -1: the program outlives the failed compile, with no shader
        // attached to it.
        EXPECT_EQ(Attached(shader.ProgramObject), 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(GLShaderTest, ACompileWithoutShaderEntryPointsFailsInsteadOfCallingThem) {
    TGLShader shader;
    testing::internal::CaptureStdout();
    ASSERT_NE(shader.Compile(kVert, kFrag), nullptr);
    // With a program already made no loader runs again: the missing entry point stays missing.
    const auto saved = glCreateShaderObjectARB;
    // GLEW keeps entry points in global pointers, so this null would reach the tests that follow.
    // The pointer is put back right after the call, before any check.
    glCreateShaderObjectARB = nullptr;
    TGLShader* result = shader.Compile(kVert, kFrag);
    glCreateShaderObjectARB = saved;
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(shader.Error, 1);
    EXPECT_NE(shader.ErrorMessage, "");
}

TEST_F(GLShaderTest, ALinkErrorIsKeptAsOne) {
    TGLShader shader;
    testing::internal::CaptureStdout();
    ASSERT_NE(shader.Compile("void helper() {}", kFrag), nullptr); // compiles; no main to link
    EXPECT_EQ(shader.link(), nullptr);
    const std::vector<std::string> lines = SplitLines(testing::internal::GetCapturedStdout());
    // Compile prints into the same capture, so only the last line is compared. A failed link ends
    // with "link 3", where a good one prints "link 2" and then its OK line.
    EXPECT_EQ(lines.back(), "link 3");
    EXPECT_EQ(shader.Error, 1);
    EXPECT_EQ(shader.ErrorShader, TGLShader::SHERROR_LINK);
}

TEST_F(GLShaderTest, InitShadersPrintsItsStepsInOrder) {
    const std::string vert = Write("a.vert", kVert), frag = Write("a.frag", kFrag);
    TGLShader shader;
    testing::internal::CaptureStdout();
    EXPECT_EQ(shader.InitShaders(vert, frag), 1);
    const std::vector<std::string> lines = SplitLines(testing::internal::GetCapturedStdout());
    // Built after the call because the program number is known only then. The whole list is
    // compared, so an extra, missing or moved line fails the test.
    const std::vector<std::string> expected = {"Loading vertex file " + vert,
                                               "Loading fragment file " + frag,
                                               " compile Create ProgramObject",
                                               "loading vertex...",
                                               "compiling vertex...",
                                               "loading fragment...",
                                               "compiling fragment...",
                                               "compile ok",
                                               "  Linking\xE2\x80\xA6 Program=" +
                                                   std::to_string(shader.ProgramObject),
                                               "link 2",
                                               " Shader linked OK"};
    EXPECT_EQ(lines, expected);
    EXPECT_GT(shader.ProgramObject, 0);
    EXPECT_EQ(shader.Error, 0);
}

TEST_F(GLShaderTest, AnUnreadableFileStopsBeforeAnyProgramIsMade) {
    const std::string frag = Write("a.frag", kFrag);
    TGLShader shader;
    testing::internal::CaptureStdout();
    EXPECT_EQ(shader.InitShaders((dir / "missing.vert").string(), frag), 0);
    const std::vector<std::string> lines = SplitLines(testing::internal::GetCapturedStdout());
    // Two lines mean that loading stopped at the vertex file: the line announcing the fragment
    // file, which exists, was not printed.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Loading vertex file " + (dir / "missing.vert").string());
    EXPECT_EQ(lines[1], " - " + shader.ErrorMessage);
    EXPECT_EQ(shader.Error, 1);
    EXPECT_NE(shader.ErrorMessage.find("missing.vert"), std::string::npos);
    // A new object holds 0 and a failed load leaves -1, so zero or less covers both ways of having
    // no program.
    EXPECT_LE(shader.ProgramObject, 0);
}

// One setter called with a name; the text its error starts with.
struct Setter {
    const char* what;
    // The setters take different arguments, so each lambda fills in its own and leaves just the
    // shader and the uniform name to the loop.
    std::function<int(TGLShader&, const std::string&)> call;
    // The full message is this text, then the uniform's name, then a closing quote.
    const char* message;
};

// Sixteen different values, so a wrong offset or a swapped row and column shows up when they are
// read back.
const float kValues[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

const Setter kSetters[] = {
    {"float array", [](TGLShader& s, const std::string& n) { return s.setUniformFloatArray1(n, 2, kValues); },
     "Problem Setting Uniform Float Array Var '"},
    {"matrix", [](TGLShader& s, const std::string& n) { return s.setUniformMatrix4(n, 1, 256, kValues); },
     "Problem Setting Uniform Float Array Var '"},
    {"float1", [](TGLShader& s, const std::string& n) { return s.setUniformFloat1(n, 1); },
     "Problem Setting Uniform Var '"},
    {"float4", [](TGLShader& s, const std::string& n) { return s.setUniformFloat4(n, 1, 2, 3, 4); },
     "Problem Setting Uniform Var '"},
    {"int1", [](TGLShader& s, const std::string& n) { return s.setUniformInt1(n, 1); },
     "Problem Setting Uniform (int) Var '"},
    {"int3", [](TGLShader& s, const std::string& n) { return s.setUniformInt3(n, 1, 2, 3); },
     "Problem Setting Uniform (int) Var '"},
};

TEST_F(GLShaderTest, AUniformTheProgramLacksIsAVariableError) {
    TGLShader shader;
    testing::internal::CaptureStdout();
    shader.Compile(kVert, kFrag);
    shader.link();
    testing::internal::GetCapturedStdout();
    shader.Enable();
    // A marker value: a setter that fails must leave ErrorLine alone, so 7 has to survive each
    // call.
    shader.ErrorLine = 7;
    for (const Setter& s : kSetters) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(shader.GetUniformLocation("nope"), -1);
        testing::internal::CaptureStdout();
        EXPECT_EQ(s.call(shader, "nope"), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nothing printed until the report";
        EXPECT_EQ(shader.Error, 1);
        EXPECT_EQ(shader.ErrorShader, TGLShader::SHERROR_VARIABLE);
        EXPECT_EQ(shader.ErrorLine, 7);
        EXPECT_EQ(shader.ErrorMessage, std::string(s.message) + "nope'");
        testing::internal::CaptureStdout();
        shader.ErrorReport();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(" - ") + s.message + "nope'\n");
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLShaderTest, SettersReachTheEnabledProgram) {
    TGLShader shader;
    testing::internal::CaptureStdout();
    // Each uniform takes part in gl_Position because a linker may drop unused ones, and a setter
    // would then report them as missing.
    shader.Compile(
        "uniform float arr[2]; uniform mat4 m; uniform vec4 f; uniform ivec3 i;"
        "void main() { gl_Position = m * ftransform() + vec4(arr[0] + arr[1] + f.x + float(i.y)); }",
        kFrag);
    ASSERT_NE(shader.link(), nullptr);
    testing::internal::GetCapturedStdout();
    shader.Enable();
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, shader.ProgramObject);

    const GLuint program = static_cast<GLuint>(shader.ProgramObject);
    // Reads the value back from GL with its own location lookup, not the wrapper's. n must cover
    // the uniform's components, since glGetUniformfv writes them without being told the buffer's
    // size.
    const auto floats = [&](const char* name, int n) {
        std::vector<float> v(static_cast<std::size_t>(n));
        glGetUniformfv(program, glGetUniformLocation(program, name), v.data());
        return v;
    };
    EXPECT_EQ(shader.setUniformFloatArray1("arr", 2, kValues), 1);
    EXPECT_EQ(floats("arr[1]", 1), std::vector<float>({2}));
    // Only the low byte of the transpose flag counts: 256 sends the matrix as it is.
    EXPECT_EQ(shader.setUniformMatrix4("m", 1, 256, kValues), 1);
    EXPECT_EQ(floats("m", 16), std::vector<float>(kValues, kValues + 16));
    EXPECT_EQ(shader.setUniformMatrix4("m", 1, 1, kValues), 1);
    // GL returns matrices column by column. With the transpose flag set, kValues is read row by
    // row, so the second element comes from index 4, which holds 5.
    EXPECT_EQ(floats("m", 16)[1], 5);
    EXPECT_EQ(shader.setUniformFloat4("f", 1, 2, 3, 4), 1);
    EXPECT_EQ(floats("f", 4), std::vector<float>({1, 2, 3, 4}));
    EXPECT_EQ(shader.setUniformInt3("i", 7, 8, 9), 1);
    GLint ints[3] = {};
    glGetUniformiv(program, glGetUniformLocation(program, "i"), ints);
    EXPECT_EQ(ints[1], 8);
    EXPECT_EQ(shader.Error, 0);

    shader.Disable();
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLShaderTest, ProgramsLiveFromTheFirstCompileToTheNextLoadOrTheEnd) {
    const std::string vert = Write("a.vert", kVert), frag = Write("a.frag", kFrag);
    testing::internal::CaptureStdout();
    // Declared outside the block so that the program's name can still be asked about after the
    // shader is destroyed.
    GLuint kept = 0;
    {
        TGLShader shader;
        // A new object has no program: Compile makes one.
        EXPECT_EQ(shader.ProgramObject, 0);
        ASSERT_NE(shader.Compile(kVert, kFrag), nullptr);
        EXPECT_GT(shader.ProgramObject, 0);
        // A second compile replaces the shaders instead of adding to them.
        ASSERT_NE(shader.Compile(kVert, kFrag), nullptr);
        EXPECT_EQ(Attached(shader.ProgramObject), 2);

        // Load replaces ProgramObject, so the old name is copied first. The checks after it also
        // require the new program to have a different name.
        const GLuint first = static_cast<GLuint>(shader.ProgramObject);
        ASSERT_EQ(shader.Load(vert, frag), &shader);
        EXPECT_FALSE(glIsProgram(first)) << "the replaced program is deleted";
        kept = static_cast<GLuint>(shader.ProgramObject);
        EXPECT_TRUE(glIsProgram(kept));
        EXPECT_EQ(Attached(shader.ProgramObject), 2);
    }
    // The program was never enabled, so its deletion takes effect at once. A current program would
    // still answer as existing here.
    EXPECT_FALSE(glIsProgram(kept)) << "destruction deletes the program";
    // Neither a new object nor one whose load failed (ProgramObject -1) has a program to delete.
    { TGLShader never_compiled; }
    {
        TGLShader failed;
        EXPECT_EQ(failed.Load((dir / "missing.vert").string(), frag), nullptr);
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
} // namespace lumo::test
