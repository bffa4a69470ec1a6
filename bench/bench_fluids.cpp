// Frame cost of a fluid polygonised every frame: N blobs (8 is the case that matters; 1 beside it
// for a side-by-side ratio) drifting in front of the camera, each frame one RenderWorld that walks
// the camera-centred octree, runs marching cubes over its leaves and draws the polygons.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/camera.h"
#include "core/global.h"
#include "core/surface.h"
#include "effects/blob.h"
#include "effects/fluid.h"
#include "platform/display.h"
#include "support/bench_display.h"

namespace {

using namespace lumo;
using bench::EnsureDisplay;
using bench::Fastest;

constexpr int kBlockFrames = 20;

void PolygoniseFluid(benchmark::State& state) {
    if (!EnsureDisplay()) return state.SkipWithError("no display: run under xvfb-run");
    const int count = int(state.range(0));
    Global::ClearWorld(1, 0, 0);
    Camera::CreateCamera(nullptr);
    Fluid* fluid = Fluid::CreateFluid();
    std::vector<Blob*> blobs;
    for (int i = 0; i < count; ++i) blobs.push_back(Blob::CreateBlob(fluid, 1, nullptr));
    int frame = 0;
    for (auto _ : state) {
        const float t = float(frame++) * 0.05f;
        for (int i = 0; i < count; ++i) {
            const float a = t + float(i) * 0.785f;
            blobs[std::size_t(i)]->PositionEntity(2.5f * std::cos(a), 1.5f * std::sin(2 * a),
                                                  12 + std::sin(a));
        }
        Global::RenderWorld();
        glFinish();
    }
    state.counters["triangles"] = double(fluid->surf_list.front()->no_verts / 3);
}

BENCHMARK(PolygoniseFluid)
    ->ArgNames({"blobs"})
    ->Arg(1)
    ->Arg(8)
    ->Iterations(kBlockFrames)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", Fastest)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
