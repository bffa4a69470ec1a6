// Shadow costs: linking a caster's triangles to their neighbours (against the plain every-pair
// search it replaces) and building one caster's volume, as every frame does for every light.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/global.h"
#include "core/mesh.h"
#include "effects/shadow_object.h"
#include "world/world.h"

namespace {

using lumo::Mesh;
using lumo::ShadowObject;
using lumo::ShadowTriangle;

// Corner c of a triangle takes floats c * 3 to c * 3 + 2, so corner 2 is floats 6 to 8. The match
// is exact, with no tolerance: corners a rounding error apart do not join.
bool Same(const float* a, int ca, const float* b, int cb) {
    return a[ca * 3] == b[cb * 3] && a[ca * 3 + 1] == b[cb * 3 + 1] && a[ca * 3 + 2] == b[cb * 3 + 2];
}

// The every-pair search, for the side-by-side figure.
void PairwiseLinks(std::vector<ShadowTriangle>& tris) {
    // -1 marks an edge with no neighbour. Clearing first makes each timed pass repeat the whole
    // search instead of skipping edges linked by the last one.
    for (ShadowTriangle& t : tris) t.edge_tri[0] = t.edge_tri[1] = t.edge_tri[2] = -1;
    for (std::size_t a = 0; a < tris.size(); ++a)
        for (std::size_t b = a + 1; b < tris.size(); ++b)
            for (int k = 0; k < 3; ++k) {
                if (tris[b].edge_tri[k] != -1) continue;
                for (int m = 0; m < 3; ++m) {
                    // Edge m runs from corner m to (m + 1) % 3, and a neighbour wound the same way
                    // runs along it backwards, so starts are compared with ends. With m = 0 and k
                    // = 2, a's corners 0 and 1 must equal b's corners 0 and 2.
                    if (tris[a].edge_tri[m] != -1 || !Same(tris[a].v, m, tris[b].v, (k + 1) % 3) ||
                        !Same(tris[a].v, (m + 1) % 3, tris[b].v, k))
                        continue;
                    // Both sides are linked together, so an edge gets one partner at most and the
                    // first match in list order wins.
                    tris[a].edge_tri[m] = int(b);
                    tris[b].edge_tri[k] = int(a);
                    break;
                }
            }
}

// The engine's start-up without graphics: the stencil set-up needs GL, and these runs have no context.
void NoStencilSetUp() {
    lumo::StartEngine();
    lumo::Global::Shadows_enabled = 1;
}

void BM_LinkNeighbours(benchmark::State& state) {
    NoStencilSetUp();
    Mesh* sphere = Mesh::CreateSphere(int(state.range(0)));
    ShadowObject* so = ShadowObject::CreateShadow(sphere, false);
    for (auto _ : state) so->Init();
    state.SetItemsProcessed(state.iterations() * int64_t(so->triangles.size()));
    so->FreeShadow();
    sphere->FreeEntity();
}
BENCHMARK(BM_LinkNeighbours)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_LinkNeighboursEveryPair(benchmark::State& state) {
    NoStencilSetUp();
    Mesh* sphere = Mesh::CreateSphere(int(state.range(0)));
    ShadowObject* so = ShadowObject::CreateShadow(sphere, false);
    for (auto _ : state) PairwiseLinks(so->triangles);
    // Items are triangles, so the rate drops as the sphere grows, the pairs rising with the square
    // of the count.
    state.SetItemsProcessed(state.iterations() * int64_t(so->triangles.size()));
    so->FreeShadow();
    sphere->FreeEntity();
}
BENCHMARK(BM_LinkNeighboursEveryPair)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_UpdateCaster(benchmark::State& state) {
    NoStencilSetUp();
    Mesh* sphere = Mesh::CreateSphere(int(state.range(0)));
    ShadowObject* so = ShadowObject::CreateShadow(sphere, false);
    // These are static members, shared by all shadow objects, and keep their values after this
    // run.
    ShadowObject::light_x = 3;
    ShadowObject::light_y = 10;
    ShadowObject::light_z = -2;
    ShadowObject::VolumeLength = 50;
    for (auto _ : state) so->UpdateCaster();
    state.SetItemsProcessed(state.iterations() * int64_t(so->triangles.size()));
    so->FreeShadow();
    sphere->FreeEntity();
}
BENCHMARK(BM_UpdateCaster)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

} // namespace
