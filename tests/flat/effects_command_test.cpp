// The flat commands and accessors of the effects: terrains, shader materials, particles and fluids.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/camera.h"
#include "core/mesh.h"
#include "core/pivot.h"
#include "core/sprite.h"
#include "core/surface.h"
#include "effects/fluid.h"
#include "effects/particle_batch.h"
#include "effects/program_object.h"
#include "effects/shader.h"
#include "effects/shader_object.h"
#include "effects/shadow_object.h"
#include "effects/stencil.h"
#include "effects/terrain.h"
#include "flat/accessors.h"
#include "flat/entry_points.h"
#include "flat/flat.h"
#include "flat_fixture.h"

namespace lumo::test {
namespace {

namespace f = lumo::flat;
using EffectsCommandTest = FlatTest;

// A mesh holds its shader on each surface, a terrain on itself, so the checks read ShaderMat in
// two places. The order matters: each step starts from the shader left by the one before.
TEST_F(EffectsCommandTest, ShadeEntityShadesMeshSurfacesOrATerrainAndNothingElse) {
    Shader* shader = f::CreateShader("plain", "void main(){gl_Position=ftransform();}",
                                     "void main(){gl_FragColor=vec4(1.0);}");
    ASSERT_NE(shader, nullptr);
    Mesh* mesh = Mesh::CreateCube();
    // Adds a surface so that a change to one surface can be told from a change to the whole mesh
    // further down.
    mesh->CreateSurface();
    Terrain* terrain = f::CreateTerrain(4, nullptr);
    Entity* pivot = Pivot::CreatePivot(nullptr);

    f::ShadeEntity(mesh, shader);
    for (Surface* s : mesh->surf_list) EXPECT_EQ(s->ShaderMat, shader);
    f::ShadeEntity(terrain, shader);
    EXPECT_EQ(terrain->ShaderMat, shader);
    // This call and the next have no state to compare; they pass by returning.
    f::ShadeEntity(pivot, shader); // nothing to shade
    f::ShadeEntity(nullptr, shader);

    // A null shader takes the material off. Only surface 2 may change, so surface 1 must still
    // hold the shader from ShadeEntity.
    f::ShadeSurface(mesh->GetSurface(2), nullptr);
    EXPECT_EQ(mesh->GetSurface(2)->ShaderMat, nullptr);
    EXPECT_EQ(mesh->GetSurface(1)->ShaderMat, shader);
    // Surface 2 is already bare, so surface 1 is the one that shows the whole mesh was cleared.
    f::ShadeMesh(mesh, nullptr);
    EXPECT_EQ(mesh->GetSurface(1)->ShaderMat, nullptr);
    mesh->no_surfs = int(mesh->surf_list.size()) + 3; // counted past the listed surfaces
    // ShadeMesh has to stop at the end of surf_list even though no_surfs claims three more
    // surfaces; trusting the count would read past the list.
    f::ShadeMesh(mesh, shader);
    for (Surface* s : mesh->surf_list) EXPECT_EQ(s->ShaderMat, shader);
    // The true count goes back before the mesh is used or freed again.
    mesh->no_surfs = int(mesh->surf_list.size());

    f::AmbientShader(shader);
    EXPECT_EQ(Global::ambient_shader, shader);
    // Besides checking that null clears it, this keeps the global from pointing at the shader once
    // it is deleted below.
    f::AmbientShader(nullptr);
    EXPECT_EQ(Global::ambient_shader, nullptr);
    // The engine keeps shaders and their programs for the whole run; the test lets go of its own.
    delete shader;
    // DeleteVertShader takes the object off shader_list, which is what ends the loop; back() is
    // read afresh on each pass.
    while (!ShaderObject::shader_list.empty())
        ShaderObject::DeleteVertShader(ShaderObject::shader_list.back());
    // The GL program goes first because its id is read from the object deleted next. The list is
    // emptied only after the loop, as clearing it earlier would lose the pointers.
    for (ProgramObject* p : ProgramObject::program_list) {
        glDeleteProgram(p->program_id);
        delete p;
    }
    ProgramObject::program_list.clear();
}

TEST_F(EffectsCommandTest, ParticleSettingsGoToTheSpritesBatch) {
    Sprite* sprite = Sprite::CreateSprite(nullptr);
    sprite->SpriteRenderMode(3);
    f::ParticleColor(sprite, 255, 51, 0, 0.5f);
    ASSERT_EQ(ParticleBatch::batch_list.size(), 1u);
    ParticleBatch* batch = ParticleBatch::batch_list[0];
    // Colours arrive as 0 to 255 and are stored as value / 255 + 2: 255 gives 3, 51 gives 0.2 + 2
    // = 2.2 and 0 gives 2. Alpha is already a fraction, so 0.5 becomes 2.5 without the division.
    EXPECT_FLOAT_EQ(batch->brush.red, 3);
    EXPECT_FLOAT_EQ(batch->brush.green, 2.2f);
    EXPECT_FLOAT_EQ(batch->brush.blue, 2);
    EXPECT_FLOAT_EQ(batch->brush.alpha, 2.5f);
    f::ParticleVector(sprite, 1, 2, 3);
    EXPECT_FLOAT_EQ(batch->py, 2);
    f::ParticleTrail(sprite, 7);
    EXPECT_EQ(batch->trail, 7);
    EXPECT_EQ(ParticleBatch::batch_list.size(), 1u); // the same batch each time

    Fluid* fluid = f::CreateFluid();
    f::FluidThreshold(fluid, 0.75f);
    EXPECT_FLOAT_EQ(fluid->threshold, 0.75f);
}

TEST_F(EffectsCommandTest, EffectsCommandsOnNullDoNothing) {
    // Each call is wrapped to return a double so that one loop can check them all. Void commands
    // use the comma operator to yield 0.0, so they only prove that they return; the height queries
    // give their own result, and the loaders give 1.0 if they return an object.
    const std::vector<std::pair<const char*, std::function<double()>>> calls = {
        {"ModifyTerrain", [] { return f::ModifyTerrain(nullptr, 1, 1, 1), 0.0; }},
        {"TerrainHeight", [] { return double(f::TerrainHeight(nullptr, 1, 1)); }},
        {"TerrainY", [] { return double(f::TerrainY(nullptr, 1, 1, 1)); }},
        {"SetFloat", [] { return f::SetFloat(nullptr, "a", 1), 0.0; }},
        {"UseFloat", [] { return f::UseFloat(nullptr, "a", nullptr), 0.0; }},
        {"ShaderTexture", [] { return f::ShaderTexture(nullptr, nullptr, "a", 0), 0.0; }},
        {"ShadeSurface", [] { return f::ShadeSurface(nullptr, nullptr), 0.0; }},
        {"ShadeMesh", [] { return f::ShadeMesh(nullptr, nullptr), 0.0; }},
        {"VoxelSpriteMaterial", [] { return f::VoxelSpriteMaterial(nullptr, nullptr), 0.0; }},
        {"EmitterRate", [] { return f::EmitterRate(nullptr, 1), 0.0; }},
        {"EmitterParticleFunction", [] { return f::EmitterParticleFunction(nullptr, nullptr), 0.0; }},
        {"ParticleColor", [] { return f::ParticleColor(nullptr, 1, 1, 1, 1), 0.0; }},
        {"FluidArray", [] { return f::FluidArray(nullptr, nullptr, 1, 1, 1), 0.0; }},
        {"FluidThreshold", [] { return f::FluidThreshold(nullptr, 1), 0.0; }},
        {"LoadTerrain", [] { return double(f::LoadTerrain(nullptr, nullptr) != nullptr); }},
        {"LoadMaterial", [] { return double(f::LoadMaterial(nullptr, 1, 1, 1, 0, 1) != nullptr); }},
    };
    // Taken before the loop, so an entity created by a refused call shows up under that call's
    // name.
    const size_t listed = Entity::entity_list.size();
    for (const auto& [name, call] : calls) {
        EXPECT_EQ(call(), 0.0) << name;
        EXPECT_EQ(Entity::entity_list.size(), listed) << name;
    }
    // The fixture starts with an empty world, so a batch here could only come from the calls
    // above.
    EXPECT_TRUE(ParticleBatch::batch_list.empty());
}

TEST_F(EffectsCommandTest, TerrainAccessors) {
    Terrain* t = f::CreateTerrain(8, nullptr);
    Camera* cam = Camera::CreateCamera(nullptr);
    // Without a camera here, member 9 would be null like the rest and the accessor check would
    // prove nothing.
    t->eyepoint = cam;
    // Served members, and nothing for the rest up to one past the last (10).
    const std::vector<std::pair<int, const void*>> floats = {
        {4, &t->size}, {5, &t->vsize}, {6, &t->level2dzsize[0]}, {7, t->height.data()}};
    for (int m = 0; m <= 11; ++m) {
        const void* want = nullptr;
        for (const auto& [id, addr] : floats)
            if (id == m) want = addr;
        // Addresses are compared, not values: the accessor must hand out the terrain's own
        // storage. For the arrays, that is their first element.
        EXPECT_EQ(f::TerrainFieldFloat(t, m), want) << "member " << m;
        EXPECT_EQ(f::TerrainFieldCamera(t, m), m == 9 ? cam : nullptr) << "member " << m;
        EXPECT_EQ(f::TerrainFieldShader(t, m), nullptr) << "member " << m;
    }
    EXPECT_EQ(f::StaticInt(51, 2), &Terrain::triangleindex);
    EXPECT_EQ(f::StaticListSize(51, 1), 1);
    int cursor = 0;
    // The cursor belongs to the caller: it starts at 0 and moves on by one for the terrain
    // returned. The list number 12 below gives null and leaves it at 1.
    EXPECT_EQ(f::StaticIterTerrain(51, 1, &cursor), t);
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(f::StaticIterTerrain(12, 1, &cursor), nullptr);
    EXPECT_EQ(cursor, 1);
}

TEST_F(EffectsCommandTest, ShadowAccessorsAndCommands) {
    Mesh* caster = Mesh::CreateCube();
    // 257 does not fit in a byte; its low byte is 257 - 256 = 1, and Static, served by the char
    // accessor, must read 1.
    ShadowObject* shad = f::CreateShadow(caster, 257);
    ASSERT_NE(shad, nullptr);
    EXPECT_EQ(shad->Static, 1);
    EXPECT_EQ(f::CreateShadow(nullptr, 0), nullptr);

    const std::vector<std::pair<int, const void*>> chars = {
        {6, &shad->Render}, {7, &shad->Static}, {8, &shad->VCreated}};
    for (int m = 0; m <= 20; ++m) {
        const void* want = nullptr;
        for (const auto& [id, addr] : chars)
            if (id == m) want = addr;
        EXPECT_EQ(f::ShadowObjectFieldChar(shad, m), want) << "member " << m;
        // The char and int accessors return the address of the field, while the mesh and surface
        // ones return the pointer stored in it.
        EXPECT_EQ(f::ShadowObjectFieldInt(shad, m), m == 3 ? &shad->cnt_tris : nullptr) << "member " << m;
        const void* mesh = m == 2   ? (const void*)shad->Parent
                           : m == 4 ? (const void*)shad->ShadowMesh
                                    : nullptr;
        EXPECT_EQ(f::ShadowObjectFieldMesh(shad, m), mesh) << "member " << m;
        EXPECT_EQ(f::ShadowObjectFieldSurface(shad, m), m == 5 ? shad->ShadowVolume : nullptr)
            << "member " << m;
    }
    // Still one, so the refused CreateShadow on a null parent listed nothing.
    EXPECT_EQ(f::StaticListSize(46, 1), 1);
    int cursor = 0;
    EXPECT_EQ(f::StaticIterShadowObject(46, 1, &cursor), shad);

    // Set by hand so that the reset has something to clear. The second reset must leave 0, which a
    // toggle would not.
    shad->VCreated = 1;
    f::ResetShadow(shad);
    f::ResetShadow(shad);
    EXPECT_EQ(shad->VCreated, 0);
    // Channels are divided by 255, so the third argument, 51, gives a blue of 0.2. The results are
    // static members, shared by all shadows.
    f::SetShadowColor_(255, 0, 51, 128);
    EXPECT_FLOAT_EQ(ShadowObject::ShadowRed, 1);
    EXPECT_FLOAT_EQ(ShadowObject::ShadowBlue, 0.2f);
    f::FreeShadow(shad);
    EXPECT_EQ(f::StaticListSize(46, 1), 0);
    f::FreeShadow(nullptr);
}

TEST_F(EffectsCommandTest, UseStencilOfNullSwitchesTheTestOff) {
    Stencil* stencil = f::CreateStencil();
    ASSERT_NE(stencil, nullptr);
    f::StencilMesh(stencil, Mesh::CreateCube(), 1);
    // Switched on first, so that the null call below has an enabled test to turn off.
    f::UseStencil(stencil);
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    f::UseStencil(nullptr);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    f::StencilMesh(nullptr, nullptr, 1);
    f::StencilMode(nullptr, 1, 1);
    // Stencils are the application's to keep, and their meshes are out of the scene graph.
    while (!stencil->meshes.empty()) stencil->meshes.front()->FreeEntity();
    // Last, because the loop above reads the stencil's mesh list and relies on each freed mesh
    // leaving it.
    delete stencil;
}

} // namespace
} // namespace lumo::test
