// Binding handles: n pivots bound as they are made (each the newest of the engine list), and n
// pivots made first and bound afterwards in creation order (each placed within the mirror). Both
// should grow linearly; the second pays the search for the place.
#include <benchmark/benchmark.h>

#include <vector>

#include "flat/casts.h"
#include "flat/flat.h"
#include "layer/lumo.h"

namespace {

void Start() {
    lumo::orvexglgraphics();
    if (!lumo::TGlobal::root_ent) lumo::TGlobal::InitGlobals();
}

void BM_BindAsMade(benchmark::State& state) {
    Start();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(lumo::TPivot::CreatePivot());
        state.PauseTiming();
        lumo::TGlobal::ClearWorld(1, 0, 0);
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_BindAsMade)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

void BM_BindAfterwards(benchmark::State& state) {
    Start();
    const int n = static_cast<int>(state.range(0));
    std::vector<lumo::Entity*> made(static_cast<std::size_t>(n));
    for (auto _ : state) {
        state.PauseTiming();
        for (lumo::Entity*& e : made) e = lumo::flat::EntityOf(lumo::flat::CreatePivot(nullptr));
        state.ResumeTiming();
        for (lumo::Entity* e : made) benchmark::DoNotOptimize(lumo::TPivot::CreateObject(e));
        state.PauseTiming();
        lumo::TGlobal::ClearWorld(1, 0, 0);
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_BindAfterwards)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

} // namespace
