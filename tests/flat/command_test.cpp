// The flat command functions: the rule for null objects, flag reduction, the functions with
// behaviour of their own, and the ones that only forward but change what they pass.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/brush.h"
#include "core/camera.h"
#include "core/entity.h"
#include "core/mesh.h"
#include "core/pivot.h"
#include "core/surface.h"
#include "core/texture.h"
#include "flat/accessors.h"
#include "flat/entry_points.h"
#include "flat/flat.h"
#include "flat/free_observer.h"
#include "flat/ids.h"
#include "flat_fixture.h"
#include "physics/action.h"

namespace lumo::test {
namespace {

namespace f = lumo::flat;
using CommandTest = FlatTest;

// Calls the flat functions on engine objects and compares the results with the objects' own fields
// and methods. Two tables pass null objects and expect a zero or null result with no entity added
// or removed; the tests after them use live entities, meshes, textures, brushes and actions. They
// cover how integer arguments are cut down, what each function stores, and who still holds a
// surface when it is freed. Shared state needs care: the entity list, the record of freed
// surfaces, the polygon mode and the global window size all outlast a single call.
TEST_F(CommandTest, ANullObjectChangesNothingAndGivesZero) {
    Entity* e = nullptr;
    Mesh* m = nullptr;
    Surface* s = nullptr;
    Texture* t = nullptr;
    Brush* b = nullptr;
    Camera* c = nullptr;
    Light* l = nullptr;
    Sprite* sp = nullptr;
    Action* a = nullptr;
    // A real buffer, so that the null texture is what BufferToTex and TexToBuffer have to cope
    // with, not a null pixel pointer.
    unsigned char pixels[16] = {};
    // Each returns its result as a double, 0 for the void ones.
    const std::vector<std::pair<const char*, std::function<double()>>> calls = {
        {"CopyEntity", [&] { return double(f::CopyEntity(e, nullptr) != nullptr); }},
        {"FreeEntity", [&] { return f::FreeEntity(e), 0.0; }},
        {"EntityParent", [&] { return f::EntityParent(e, nullptr, 1), 0.0; }},
        {"GetParent", [&] { return double(f::GetParent(e) != nullptr); }},
        {"CountChildren", [&] { return double(f::CountChildren(e)); }},
        {"GetChild", [&] { return double(f::GetChild(e, 1) != nullptr); }},
        {"FindChild", [&] { return double(f::FindChild(e, "x") != nullptr); }},
        {"PositionEntity", [&] { return f::PositionEntity(e, 1, 2, 3, 0), 0.0; }},
        {"MoveEntity", [&] { return f::MoveEntity(e, 1, 2, 3), 0.0; }},
        {"TranslateEntity", [&] { return f::TranslateEntity(e, 1, 2, 3, 0), 0.0; }},
        {"ScaleEntity", [&] { return f::ScaleEntity(e, 1, 2, 3, 0), 0.0; }},
        {"RotateEntity", [&] { return f::RotateEntity(e, 1, 2, 3, 0), 0.0; }},
        {"TurnEntity", [&] { return f::TurnEntity(e, 1, 2, 3, 0), 0.0; }},
        {"PointEntity", [&] { return f::PointEntity(e, nullptr, 0), 0.0; }},
        {"EntityX", [&] { return double(f::EntityX(e, 1)); }},
        {"EntityPitch", [&] { return double(f::EntityPitch(e, 1)); }},
        {"EntityScaleX", [&] { return double(f::EntityScaleX(e, 1)); }},
        {"EntityDistance", [&] { return double(f::EntityDistance(e, nullptr)); }},
        {"DeltaYaw", [&] { return double(f::DeltaYaw(e, nullptr)); }},
        {"EntityColor", [&] { return f::EntityColor(e, 1, 2, 3), 0.0; }},
        {"EntityAlpha", [&] { return f::EntityAlpha(e, 0.5f), 0.0; }},
        {"EntityTexture", [&] { return f::EntityTexture(e, nullptr, 0, 0), 0.0; }},
        {"PaintEntity", [&] { return f::PaintEntity(e, nullptr), 0.0; }},
        {"GetEntityBrush", [&] { return double(f::GetEntityBrush(e) != nullptr); }},
        {"MeshCullRadius", [&] { return f::MeshCullRadius(e, 3), 0.0; }},
        {"NameEntity", [&] { return f::NameEntity(e, "n"), 0.0; }},
        {"EntityName", [&] { return double(f::EntityName(e) != nullptr); }},
        {"EntityClass", [&] { return double(f::EntityClass(e) != nullptr); }},
        {"Animate", [&] { return f::Animate(e, 1, 1, 0, 0), 0.0; }},
        {"Animating", [&] { return double(f::Animating(e)); }},
        {"AnimSeq", [&] { return double(f::AnimSeq(e)); }},
        {"AddAnimSeq", [&] { return double(f::AddAnimSeq(e, 3)); }},
        {"LoadAnimSeq", [&] { return double(f::LoadAnimSeq(e, "a.b3d")); }},
        {"EntityType", [&] { return f::EntityType(e, 2, 0), 0.0; }},
        {"EntityPickMode", [&] { return f::EntityPickMode(e, 2, 0), 0.0; }},
        {"CountCollisions", [&] { return double(f::CountCollisions(e)); }},
        {"CollisionEntity", [&] { return double(f::CollisionEntity(e, 1) != nullptr); }},
        {"EntityCollided", [&] { return double(f::EntityCollided(e, 1) != nullptr); }},
        {"EntityInView", [&] { return double(f::EntityInView(e, c)); }},
        {"EntityPick", [&] { return double(f::EntityPick(e, 10) != nullptr); }},
        {"EntityVisible", [&] { return double(f::EntityVisible(e, nullptr)); }},
        {"AddMesh", [&] { return f::AddMesh(m, m), 0.0; }},
        {"CopyMesh", [&] { return double(f::CopyMesh(m, nullptr) != nullptr); }},
        {"RepeatMesh", [&] { return double(f::RepeatMesh(m, nullptr) != nullptr); }},
        {"MeshCSG", [&] { return double(f::MeshCSG(m, m, 0) != nullptr); }},
        {"CreateSurface", [&] { return double(f::CreateSurface(m, nullptr) != nullptr); }},
        {"CreateBone", [&] { return double(f::CreateBone(m, nullptr) != nullptr); }},
        {"FitMesh", [&] { return f::FitMesh(m, 0, 0, 0, 1, 1, 1, 1), 0.0; }},
        {"MeshWidth", [&] { return double(f::MeshWidth(m)); }},
        {"MeshesIntersect", [&] { return double(f::MeshesIntersect(m, m)); }},
        {"CountSurfaces", [&] { return double(f::CountSurfaces(m)); }},
        {"GetSurface", [&] { return double(f::GetSurface(m, 1) != nullptr); }},
        {"SkinMesh", [&] { return f::SkinMesh(m, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0), 0.0; }},
        {"FreeSurface", [&] { return f::FreeSurface(s), 0.0; }},
        {"AddVertex", [&] { return double(f::AddVertex(s, 1, 2, 3, 0, 0, 0)); }},
        {"AddTriangle", [&] { return double(f::AddTriangle(s, 0, 1, 2)); }},
        {"ClearSurface", [&] { return f::ClearSurface(s, 1, 1), 0.0; }},
        {"VertexX", [&] { return double(f::VertexX(s, 0)); }},
        {"VertexU", [&] { return double(f::VertexU(s, 0, 0)); }},
        {"TriangleVertex", [&] { return double(f::TriangleVertex(s, 0, 0)); }},
        {"GetSurfaceBrush", [&] { return double(f::GetSurfaceBrush(s) != nullptr); }},
        {"PaintSurface", [&] { return f::PaintSurface(s, nullptr), 0.0; }},
        {"RotateSprite", [&] { return f::RotateSprite(sp, 10), 0.0; }},
        {"SpriteViewMode", [&] { return f::SpriteViewMode(sp, 2), 0.0; }},
        {"FreeTexture", [&] { return f::FreeTexture(t), 0.0; }},
        {"TextureFlags", [&] { return f::TextureFlags(t, 3), 0.0; }},
        {"TextureGLTexEnv", [&] { return f::TextureGLTexEnv(t, 1, 2, 3), 0.0; }},
        {"TextureName", [&] { return double(f::TextureName(t) != nullptr); }},
        {"TextureWidth", [&] { return double(f::TextureWidth(t)); }},
        {"SetCubeFace", [&] { return f::SetCubeFace(t, 2), 0.0; }},
        {"BufferToTex", [&] { return f::BufferToTex(t, pixels, 0), 0.0; }},
        {"TexToBuffer", [&] { return f::TexToBuffer(t, pixels, 0), 0.0; }},
        {"CameraToTex", [&] { return f::CameraToTex(t, c, 0), 0.0; }},
        {"BrushColor", [&] { return f::BrushColor(b, 1, 2, 3), 0.0; }},
        {"BrushGLColor", [&] { return f::BrushGLColor(b, 1, 2, 3, 4), 0.0; }},
        {"BrushGLBlendFunc", [&] { return f::BrushGLBlendFunc(b, 1, 2), 0.0; }},
        {"GetBrushTexture", [&] { return double(f::GetBrushTexture(b, 0) != nullptr); }},
        {"FreeBrush", [&] { return f::FreeBrush(b), 0.0; }},
        {"CameraViewport", [&] { return f::CameraViewport(c, 0, 0, 10, 10), 0.0; }},
        {"CameraProject", [&] { return f::CameraProject(c, 1, 2, 3), 0.0; }},
        {"CameraPick", [&] { return double(f::CameraPick(c, 1, 2) != nullptr); }},
        {"LightColor", [&] { return f::LightColor(l, 1, 2, 3), 0.0; }},
        {"LightRange", [&] { return f::LightRange(l, 1), 0.0; }},
        {"ActMoveBy", [&] { return double(f::ActMoveBy(e, 1, 2, 3, 1) != nullptr); }},
        {"ActNewtonian", [&] { return double(f::ActNewtonian(e, 1) != nullptr); }},
        {"ActTrackByPoint", [&] { return double(f::ActTrackByPoint(e, nullptr, 1, 2, 3, 1) != nullptr); }},
        {"AppendAction", [&] { return f::AppendAction(a, a), 0.0; }},
        {"FreeAction", [&] { return f::FreeAction(a), 0.0; }},
        {"CreateConstraint", [&] { return double(f::CreateConstraint(e, e, 1) != nullptr); }},
        {"CreateRigidBody", [&] { return double(f::CreateRigidBody(e, e, e, e, e) != nullptr); }},
        {"FreeConstraint", [&] { return f::FreeConstraint(nullptr), 0.0; }},
        {"FreeRigidBody", [&] { return f::FreeRigidBody(nullptr), 0.0; }},
        {"LoadMesh", [&] { return double(f::LoadMesh(nullptr, nullptr) != nullptr); }},
        {"LoadTexture", [&] { return double(f::LoadTexture(nullptr, 1) != nullptr); }},
    };
    // A live mesh gives a stray write something to hit, and its state is checked after the loop.
    Mesh* bystander = Mesh::CreateCube();
    // Counted after the bystander is made. A command that created an entity from nothing, as a
    // careless CopyEntity or CopyMesh might, would make the list longer, and one that freed the
    // wrong entity would make it shorter.
    const size_t listed = Entity::entity_list.size();
    for (const auto& [name, call] : calls) {
        // Pointer results were turned into 0 or 1 by the lambdas, so 0.0 stands for null there.
        // The void commands give 0.0 through the comma operator, so for them the test is that they
        // return at all and leave the list alone.
        EXPECT_EQ(call(), 0.0) << name;
        EXPECT_EQ(Entity::entity_list.size(), listed) << name;
    }
    // Still at the origin, although commands such as PositionEntity and MoveEntity were given an x
    // of 1.
    EXPECT_FLOAT_EQ(bystander->EntityX(1), 0);
    // A cube has four vertices for each of its six faces; an AddVertex or ClearSurface that
    // reached it would change the 24.
    EXPECT_EQ(bystander->GetSurface(1)->CountVertices(), 24);
}

// The same rule over the rest of the commands that act on an object (the ones that only read a
// value or set one field are as easy to get wrong as the others).
TEST_F(CommandTest, EveryOtherCommandOnANullObjectDoesNothing) {
    // These lambdas capture nothing and pass nullptr directly. Most numbers are 1 and not 0, so a
    // function that merely handed its argument back, say TerrainX, would not pass by accident.
    const std::vector<std::pair<const char*, std::function<double()>>> calls = {
        {"OctreeMesh", [] { return f::OctreeMesh(nullptr, nullptr, 1, 0, 0, 0, 0, 10), 0.0; }},
        {"OctreeBlock", [] { return f::OctreeBlock(nullptr, nullptr, 1, 0, 0, 0, 0, 10), 0.0; }},
        {"BackBufferToTex", [] { return f::BackBufferToTex(nullptr, 1), 0.0; }},
        {"AnimLength", [] { return double(f::AnimLength(nullptr)); }},
        {"AnimTime", [] { return double(f::AnimTime(nullptr)); }},
        {"BrushAlpha", [] { return f::BrushAlpha(nullptr, 1), 0.0; }},
        {"BrushBlend", [] { return f::BrushBlend(nullptr, 1), 0.0; }},
        {"BrushFX", [] { return f::BrushFX(nullptr, 1), 0.0; }},
        {"BrushShininess", [] { return f::BrushShininess(nullptr, 1), 0.0; }},
        {"BrushTexture", [] { return f::BrushTexture(nullptr, nullptr, 1, 1), 0.0; }},
        {"CameraClsColor", [] { return f::CameraClsColor(nullptr, 1, 1, 1), 0.0; }},
        {"CameraClsMode", [] { return f::CameraClsMode(nullptr, 1, 1), 0.0; }},
        {"CameraFogColor", [] { return f::CameraFogColor(nullptr, 1, 1, 1), 0.0; }},
        {"CameraFogMode", [] { return f::CameraFogMode(nullptr, 1), 0.0; }},
        {"CameraFogRange", [] { return f::CameraFogRange(nullptr, 1, 1), 0.0; }},
        {"CameraProjMode", [] { return f::CameraProjMode(nullptr, 1), 0.0; }},
        {"CameraRange", [] { return f::CameraRange(nullptr, 1, 1), 0.0; }},
        {"CameraZoom", [] { return f::CameraZoom(nullptr, 1), 0.0; }},
        {"CollisionNX", [] { return double(f::CollisionNX(nullptr, 1)); }},
        {"CollisionNY", [] { return double(f::CollisionNY(nullptr, 1)); }},
        {"CollisionNZ", [] { return double(f::CollisionNZ(nullptr, 1)); }},
        {"CollisionSurface", [] { return double(f::CollisionSurface(nullptr, 1) != nullptr); }},
        {"CollisionTime", [] { return double(f::CollisionTime(nullptr, 1)); }},
        {"CollisionTriangle", [] { return double(f::CollisionTriangle(nullptr, 1)); }},
        {"CollisionX", [] { return double(f::CollisionX(nullptr, 1)); }},
        {"CollisionY", [] { return double(f::CollisionY(nullptr, 1)); }},
        {"CollisionZ", [] { return double(f::CollisionZ(nullptr, 1)); }},
        {"CountTriangles", [] { return double(f::CountTriangles(nullptr)); }},
        {"CountVertices", [] { return double(f::CountVertices(nullptr)); }},
        {"DeltaPitch", [] { return double(f::DeltaPitch(nullptr, nullptr)); }},
        {"EmitterVector", [] { return f::EmitterVector(nullptr, 1, 1, 1), 0.0; }},
        {"EmitterParticleLife", [] { return f::EmitterParticleLife(nullptr, 1), 0.0; }},
        {"EmitterParticleSpeed", [] { return f::EmitterParticleSpeed(nullptr, 1), 0.0; }},
        {"EmitterVariance", [] { return f::EmitterVariance(nullptr, 1), 0.0; }},
        {"EntityBlend", [] { return f::EntityBlend(nullptr, 1), 0.0; }},
        {"EntityBox", [] { return f::EntityBox(nullptr, 1, 1, 1, 1, 1, 1), 0.0; }},
        {"EntityFX", [] { return f::EntityFX(nullptr, 1), 0.0; }},
        {"EntityOrder", [] { return f::EntityOrder(nullptr, 1), 0.0; }},
        {"EntityRadius", [] { return f::EntityRadius(nullptr, 1, 1), 0.0; }},
        {"EntityRoll", [] { return double(f::EntityRoll(nullptr, 1)); }},
        {"EntityShininess", [] { return f::EntityShininess(nullptr, 1), 0.0; }},
        {"EntityY", [] { return double(f::EntityY(nullptr, 1)); }},
        {"EntityYaw", [] { return double(f::EntityYaw(nullptr, 1)); }},
        {"EntityZ", [] { return double(f::EntityZ(nullptr, 1)); }},
        {"ExtractAnimSeq", [] { return double(f::ExtractAnimSeq(nullptr, 1, 1, 1)); }},
        {"FlipMesh", [] { return f::FlipMesh(nullptr), 0.0; }},
        {"FluidFunction", [] { return f::FluidFunction(nullptr, nullptr), 0.0; }},
        {"GeosphereHeight", [] { return f::GeosphereHeight(nullptr, 1), 0.0; }},
        {"GetEntityType", [] { return double(f::GetEntityType(nullptr)); }},
        {"HandleSprite", [] { return f::HandleSprite(nullptr, 1, 1), 0.0; }},
        {"HideEntity", [] { return f::HideEntity(nullptr), 0.0; }},
        {"LightConeAngles", [] { return f::LightConeAngles(nullptr, 1, 1), 0.0; }},
        {"MeshDepth", [] { return double(f::MeshDepth(nullptr)); }},
        {"MeshHeight", [] { return double(f::MeshHeight(nullptr)); }},
        {"ModifyGeosphere", [] { return f::ModifyGeosphere(nullptr, 1, 1, 1), 0.0; }},
        {"PaintMesh", [] { return f::PaintMesh(nullptr, nullptr), 0.0; }},
        {"ParticleVector", [] { return f::ParticleVector(nullptr, 1, 1, 1), 0.0; }},
        {"ParticleTrail", [] { return f::ParticleTrail(nullptr, 1), 0.0; }},
        {"PositionMesh", [] { return f::PositionMesh(nullptr, 1, 1, 1), 0.0; }},
        {"PositionTexture", [] { return f::PositionTexture(nullptr, 1, 1), 0.0; }},
        {"ResetEntity", [] { return f::ResetEntity(nullptr), 0.0; }},
        {"ResetShadow", [] { return f::ResetShadow(nullptr), 0.0; }},
        {"RotateMesh", [] { return f::RotateMesh(nullptr, 1, 1, 1), 0.0; }},
        {"RotateTexture", [] { return f::RotateTexture(nullptr, 1), 0.0; }},
        {"ScaleMesh", [] { return f::ScaleMesh(nullptr, 1, 1, 1), 0.0; }},
        {"ScaleSprite", [] { return f::ScaleSprite(nullptr, 1, 1), 0.0; }},
        {"ScaleTexture", [] { return f::ScaleTexture(nullptr, 1, 1), 0.0; }},
        {"SetAnimKey", [] { return f::SetAnimKey(nullptr, 1, 1, 1, 1), 0.0; }},
        {"SetAnimTime", [] { return f::SetAnimTime(nullptr, 1, 1), 0.0; }},
        {"SetCubeMode", [] { return f::SetCubeMode(nullptr, 1), 0.0; }},
        {"ShowEntity", [] { return f::ShowEntity(nullptr), 0.0; }},
        {"SpriteRenderMode", [] { return f::SpriteRenderMode(nullptr, 1), 0.0; }},
        {"StencilAlpha", [] { return f::StencilAlpha(nullptr, 1), 0.0; }},
        {"StencilClsColor", [] { return f::StencilClsColor(nullptr, 1, 1, 1), 0.0; }},
        {"StencilClsMode", [] { return f::StencilClsMode(nullptr, 1, 1), 0.0; }},
        {"TerrainX", [] { return double(f::TerrainX(nullptr, 1, 1, 1)); }},
        {"TerrainZ", [] { return double(f::TerrainZ(nullptr, 1, 1, 1)); }},
        {"TextureBlend", [] { return f::TextureBlend(nullptr, 1), 0.0; }},
        {"TextureCoords", [] { return f::TextureCoords(nullptr, 1), 0.0; }},
        {"TextureHeight", [] { return double(f::TextureHeight(nullptr)); }},
        {"UpdateNormals", [] { return f::UpdateNormals(nullptr), 0.0; }},
        {"UpdateTexCoords", [] { return f::UpdateTexCoords(nullptr), 0.0; }},
        {"VertexAlpha", [] { return double(f::VertexAlpha(nullptr, 1)); }},
        {"VertexBlue", [] { return double(f::VertexBlue(nullptr, 1)); }},
        {"VertexColor", [] { return f::VertexColor(nullptr, 1, 1, 1, 1, 1), 0.0; }},
        {"VertexCoords", [] { return f::VertexCoords(nullptr, 1, 1, 1, 1), 0.0; }},
        {"VertexGreen", [] { return double(f::VertexGreen(nullptr, 1)); }},
        {"VertexNormal", [] { return f::VertexNormal(nullptr, 1, 1, 1, 1), 0.0; }},
        {"VertexNX", [] { return double(f::VertexNX(nullptr, 1)); }},
        {"VertexNY", [] { return double(f::VertexNY(nullptr, 1)); }},
        {"VertexNZ", [] { return double(f::VertexNZ(nullptr, 1)); }},
        {"VertexRed", [] { return double(f::VertexRed(nullptr, 1)); }},
        {"VertexTexCoords", [] { return f::VertexTexCoords(nullptr, 1, 1, 1, 1, 1), 0.0; }},
        {"VertexV", [] { return double(f::VertexV(nullptr, 1, 1)); }},
        {"VertexW", [] { return double(f::VertexW(nullptr, 1, 1)); }},
        {"VertexY", [] { return double(f::VertexY(nullptr, 1)); }},
        {"VertexZ", [] { return double(f::VertexZ(nullptr, 1)); }},
        {"EntityScaleY", [] { return double(f::EntityScaleY(nullptr, 1)); }},
        {"EntityScaleZ", [] { return double(f::EntityScaleZ(nullptr, 1)); }},
        {"SetFloat2", [] { return f::SetFloat2(nullptr, "a", 1, 1), 0.0; }},
        {"SetFloat3", [] { return f::SetFloat3(nullptr, "a", 1, 1, 1), 0.0; }},
        {"SetFloat4", [] { return f::SetFloat4(nullptr, "a", 1, 1, 1, 1), 0.0; }},
        {"UseFloat2", [] { return f::UseFloat2(nullptr, "a", nullptr, nullptr), 0.0; }},
        {"UseFloat3", [] { return f::UseFloat3(nullptr, "a", nullptr, nullptr, nullptr), 0.0; }},
        {"UseFloat4", [] { return f::UseFloat4(nullptr, "a", nullptr, nullptr, nullptr, nullptr), 0.0; }},
        {"SetInteger", [] { return f::SetInteger(nullptr, "a", 1), 0.0; }},
        {"SetInteger2", [] { return f::SetInteger2(nullptr, "a", 1, 1), 0.0; }},
        {"SetInteger3", [] { return f::SetInteger3(nullptr, "a", 1, 1, 1), 0.0; }},
        {"SetInteger4", [] { return f::SetInteger4(nullptr, "a", 1, 1, 1, 1), 0.0; }},
        {"UseInteger", [] { return f::UseInteger(nullptr, "a", nullptr), 0.0; }},
        {"UseInteger2", [] { return f::UseInteger2(nullptr, "a", nullptr, nullptr), 0.0; }},
        {"UseInteger3", [] { return f::UseInteger3(nullptr, "a", nullptr, nullptr, nullptr), 0.0; }},
        {"UseInteger4", [] { return f::UseInteger4(nullptr, "a", nullptr, nullptr, nullptr, nullptr), 0.0; }},
        {"UseSurface", [] { return f::UseSurface(nullptr, "a", nullptr, 1), 0.0; }},
        {"UseMatrix", [] { return f::UseMatrix(nullptr, "a", 1), 0.0; }},
        {"ShaderMaterial", [] { return f::ShaderMaterial(nullptr, nullptr, "a", 1), 0.0; }},
        {"DepthBufferToTex", [] { return f::DepthBufferToTex(nullptr, nullptr), 0.0; }},
    };
    Mesh* bystander = Mesh::CreateCube();
    // The same two checks as in the test above: a zero result, and an entity list that neither
    // grows nor shrinks.
    const size_t listed = Entity::entity_list.size();
    for (const auto& [name, call] : calls) {
        EXPECT_EQ(call(), 0.0) << name;
        EXPECT_EQ(Entity::entity_list.size(), listed) << name;
    }
    EXPECT_EQ(bystander->GetSurface(1)->CountVertices(), 24);
}

// A flag is true when its low byte is not zero. So 256 (0x100) counts as false and 257 (0x101) as
// true, which a plain test against zero would get wrong for 256.
TEST_F(CommandTest, BooleanFlagsCountByTheirLowByte) {
    Entity* parent = Pivot::CreatePivot(nullptr);
    // The parent's offset is what tells local from global: a local x of 1 lands at 11 in the
    // world, a global x of 1 stays at 1.
    parent->PositionEntity(10, 0, 0);
    Entity* child = Pivot::CreatePivot(parent);
    struct Case {
        int glob;
        float world_x;
    };
    // 0 and 256 must act alike, and so must 1 and 257.
    for (const Case& c : {Case{0, 11}, Case{1, 1}, Case{256, 11}, Case{257, 1}}) {
        f::PositionEntity(child, 1, 0, 0, c.glob);
        EXPECT_FLOAT_EQ(child->EntityX(1), c.world_x) << "glob " << c.glob;
        // With a false flag EntityX has to return the local value, which is px, and not the world
        // position. The & binds tighter than the ?:, so the low byte alone picks the expected
        // value.
        EXPECT_FLOAT_EQ(f::EntityX(child, c.glob), c.glob & 0xFF ? c.world_x : child->px)
            << "glob " << c.glob;
    }
    // The same reduction on the solid flag: 256 gives an open cone and 1 a closed one, so the
    // first must have fewer triangles.
    Mesh* m = Mesh::CreateCone(8, 256, nullptr);
    Mesh* solid = Mesh::CreateCone(8, 1, nullptr);
    // The base may sit in a second surface, so the triangles of both are added up before
    // comparing.
    EXPECT_LT(m->GetSurface(1)->CountTriangles() +
                  (m->CountSurfaces() > 1 ? m->GetSurface(2)->CountTriangles() : 0),
              solid->GetSurface(1)->CountTriangles() +
                  (solid->CountSurfaces() > 1 ? solid->GetSurface(2)->CountTriangles() : 0));
}

// Each index is cut to its low sixteen bits before it is used.
TEST_F(CommandTest, AddTriangleTakesSixteenBitIndices) {
    Mesh* m = Mesh::CreateMesh();
    Surface* s = m->CreateSurface();
    // Three vertices, so the valid indices are 0, 1 and 2.
    for (int i = 0; i < 3; ++i) s->AddVertex(float(i), 0, 0);
    // 65536 is 0x10000, whose low sixteen bits are 0, so the first corner reads back as vertex 0
    // below.
    EXPECT_EQ(f::AddTriangle(s, 65536, 1, 2), 1);
    EXPECT_EQ(s->TriangleVertex(0, 0), 0);
    EXPECT_EQ(s->TriangleVertex(0, 1), 1);
    EXPECT_EQ(f::AddTriangle(s, -1, 1, 2), 1); // 65535 names no vertex here
}

// Each call appends a target, a name and a parameter to the texture's arrays, which have room for
// twelve triples. Target 0 is special: it starts the list over.
TEST_F(CommandTest, TextureEnvironmentTriplesStopAtTwelveAndRestartAtTargetZero) {
    Texture* t = Texture::CreateTexture(4, 4, 1);
    // Thirteen calls for twelve places. Call 12 fills index 11 with 12, 112 and 212, and the
    // thirteenth is dropped, so it neither overwrites that slot nor raises the count.
    for (int i = 1; i <= 13; ++i) f::TextureGLTexEnv(t, i, 100 + i, 200 + i);
    EXPECT_EQ(t->tex_env_count, 12);
    EXPECT_EQ(t->tex_env_target[11], 12);
    EXPECT_EQ(t->tex_env_param[11], 212);
    EXPECT_EQ(t->blend, 6);
    // Moved away from 6 so that the check further down shows the next call setting it again.
    t->blend = 2;
    // The list is full at this point, yet the triple is taken: it goes to slot 0 and the count
    // falls to 1.
    f::TextureGLTexEnv(t, 0, 7, 8);
    EXPECT_EQ(t->tex_env_count, 1);
    EXPECT_EQ(t->tex_env_target[0], 0);
    EXPECT_EQ(t->tex_env_pname[0], 7);
    EXPECT_EQ(t->blend, 6);
    t->FreeTexture();
}

TEST_F(CommandTest, FunctionsWithBehaviourOfTheirOwn) {
    Brush* b = Brush::CreateBrush(255, 255, 255);
    // The four values are stored as passed, with no scaling from a range of 0 to 255. They all
    // differ, so a swapped channel would show.
    f::BrushGLColor(b, 0.25f, 0.5f, 0.75f, 0.4f);
    EXPECT_FLOAT_EQ(b->red, 0.25f);
    EXPECT_FLOAT_EQ(b->green, 0.5f);
    EXPECT_FLOAT_EQ(b->blue, 0.75f);
    EXPECT_FLOAT_EQ(b->alpha, 0.4f);
    // Setting the two factors also switches the brush's blend mode to 6, the same number
    // TextureGLTexEnv gives a texture.
    f::BrushGLBlendFunc(b, GL_ONE, GL_ZERO);
    EXPECT_EQ(b->gl_blend_src, GL_ONE);
    EXPECT_EQ(b->gl_blend_dst, GL_ZERO);
    EXPECT_EQ(b->blend, 6);
    b->FreeBrush();

    Mesh* m = Mesh::CreateCube();
    // The radius is stored with its sign turned, 3 as -3, so code that reads cull_radius has to
    // expect negative values.
    f::MeshCullRadius(m, 3);
    EXPECT_FLOAT_EQ(m->cull_radius, -3);
    EXPECT_EQ(f::Animating(m), 0);
    // Setting anim_trans is enough to make the mesh count as animating. The answer is a plain 1,
    // not the 2 in the field.
    m->anim_trans = 2;
    EXPECT_EQ(f::Animating(m), 1);
    m->anim_seq = 4;
    EXPECT_EQ(f::AnimSeq(m), 4);

    Texture* t = Texture::CreateTexture(8, 4, 1);
    f::TextureFlags(t, 9);
    EXPECT_EQ(t->flags, 9);
    // Face and mode get different values, so writing one into the other's field would be noticed.
    f::SetCubeFace(t, 3);
    f::SetCubeMode(t, 2);
    EXPECT_EQ(t->cube_face, 3);
    EXPECT_EQ(t->cube_mode, 2);
    // The texture is 8 by 4 and not square, which tells width from height.
    EXPECT_EQ(f::TextureWidth(t), 8);
    EXPECT_EQ(f::TextureHeight(t), 4);
    t->FreeTexture();

    // Without a brush to look for there is no match, even though the mesh has a surface.
    EXPECT_EQ(f::FindSurface(m, nullptr), nullptr);
    EXPECT_EQ(f::GetMatElement(m, 3, 0), 0.0f);

    f::Wireframe(1);
    // OpenGL returns two values for GL_POLYGON_MODE, front faces first and then back faces, so a
    // single int would be overrun.
    GLint modes[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    // Wireframe draws front faces as lines and leaves back faces filled.
    EXPECT_EQ(modes[0], GL_LINE);
    EXPECT_EQ(modes[1], GL_FILL);
    // The polygon mode belongs to the GL context, so leaving it on would turn later drawing into
    // lines as well.
    f::Wireframe(0);
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_FILL);
}

TEST_F(CommandTest, NamesAreCopiedInAndHandedOutInPlace) {
    Entity* e = Pivot::CreatePivot(nullptr);
    char buf[8];
    std::strcpy(buf, "door");
    f::NameEntity(e, buf);
    // Overwriting the caller's buffer must not rename the entity, so the name read next is still
    // "door".
    std::strcpy(buf, "gate");
    const char* name = f::EntityName(e);
    EXPECT_STREQ(name, "door");
    EXPECT_EQ(name, f::EntityName(e)); // the entity's own text, not a copy
    // A null name is taken as empty text, so EntityName gives "" and not null. A null result is
    // what a null entity gives, as the first table checks.
    f::NameEntity(e, nullptr);
    EXPECT_STREQ(f::EntityName(e), "");
    EXPECT_STREQ(f::EntityClass(e), "Pivot");
}

// Angles are in degrees. Straight along +z is 0 for both, up is a pitch of 90, and +x is a yaw of
// -90, so the yaw has the opposite sign to x.
TEST_F(CommandTest, VectorPitchAndYaw) {
    struct Case {
        float x, y, z, pitch, yaw;
    };
    // For (1, 1, 1) the pitch is atan(1 / sqrt(2)), about 35.264, and the yaw is -45. Straight up
    // or down leaves no horizontal direction, and the yaw is then 0.
    const Case cases[] = {
        {0, 0, 1, 0, 0},   {0, 1, 0, 90, 0},  {0, -1, 0, -90, 0},
        {1, 0, 0, 0, -90}, {-1, 0, 0, 0, 90}, {1, 1, 1, 35.26439f, -45},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(f::VectorPitch(c.x, c.y, c.z), c.pitch, 1e-3) << c.x << ", " << c.y << ", " << c.z;
        EXPECT_NEAR(f::VectorYaw(c.x, c.y, c.z), c.yaw, 1e-3) << c.x << ", " << c.y << ", " << c.z;
    }
}

TEST_F(CommandTest, ActionsTakeTheirKindValuesAndRate) {
    Entity* e = Pivot::CreatePivot(nullptr);
    // A position unlike the 1, 2, 3 passed to the actions, so that it can be recognised in what
    // ActNewtonian stores.
    e->PositionEntity(4, 5, 6);
    Entity* target = Pivot::CreatePivot(nullptr);
    struct Case {
        const char* what;
        Action* act;
        int kind;
        Entity* target;
        // What the function takes goes into a, b and c in order, and places it has no value for
        // stay 0: ActFadeTo fills a alone, and ActTrackByDistance puts its distance there.
        float a, b, c, rate;
    };
    const Case cases[] = {
        {"ActMoveBy", f::ActMoveBy(e, 1, 2, 3, 0.5f), 1, nullptr, 1, 2, 3, 0.5f},
        {"ActTurnBy", f::ActTurnBy(e, 1, 2, 3, 0.5f), 2, nullptr, 1, 2, 3, 0.5f},
        {"ActVector", f::ActVector(e, 1, 2, 3), 3, nullptr, 1, 2, 3, 0},
        {"ActMoveTo", f::ActMoveTo(e, 1, 2, 3, 0.5f), 4, nullptr, 1, 2, 3, 0.5f},
        {"ActTurnTo", f::ActTurnTo(e, 1, 2, 3, 0.5f), 5, nullptr, 1, 2, 3, 0.5f},
        {"ActScaleTo", f::ActScaleTo(e, 1, 2, 3, 0.5f), 6, nullptr, 1, 2, 3, 0.5f},
        {"ActFadeTo", f::ActFadeTo(e, 0.2f, 0.5f), 7, nullptr, 0.2f, 0, 0, 0.5f},
        {"ActTintTo", f::ActTintTo(e, 1, 2, 3, 0.5f), 8, nullptr, 1, 2, 3, 0.5f},
        {"ActTrackByPoint", f::ActTrackByPoint(e, target, 1, 2, 3, 0.5f), 9, target, 1, 2, 3, 0.5f},
        {"ActTrackByDistance", f::ActTrackByDistance(e, target, 7, 0.5f), 10, target, 7, 0, 0, 0.5f},
        {"ActNewtonian", f::ActNewtonian(e, 0.9f), 11, nullptr, 4, 5, 6, 0.9f},
    };
    // The actions were all created while the table was being filled, so they exist side by side on
    // the same entity when the checks run.
    for (const Case& c : cases) {
        ASSERT_NE(c.act, nullptr) << c.what;
        // The kinds run from 1 to 11 in the order of the table. The number is what tells actions
        // apart, since they share one set of fields.
        EXPECT_EQ(c.act->act, c.kind) << c.what;
        EXPECT_EQ(c.act->ent, e) << c.what;
        EXPECT_EQ(c.act->target, c.target) << c.what;
        EXPECT_FLOAT_EQ(c.act->a, c.a) << c.what;
        EXPECT_FLOAT_EQ(c.act->b, c.b) << c.what;
        // ActNewtonian takes no vector and records the entity's position at creation, hence 4, 5,
        // 6.
        EXPECT_FLOAT_EQ(c.act->c, c.c) << c.what;
        // ActVector has no rate parameter and must leave 0 here.
        EXPECT_FLOAT_EQ(c.act->rate, c.rate) << c.what;
    }
    // The tracking kinds need a target.
    EXPECT_EQ(f::ActTrackByPoint(e, nullptr, 1, 2, 3, 1), nullptr);
    // The next line reads the action after it was freed, so this relies on FreeAction setting the
    // kind to 0 and leaving the object in place.
    f::FreeAction(cases[0].act);
    EXPECT_EQ(cases[0].act->act, 0);
}

// The result is a distance cut to a whole number, where 0 means out of view. An entity that is in
// view by less than 1 must therefore still give 1.
TEST_F(CommandTest, EntityInViewIsWholeButNeverZeroInside) {
    Camera* cam = Camera::CreateCamera(nullptr);
    Entity* e = Pivot::CreatePivot(nullptr);
    // Set on the field directly and not through MeshCullRadius, so it is positive here.
    e->cull_radius = 0.4f;
    struct Case {
        const char* what;
        float z;
        int want;
    };
    // The frustum distance is past the near plane plus the radius.
    const Case cases[] = {
        {"behind", -5, 0},
        {"straddling the near plane", 0.8f, 1},
        {"inside", 20.3f, 19},
        {"beyond far", 2000, 0},
    };
    for (const Case& c : cases) {
        e->PositionEntity(0, 0, c.z);
        // With the near plane at 1, a z of 20.3 gives 20.3 - 1 + 0.4 = 19.7, cut to 19 and not
        // rounded to 20. At 0.8 the distance is 0.2, which would be cut to 0 and read as out of
        // view, so it is raised to 1.
        EXPECT_EQ(f::EntityInView(e, cam), c.want) << c.what;
    }
    // Without a camera there is no frustum to test against, and the answer is 0.
    EXPECT_EQ(f::EntityInView(cam, nullptr), 0);
}

// A mesh keeps pointers to its surfaces, so freeing one has to remove it from the list before the
// memory goes. Otherwise the mesh would later draw or free a surface that no longer exists.
TEST_F(CommandTest, FreeingASurfaceAMeshListsTakesItOutFirst) {
    Mesh* m = Mesh::CreateCube();
    Surface* extra = m->CreateSurface();
    // One vertex tells this surface from the cube's own.
    extra->AddVertex(0, 0, 0);
    ASSERT_EQ(m->CountSurfaces(), 2);
    f::FreeSurface(m->GetSurface(1));
    EXPECT_EQ(m->CountSurfaces(), 1);
    // The list closes up: what was surface 2 is now surface 1, so a caller must not hold on to
    // surface numbers across a free.
    EXPECT_EQ(m->GetSurface(1), extra);
    m->FreeEntity(); // frees the remaining surface once

    Mesh* lone = Mesh::CreateMesh();
    Surface* s = lone->CreateSurface();
    // The same surface is now listed by two meshes, and the free has to find and clear both
    // entries, not just the one in the mesh that created it.
    Mesh* second = Mesh::CreateMesh();
    second->surf_list.push_back(s); // listed without a reference of its own
    Surface::Retain(s);
    f::FreeSurface(s);
    EXPECT_TRUE(lone->surf_list.empty());
    EXPECT_TRUE(second->surf_list.empty());
}

// At file level because the observer is a plain function with no place for captured state. Each
// check clears it before the free it watches.
std::vector<const void*> freed_surfaces;
// Frees of other kinds of object, such as the meshes freed inside the loop, are left out. The
// address is stored to be compared later and is not followed.
void RecordSurfaceFree(FreedKind kind, const void* object) {
    if (kind == FreedKind::Surface) freed_surfaces.push_back(object);
}

// For a surface made by SurfaceCopy_, one FreeSurface call ends its life no matter how many mesh
// lists hold it, and it must be deleted exactly once. The last part shows the contrast: a
// reference held outside the meshes keeps a surface alive.
TEST_F(CommandTest, FreeingACopyDeletesItHoweverManyMeshesListIt) {
    using f::MESH_anim_surf_list, f::MESH_surf_list;
    const struct {
        const char* what;
        std::vector<std::vector<int>> meshes; // per mesh, the lists that hold the copy
    } cases[] = {
        {"listed nowhere", {}},
        {"in one mesh", {{MESH_surf_list}}},
        {"in two meshes", {{MESH_surf_list}, {MESH_surf_list}}},
        {"as an animation surface", {{MESH_anim_surf_list}}},
        {"in both lists of one mesh", {{MESH_surf_list, MESH_anim_surf_list}}},
    };
    Mesh* donor = Mesh::CreateCube();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The copy starts out in no mesh, which is the first case; the inner loop then adds it to
        // the lists the case names.
        Surface* copy = f::SurfaceCopy_(donor->GetSurface(1));
        std::vector<Mesh*> meshes;
        for (const std::vector<int>& lists : c.meshes) {
            Mesh* m = Mesh::CreateMesh();
            // The list number picks the mesh's drawing or animation list, so in the last case one
            // mesh holds the same surface twice.
            for (int list : lists) f::MeshPushBackSurface(m, list, copy);
            meshes.push_back(m);
        }
        // Listens until the end of this round, so it also covers the frees of the meshes further
        // down.
        const ScopedFreeObserver listen(&RecordSurfaceFree);
        freed_surfaces.clear();
        f::FreeSurface(copy);
        // Comparing whole vectors checks two things at once: that the copy was deleted, and that
        // nothing else was, not even the copy a second time.
        EXPECT_EQ(freed_surfaces, std::vector<const void*>{copy});
        for (Mesh* m : meshes) {
            // Both lists must be empty before the mesh is freed, or the mesh would let go of a
            // surface that is already gone.
            EXPECT_TRUE(m->surf_list.empty());
            EXPECT_TRUE(m->anim_surf_list.empty());
            m->FreeEntity(); // lets go of nothing more
        }
        // Still one after the meshes are freed, so none of them deleted the copy again.
        EXPECT_EQ(freed_surfaces.size(), 1u);
    }
    // A surface a shader also holds outlives the free: its mesh's reference goes, not the shader's.
    Surface* own = donor->GetSurface(1);
    Surface::Retain(own); // as a shader's UseSurface does
    // The observers of the loop ended with their rounds, so this part needs its own.
    const ScopedFreeObserver listen(&RecordSurfaceFree);
    freed_surfaces.clear();
    f::FreeSurface(own);
    // The cube had this single surface, so taking it out leaves none.
    EXPECT_EQ(donor->CountSurfaces(), 0);
    EXPECT_TRUE(freed_surfaces.empty());
    // Gives back the last reference, and the delete is recorded now and not at FreeSurface. The
    // address is still valid here because of the Retain above.
    Surface::Release(own);
    EXPECT_EQ(freed_surfaces, std::vector<const void*>{own});
}

// Width and height go into the globals; the depth, mode and rate that follow are accepted and have
// no effect.
TEST_F(CommandTest, Graphics3DKeepsTheSizeAndIgnoresTheRest) {
    // Saved and put back at the end, because Global's size is shared and later tests would
    // otherwise see 800 by 600.
    const int w = Global::width, h = Global::height;
    f::Graphics3D(800, 600, 32, 0, 60);
    EXPECT_EQ(Global::width, 800);
    EXPECT_EQ(Global::height, 600);
    Global::width = w, Global::height = h;
}

} // namespace
} // namespace lumo::test
