// TShader: the handle of an engine shader material (a named GLSL program with its texture slots
// and uniform bindings), registered in shader_map for the rest of the process.
#pragma once

#include <string>

#include "layer/t_registered.h"

namespace lumo {

class Shader;
class TEntity;
class TMaterial;
class TMesh;
class TSurface;
class TTexture;

class TShader : public TRegistered<TShader, Shader> {
  public:
    static TMap& Registry();
    // Shader handles bind nothing: registered and live.
    void InitFields() override { exists = 1; }

    // Sources read from the two files, or given as text; null when the engine makes no shader.
    static Ref<TShader> LoadShader(const std::string& ShaderName, const std::string& VshaderFileName,
                                   const std::string& FshaderFileName);
    static Ref<TShader> CreateShader(const std::string& ShaderName, const std::string& VshaderString,
                                     const std::string& FshaderString);

    int ShadeSurface(const Ref<TSurface>& surf);
    int ShadeMesh(const Ref<TMesh>& mesh);
    int ShadeEntity(const Ref<TEntity>& ent);
    int ShaderTexture(const Ref<TTexture>& tex, const std::string& name, int index);
    int ShaderMaterial(const Ref<TMaterial>& tex, const std::string& name, int index);

    // Values sent once, now.
    int SetFloat(const std::string& name, float v1);
    int SetFloat2(const std::string& name, float v1, float v2);
    int SetFloat3(const std::string& name, float v1, float v2, float v3);
    int SetFloat4(const std::string& name, float v1, float v2, float v3, float v4);
    int SetInteger(const std::string& name, int v1);
    int SetInteger2(const std::string& name, int v1, int v2);
    int SetInteger3(const std::string& name, int v1, int v2, int v3);
    int SetInteger4(const std::string& name, int v1, int v2, int v3, int v4);

    // The engine keeps the variables' addresses and reads them each time the shader is turned
    // on: they must outlive the binding at the same address (no locals of a returning function).
    int UseFloat(const std::string& name, float& v1);
    int UseFloat2(const std::string& name, float& v1, float& v2);
    int UseFloat3(const std::string& name, float& v1, float& v2, float& v3);
    int UseFloat4(const std::string& name, float& v1, float& v2, float& v3, float& v4);
    int UseInteger(const std::string& name, int& v1);
    int UseInteger2(const std::string& name, int& v1, int& v2);
    int UseInteger3(const std::string& name, int& v1, int& v2, int& v3);
    int UseInteger4(const std::string& name, int& v1, int& v2, int& v3, int& v4);

    int UseSurface(const std::string& name, const Ref<TSurface>& surf, int vbo);
    int UseMatrix(const std::string& name, int Mode);
    // Surfaces created from now on get this shader.
    int AmbientShader();
};

} // namespace lumo
