// The side-by-side peer's pick scene: a height grid of 224 x 224 cells of 1 unit over [-112, 112]
// in x and z, y = 3 sin(0.15 x) cos(0.11 z) (50,625 shared vertices, 100,352 triangles, picked by
// its polygons), an 800 x 600 view with a vertical field of view of pi / 2.5, near 1, far 3000.
// view oblique: camera (0, 120, -60) looking at (0, 0, 10); view top: camera (0, 100, 0) looking
// straight down with +z at the top of the window. 2000 screen points from the LCG (seed 4242, x
// then y, from the top left as the peer counts them) picked with CameraPick: one untimed pass, then
// each repetition times one pass. Time per iteration is one pick in microseconds. Counters: the
// hits of a pass and their mean distance from the camera (to check against the peer's), and the
// heap allocations per pick.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/camera.h"
#include "core/global.h"
#include "core/mesh.h"
#include "core/pivot.h"
#include "core/surface.h"
#include "physics/pick.h"
#include "support/bench_display.h"
#include "support/count_allocations.h"
#include "support/peer_lcg.h"

namespace {

using namespace lumo;

constexpr int kWidth = 800, kHeight = 600;
constexpr int kCells = 224;
constexpr int kPicks = 2000;
constexpr float kPi = 3.14159265358979f;

using bench::Lcg;

// Left-handed with +y up like the engine, so the peer's coordinates and windings stand as they are:
// (a, c, b) and (b, c, d) face +y.
Mesh* HeightGrid() {
    Mesh* mesh = Mesh::CreateMesh();
    Surface* s = mesh->CreateSurface();
    for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x) {
            const float px = -112.0f + float(x), pz = -112.0f + float(z);
            s->AddVertex(px, 3.0f * std::sin(0.15f * px) * std::cos(0.11f * pz), pz);
        }
    const int row = kCells + 1;
    for (int z = 0; z < kCells; ++z)
        for (int x = 0; x < kCells; ++x) {
            const int a = z * row + x, b = a + 1, c = a + row, d = c + 1;
            s->AddTriangle(a, c, b);
            s->AddTriangle(b, c, d);
        }
    mesh->EntityPickMode(2);
    return mesh;
}

Camera* ViewCamera(bool top) {
    Camera* cam = Camera::CreateCamera(nullptr);
    cam->CameraRange(1, 3000);
    cam->CameraZoom(1.0f / (std::tan(36 * kPi / 180) * float(kWidth) / float(kHeight)));
    if (top) {
        cam->PositionEntity(0, 100, 0);
        cam->RotateEntity(-90, 0, 0); // nodded down: the camera's up turns to +z
    } else {
        cam->PositionEntity(0, 120, -60);
        Pivot* target = Pivot::CreatePivot();
        target->PositionEntity(0, 0, 10);
        cam->PointEntity(target);
        target->FreeEntity();
    }
    return cam;
}

void PickScene(benchmark::State& state) {
    if (!lumo::bench::EnsureDisplay(kWidth, kHeight))
        return state.SkipWithError("no display: run under xvfb-run");
    const bool top = state.range(0) == 1;
    Global::ClearWorld(1, 0, 0);
    Camera* cam = ViewCamera(top);
    Mesh* grid = HeightGrid();
    // A camera picks through its view at its last render, as the peer's does after one frame.
    Pick::CameraPick(cam, 0, 0);
    Global::RenderWorld();

    // The window's y runs up from the bottom.
    Lcg lcg{4242};
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < kPicks; ++i) {
        const int x = int(lcg.Uniform() * kWidth);
        const int y = int(lcg.Uniform() * kHeight);
        points.emplace_back(float(x), float(kHeight - y));
    }

    // The untimed pass: builds the grid's tree and gives the figures to check.
    const double ex = cam->EntityX(1), ey = cam->EntityY(1), ez = cam->EntityZ(1);
    int hits = 0;
    double distance = 0;
    for (const auto& [x, y] : points) {
        if (Pick::CameraPick(cam, x, y) != grid) continue;
        ++hits;
        const double dx = Pick::PickedX() - ex, dy = Pick::PickedY() - ey, dz = Pick::PickedZ() - ez;
        distance += std::sqrt(dx * dx + dy * dy + dz * dz);
    }

    size_t i = 0;
    long picks = 0;
    const long allocations_before = lumo::bench::Allocations();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Pick::CameraPick(cam, points[i].first, points[i].second));
        i = i + 1 < points.size() ? i + 1 : 0;
        ++picks;
    }
    state.counters["allocs_per_pick"] =
        double(lumo::bench::Allocations() - allocations_before) / double(picks ? picks : 1);
    state.counters["hits"] = hits;
    state.counters["mean_dist"] = hits ? distance / hits : 0;
    Global::ClearWorld(1, 0, 0);
}

// VIEW:0 is oblique, VIEW:1 top.
BENCHMARK(PickScene)
    ->ArgNames({"VIEW"})
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kPicks)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace
