// MeshCSG on hostile shapes: the union of two coincident copies of an earlier result, whose
// shared planes cut every triangle by many cutters at once.
#include <benchmark/benchmark.h>

#include "core/global.h"
#include "core/mesh.h"
#include "core/mesh_csg.h"
#include "core/surface.h"

namespace {

using lumo::Mesh;

int Triangles(const Mesh* m) {
    int n = 0;
    for (const lumo::Surface* s : m->surf_list) n += s->no_tris;
    return n;
}

// A sphere with a box cut out of its side: a few hundred triangles, many of them slim pieces.
Mesh* CutSphere() {
    Mesh* sphere = Mesh::CreateSphere(12);
    Mesh* box = Mesh::CreateCube();
    box->PositionEntity(0.8f, 0.3f, 0.1f);
    box->ScaleEntity(0.6f, 0.5f, 0.7f);
    Mesh* cut = lumo::MeshCSG(sphere, box, 0);
    sphere->FreeEntity();
    box->FreeEntity();
    return cut;
}

void BM_CSGUnionOfCoincidentCopies(benchmark::State& state) {
    Mesh* a = CutSphere();
    Mesh* b = a->CopyMesh(nullptr);
    for (auto _ : state) {
        Mesh* r = lumo::MeshCSG(a, b, 1);
        state.counters["result_tris"] = Triangles(r);
        r->FreeEntity();
    }
    state.counters["input_tris"] = Triangles(a);
    a->FreeEntity();
    b->FreeEntity();
}
BENCHMARK(BM_CSGUnionOfCoincidentCopies)->Unit(benchmark::kMillisecond);

// The same operation on two overlapping copies set apart, for a ratio to compare against.
void BM_CSGUnionOfShiftedCopies(benchmark::State& state) {
    Mesh* a = CutSphere();
    Mesh* b = a->CopyMesh(nullptr);
    b->PositionEntity(0.5f, 0.2f, 0.1f);
    for (auto _ : state) {
        Mesh* r = lumo::MeshCSG(a, b, 1);
        benchmark::DoNotOptimize(r);
        r->FreeEntity();
    }
    a->FreeEntity();
    b->FreeEntity();
}
BENCHMARK(BM_CSGUnionOfShiftedCopies)->Unit(benchmark::kMillisecond);

} // namespace
