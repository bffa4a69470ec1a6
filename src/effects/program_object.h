// ProgramObject: one linked GLSL program, the shaders attached to it, the table that tells a
// uniform from a vertex attribute by name, and the setters that send values to either.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace lumo {

class ShaderObject;
class Surface;

class ProgramObject {
  public:
    unsigned int program_id = 0;
    std::vector<ShaderObject*> vert_shaders; // not owned
    std::vector<ShaderObject*> frag_shaders; // not owned
    std::string name;
    std::map<std::string, int> type_map; // active name -> 1 uniform, 2 vertex attribute

    inline static std::vector<ProgramObject*> program_list;
    // GL program last selected through a shader material; 0 for none.
    inline static int current_program = 0;

    // Null when GL gives no program. Needs a current GL context, as does everything below.
    static ProgramObject* Create(const std::string& name);
    void Activate();
    void RestoreCurrent();

    // 1 when the program links with s, else 0; a shader that does not link is detached again and
    // the program relinked, so that it keeps matching its lists.
    int AttachVertShader(ShaderObject* s);
    int AttachFragShader(ShaderObject* s);
    void DetachVertShader(ShaderObject* s);
    void DetachFragShader(ShaderObject* s);

    void RefreshTypeMap();
    int GetUniformLocation(const std::string& name);
    int GetAttribLocation(const std::string& name);

    // A uniform or an attribute, by type_map; a name not in it is ignored. The uniform setters
    // need the program current and do not select it.
    void SetFloat(const std::string& name, float v1);
    void SetFloat2(const std::string& name, float v1, float v2);
    void SetFloat3(const std::string& name, float v1, float v2, float v3);
    void SetFloat4(const std::string& name, float v1, float v2, float v3, float v4);

    void SetUniform1i(const std::string& name, int v1);
    void SetUniform2i(const std::string& name, int v1, int v2);
    void SetUniform3i(const std::string& name, int v1, int v2, int v3);
    void SetUniform4i(const std::string& name, int v1, int v2, int v3, int v4);
    void SetUniform1iv(const std::string& name, const int* v);
    void SetUniform2iv(const std::string& name, const int* v);
    void SetUniform3iv(const std::string& name, const int* v);
    void SetUniform4iv(const std::string& name, const int* v);
    void SetUniform1fv(const std::string& name, const float* v);
    void SetUniform2fv(const std::string& name, const float* v);
    void SetUniform3fv(const std::string& name, const float* v);
    void SetUniform4fv(const std::string& name, const float* v);
    void SetUniformMatrix2(const std::string& name, const float* m);
    void SetUniformMatrix3(const std::string& name, const float* m);
    void SetUniformMatrix4(const std::string& name, const float* m);

    // Each float truncated to a 16-bit integer.
    void SetAttribute1s(const std::string& name, float v1);
    void SetAttribute2s(const std::string& name, float v1, float v2);
    void SetAttribute3s(const std::string& name, float v1, float v2, float v3);
    void SetAttribute4s(const std::string& name, float v1, float v2, float v3, float v4);
    void SetAttribute1d(const std::string& name, double v1);
    void SetAttribute2d(const std::string& name, double v1, double v2);
    void SetAttribute3d(const std::string& name, double v1, double v2, double v3);
    void SetAttribute4d(const std::string& name, double v1, double v2, double v3, double v4);

    // A vertex-attribute array from one surface array. Kinds: 1 positions, 2 UV set 0, 3 UV set 1,
    // 4 normals, 5 colour RGB, 6 colour RGBA. The surface's buffer objects serve only when they
    // exist and the surface is drawn from them; otherwise its client array, and an array that does
    // not cover the surface's vertices (or another kind) switches the attribute array on not at all.
    void SetSurfaceAttribute(const std::string& name, Surface* surf, int kind);
    // The same from an interleaved buffer of 8-float vertices (position, normal, UV): kinds 1
    // position, 2 and 3 UV, 4 normal. A null buffer or another kind sets nothing.
    void SetBufferAttribute(const std::string& name, const float* buffer, int kind);

  private:
    int Attach(ShaderObject* s, std::vector<ShaderObject*>& list);
    void Detach(ShaderObject* s, std::vector<ShaderObject*>& list);
    int Kind(const std::string& name) const;
};

} // namespace lumo
