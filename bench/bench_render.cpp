// Frame cost of RenderWorld: N lit cubes, each its own mesh, one camera and one point light, in a
// window of the given size (runs under xvfb-run). Time per iteration is one finished frame in
// milliseconds; with repetitions the median is over blocks of 100 frames after a warm-up, and the
// fastest block is reported beside it (on a shared machine the least disturbed one). Also the
// traversal alone over cubes that are all culled, the same cubes drawn with bare GL calls (the
// driver's floor, to compare with side by side), and the heap allocations per frame.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/camera.h"
#include "core/global.h"
#include "core/light.h"
#include "core/mesh.h"
#include "core/surface.h"
#include "platform/display.h"
#include "support/bench_display.h"
#include "support/count_allocations.h"

// The engine's own allocations are counted; the GL driver allocates through malloc.
namespace {

using namespace lumo;
using bench::Fastest;

constexpr int kBlockFrames = 100;

constexpr int kWarmUpFrames = 20;

// Opens (or keeps) a window of the size asked for, with the engine's GL defaults applied once
// per context.
bool EnsureDisplay(int width, int height) {
    static int open_w = 0, open_h = 0;
    if (open_w == width && open_h == height && platform::GraphicsOpen()) return true;
    Global::ClearWorld(1, 0, 0); // buffer objects belong to the context that is about to go
    if (!bench::OpenDisplay(width, height)) return false;
    open_w = width;
    open_h = height;
    return true;
}

// A square grid of cubes in front of the camera, all inside the view (or all behind it). Chained,
// each cube is the child of the one before, placed where a top-level one would be.
void BuildScene(int count, bool behind, bool chained = false) {
    Global::ClearWorld(1, 0, 0);
    Global::alpha_enable = Global::blend_mode = Global::fx1 = Global::fx2 = -1;
    Light::light_no = 0;
    Camera::CreateCamera(nullptr)->CameraRange(1, 10000);
    Light* light = Light::CreateLight(2, nullptr);
    light->PositionEntity(0, 20, -10);
    light->LightRange(1000);
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const float spacing = 3.0f;
    const float half = side * spacing / 2.0f;
    // Far enough for the whole grid to fit the narrower, vertical, field of view.
    const float aspect = static_cast<float>(Global::width) / static_cast<float>(Global::height);
    const float depth = half * std::max(1.0f, aspect) + 10.0f;
    Mesh* last = nullptr;
    for (int i = 0; i < count; ++i) {
        Mesh* cube = Mesh::CreateCube(chained ? last : nullptr);
        last = cube;
        const float x = (i % side) * spacing - half;
        const float y = (i / side) * spacing - half;
        cube->PositionEntity(x, y, behind ? -depth : depth, 1);
        cube->EntityColor(200, 120, 40);
    }
}

void Frame() {
    Global::RenderWorld();
    glFinish();
}

// Frames of `count` cubes in a width x height window; `culled` puts every cube behind the camera.
void MeasureFrames(benchmark::State& state, int count, int width, int height, bool culled,
                   bool chained = false) {
    if (!EnsureDisplay(width, height)) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    BuildScene(count, culled, chained);
    for (int i = 0; i < kWarmUpFrames; ++i) Frame();
    const long before = lumo::bench::Allocations();
    for (auto _ : state) Frame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["drawn"] = static_cast<double>(Camera::render_list.size());
    state.counters["allocs_per_frame"] = static_cast<double>(lumo::bench::Allocations() - before) / frames;
    state.counters["per_cube"] =
        benchmark::Counter(frames * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void RenderCubes(benchmark::State& state) {
    MeasureFrames(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                  static_cast<int>(state.range(2)), false);
}

// The walk, the frustum test and the list upkeep alone: every cube is behind the camera.
void TraverseCulled(benchmark::State& state) {
    MeasureFrames(state, static_cast<int>(state.range(0)), 64, 64, true);
}

// The same walk down one chain of cubes, each the child of the one before: what it costs to know
// that an entity deep in a hierarchy is visible.
void TraverseChain(benchmark::State& state) {
    MeasureFrames(state, static_cast<int>(state.range(0)), 64, 64, true, true);
}

// The floor set by the GL driver: the same cubes with only the calls a draw cannot do without
// (buffers, pointers, matrix, draw), after one engine frame has uploaded the buffers.
void BareDraws(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    if (!EnsureDisplay(64, 64)) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    BuildScene(count, false);
    Frame();
    std::vector<Mesh*> meshes(Camera::render_list.begin(), Camera::render_list.end());
    Camera* cam = Camera::cam_list.front();
    auto frame = [&] {
        cam->Update();
        Light::light_list.front()->Update();
        for (Mesh* mesh : meshes) {
            const Surface* surf = mesh->surf_list.front();
            glBindBuffer(GL_ARRAY_BUFFER, surf->vbo_id[0]);
            glVertexPointer(3, GL_FLOAT, 0, nullptr);
            glBindBuffer(GL_ARRAY_BUFFER, surf->vbo_id[3]);
            glNormalPointer(GL_FLOAT, 0, nullptr);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, surf->vbo_id[5]);
            glPushMatrix();
            glMultMatrixf(&mesh->mat.grid[0][0]);
            glDrawElements(GL_TRIANGLES, surf->no_tris * 3, GL_UNSIGNED_SHORT, nullptr);
            glPopMatrix();
        }
        glFinish();
    };
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
    for (auto _ : state) frame();
    state.counters["per_cube"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Blocks of kBlockFrames frames, five of them, reported as median and fastest block.
void FrameBlocks(benchmark::internal::Benchmark* b) {
    b->Iterations(kBlockFrames)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", Fastest)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

BENCHMARK(RenderCubes)
    ->ArgNames({"cubes", "w", "h"})
    ->Args({100, 64, 64})
    ->Args({1000, 64, 64})
    ->Args({10000, 64, 64})
    ->Args({1000, 800, 600})
    ->Apply(FrameBlocks);
BENCHMARK(BareDraws)->ArgNames({"cubes"})->Arg(1000)->Apply(FrameBlocks);
BENCHMARK(TraverseCulled)->ArgNames({"cubes"})->Arg(10000)->Apply(FrameBlocks);
BENCHMARK(TraverseChain)->ArgNames({"cubes"})->Arg(1000)->Apply(FrameBlocks);

} // namespace
