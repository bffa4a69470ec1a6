// TGLShader: a GLSL program of the application's own, loaded from files or text, compiled and
// linked through the ARB shader objects, with its last error kept in its fields and its progress
// printed on the console. Plain ints here: the GL's own types stay out of the layer's header.
#pragma once

#include <string>

namespace lumo {

class TGLShader {
  public:
    static constexpr int SHERROR_NONE = -1;
    static constexpr int SHERROR_VERTEX = 0;
    static constexpr int SHERROR_FRAGMENT = 1;
    static constexpr int SHERROR_LINK = 2;
    static constexpr int SHERROR_VARIABLE = 3;

    // The GL program name; 0 or below when there is none yet.
    int ProgramObject = 0;
    int Error = 0;
    int ErrorShader = 0;
    int ErrorLine = 0;
    std::string ErrorMessage;

    TGLShader() = default;
    TGLShader(const TGLShader&) = delete;
    TGLShader& operator=(const TGLShader&) = delete;
    // Deletes the program; the GL context must still be current.
    ~TGLShader();

    // Starts over with a new program from the two files' sources; null when a file cannot be read
    // (Error 1), else this whatever the compile gave (see Error).
    TGLShader* Load(const std::string& VertexPath, const std::string& FragmentPath);
    // this, or null on a compile error.
    TGLShader* Compile(const std::string& VertexCode, const std::string& FragmentCode);
    // this, or null on a link error.
    TGLShader* link();
    int ErrorReport();
    int Enable();
    int Disable();

    // -1 when the program has no such uniform.
    int GetUniformLocation(const std::string& Name);
    // 1 when set, 0 when the program lacks the name (Error 1, SHERROR_VARIABLE). They act on the
    // current program: Enable first.
    int setUniformFloatArray1(const std::string& name, int count, const float* val);
    int setUniformMatrix4(const std::string& name, int count, int transpose, const float* mat);
    int setUniformFloat1(const std::string& name, float val);
    int setUniformFloat2(const std::string& name, float val1, float val2);
    int setUniformFloat3(const std::string& name, float val1, float val2, float val3);
    int setUniformFloat4(const std::string& name, float val1, float val2, float val3, float val4);
    int setUniformInt1(const std::string& name, int val);
    int setUniformInt2(const std::string& name, int val1, int val2);
    int setUniformInt3(const std::string& name, int val1, int val2, int val3);
    int setUniformInt4(const std::string& name, int val1, int val2, int val3, int val4);

    static int _LoadShader(const std::string& ShaderCode, int ShaderObject);
    // -1 when the compile (Compiled 1) or link (Compiled 0) failed, with the log's line in
    // ErrorLine and its message in ErrorString; 0 when it succeeded.
    int _CheckForErrors(int ShaderObject, std::string& ErrorString, int Compiled);
    int _CheckForLinkErrors(int ShaderObject, std::string& ErrorString, int Compiled);
    // 1 when the current context offers the shader objects, both stages and GL 2.0 or later.
    static int CheckCompability();
    // 1 when loading, compiling and linking all succeeded; errors are reported as they happen.
    int InitShaders(const std::string& vertShader, const std::string& fragShader);

    // A driver log read as nine characters of prefix, the line number up to the first ':' and,
    // one character after it, the message.
    static int ParseLog(const std::string& log, std::string& message);

  private:
    // The program name above 0, deleted (a never-made one is left alone).
    void DeleteProgram();
    int CheckStatus(int object, std::string& error, int compiled, bool program_log);
    // Sends through send(location), or records the variable error with message and name.
    template <class Send> int SetUniform(const char* message, const std::string& name, Send send);
    bool MakeProgram(const char* line);
    void DetachAll();
};

} // namespace lumo
