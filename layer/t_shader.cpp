// TShader: its registry, creation and the commands, each one flat call with the handle's address.
#include "layer/t_shader.h"

#include "flat/casts.h"
#include "flat/flat.h"
#include "layer/layer_state.h"
#include "layer/t_entity.h"
#include "layer/t_material.h"
#include "layer/t_mesh.h"
#include "layer/t_surface.h"

namespace lumo {

// Turns handles and strings into the engine addresses and C strings the flat functions take.
// LoadShader and CreateShader go through CreateObject, which enters the new handle in the map
// returned here. The commands pass LiveInstance, which is null once the handle is retired, and
// return 0 whatever the flat call did.
TMap& TShader::Registry() { return Layer().shader_map; }

Ref<TShader> TShader::LoadShader(const std::string& ShaderName, const std::string& VshaderFileName,
                                 const std::string& FshaderFileName) {
    // A null result makes no handle and leaves the registry as it was. A handle still registered
    // under the returned address is replaced and retired.
    return CreateObject(
        flat::LoadShader(ShaderName.c_str(), VshaderFileName.c_str(), FshaderFileName.c_str()));
}

Ref<TShader> TShader::CreateShader(const std::string& ShaderName, const std::string& VshaderString,
                                   const std::string& FshaderString) {
    // No lengths are passed, so source text counts only up to its first zero byte.
    return CreateObject(flat::CreateShader(ShaderName.c_str(), VshaderString.c_str(), FshaderString.c_str()));
}

int TShader::ShadeSurface(const Ref<TSurface>& surf) {
    // The target goes first and the shader second, the reverse of the uniform calls further down.
    flat::ShadeSurface(TSurface::GetInstance(surf), LiveInstance());
    return 0;
}

int TShader::ShadeMesh(const Ref<TMesh>& mesh) {
    // GetInstance yields an entity address even for a mesh handle, so MeshOf has to turn it back
    // into a mesh.
    flat::ShadeMesh(flat::MeshOf(TEntity::GetInstance(mesh)), LiveInstance());
    return 0;
}

int TShader::ShadeEntity(const Ref<TEntity>& ent) {
    flat::ShadeEntity(TEntity::GetInstance(ent), LiveInstance());
    return 0;
}

int TShader::ShaderTexture(const Ref<TTexture>& tex, const std::string& name, int index) {
    flat::ShaderTexture(LiveInstance(), TTexture::GetInstance(tex), name.c_str(), index);
    return 0;
}

int TShader::ShaderMaterial(const Ref<TMaterial>& tex, const std::string& name, int index) {
    // Despite its name, tex is a material here; its address comes from GetMaterial, where
    // ShaderTexture uses GetInstance.
    flat::ShaderMaterial(LiveInstance(), TMaterial::GetMaterial(tex), name.c_str(), index);
    return 0;
}

int TShader::SetFloat(const std::string& name, float v1) {
    // The value itself is passed, so v1 may be a temporary, and changing the caller's variable
    // later has no effect on this call.
    flat::SetFloat(LiveInstance(), name.c_str(), v1);
    return 0;
}

int TShader::SetFloat2(const std::string& name, float v1, float v2) {
    flat::SetFloat2(LiveInstance(), name.c_str(), v1, v2);
    return 0;
}

int TShader::SetFloat3(const std::string& name, float v1, float v2, float v3) {
    flat::SetFloat3(LiveInstance(), name.c_str(), v1, v2, v3);
    return 0;
}

int TShader::SetFloat4(const std::string& name, float v1, float v2, float v3, float v4) {
    flat::SetFloat4(LiveInstance(), name.c_str(), v1, v2, v3, v4);
    return 0;
}

int TShader::SetInteger(const std::string& name, int v1) {
    flat::SetInteger(LiveInstance(), name.c_str(), v1);
    return 0;
}

int TShader::SetInteger2(const std::string& name, int v1, int v2) {
    flat::SetInteger2(LiveInstance(), name.c_str(), v1, v2);
    return 0;
}

int TShader::SetInteger3(const std::string& name, int v1, int v2, int v3) {
    flat::SetInteger3(LiveInstance(), name.c_str(), v1, v2, v3);
    return 0;
}

int TShader::SetInteger4(const std::string& name, int v1, int v2, int v3, int v4) {
    flat::SetInteger4(LiveInstance(), name.c_str(), v1, v2, v3, v4);
    return 0;
}

int TShader::UseFloat(const std::string& name, float& v1) {
    // v1 is a reference, so this is the address of the caller's own variable: writing 0.5 to it
    // later changes what the engine reads, with no further call.
    flat::UseFloat(LiveInstance(), name.c_str(), &v1);
    return 0;
}

int TShader::UseFloat2(const std::string& name, float& v1, float& v2) {
    // The addresses go over separately, so the variables need not lie next to each other in
    // memory.
    flat::UseFloat2(LiveInstance(), name.c_str(), &v1, &v2);
    return 0;
}

int TShader::UseFloat3(const std::string& name, float& v1, float& v2, float& v3) {
    flat::UseFloat3(LiveInstance(), name.c_str(), &v1, &v2, &v3);
    return 0;
}

int TShader::UseFloat4(const std::string& name, float& v1, float& v2, float& v3, float& v4) {
    flat::UseFloat4(LiveInstance(), name.c_str(), &v1, &v2, &v3, &v4);
    return 0;
}

int TShader::UseInteger(const std::string& name, int& v1) {
    // A literal such as 3 cannot bind to this reference; the caller has to own an int variable.
    flat::UseInteger(LiveInstance(), name.c_str(), &v1);
    return 0;
}

int TShader::UseInteger2(const std::string& name, int& v1, int& v2) {
    flat::UseInteger2(LiveInstance(), name.c_str(), &v1, &v2);
    return 0;
}

int TShader::UseInteger3(const std::string& name, int& v1, int& v2, int& v3) {
    flat::UseInteger3(LiveInstance(), name.c_str(), &v1, &v2, &v3);
    return 0;
}

int TShader::UseInteger4(const std::string& name, int& v1, int& v2, int& v3, int& v4) {
    flat::UseInteger4(LiveInstance(), name.c_str(), &v1, &v2, &v3, &v4);
    return 0;
}

int TShader::UseSurface(const std::string& name, const Ref<TSurface>& surf, int vbo) {
    // Only the engine address is passed and no Ref to surf is stored, so the binding does not keep
    // the surface's handle alive.
    flat::UseSurface(LiveInstance(), name.c_str(), TSurface::GetInstance(surf), vbo);
    return 0;
}

int TShader::UseMatrix(const std::string& name, int Mode) {
    flat::UseMatrix(LiveInstance(), name.c_str(), Mode);
    return 0;
}

int TShader::AmbientShader() {
    // The layer stores nothing about the choice; it is made in the engine alone.
    flat::AmbientShader(LiveInstance());
    return 0;
}

} // namespace lumo
