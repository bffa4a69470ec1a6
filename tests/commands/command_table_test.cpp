// Every command once, called with null handles and zeros as its row types them: a null target
// raises before the engine is touched, every other null is handed on without a fault. The rows also
// fix each command's name, parameter order, parameter types and result type.
#include <string>
#include <type_traits>
#include <vector>

#include "commands_fixture.h"

namespace lumo::test {
namespace {

// The form picks the expected outcome in the loop below, not how the command is run. Method and
// Reset rows must raise NullObjectError for their null target; Type, Direct and Action rows must
// return normally even where a handle is null. So CountSurfaces with a null mesh is a Method row,
// while ShadeMesh with a null mesh is a Direct row. A row under the wrong form fails the test,
// since the two outcomes exclude each other.
enum class Form { Method, Type, Direct, Action, Reset };

// One call with its expectation. Rows are built by the ROW macro, which keeps the text, the
// checked type and the executed call in step because all three come from the same tokens.
struct Row {
    // The source text of the call, which names the failing row in the trace.
    const char* call;
    Form form;
    // A plain function pointer is enough because the lambda behind it captures nothing. It also
    // defers the call: building the table runs no command, so the engine is first reached from
    // inside the test, after the fixture has opened the display.
    void (*run)();
};

// A real, non-null buffer for BufferToTex and TexToBuffer, so that the null texture is the one
// missing argument in those rows. It has to stand at namespace scope: a local array could not be
// named in the captureless lambdas that ROW makes.
unsigned char bytes[4] = {};

// Turns one written call into a Row. For CountChildren with int as the result, the text becomes
// the name, the static_assert compares decltype of the call with int, and the lambda runs it. The
// type check happens at compile time and without evaluating the call, and it is exact: a command
// that returned float instead of int would stop the build rather than convert. The cast to void
// drops the result and is valid for void commands too. Commas inside the call's parentheses do not
// split the macro's arguments, but a result type with a bare comma would.
#define ROW(form, result, call)                                                                              \
    Row {                                                                                                    \
#call, form, [] {                                                                          \
            static_assert(std::is_same_v<decltype(call), result>, #call);                          \
            (void)(call);                                                                          \
        }                 \
    }

// The rows run from top to bottom in one test and share one world, so a later row meets what the
// earlier ones made. The Method rows come first, ClearWorld runs before the rows that create
// entities, and ResetShadow runs last, in a world that already holds their results. The calls
// spell out their arguments, so a changed default value does not show here; the defaults have
// their own test in forms_test.cpp.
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
    ROW(Form::Method, void, AddMesh(Ref<TMesh>(), Ref<TMesh>())),
    ROW(Form::Method, Ref<TMesh>, CopyMesh(Ref<TMesh>(), Ref<TEntity>())),
    ROW(Form::Method, int, CountSurfaces(Ref<TMesh>())),
    ROW(Form::Method, Ref<TSurface>, FindSurface(Ref<TMesh>(), Ref<TBrush>())),
    ROW(Form::Method, void, FitMesh(Ref<TMesh>(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0)),
    ROW(Form::Method, void, FlipMesh(Ref<TMesh>())),
    ROW(Form::Method, Ref<TSurface>, GetSurface(Ref<TMesh>(), 0)),
    ROW(Form::Method, float, MeshDepth(Ref<TMesh>())),
    ROW(Form::Method, int, MeshesIntersect(Ref<TMesh>(), Ref<TMesh>())),
    ROW(Form::Method, float, MeshHeight(Ref<TMesh>())),
    ROW(Form::Method, float, MeshWidth(Ref<TMesh>())),
    ROW(Form::Method, void, PaintMesh(Ref<TMesh>(), Ref<TBrush>())),
    ROW(Form::Method, void, PositionMesh(Ref<TMesh>(), 0.0f, 0.0f, 0.0f)),
    ROW(Form::Method, Ref<TMesh>, RepeatMesh(Ref<TMesh>(), Ref<TEntity>())),
    ROW(Form::Method, void, RotateMesh(Ref<TMesh>(), 0.0f, 0.0f, 0.0f)),
    ROW(Form::Method, void, ScaleMesh(Ref<TMesh>(), 0.0f, 0.0f, 0.0f)),
    ROW(Form::Method, void, SkinMesh(Ref<TMesh>(), 0, 0, 0, 0.0f, 0, 0.0f, 0, 0.0f, 0, 0.0f)),
    ROW(Form::Method, void, UpdateNormals(Ref<TMesh>())),
    ROW(Form::Method, void, HandleSprite(Ref<TSprite>(), 0.0f, 0.0f)),
    ROW(Form::Method, void, RotateSprite(Ref<TSprite>(), 0.0f)),
    ROW(Form::Method, void, ScaleSprite(Ref<TSprite>(), 0.0f, 0.0f)),
    ROW(Form::Method, void, SpriteRenderMode(Ref<TSprite>(), 0)),
    ROW(Form::Method, void, SpriteViewMode(Ref<TSprite>(), 0)),
    ROW(Form::Method, int, AddTriangle(Ref<TSurface>(), 0, 0, 0)),
    ROW(Form::Method, int, AddVertex(Ref<TSurface>(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f)),
    ROW(Form::Method, void, ClearSurface(Ref<TSurface>(), 0, 0)),
    ROW(Form::Method, int, CountTriangles(Ref<TSurface>())),
    ROW(Form::Method, int, CountVertices(Ref<TSurface>())),
    ROW(Form::Method, Ref<TBrush>, GetSurfaceBrush(Ref<TSurface>())),
    ROW(Form::Method, void, PaintSurface(Ref<TSurface>(), Ref<TBrush>())),
    ROW(Form::Method, int, TriangleVertex(Ref<TSurface>(), 0, 0)),
    ROW(Form::Method, void, UpdateTexCoords(Ref<TSurface>())),
    ROW(Form::Method, float, VertexAlpha(Ref<TSurface>(), 0)),
    ROW(Form::Method, float, VertexBlue(Ref<TSurface>(), 0)),
    ROW(Form::Method, void, VertexColor(Ref<TSurface>(), 0, 0.0f, 0.0f, 0.0f, 0.0f)),
    ROW(Form::Method, void, VertexCoords(Ref<TSurface>(), 0, 0.0f, 0.0f, 0.0f)),
    ROW(Form::Method, float, VertexGreen(Ref<TSurface>(), 0)),
    ROW(Form::Method, void, VertexNormal(Ref<TSurface>(), 0, 0.0f, 0.0f, 0.0f)),
    ROW(Form::Method, float, VertexNX(Ref<TSurface>(), 0)),
    ROW(Form::Method, float, VertexNY(Ref<TSurface>(), 0)),
    ROW(Form::Method, float, VertexNZ(Ref<TSurface>(), 0)),
    ROW(Form::Method, float, VertexRed(Ref<TSurface>(), 0)),
    ROW(Form::Method, void, VertexTexCoords(Ref<TSurface>(), 0, 0.0f, 0.0f, 0.0f, 0)),
    ROW(Form::Method, float, VertexU(Ref<TSurface>(), 0, 0)),
    ROW(Form::Method, float, VertexV(Ref<TSurface>(), 0, 0)),
    ROW(Form::Method, float, VertexW(Ref<TSurface>(), 0, 0)),
    ROW(Form::Method, float, VertexX(Ref<TSurface>(), 0)),
    ROW(Form::Method, float, VertexY(Ref<TSurface>(), 0)),
    ROW(Form::Method, float, VertexZ(Ref<TSurface>(), 0)),
    ROW(Form::Method, void, BackBufferToTex(Ref<TTexture>(), 0)),
    ROW(Form::Method, void, BufferToTex(Ref<TTexture>(), bytes, 0)),
    ROW(Form::Method, void, CameraToTex(Ref<TTexture>(), Ref<TCamera>(), 0)),
    ROW(Form::Method, void, DepthBufferToTex(Ref<TTexture>(), Ref<TCamera>())),
    ROW(Form::Method, void, FreeTexture(Ref<TTexture>())),
    ROW(Form::Method, void, PositionTexture(Ref<TTexture>(), 0.0f, 0.0f)),
    ROW(Form::Method, void, RotateTexture(Ref<TTexture>(), 0.0f)),
    ROW(Form::Method, void, ScaleTexture(Ref<TTexture>(), 0.0f, 0.0f)),
    ROW(Form::Method, void, TexToBuffer(Ref<TTexture>(), bytes, 0)),
    ROW(Form::Method, void, TextureBlend(Ref<TTexture>(), 0)),
    ROW(Form::Method, void, TextureCoords(Ref<TTexture>(), 0)),
    ROW(Form::Method, std::string, TextureName(Ref<TTexture>())),
    ROW(Form::Method, void, BrushAlpha(Ref<TBrush>(), 0.0f)),
    ROW(Form::Method, void, BrushBlend(Ref<TBrush>(), 0)),
    ROW(Form::Method, void, BrushColor(Ref<TBrush>(), 0.0f, 0.0f, 0.0f)),
    ROW(Form::Method, void, BrushFX(Ref<TBrush>(), 0)),
    ROW(Form::Method, void, BrushShininess(Ref<TBrush>(), 0.0f)),
    ROW(Form::Method, void, BrushTexture(Ref<TBrush>(), Ref<TTexture>(), 0, 0)),
    ROW(Form::Method, void, FreeBrush(Ref<TBrush>())),
    ROW(Form::Method, Ref<TTexture>, GetBrushTexture(Ref<TBrush>(), 0)),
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
    ROW(Form::Type, Ref<TMesh>, CreateCone(0, 0, Ref<TEntity>())),
    ROW(Form::Type, Ref<TMesh>, CreateCube(Ref<TEntity>())),
    ROW(Form::Type, Ref<TMesh>, CreateCylinder(0, 0, Ref<TEntity>())),
    ROW(Form::Type, Ref<TMesh>, CreateMesh(Ref<TEntity>())),
    ROW(Form::Type, Ref<TMesh>, CreatePlane(0, Ref<TEntity>())),
    ROW(Form::Type, Ref<TMesh>, CreateQuad(Ref<TEntity>())),
    ROW(Form::Type, Ref<TMesh>, CreateSphere(0, Ref<TEntity>())),
    ROW(Form::Type, Ref<TMesh>, LoadAnimMesh(std::string(), Ref<TEntity>())),
    ROW(Form::Type, Ref<TMesh>, LoadMesh(std::string(), Ref<TEntity>())),
    ROW(Form::Type, Ref<TMesh>, MeshCSG(Ref<TMesh>(), Ref<TMesh>(), 0)),
    ROW(Form::Type, Ref<TSprite>, CreateSprite(Ref<TEntity>())),
    ROW(Form::Type, Ref<TSprite>, LoadSprite(std::string(), 0, Ref<TEntity>())),
    ROW(Form::Type, Ref<TBone>, CreateBone(Ref<TMesh>(), Ref<TEntity>())),
    ROW(Form::Type, Ref<TSurface>, CreateSurface(Ref<TMesh>(), Ref<TBrush>())),
    ROW(Form::Type, void, ClearTextureFilters()),
    ROW(Form::Type, Ref<TTexture>, CreateTexture(0, 0, 0, 0)),
    ROW(Form::Type, Ref<TTexture>, LoadAnimTexture(std::string(), 0, 0, 0, 0, 0)),
    ROW(Form::Type, Ref<TTexture>, LoadTexture(std::string(), 0)),
    ROW(Form::Type, void, TextureFilter(std::string(), 0)),
    ROW(Form::Type, Ref<TBrush>, CreateBrush(0.0f, 0.0f, 0.0f)),
    ROW(Form::Type, Ref<TBrush>, LoadBrush(std::string(), 0, 0.0f, 0.0f)),
    ROW(Form::Type, Ref<TTerrain>, CreateTerrain(0, Ref<TEntity>())),
    ROW(Form::Direct, void, AmbientShader(Ref<TShader>())),
    ROW(Form::Direct, int, Animating(Ref<TEntity>())),
    ROW(Form::Direct, int, AnimSeq(Ref<TEntity>())),
    ROW(Form::Direct, void, MeshCullRadius(Ref<TEntity>(), 0.0f)),
    ROW(Form::Direct, void, ParticleColor(Ref<TSprite>(), 0.0f, 0.0f, 0.0f, 0.0f)),
    ROW(Form::Direct, void, ParticleTrail(Ref<TSprite>(), 0)),
    ROW(Form::Direct, void, ParticleVector(Ref<TSprite>(), 0.0f, 0.0f, 0.0f)),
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

// Runs the rows in table order and judges each by its form. A failed EXPECT does not stop the
// loop, so one run reports all the rows that break their rule.
TEST_F(CommandTable, NullTargetsRaiseAndOtherNullsPassOn) {
    for (const Row& row : kRows) {
        // Without the trace a failure would point at the same line of this loop whichever command
        // caused it.
        SCOPED_TRACE(row.call);
        // Taken anew for each row, because the creating rows change the lengths. A single reading
        // before the loop would suit the Method rows but fail at ResetShadow, which comes after
        // the cameras, meshes, brushes and actions were made.
        const EngineCounts before = Counts();
        if (row.form == Form::Method || row.form == Form::Reset) {
            // The exact exception type matters: another exception, or none, fails the row.
            EXPECT_THROW(row.run(), NullObjectError);
            // Shows that the raise came before any object was listed or removed. The comparison
            // covers the registry sizes and the lengths of the entity, texture and action lists,
            // so it sees additions and removals but not a changed field.
            EXPECT_EQ(Counts(), before);
        } else {
            // The counts are not compared here, since many of these rows create objects and are
            // meant to change them.
            EXPECT_NO_THROW(row.run());
        }
    }
    // What the rows made is clean once the application has freed its brushes (with their textures).
    std::vector<Ref<TBrush>> brushes;
    // The handles are gathered before the first one is freed, so the walk over brush_map is over
    // by the time FreeBrush can change the map. The vector holds references, which keep the
    // handles alive through the second loop.
    for (const auto& [key, h] : Layer().brush_map) brushes.push_back(RefCast<TBrush>(h));
    // CreateBrush and LoadBrush above leave brushes that belong to no entity or surface. FreeBrush
    // also meets the brushes that do belong to one, which it refuses, so the loop needs no filter.
    for (const Ref<TBrush>& b : brushes) FreeBrush(b);
    // Has to come after the brushes are freed, as the checker accounts only for those of entities
    // and surfaces.
    EXPECT_TRUE(MirrorsMatchEngine());
}

} // namespace
} // namespace lumo::test
