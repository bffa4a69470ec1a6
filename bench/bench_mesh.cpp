// Mesh building costs: the largest sphere, smooth normals and merging on a 100,000-vertex mesh.
#include <benchmark/benchmark.h>

#include "core/global.h"
#include "core/mesh.h"
#include "core/surface.h"

namespace {

using lumo::Mesh;
using lumo::Surface;

// A grid of quads with separate corners (as model files often are): 4 vertices per quad.
Mesh* Grid(int verts_wanted) {
    Mesh* m = Mesh::CreateMesh();
    Surface* s = nullptr;
    for (int q = 0; q * 4 < verts_wanted; ++q) {
        // Starting a new surface before a quad would pass 60000 vertices keeps its four corners
        // together. For 100000 vertices the first surface takes 15000 quads and the second 10000.
        if (!s || s->CountVertices() + 4 > 60000) s = m->CreateSurface();
        // Rows hold 200 quads, and touching quads differ in height: quad 201 lies at x 1, z 1, y
        // 0.3.
        const float x = float(q % 200), z = float(q / 200), y = float((q * 7) % 13) * 0.1f;
        const int a = s->AddVertex(x, y, z);
        s->AddVertex(x + 1, y, z);
        s->AddVertex(x + 1, y, z + 1);
        s->AddVertex(x, y, z + 1);
        s->AddTriangle(a, a + 1, a + 2);
        s->AddTriangle(a, a + 2, a + 3);
    }
    return m;
}

void BM_CreateSphere100(benchmark::State& state) {
    for (auto _ : state) {
        Mesh* m = Mesh::CreateSphere(100);
        benchmark::DoNotOptimize(m);
        // Freed inside the timed loop, so the result covers making and freeing.
        m->FreeEntity();
    }
}
BENCHMARK(BM_CreateSphere100)->Unit(benchmark::kMillisecond);

void BM_UpdateNormals100k(benchmark::State& state) {
    Mesh* m = Grid(100000);
    // Each pass recomputes the normals of the same mesh, built before timing starts.
    for (auto _ : state) m->UpdateNormals();
    state.SetItemsProcessed(state.iterations() * 100000);
    m->FreeEntity();
}
BENCHMARK(BM_UpdateNormals100k)->Unit(benchmark::kMillisecond);

void BM_AddMesh100k(benchmark::State& state) {
    Mesh* src = Grid(100000);
    for (auto _ : state) {
        Mesh* dst = Mesh::CreateMesh();
        // A fresh destination per iteration keeps the merged size constant; src is only the
        // source.
        src->AddMesh(dst);
        benchmark::DoNotOptimize(dst);
        dst->FreeEntity();
    }
    state.SetItemsProcessed(state.iterations() * 100000);
    src->FreeEntity();
}
BENCHMARK(BM_AddMesh100k)->Unit(benchmark::kMillisecond);

} // namespace
