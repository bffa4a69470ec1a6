// Flat commands of shader materials, 3D-texture materials and voxel sprites.
#include "core/entity.h"
#include "core/global.h"
#include "core/mesh.h"
#include "core/surface.h"
#include "effects/material.h"
#include "effects/shader.h"
#include "effects/terrain.h"
#include "effects/voxel_sprite.h"
#include "flat/flat.h"

namespace lumo::flat {

namespace {

// Stands in for null text with a literal, so the shader calls below do not pass a null string on.
// Nothing is copied: other text is the caller's own pointer.
const char* Text(const char* s) { return s ? s : ""; }

} // namespace

// Works in two steps: the material is made under its name, then the two files are loaded into it.
// The outcome of the second step is not looked at, so a non-null result says that the material
// exists, not that its shaders loaded.
Shader* LoadShader(const char* ShaderName, const char* VshaderFileName, const char* FshaderFileName) {
    Shader* shader = Shader::CreateShaderMaterial(Text(ShaderName));
    if (shader) shader->LoadShader(Text(VshaderFileName), Text(FshaderFileName));
    return shader;
}
// Same two steps as LoadShader, with the arguments taken as source text instead of file names.
Shader* CreateShader(const char* ShaderName, const char* VshaderString, const char* FshaderString) {
    Shader* shader = Shader::CreateShaderMaterial(Text(ShaderName));
    if (shader) shader->CreateShader(Text(VshaderString), Text(FshaderString));
    return shader;
}

// A null shader takes the material away.
void ShadeSurface(Surface* surf, Shader* material) {
    if (surf) surf->ShaderMat = material;
}
// The material is set on the surfaces themselves, so one added to the mesh later is not covered
// and needs its own call.
void ShadeMesh(Mesh* mesh, Shader* material) {
    if (!mesh) return;
    // A count raised past the surfaces listed names none beyond them.
    for (int i = 1; i <= mesh->CountSurfaces(); ++i)
        if (Surface* s = mesh->GetSurface(i)) s->ShaderMat = material;
}
// A mesh of any kind shades every counted surface, a terrain of any kind only itself.
void ShadeEntity(Entity* ent, Shader* material) {
    // A dynamic_cast of null gives null, so a null entity falls through both branches and needs no
    // test of its own. Entities that are neither mesh nor terrain are left unchanged in the same
    // way.
    if (Mesh* mesh = dynamic_cast<Mesh*>(ent)) {
        ShadeMesh(mesh, material);
    } else if (Terrain* terrain = dynamic_cast<Terrain*>(ent)) {
        terrain->ShaderMat = material;
    }
}
// There is one such shader for the whole program: a new call replaces the last, and null leaves
// none set.
void AmbientShader(Shader* material) { Global::ambient_shader = material; }

void ShaderTexture(Shader* material, Texture* tex, const char* name, int index) {
    // The engine's method wants name, index, texture, while this command takes the texture before
    // the name, so the arguments are reordered here. ShaderMaterial does the same.
    if (material) material->ShaderTexture(Text(name), index, tex);
}
void ShaderMaterial(Shader* material, Material* tex, const char* name, int index) {
    if (material) material->ShaderMaterial(Text(name), index, tex);
}
void SetFloat(Shader* material, const char* name, float v1) {
    if (material) material->SetFloat(Text(name), v1);
}
void SetFloat2(Shader* material, const char* name, float v1, float v2) {
    if (material) material->SetFloat2(Text(name), v1, v2);
}
void SetFloat3(Shader* material, const char* name, float v1, float v2, float v3) {
    if (material) material->SetFloat3(Text(name), v1, v2, v3);
}
void SetFloat4(Shader* material, const char* name, float v1, float v2, float v3, float v4) {
    if (material) material->SetFloat4(Text(name), v1, v2, v3, v4);
}
void SetInteger(Shader* material, const char* name, int v1) {
    if (material) material->SetInteger(Text(name), v1);
}
void SetInteger2(Shader* material, const char* name, int v1, int v2) {
    if (material) material->SetInteger2(Text(name), v1, v2);
}
void SetInteger3(Shader* material, const char* name, int v1, int v2, int v3) {
    if (material) material->SetInteger3(Text(name), v1, v2, v3);
}
void SetInteger4(Shader* material, const char* name, int v1, int v2, int v3, int v4) {
    if (material) material->SetInteger4(Text(name), v1, v2, v3, v4);
}
// Hands over the caller's address where SetFloat passes a number, so the variable has to stay
// alive as long as the material may read through it. The other Use calls that take pointers to
// numbers follow the same rule.
void UseFloat(Shader* material, const char* name, float* v1) {
    if (material) material->UseFloat(Text(name), v1);
}
// Each component has its own address, so the values need not lie side by side in memory.
void UseFloat2(Shader* material, const char* name, float* v1, float* v2) {
    if (material) material->UseFloat2(Text(name), v1, v2);
}
void UseFloat3(Shader* material, const char* name, float* v1, float* v2, float* v3) {
    if (material) material->UseFloat3(Text(name), v1, v2, v3);
}
void UseFloat4(Shader* material, const char* name, float* v1, float* v2, float* v3, float* v4) {
    if (material) material->UseFloat4(Text(name), v1, v2, v3, v4);
}
void UseInteger(Shader* material, const char* name, int* v1) {
    if (material) material->UseInteger(Text(name), v1);
}
void UseInteger2(Shader* material, const char* name, int* v1, int* v2) {
    if (material) material->UseInteger2(Text(name), v1, v2);
}
void UseInteger3(Shader* material, const char* name, int* v1, int* v2, int* v3) {
    if (material) material->UseInteger3(Text(name), v1, v2, v3);
}
void UseInteger4(Shader* material, const char* name, int* v1, int* v2, int* v3, int* v4) {
    if (material) material->UseInteger4(Text(name), v1, v2, v3, v4);
}
// vbo is passed as the caller's number, not reduced to a flag.
void UseSurface(Shader* material, const char* name, Surface* surf, int vbo) {
    if (material) material->UseSurface(Text(name), surf, vbo);
}
void UseMatrix(Shader* material, const char* name, int mode) {
    if (material) material->UseMatrix(Text(name), mode);
}

// A null file name ends here with null instead of being replaced through Text; the frame numbers
// are not checked in this layer.
Material* LoadMaterial(const char* filename, int flags, int frame_width, int frame_height, int first_frame,
                       int frame_count) {
    return filename
               ? Material::LoadMaterial(filename, flags, frame_width, frame_height, first_frame, frame_count)
               : nullptr;
}

VoxelSprite* CreateVoxelSprite(int slices, Entity* parent) {
    return VoxelSprite::CreateVoxelSprite(slices, parent);
}
// A null material is passed on; only the voxel sprite is tested.
void VoxelSpriteMaterial(VoxelSprite* voxelspr, Material* mat) {
    if (voxelspr) voxelspr->VoxelSpriteMaterial(mat);
}

} // namespace lumo::flat
