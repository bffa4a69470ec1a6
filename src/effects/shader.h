// Shader: a material made of one GLSL program, up to 255 texture samplers and persistent bindings of
// application variables, switched on around a draw and off after it.
#pragma once

#include <string>
#include <vector>

#include "effects/sampler.h"
#include "effects/shader_data.h"

namespace lumo {

class Material;
class Matrix;
class ProgramObject;
class Surface;
class Texture;

class Shader {
  public:
    static constexpr int max_samplers = 255;

    int tex_count = 0;                    // sampler bindings made
    Sampler* samplers[max_samplers] = {}; // slot i is texture unit i; owned
    ProgramObject* program = nullptr;     // null only when GL gave no program
    int id = 0;
    std::string name;
    bool samplers_changed = false; // the next TurnOn sends the sampler uniforms
    std::vector<ShaderData> bindings;

    inline static int id_counter = 0;

    Shader() = default;
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Needs a current GL context, as does everything that follows.
    static Shader* CreateShaderMaterial(const std::string& name);
    // An empty name means no shader of that kind; failures are silent.
    void LoadShader(const std::string& vfile, const std::string& ffile);
    void CreateShader(const std::string& vsource, const std::string& fsource);

    // Slots outside 0..254 and null textures are refused; a sampler already in the slot is replaced.
    void ShaderTexture(const std::string& name, int index, Texture* tex);
    void ShaderMaterial(const std::string& name, int index, Material* mat);

    void SetFloat(const std::string& name, float v1);
    void SetFloat2(const std::string& name, float v1, float v2);
    void SetFloat3(const std::string& name, float v1, float v2, float v3);
    void SetFloat4(const std::string& name, float v1, float v2, float v3, float v4);
    void SetInteger(const std::string& name, int v1);
    void SetInteger2(const std::string& name, int v1, int v2);
    void SetInteger3(const std::string& name, int v1, int v2, int v3);
    void SetInteger4(const std::string& name, int v1, int v2, int v3, int v4);

    // The variables must outlive the shader. A null address registers nothing.
    void UseFloat(const std::string& name, float* v1);
    void UseFloat2(const std::string& name, float* v1, float* v2);
    void UseFloat3(const std::string& name, float* v1, float* v2, float* v3);
    void UseFloat4(const std::string& name, float* v1, float* v2, float* v3, float* v4);
    void UseInteger(const std::string& name, int* v1);
    void UseInteger2(const std::string& name, int* v1, int* v2);
    void UseInteger3(const std::string& name, int* v1, int* v2, int* v3);
    void UseInteger4(const std::string& name, int* v1, int* v2, int* v3, int* v4);
    // surf null: the surface being drawn (or the caller's vertex buffer). vbo: the array kind of
    // ProgramObject::SetSurfaceAttribute.
    void UseSurface(const std::string& name, Surface* surf, int vbo);
    // Modes: 0 world matrix, 1 view matrix, 2 projection, 3 view x world. Other modes register nothing.
    void UseMatrix(const std::string& name, int mode);

    // Right before a draw: mat is the drawn object's world matrix, surf the surface drawn (or
    // null), vbuffer an interleaved 8-float vertex buffer (or null).
    void TurnOn(const Matrix* mat, Surface* surf, const float* vbuffer);
    // Right after the draw.
    void TurnOff();

    void ActivateProgram();
    void RestoreProgram();

  private:
    void Bind(const std::string& name, int type, std::initializer_list<const void*> vars);
    void SetSampler(const std::string& name, int index, Texture* tex, int is_material);
    void SendBinding(const ShaderData& b, const Matrix* mat, Surface* surf, const float* vbuffer);
    void SetUpSamplers(Surface* surf);
};

} // namespace lumo
