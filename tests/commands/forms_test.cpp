// What each form of command adds to the call it makes: dispatch on the handle's own type, a new
// action handle per call, the state the direct forms keep, and the defaults the demos rely on.
#include <GL/gl.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "commands_fixture.h"
#include "core/global.h"
#include "core/surface.h"
#include "effects/shadow_object.h"
#include "effects/stencil.h"
#include "flat/casts.h"
#include "flat/flat.h"
#include "physics/action.h"

namespace lumo::test {
namespace {

using CommandForms = CommandTest;

// One kind of entity for the tests that repeat the same steps over the whole set. A new kind needs
// only a new entry in Kinds to be covered by both the freeing and the copying test.
struct Kind {
    const char* name;
    std::function<Ref<TEntity>()> make;
    // True when the handle is of the kind's own type.
    bool (*own_type)(const Ref<TEntity>&);
};

// Tests the runtime type: the cast gives null when the object behind the general handle is not a
// T.
template <class T> bool Is(const Ref<TEntity>& h) { return RefCast<T>(h) != nullptr; }

// The list is built once, at the first call, but holds only functions. Each call of make creates a
// fresh entity, so no entity outlives its test through this list.
const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"mesh", [] { return Ref<TEntity>(CreateCube()); }, &Is<TMesh>},
        {"terrain", [] { return Ref<TEntity>(CreateTerrain(8)); }, &Is<TTerrain>},
        {"camera", [] { return Ref<TEntity>(CreateCamera()); }, &Is<TCamera>},
        {"light", [] { return Ref<TEntity>(CreateLight()); }, &Is<TLight>},
        {"pivot", [] { return Ref<TEntity>(CreatePivot()); }, &Is<TPivot>},
        {"bone", [] { return Ref<TEntity>(CreateBone(CreateMesh())); }, &Is<TBone>},
        {"sprite", [] { return Ref<TEntity>(CreateSprite()); }, &Is<TSprite>},
        {"geosphere", [] { return Ref<TEntity>(CreateGeosphere(8)); }, &Is<TGeosphere>},
        {"octree", [] { return Ref<TEntity>(CreateOcTree(10, 10, 10)); }, &Is<TOcTree>},
    };
    return kinds;
}

// The entity is freed through a general TEntity handle, so the right clean-up depends on dispatch
// to the object's own type. The child shows that freeing reaches down the hierarchy as well.
TEST_F(CommandForms, FreeEntityRunsTheFreeOfTheHandlesOwnType) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        const Ref<TEntity> parent = kind.make();
        const Ref<TPivot> child = CreatePivot(parent);
        ASSERT_TRUE(parent && child);
        // The engine addresses are saved before the free because they are needed as lookup keys
        // afterwards. They are never dereferenced once FreeEntity has run.
        const Entity *parent_inst = parent->instance, *child_inst = child->instance;
        FreeEntity(parent);
        // The handles themselves stay readable, since parent and child still hold references;
        // exists at 0 marks that the engine object is gone.
        EXPECT_EQ(parent->exists, 0);
        EXPECT_EQ(child->exists, 0);
        // The registry must forget the address too, or a later object placed there could be given
        // this dead handle.
        EXPECT_EQ(TEntity::GetObject(parent_inst), nullptr);
        EXPECT_EQ(TEntity::GetObject(child_inst), nullptr);
        EXPECT_TRUE(MirrorsMatchEngine());
    }
}

TEST_F(CommandForms, CopyEntityGivesAHandleOfTheSourcesType) {
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        // The copy is held as a general handle, so its static type says nothing and own_type has
        // to look at the object itself.
        const Ref<TEntity> copy = CopyEntity(kind.make());
        ASSERT_TRUE(copy);
        EXPECT_TRUE(kind.own_type(copy));
        EXPECT_TRUE(MirrorsMatchEngine());
    }
}

TEST_F(CommandForms, EachActionCommandStartsItsOwnKindOfAction) {
    const Ref<TPivot> ent = CreatePivot(), target = CreatePivot();
    // Pairs each command with the kind its action must carry. The lambdas take ent and target by
    // reference, which is sound because both outlive the loop that calls them.
    const struct {
        const char* name;
        std::function<Ref<TAction>()> start;
        int kind;
    } cases[] = {
        {"ActMoveBy", [&] { return ActMoveBy(ent, 1, 2, 3, 0.5f); }, ACT_MOVEBY},
        {"ActTurnBy", [&] { return ActTurnBy(ent, 1, 2, 3, 0.5f); }, ACT_TURNBY},
        {"ActVector", [&] { return ActVector(ent, 1, 2, 3); }, ACT_VECTOR},
        {"ActMoveTo", [&] { return ActMoveTo(ent, 1, 2, 3, 0.5f); }, ACT_MOVETO},
        {"ActTurnTo", [&] { return ActTurnTo(ent, 1, 2, 3, 0.5f); }, ACT_TURNTO},
        {"ActScaleTo", [&] { return ActScaleTo(ent, 1, 2, 3, 0.5f); }, ACT_SCALETO},
        {"ActFadeTo", [&] { return ActFadeTo(ent, 0.5f, 0.5f); }, ACT_FADETO},
        {"ActTintTo", [&] { return ActTintTo(ent, 1, 2, 3, 0.5f); }, ACT_TINTTO},
        {"ActTrackByPoint", [&] { return ActTrackByPoint(ent, target, 1, 2, 3, 0.5f); }, ACT_TRACK_BY_POINT},
        {"ActTrackByDistance", [&] { return ActTrackByDistance(ent, target, 2, 0.5f); },
         ACT_TRACK_BY_DISTANCE},
        {"ActNewtonian", [&] { return ActNewtonian(ent, 0.5f); }, ACT_NEWTONIAN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Ref<TAction> act = c.start();
        ASSERT_TRUE(act);
        // act is a pointer, so this reads the kind through the handle.
        EXPECT_EQ(*act->act, c.kind);
        // Looking up the engine action must give back this very handle, not a second one for the
        // same object.
        EXPECT_EQ(TAction::GetObject(act->instance), act);
    }
    EXPECT_TRUE(MirrorsMatchEngine());
}

// Two calls with equal arguments must not share an action, and a freed action's handle must not
// come back to life.
TEST_F(CommandForms, EveryActionCallIsANewActionWithANewHandle) {
    const Ref<TPivot> ent = CreatePivot();
    const Ref<TAction> first = ActMoveBy(ent, 1, 0, 0, 0.1f);
    const Ref<TAction> second = ActMoveBy(ent, 1, 0, 0, 0.1f);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_NE(first->instance, second->instance);
    // The exact number relies on the fixture's clean world before the test.
    EXPECT_EQ(Action::action_list.size(), 2u);

    FreeAction(first);
    // The engine may place this action at the address just freed, so its instance is not compared
    // with the first one. The handles can be compared: first is still referenced, so its own
    // address cannot be reused.
    const Ref<TAction> third = ActMoveBy(ent, 1, 0, 0, 0.1f);
    ASSERT_TRUE(third);
    EXPECT_NE(third, first);
    EXPECT_EQ(first->exists, 0);
    EXPECT_EQ(third->exists, 1);
    EXPECT_TRUE(MirrorsMatchEngine());
}

constexpr const char* kVertex = "void main() { gl_Position = ftransform(); }";
constexpr const char* kFragment = "void main() { gl_FragColor = vec4(1.0); }";

Ref<TShader> MakeShader() { return CreateShader("plain", kVertex, kFragment); }

// The command writes two places: the layer keeps the handle and the engine gets the instance. Both
// must be set and cleared together.
TEST_F(CommandForms, AmbientShaderKeepsItsHandleAndHandsTheShaderOn) {
    const Ref<TShader> shader = MakeShader();
    ASSERT_TRUE(shader);
    AmbientShader(shader);
    EXPECT_EQ(TGlobal::ambient_shader, shader);
    EXPECT_EQ(Global::ambient_shader, shader->instance);
    const Ref<TMesh> mesh = CreateMesh();
    // The surface is created straight in the engine and after the shader was set, so its ShaderMat
    // shows that new surfaces pick up the ambient shader.
    EXPECT_EQ(flat::CreateSurface(flat::MeshOf(TEntity::GetInstance(mesh)), nullptr)->ShaderMat,
              shader->instance);

    AmbientShader(nullptr);
    EXPECT_EQ(TGlobal::ambient_shader, nullptr);
    EXPECT_EQ(Global::ambient_shader, nullptr);
}

// The method of the same name on the handle sets the engine's shader only. The layer's field is
// cleared first, so that a null at the end cannot be confused with an older handle.
TEST_F(CommandForms, OnlyTheAmbientShaderCommandKeepsTheHandle) {
    const Ref<TShader> shader = CreateShader("plain", kVertex, kFragment);
    ASSERT_TRUE(shader);
    AmbientShader(nullptr);
    shader->AmbientShader();
    EXPECT_EQ(Global::ambient_shader, shader->instance);
    EXPECT_EQ(TGlobal::ambient_shader, nullptr);
}

// Asks at compile time whether UseFloat accepts a given kind of argument. Forwarding keeps the
// category: float& arrives as a variable, float as a temporary.
template <class V>
concept BindsFloat = requires(const Ref<TShader>& s, V&& v) {
    UseFloat(s, std::string(), std::forward<V>(v));
};
static_assert(BindsFloat<float&>);
static_assert(!BindsFloat<float>, "a temporary would be read after it is gone");
// A constant is refused as well, so the parameter has to be a reference to a writable float.
static_assert(!BindsFloat<const float&>);

float level = 0; // read by the engine at every render

// UseFloat is called once, before the loop; afterwards only the variable changes. Each render must
// therefore read it again. The variable stands at namespace scope so that its address stays good
// beyond this function.
TEST_F(CommandForms, AUseFloatVariableChangedLaterReachesTheShader) {
    const Ref<TShader> shader = CreateShader(
        "level", kVertex, "uniform float level;\nvoid main() { gl_FragColor = vec4(level, 0.0, 0.0, 1.0); }");
    ASSERT_TRUE(shader);
    CameraViewport(CreateCamera(), 0, 0, 160, 120); // the window Graphics3D opened
    const Ref<TMesh> cube = CreateCube();
    PositionEntity(cube, 0, 0, 4);
    ShadeEntity(cube, shader);
    UseFloat(shader, "level", level);
    // Going from 1 to 0 and back to 1 shows a change in both directions. The passes with 1 also
    // prove that the cube covers the pixel read, which a red of 0 alone could not.
    for (float value : {1.0f, 0.0f, 1.0f}) {
        level = value;
        RenderWorld();
        GLubyte pixel[4] = {};
        // The centre of the 160 by 120 view. The shader writes level as red, so 1 reads back as
        // 255 and 0 as 0.
        glReadPixels(80, 60, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[0], value == 1.0f ? 255 : 0) << "level " << value;
    }
}

// Shades the same surface by three routes, through its entity, its mesh and its own handle.
// Setting the shader first in each case gives the null something to remove.
TEST_F(CommandForms, ShadeCommandsPassANullShaderOnAsNone) {
    const Ref<TShader> shader = MakeShader();
    const Ref<TMesh> mesh = CreateCube();
    const Ref<TSurface> surf_handle = GetSurface(mesh, 1);
    ASSERT_TRUE(surf_handle);
    Surface* surf = surf_handle->instance;
    const struct {
        const char* name;
        std::function<void(const Ref<TShader>&)> shade;
    } cases[] = {
        {"ShadeEntity", [&](const Ref<TShader>& s) { ShadeEntity(mesh, s); }},
        {"ShadeMesh", [&](const Ref<TShader>& s) { ShadeMesh(mesh, s); }},
        {"ShadeSurface", [&](const Ref<TShader>& s) { ShadeSurface(surf_handle, s); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.shade(shader);
        EXPECT_EQ(surf->ShaderMat, shader->instance);
        c.shade(nullptr);
        EXPECT_EQ(surf->ShaderMat, nullptr);
    }
    // A null target is ignored here instead of raising, in line with the Direct rows of the
    // command table.
    ShadeEntity(nullptr, shader); // nothing to shade
    EXPECT_EQ(surf->ShaderMat, nullptr);
}

TEST_F(CommandForms, ResetShadowTwiceIsOnceAndAFreedShadowTakesNoWrite) {
    const Ref<TShadowObject> shadow = CreateShadow(CreateCube(), 1);
    ASSERT_TRUE(shadow);
    ShadowObject* engine = shadow->instance;
    // Set by hand so that the first reset has something to clear.
    engine->VCreated = 1;
    ResetShadow(shadow);
    EXPECT_EQ(engine->VCreated, 0);
    ResetShadow(shadow);
    EXPECT_EQ(engine->VCreated, 0);
    FreeShadow(shadow);
    EXPECT_EQ(shadow->exists, 0);
    // The handle is not null, only freed, so this must return quietly, whereas a null handle
    // raises. The local engine pointer is dangling from the free on and must not be read here.
    ResetShadow(shadow); // the sanitizer build sees any write into the freed object
}

TEST_F(CommandForms, CreationWithANullParentListsTheEntityUnderTheRoot) {
    const struct {
        const char* name;
        std::function<Ref<TEntity>()> make;
    } cases[] = {
        {"CreateCamera", [] { return Ref<TEntity>(CreateCamera(nullptr)); }},
        {"CreateLight", [] { return Ref<TEntity>(CreateLight(1, nullptr)); }},
        {"CreatePivot", [] { return Ref<TEntity>(CreatePivot(nullptr)); }},
        {"CreateCube", [] { return Ref<TEntity>(CreateCube(nullptr)); }},
        {"CreateMesh", [] { return Ref<TEntity>(CreateMesh(nullptr)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Ref<TEntity> e = c.make();
        ASSERT_TRUE(e);
        // Passing no parent still has to enter the handle in the root's child list.
        EXPECT_TRUE(TGlobal::root_ent->child_list.Contains(e.get()));
    }
    EXPECT_TRUE(MirrorsMatchEngine());
}

TEST_F(CommandForms, EntityInViewAsksTheCamera) {
    const Ref<TCamera> cam = CreateCamera();
    const Ref<TMesh> front = CreateCube(), behind = CreateCube();
    PositionEntity(front, 0, 0, 5);
    PositionEntity(behind, 0, 0, -5);
    for (const Ref<TMesh>& e : {front, behind}) EXPECT_EQ(EntityInView(e, cam), cam->EntityInView(e));
    // One cube is ahead and one behind, so the answers must differ; the equality above would also
    // hold for a constant answer.
    EXPECT_NE(EntityInView(front, cam), EntityInView(behind, cam));
    // The camera is the target of this command, although it is the second argument.
    EXPECT_THROW(EntityInView(front, nullptr), NullObjectError);
}

// A float or double rate must fail to compile: 0.5 turned into an int would be 0.
template <class R>
concept AlignsWithRate = requires(const Ref<TEntity>& e, R rate) {
    AlignToVector(e, 0.0f, 0.0f, 1.0f, 3, rate);
};
static_assert(AlignsWithRate<int>);
static_assert(!AlignsWithRate<float>, "a fractional rate would become 0");
static_assert(!AlignsWithRate<double>, "a fractional rate would become 0");

TEST_F(CommandForms, AlignToVectorPassesItsWholeRateAsAFloat) {
    const Ref<TPivot> command = CreatePivot(), method = CreatePivot(), half = CreatePivot();
    AlignToVector(command, 1, 1, 0, 3, 1);
    method->AlignToVector(1, 1, 0, 3, 1.0f);
    // The control case. If the rate had no effect, command and method would agree whatever was
    // passed, so a half rate has to give a different matrix.
    half->AlignToVector(1, 1, 0, 3, 0.5f);
    bool differs_from_half = false;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            EXPECT_EQ(GetMatElement(command, row, col), GetMatElement(method, row, col)) << row << col;
            differs_from_half |= GetMatElement(command, row, col) != GetMatElement(half, row, col);
        }
    EXPECT_TRUE(differs_from_half);
}

// The demos' calls with the defaults do what the calls with every parameter do.
TEST_F(CommandForms, TheDemosDefaultsActAsTheFullCalls) {
    const Ref<TLight> light = CreateLight();
    ASSERT_TRUE(light);
    EXPECT_EQ(*light->light_type, 1);

    // Under a moved, turned and scaled parent, where parent space and world space differ.
    const Ref<TPivot> parent = CreatePivot();
    PositionEntity(parent, 5, 1, 2, 0);
    TurnEntity(parent, 10, 80, 30, 0);
    ScaleEntity(parent, 2, 2, 2, 0);
    const Ref<TTexture> tex = LoadTexture("none.png");
    const Ref<TMesh> shorter = CreateCube(parent), longer = CreateCube(parent);
    // The shorter and longer cubes go through the same steps in the same order, which allows exact
    // comparison of the floats. The order counts, as TurnEntity builds on the rotation set before
    // it.
    RotateEntity(shorter, 5, 6, 7);
    RotateEntity(longer, 5, 6, 7, 0);
    TurnEntity(shorter, 10, 20, 30);
    TurnEntity(longer, 10, 20, 30, 0);
    ScaleEntity(shorter, 2, 3, 4);
    ScaleEntity(longer, 2, 3, 4, 0);
    PositionEntity(shorter, 1, 2, 3);
    PositionEntity(longer, 1, 2, 3, 0);
    // The children must exist before EntityType is called, or a default that reached down to them
    // would go unnoticed.
    const Ref<TPivot> shorter_child = CreatePivot(shorter), longer_child = CreatePivot(longer);
    EntityType(shorter, 3);
    EntityType(longer, 3, 0);
    EntityRadius(shorter, 2);
    EntityRadius(longer, 2, 0);
    EntityTexture(shorter, tex);
    EntityTexture(longer, tex, 0, 0);
    // Compares the values for glob 0 and glob 1, which differ under this parent.
    for (int glob : {0, 1}) {
        SCOPED_TRACE(glob);
        EXPECT_EQ(EntityX(shorter, glob), EntityX(longer, glob));
        EXPECT_EQ(EntityY(shorter, glob), EntityY(longer, glob));
        EXPECT_EQ(EntityZ(shorter, glob), EntityZ(longer, glob));
        EXPECT_EQ(EntityPitch(shorter, glob), EntityPitch(longer, glob));
        EXPECT_EQ(EntityYaw(shorter, glob), EntityYaw(longer, glob));
        EXPECT_EQ(EntityRoll(shorter, glob), EntityRoll(longer, glob));
        EXPECT_EQ(EntityScaleX(shorter, glob), EntityScaleX(longer, glob));
    }
    EXPECT_EQ(EntityX(shorter), EntityX(longer, 0));
    EXPECT_EQ(GetEntityType(shorter), GetEntityType(longer));
    EXPECT_EQ(GetEntityType(shorter_child), GetEntityType(longer_child));
    EXPECT_EQ(*shorter->radius_y, *longer->radius_y);
    EXPECT_EQ(GetBrushTexture(GetEntityBrush(shorter), 0), GetBrushTexture(GetEntityBrush(longer), 0));
}

TEST_F(CommandForms, NullArgumentsAreHandedOnAsNone) {
    // With neither a source nor a destination the point must come out unchanged.
    TFormPoint(1, 2, 3, nullptr, nullptr); // world to world
    EXPECT_EQ(TFormedX(), 1);
    EXPECT_EQ(TFormedY(), 2);
    EXPECT_EQ(TFormedZ(), 3);
    const Ref<TMesh> mesh = CreateMesh();
    EXPECT_TRUE(CreateSurface(mesh, nullptr));
    const Ref<TTexture> tex = LoadTexture("none.png");
    EntityTexture(mesh, tex);
    EntityTexture(mesh, nullptr); // the slot emptied
    EXPECT_EQ(GetBrushTexture(GetEntityBrush(mesh), 0), nullptr);
    EXPECT_NO_THROW(PaintEntity(mesh, nullptr));
    const Ref<TTexture> target = CreateTexture(16, 16);
    EXPECT_NO_THROW(DepthBufferToTex(target, nullptr));
    FreeTexture(target); // made textures are the application's, outside the load cache
    const Ref<TStencil> stencil = CreateStencil();
    UseStencil(stencil);
    // Null switches stencilling off, which the GL state confirms.
    UseStencil(nullptr);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    delete stencil->instance; // the layer never frees an engine stencil
    // GetEntityBrush gave out a copy above, which has to go before the mirrors are compared.
    FreeApplicationBrushes();
    EXPECT_TRUE(MirrorsMatchEngine());
}

} // namespace
} // namespace lumo::test
