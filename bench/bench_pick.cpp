// Pick benchmark: microseconds per CameraPick at random pixels of a camera facing a bumpy mesh
// wall of 100,352 triangles picked by its polygons, with the heap allocations per pick.
#include <cmath>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/camera.h"
#include "core/global.h"
#include "core/mesh.h"
#include "core/surface.h"
#include "physics/pick.h"
#include "support/count_allocations.h"

namespace {

using namespace lumo;

constexpr int cells = 224; // 100,352 triangles
constexpr int width = 640, height = 480;

// A wall of cells x cells squares facing the camera (-z), 100 ahead, bumpy in depth, wide enough
// to fill the view.
Mesh* Wall() {
    Mesh* mesh = Mesh::CreateMesh();
    Surface* s = mesh->CreateSurface();
    const float size = 240, step = size / cells;
    for (int y = 0; y <= cells; ++y)
        for (int x = 0; x <= cells; ++x) {
            const float wx = x * step - size / 2, wy = y * step - size / 2;
            s->AddVertex(wx, wy, 100 + 2 * std::sin(wx * 0.2f) * std::cos(wy * 0.3f));
        }
    const int row = cells + 1;
    for (int y = 0; y < cells; ++y) {
        for (int x = 0; x < cells; ++x) {
            const int a = y * row + x, b = a + row, c = b + 1, d = a + 1;
            s->AddTriangle(a, b, c);
            s->AddTriangle(a, c, d);
        }
    }
    mesh->EntityPickMode(2);
    return mesh;
}

void BM_CameraPick(benchmark::State& state) {
    Global::ClearWorld(1, 0, 0);
    Global::width = width;
    Global::height = height;
    Camera* cam = Camera::CreateCamera(nullptr);
    Mesh* wall = Wall();

    std::mt19937 rng(13);
    std::uniform_real_distribution<float> px(0, width), py(0, height);
    std::vector<std::pair<float, float>> pixels;
    for (int i = 0; i < 4096; ++i) pixels.emplace_back(px(rng), py(rng));
    Pick::CameraPick(cam, 0, 0); // builds the mesh's tree

    size_t i = 0;
    long hits = 0, picks = 0;
    const long allocations_before = lumo::bench::Allocations();
    for (auto _ : state) {
        hits += Pick::CameraPick(cam, pixels[i].first, pixels[i].second) == wall;
        i = (i + 1) % pixels.size();
        ++picks;
    }
    state.counters["allocs_per_pick"] =
        double(lumo::bench::Allocations() - allocations_before) / double(picks);
    state.counters["hit_ratio"] = double(hits) / double(picks);
    Global::ClearWorld(1, 0, 0);
}
BENCHMARK(BM_CameraPick)->Unit(benchmark::kMicrosecond);

} // namespace
