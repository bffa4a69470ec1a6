// The inspector tests' fixture.
#include <GL/glew.h>

#include "inspector_fixture.h"

#include "platform/display.h"
#include "platform/input.h"
#include "platform/test_hooks.h"
#include "world/world.h"

namespace lumo::test {

void InspectorTest::SetUp() {
    orvexglgraphics();
    // The globals outlive a single test, so they are set up once per process.
    if (!TGlobal::root_ent) TGlobal::InitGlobals();
    Graphics3D(kWidth, kHeight, 0, 2, 60, -1, 0);
    ASSERT_TRUE(platform::GraphicsOpen());
    CleanWorld();
    // The overlay handles stay as the last test left them: retired by the clean world.
    ResetSelection();
    // The script goes first and the keys after it, so that no key left by an earlier test reaches
    // this one.
    platform::hooks::ClearInputScript();
    platform::FlushKeys();
}

void InspectorTest::TearDown() {
    platform::hooks::ClearInputScript();
    platform::FlushKeys();
    CleanWorld();
}

// The layer frees its world first, while the engine objects behind the handles still exist. The
// engine is reset after that and the cursors are synchronised last, against the emptied state.
void InspectorTest::CleanWorld() {
    TGlobal::ClearWorld(1, 1, 1);
    ResetEngine();
    SyncCursors();
}

// Child 0 is the inspected entity itself. Surface 0 means none yet: the first inspection of a mesh
// moves it to 1.
void InspectorTest::ResetSelection() {
    TDebug::debug_child_no = 0;
    TDebug::debug_surf_no = 0;
    TDebug::debug_page = 1;
    TDebug::debug_markers = 1;
}

void InspectorTest::Blank() {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

ScreenText InspectorTest::Frame() {
    return ScreenText(kWidth, kHeight, platform::hooks::ReadFramebuffer(0, 0, kWidth, kHeight));
}

int InspectorTest::WhitePixelsBelow(int y) {
    // Reads from row y down; alpha is ignored in the count.
    const std::vector<std::uint8_t> rgba = platform::hooks::ReadFramebuffer(0, y, kWidth, kHeight - y);
    int white = 0;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
        white += rgba[i] == 255 && rgba[i + 1] == 255 && rgba[i + 2] == 255;
    return white;
}

Ref<TEntity> InspectorTest::Walk(const Ref<TEntity>& ent, const Ref<TCamera>& cam,
                                 const std::vector<std::vector<int>>& frames) {
    std::string script;
    // Entry f is scripted for frame 2 * f: {{P}, {M}} presses P in frame 0 and M in frame 2, which
    // leaves frame 1 for letting P go.
    for (std::size_t f = 0; f < frames.size(); ++f)
        for (int key : frames[f]) script += std::to_string(2 * f) + " key " + std::to_string(key) + "\n";
    EXPECT_TRUE(platform::hooks::SetInputScript(script));
    // The script counts from frame 0, so the counter has to start there for the first entry to
    // meet the first DebugEntity.
    platform::hooks::ResetFrames();
    Ref<TEntity> sel = TDebug::DebugEntity(ent, cam);
    for (std::size_t f = 1; f < frames.size(); ++f) {
        // A frame between, in which the keys of the last one are let go.
        platform::Flip(0);
        platform::Flip(0);
        sel = TDebug::DebugEntity(ent, cam);
    }
    // Let the last keys go, so that the next walk presses them anew.
    platform::Flip(0);
    platform::Flip(0);
    platform::hooks::ClearInputScript();
    platform::FlushKeys();
    return sel;
}

// Vertex numbers start at 0 in each surface, so all triangles use 0, 1, 2 and lie on top of each
// other.
Ref<TMesh> InspectorTest::MeshOfSurfaces(int n, const Ref<TEntity>& parent) {
    Ref<TMesh> mesh = TMesh::CreateMesh(parent);
    for (int s = 0; s < n; ++s) {
        Ref<TSurface> surf = mesh->CreateSurface();
        surf->AddVertex(0, 0, 0);
        surf->AddVertex(1, 0, 0);
        surf->AddVertex(0, 1, 0);
        surf->AddTriangle(0, 1, 2);
    }
    return mesh;
}

} // namespace lumo::test
