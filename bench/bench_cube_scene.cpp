// The lit-cube scene that scripts/cube_scene_pairs.sh times side by side with other programs drawing
// the very same pixels: N cubes of side 1, each its own mesh, on a square grid facing one camera,
// one point light. One iteration is one frame, RenderWorld + Flip; each repetition is one block.
//   xvfb-run -a -s "-screen 0 1280x1024x24" bench_cube_scene
//   --benchmark_filter='CubeScene/cubes:1000/w:64/h:64$'
// LUMO_SCREENSHOT_FRAMES=60 LUMO_SCREENSHOT_PREFIX=... saves a frame of the first block (the scene is still).
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "core/camera.h"
#include "core/global.h"
#include "core/light.h"
#include "core/mesh.h"
#include "platform/display.h"
#include "support/bench_display.h"
#include "support/count_allocations.h"

namespace {

using namespace lumo;

constexpr int kWarmUpFrames = 50;
constexpr int kBlockFrames = 100;
constexpr int kBlocks = 5;

// Grid side s = ceil(sqrt(N)), pitch 2, centred on the origin in the z = 0 plane; the camera on -z
// far enough for the grid to fit a vertical field of view of 72 degrees, near 0.5.
void BuildScene(int count, int width, int height) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const float half = static_cast<float>(side - 1);
    const float extent = 2.0f * static_cast<float>(side);
    const float dist = extent * 0.85f + 4.0f;

    // The other programs light with a white diffuse and a material ambient of 60/255 under a scene
    // ambient of 0.2; here the brush colour feeds both, so the scene ambient carries the product.
    Global::AmbientLight(12, 12, 12);

    Camera* cam = Camera::CreateCamera(nullptr);
    cam->CameraClsColor(40, 40, 60);
    cam->CameraRange(0.5f, dist * 4.0f + 100.0f);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    cam->CameraZoom(1.0f / (aspect * std::tan(std::numbers::pi_v<float> / 5.0f)));
    cam->PositionEntity(0, 0, -dist);

    Light* light = Light::CreateLight(2, nullptr);
    light->PositionEntity(0, half * 0.5f, -extent * 0.5f - 5.0f);
    light->LightRange(extent * 4.0f + 50.0f);

    for (int i = 0; i < count; ++i) {
        Mesh* cube = Mesh::CreateCube(nullptr);
        cube->ScaleMesh(0.5f, 0.5f, 0.5f);
        cube->PositionEntity(static_cast<float>(i % side) * 2.0f - half,
                             static_cast<float>(i / side) * 2.0f - half, 0.0f);
    }
}

void Frame() {
    Global::RenderWorld();
    platform::Flip(0);
}

// Scene set-up and warm-up happen on the first block only; each later repetition is one more
// block of frames over the same scene.
void CubeScene(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int width = static_cast<int>(state.range(1));
    const int height = static_cast<int>(state.range(2));
    static int built_count = 0, built_w = 0, built_h = 0;
    if (built_count != count || built_w != width || built_h != height) {
        Global::ClearWorld(1, 0, 0);
        if (!bench::OpenDisplay(width, height)) {
            state.SkipWithError("no display: run under xvfb-run");
            return;
        }
        BuildScene(count, width, height);
        for (int i = 0; i < kWarmUpFrames; ++i) Frame();
        built_count = count;
        built_w = width;
        built_h = height;
    }
    const long before = lumo::bench::Allocations();
    for (auto _ : state) Frame();
    // Read before the counters below, whose map allocates.
    const double allocs = static_cast<double>(lumo::bench::Allocations() - before);
    state.counters["drawn"] = static_cast<double>(Camera::render_list.size());
    state.counters["allocs_per_frame"] = allocs / static_cast<double>(state.iterations());
    GLint depth_bits = 0, stencil_bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth_bits);
    glGetIntegerv(GL_STENCIL_BITS, &stencil_bits);
    state.counters["depth_bits"] = depth_bits;
    state.counters["stencil_bits"] = stencil_bits;
}

BENCHMARK(CubeScene)
    ->ArgNames({"cubes", "w", "h"})
    ->Args({100, 64, 64})
    ->Args({1000, 64, 64})
    ->Args({10000, 64, 64})
    ->Args({1000, 800, 600})
    ->Iterations(kBlockFrames)
    ->Repetitions(kBlocks)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
