// ShaderObject: one compiled GLSL vertex or fragment shader, made from a file or from text, and the
// list of every shader that compiled.
#pragma once

#include <string>
#include <vector>

namespace lumo {

class ProgramObject;

class ShaderObject {
  public:
    unsigned int shader_id = 0;
    int type = 0;                         // 1 vertex, 2 fragment
    std::vector<ProgramObject*> programs; // programs it is attached to; not owned
    std::string file;                     // empty for a shader compiled from text

    inline static std::vector<ShaderObject*> shader_list; // every shader that compiled, in order

    // Null when the file cannot be opened, holds 12 bytes or fewer, or does not compile. Need a
    // current GL context.
    static ShaderObject* CreateVertShader(const std::string& file);
    static ShaderObject* CreateFragShader(const std::string& file);
    // Null for text of 12 characters or fewer, or text that does not compile.
    static ShaderObject* CreateVertShaderFromString(const std::string& source);
    static ShaderObject* CreateFragShaderFromString(const std::string& source);

    // Detach from every program, delete the GL shader and the object. Null is ignored.
    static void DeleteVertShader(ShaderObject* s);
    static void DeleteFragShader(ShaderObject* s);

  private:
    static ShaderObject* FromFile(const std::string& file, int type);
    static ShaderObject* Compile(const char* source, int type);
    static void Delete(ShaderObject* s);
};

} // namespace lumo
