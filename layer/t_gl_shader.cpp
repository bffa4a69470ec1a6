// TGLShader: compiling and linking through the ARB shader objects, the driver log read into the
// error fields, and the uniform setters.
#include "layer/t_gl_shader.h"

#include <GL/glew.h>

#include <cctype>
#include <vector>

#include "layer/t_hardware_info.h"
#include "platform/system.h"

namespace lumo {

namespace {

using platform::Print;

// Every entry point a compile or link calls; a GL without them leaves GLEW's pointers null.
bool HaveShaderObjects() {
    return glCreateProgramObjectARB && glCreateShaderObjectARB && glShaderSourceARB && glCompileShaderARB &&
           glAttachObjectARB && glDetachObjectARB && glDeleteObjectARB && glGetAttachedObjectsARB &&
           glLinkProgramARB && glGetShaderiv && glGetProgramiv && glGetObjectParameterivARB &&
           glGetInfoLogARB && glGetProgramInfoLog;
}

// Program and shader names travel as int through the class and become GL handles again only at the
// GL call.
GLhandleARB Handle(int name) { return static_cast<GLhandleARB>(name); }

// The leading integer of text (spaces and a sign allowed before it), 0 when there is none.
int LeadingInt(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    long value = 0;
    // The bound is tested before each digit, so at most nine significant digits are taken and the
    // result fits an int: "1234567890" gives 123456789, and "-12x" gives -12.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && value < 100000000; ++i)
        value = value * 10 + (text[i] - '0');
    return static_cast<int>(negative ? -value : value);
}

// Each message ends in an open quote; SetUniform adds the name and the closing quote, as in
// Problem Setting Uniform Var 'tint'.
constexpr const char* kFloatArrayMessage = "Problem Setting Uniform Float Array Var '";
constexpr const char* kFloatMessage = "Problem Setting Uniform Var '";
constexpr const char* kIntMessage = "Problem Setting Uniform (int) Var '";

} // namespace

TGLShader::~TGLShader() { DeleteProgram(); }

// ProgramObject keeps the deleted name, so a caller that goes on using the object must reset it,
// as Load does.
void TGLShader::DeleteProgram() {
    if (ProgramObject > 0 && glDeleteObjectARB) glDeleteObjectARB(Handle(ProgramObject));
}

TGLShader* TGLShader::Load(const std::string& VertexPath, const std::string& FragmentPath) {
    // The program of an earlier load goes with it.
    DeleteProgram();
    // The old name is gone from GL. Left here, it would make MakeProgram skip creating a program
    // and would be deleted a second time later.
    ProgramObject = -1;
    Error = 0;
    ErrorShader = SHERROR_NONE;
    ErrorLine = -1;
    ErrorMessage.clear();
    const struct {
        const char* what;
        const std::string& path;
    } files[] = {{"vertex", VertexPath}, {"fragment", FragmentPath}};
    // Both texts are read before anything is compiled, so an unreadable fragment file also stops
    // the vertex shader from being compiled.
    std::string code[2];
    for (int i = 0; i < 2; ++i) {
        Print(std::string("Loading ") + files[i].what + " file " + files[i].path);
        std::optional<std::string> text = platform::LoadText(files[i].path);
        if (!text) {
            // Linking on regardless would make an empty program that can report success.
            Error = 1;
            ErrorMessage = std::string("Cannot read ") + files[i].what + " file " + files[i].path;
            return nullptr;
        }
        code[i] = std::move(*text);
    }
    Compile(code[0], code[1]);
    return this;
}

// Shared entry of Compile and link: it makes the program on first need and keeps an existing one,
// so a link works on the program that Compile filled. The line is printed only when a program is
// about to be made.
bool TGLShader::MakeProgram(const char* line) {
    if (ProgramObject <= 0) {
        Print(line);
        glewInit();
    }
    // This test has to follow glewInit, which fills in the pointers it looks at.
    if (!HaveShaderObjects()) {
        Error = 1;
        ErrorShader = SHERROR_NONE;
        ErrorMessage = "No GLSL shader objects in this GL";
        return false;
    }
    if (ProgramObject <= 0) ProgramObject = static_cast<int>(glCreateProgramObjectARB());
    return true;
}

// Detaches in batches of up to eight, asking again after a full batch because more may remain: ten
// attached shaders go as eight and then two, and exactly eight cost one more, empty query. Compile
// has already marked its shaders for deletion, so detaching them here is what lets GL free them.
void TGLShader::DetachAll() {
    GLhandleARB attached[8];
    GLsizei count = 0;
    do {
        glGetAttachedObjectsARB(Handle(ProgramObject), 8, &count, attached);
        for (GLsizei i = 0; i < count; ++i) glDetachObjectARB(Handle(ProgramObject), attached[i]);
    } while (count == 8);
}

// Replaces the program's shaders but does not link them. Attaching waits until both stages have
// compiled, so a compile error leaves the program with no shaders attached, the earlier ones
// having been detached at the start.
TGLShader* TGLShader::Compile(const std::string& VertexCode, const std::string& FragmentCode) {
    if (!MakeProgram(" compile Create ProgramObject")) return nullptr;
    // The shaders of an earlier compile would otherwise be linked beside the new ones.
    DetachAll();
    const GLhandleARB vertex = glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB);
    const GLhandleARB fragment = glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);
    const struct {
        const char* what;
        const std::string& code;
        GLhandleARB object;
        int error;
    } stages[] = {{"vertex", VertexCode, vertex, SHERROR_VERTEX},
                  {"fragment", FragmentCode, fragment, SHERROR_FRAGMENT}};
    // The vertex stage goes first and the first failure ends the loop, so the error fields
    // describe one stage only.
    for (const auto& stage : stages) {
        Print(std::string("loading ") + stage.what + "...");
        _LoadShader(stage.code, static_cast<int>(stage.object));
        Print(std::string("compiling ") + stage.what + "...");
        glCompileShaderARB(stage.object);
        // The check itself fills ErrorMessage and ErrorLine on failure; the branch adds which
        // stage it was. Both shader objects exist by now, so both are deleted whichever one
        // failed.
        if (_CheckForErrors(static_cast<int>(stage.object), ErrorMessage, 1)) {
            glDeleteObjectARB(vertex);
            glDeleteObjectARB(fragment);
            Error = 1;
            ErrorShader = stage.error;
            return nullptr;
        }
    }
    glAttachObjectARB(Handle(ProgramObject), vertex);
    glAttachObjectARB(Handle(ProgramObject), fragment);
    // The program keeps them alive while attached.
    glDeleteObjectARB(vertex);
    glDeleteObjectARB(fragment);
    // Only Error is cleared on success. The other error fields may still hold an earlier failure
    // and mean something only while Error is 1.
    Error = 0;
    Print("compile ok");
    return this;
}

TGLShader* TGLShader::link() {
    if (!MakeProgram(" link Create ProgramObject")) return nullptr;
    Print("  Linking\xE2\x80\xA6 Program=" + std::to_string(ProgramObject));
    glLinkProgramARB(Handle(ProgramObject));
    Print("link 2");
    // The 0 selects the link status instead of the compile status. ErrorLine is set along with the
    // message on failure.
    if (_CheckForLinkErrors(ProgramObject, ErrorMessage, 0)) {
        Print("link 3");
        Error = 1;
        ErrorShader = SHERROR_LINK;
        return nullptr;
    }
    Error = 0;
    Print(" Shader linked OK");
    return this;
}

// Prints the stage and line only for vertex, fragment and link errors. Other kinds, such as an
// unreadable file or a missing uniform, have no line and print just the message after the dash.
// The result is 0 in every case.
int TGLShader::ErrorReport() {
    const char* first = nullptr;
    switch (ErrorShader) {
    case SHERROR_VERTEX:
        first = "Error in vertex shader. Line ";
        break;
    case SHERROR_FRAGMENT:
        first = "Error in fragment shader. Line ";
        break;
    case SHERROR_LINK:
        first = "Error in linking vertex and fragment shaders. Line ";
        break;
    default:
        break;
    }
    if (first) Print(first + std::to_string(ErrorLine));
    Print(" - " + ErrorMessage);
    return 0;
}

// HaveShaderObjects does not cover this entry point, so its pointer is tested here; without it the
// call does nothing.
int TGLShader::Enable() {
    if (glUseProgramObjectARB) glUseProgramObjectARB(Handle(ProgramObject));
    return 0;
}

int TGLShader::Disable() {
    // Program 0 gives drawing back to the fixed-function pipeline.
    if (glUseProgramObjectARB) glUseProgramObjectARB(0);
    return 0;
}

int TGLShader::GetUniformLocation(const std::string& Name) {
    if (!glGetUniformLocationARB) return -1;
    return glGetUniformLocationARB(Handle(ProgramObject), Name.c_str());
}

// The location is looked up by name on each call, in this object's program, while send writes to
// whichever program is current. GL also reports -1 for a declared uniform that the linker dropped
// as unused, so that counts as an error too. Success leaves Error alone: one missing name stays
// recorded through later good calls, until a load, compile or link clears it.
template <class Send> int TGLShader::SetUniform(const char* message, const std::string& name, Send send) {
    const int location = GetUniformLocation(name);
    if (location < 0) {
        Error = 1;
        ErrorShader = SHERROR_VARIABLE;
        ErrorMessage = message + name + "'";
        return 0;
    }
    send(location);
    return 1;
}

// val must hold count floats.
int TGLShader::setUniformFloatArray1(const std::string& name, int count, const float* val) {
    return SetUniform(kFloatArrayMessage, name, [&](int at) { glUniform1fv(at, count, val); });
}

int TGLShader::setUniformMatrix4(const std::string& name, int count, int transpose, const float* mat) {
    // Only the low byte of transpose counts: 1 gives 1, 256 gives 0. mat must hold 16 floats for
    // each of the count matrices.
    const auto flag = static_cast<GLboolean>(transpose & 0xFF);
    return SetUniform(kFloatArrayMessage, name, [&](int at) { glUniformMatrix4fv(at, count, flag, mat); });
}

int TGLShader::setUniformFloat1(const std::string& name, float val) {
    return SetUniform(kFloatMessage, name, [&](int at) { glUniform1fARB(at, val); });
}

int TGLShader::setUniformFloat2(const std::string& name, float val1, float val2) {
    return SetUniform(kFloatMessage, name, [&](int at) { glUniform2fARB(at, val1, val2); });
}

int TGLShader::setUniformFloat3(const std::string& name, float val1, float val2, float val3) {
    return SetUniform(kFloatMessage, name, [&](int at) { glUniform3fARB(at, val1, val2, val3); });
}

int TGLShader::setUniformFloat4(const std::string& name, float val1, float val2, float val3, float val4) {
    return SetUniform(kFloatMessage, name, [&](int at) { glUniform4fARB(at, val1, val2, val3, val4); });
}

// Samplers are set this way as well, val being the texture unit, since GL takes only integers for
// them.
int TGLShader::setUniformInt1(const std::string& name, int val) {
    return SetUniform(kIntMessage, name, [&](int at) { glUniform1iARB(at, val); });
}

int TGLShader::setUniformInt2(const std::string& name, int val1, int val2) {
    return SetUniform(kIntMessage, name, [&](int at) { glUniform2iARB(at, val1, val2); });
}

int TGLShader::setUniformInt3(const std::string& name, int val1, int val2, int val3) {
    return SetUniform(kIntMessage, name, [&](int at) { glUniform3iARB(at, val1, val2, val3); });
}

int TGLShader::setUniformInt4(const std::string& name, int val1, int val2, int val3, int val4) {
    return SetUniform(kIntMessage, name, [&](int at) { glUniform4iARB(at, val1, val2, val3, val4); });
}

// The length is passed explicitly, so GL does not look for a terminator. GL copies the text during
// the call, and ShaderCode may go away afterwards.
int TGLShader::_LoadShader(const std::string& ShaderCode, int ShaderObject) {
    const GLcharARB* source = ShaderCode.c_str();
    const GLint length = static_cast<GLint>(ShaderCode.size());
    glShaderSourceARB(Handle(ShaderObject), 1, &source, &length);
    return 0;
}

int TGLShader::ParseLog(const std::string& log, std::string& message) {
    const std::string rest = log.size() > 9 ? log.substr(9) : std::string();
    const std::size_t colon = rest.find(':');
    if (colon == std::string::npos) {
        // No line number; the message loses its first character as after a ':'.
        message = rest.size() > 1 ? rest.substr(1) : std::string();
        return 0;
    }
    message = colon + 2 < rest.size() ? rest.substr(colon + 2) : std::string();
    return LeadingInt(rest.substr(0, colon));
}

// compiled picks which status is asked for, program_log which call reads the log. On success
// neither error nor ErrorLine is touched.
int TGLShader::CheckStatus(int object, std::string& error, int compiled, bool program_log) {
    GLint status = 0;
    if (compiled)
        glGetShaderiv(Handle(object), GL_COMPILE_STATUS, &status);
    else
        glGetProgramiv(Handle(object), GL_LINK_STATUS, &status);
    if (status) return 0;
    GLint length = 0;
    glGetObjectParameterivARB(Handle(object), GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    std::vector<char> buffer(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
    GLsizei written = 0;
    if (length > 0) {
        if (program_log)
            glGetProgramInfoLog(Handle(object), length, &written, buffer.data());
        else
            glGetInfoLogARB(Handle(object), length, &written, buffer.data());
    }
    // written does not count the terminator, so the string ends with the log's last character.
    ErrorLine =
        ParseLog(std::string(buffer.data(), static_cast<std::size_t>(written > 0 ? written : 0)), error);
    return -1;
}

int TGLShader::_CheckForErrors(int ShaderObject, std::string& ErrorString, int Compiled) {
    return CheckStatus(ShaderObject, ErrorString, Compiled, false);
}

int TGLShader::_CheckForLinkErrors(int ShaderObject, std::string& ErrorString, int Compiled) {
    return CheckStatus(ShaderObject, ErrorString, Compiled, true);
}

int TGLShader::CheckCompability() {
    const std::string extensions = THardwareInfo::GLString(GL_EXTENSIONS);
    const std::string version = THardwareInfo::GLString(GL_VERSION);
    // A version text too short to hold "major.minor" counts as no GLSL.
    if (version.size() < 3) return 0;
    // "4.6.0" is cut to "4.6" and becomes 46, which passes; "1.5" becomes 15 and fails. A text
    // that starts with letters reads as 0 and fails too.
    std::string digits;
    for (char c : version.substr(0, 3))
        if (c != '.') digits += c;
    const int number = LeadingInt(digits);
    const bool objects = extensions.find("GL_ARB_shader_objects") != std::string::npos &&
                         extensions.find("GL_ARB_vertex_shader") != std::string::npos &&
                         extensions.find("GL_ARB_fragment_shader") != std::string::npos;
    return objects && number >= 20 ? 1 : 0;
}

// ok is kept apart from Error because a successful link sets Error back to 0, which would hide a
// compile failure from the result.
int TGLShader::InitShaders(const std::string& vertShader, const std::string& fragShader) {
    int ok = 1;
    if (!Load(vertShader, fragShader)) {
        // Nothing was compiled: a link now would make an empty program.
        ErrorReport();
        return 0;
    }
    // Load returns non-null even after a compile error, so Error has to be looked at as well.
    if (Error) {
        ErrorReport();
        ok = 0;
    }
    link();
    if (Error) {
        ErrorReport();
        ok = 0;
    }
    return ok;
}

} // namespace lumo
