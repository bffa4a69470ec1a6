// Every command once, called with null handles and zeros as its row types them: a null target
// raises before the engine is touched, every other null is handed on without a fault. The rows also
// fix each command's name, parameter order, parameter types and result type.
#include <string>
#include <type_traits>
#include <vector>

#include "commands_fixture.h"

namespace lumo::test {
namespace {

enum class Form { Method, Type, Direct, Action, Reset };

struct Row {
    const char* call;
    Form form;
    void (*run)();
};

#define ROW(form, result, call)                                                                              \
    Row {                                                                                                    \
#call, form, [] {                                                                          \
            static_assert(std::is_same_v<decltype(call), result>, #call);                          \
            (void)(call);                                                                          \
        }                 \
    }

const Row kRows[] = {
    ROW(Form::Method, Ref<TEntity>, CopyEntity(Ref<TEntity>(), Ref<TEntity>())),
    ROW(Form::Method, int, CountChildren(Ref<TEntity>())),
    ROW(Form::Method, void, EntityParent(Ref<TEntity>(), Ref<TEntity>(), 0)),
    ROW(Form::Method, void, EntityPickMode(Ref<TEntity>(), 0, 0)),
    ROW(Form::Method, float, EntityX(Ref<TEntity>(), 0)),
    ROW(Form::Method, void, FreeEntity(Ref<TEntity>())),
    ROW(Form::Method, Ref<TEntity>, GetChild(Ref<TEntity>(), 0)),
    ROW(Form::Method, Ref<TEntity>, GetParent(Ref<TEntity>())),
    ROW(Form::Method, void, PositionEntity(Ref<TEntity>(), 0.0f, 0.0f, 0.0f, 0)),
    ROW(Form::Method, void, AppendAction(Ref<TAction>(), Ref<TAction>())),
    ROW(Form::Method, void, FreeAction(Ref<TAction>())),
    ROW(Form::Type, void, AmbientLight(0.0f, 0.0f, 0.0f)),
    ROW(Form::Type, void, ClearCollisions()),
    ROW(Form::Type, void, ClearWorld(0, 0, 0)),
    ROW(Form::Type, void, Collisions(0, 0, 0, 0)),
    ROW(Form::Type, void, RenderWorld()),
    ROW(Form::Type, void, UpdateWorld(0.0f)),
    ROW(Form::Type, Ref<TCamera>, CreateCamera(Ref<TEntity>())),
    ROW(Form::Type, Ref<TLight>, CreateLight(0, Ref<TEntity>())),
    ROW(Form::Type, Ref<TPivot>, CreatePivot(Ref<TEntity>())),
    ROW(Form::Type, Ref<TMesh>, CreateCube(Ref<TEntity>())),
    ROW(Form::Type, Ref<TMesh>, CreateMesh(Ref<TEntity>())),
    ROW(Form::Type, Ref<TMesh>, LoadAnimMesh(std::string(), Ref<TEntity>())),
    ROW(Form::Type, Ref<TTerrain>, CreateTerrain(0, Ref<TEntity>())),
    ROW(Form::Direct, void, AmbientShader(Ref<TShader>())),
    ROW(Form::Direct, int, Animating(Ref<TEntity>())),
    ROW(Form::Direct, int, AnimSeq(Ref<TEntity>())),
    ROW(Form::Direct, void, MeshCullRadius(Ref<TEntity>(), 0.0f)),
    ROW(Form::Direct, float, ProjectedX()),
    ROW(Form::Direct, float, ProjectedY()),
    ROW(Form::Direct, float, ProjectedZ()),
    ROW(Form::Direct, void, SetCubeFace(Ref<TTexture>(), 0)),
    ROW(Form::Direct, void, SetCubeMode(Ref<TTexture>(), 0)),
    ROW(Form::Direct, void, SetShadowColor(0, 0, 0, 0)),
    ROW(Form::Direct, void, ShadeEntity(Ref<TEntity>(), Ref<TShader>())),
    ROW(Form::Direct, void, ShadeMesh(Ref<TMesh>(), Ref<TShader>())),
    ROW(Form::Direct, void, ShadeSurface(Ref<TSurface>(), Ref<TShader>())),
    ROW(Form::Direct, int, TextureHeight(Ref<TTexture>())),
    ROW(Form::Direct, int, TextureWidth(Ref<TTexture>())),
    ROW(Form::Direct, void, Wireframe(0)),
    ROW(Form::Action, Ref<TAction>, ActMoveBy(Ref<TEntity>(), 0.0f, 0.0f, 0.0f, 0.0f)),
    ROW(Form::Action, Ref<TAction>, ActTurnBy(Ref<TEntity>(), 0.0f, 0.0f, 0.0f, 0.0f)),
    ROW(Form::Action, Ref<TAction>, ActVector(Ref<TEntity>(), 0.0f, 0.0f, 0.0f)),
    ROW(Form::Action, Ref<TAction>, ActMoveTo(Ref<TEntity>(), 0.0f, 0.0f, 0.0f, 0.0f)),
    ROW(Form::Action, Ref<TAction>, ActTurnTo(Ref<TEntity>(), 0.0f, 0.0f, 0.0f, 0.0f)),
    ROW(Form::Action, Ref<TAction>, ActScaleTo(Ref<TEntity>(), 0.0f, 0.0f, 0.0f, 0.0f)),
    ROW(Form::Action, Ref<TAction>, ActFadeTo(Ref<TEntity>(), 0.0f, 0.0f)),
    ROW(Form::Action, Ref<TAction>, ActTintTo(Ref<TEntity>(), 0.0f, 0.0f, 0.0f, 0.0f)),
    ROW(Form::Action, Ref<TAction>, ActTrackByPoint(Ref<TEntity>(), Ref<TEntity>(), 0.0f, 0.0f, 0.0f, 0.0f)),
    ROW(Form::Action, Ref<TAction>, ActTrackByDistance(Ref<TEntity>(), Ref<TEntity>(), 0.0f, 0.0f)),
    ROW(Form::Action, Ref<TAction>, ActNewtonian(Ref<TEntity>(), 0.0f)),
    ROW(Form::Reset, void, ResetShadow(Ref<TShadowObject>())),
};

#undef ROW

using CommandTable = CommandTest;

TEST_F(CommandTable, NullTargetsRaiseAndOtherNullsPassOn) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.call);
        const EngineCounts before = Counts();
        if (row.form == Form::Method || row.form == Form::Reset) {
            EXPECT_THROW(row.run(), NullObjectError);
            EXPECT_EQ(Counts(), before);
        } else {
            EXPECT_NO_THROW(row.run());
            EXPECT_TRUE(MirrorsMatchEngine());
        }
    }
}

} // namespace
} // namespace lumo::test
