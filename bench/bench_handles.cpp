// Binding handles: n pivots bound as they are made (each the newest of the engine list), and n
// pivots made first and bound afterwards in creation order (each placed within the mirror). Both
// should grow linearly; the second pays the search for the place. Freeing n pivot handles one by one,
// oldest first, newest first and in random order, should grow linearly too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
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

enum class FreeOrder { oldest_first, newest_first, random };

void FreeHandles(benchmark::State& state, FreeOrder order) {
    Start();
    const int n = static_cast<int>(state.range(0));
    std::vector<lumo::Ref<lumo::TPivot>> made(static_cast<std::size_t>(n));
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& h : made) h = lumo::TPivot::CreatePivot();
        if (order == FreeOrder::newest_first) std::reverse(made.begin(), made.end());
        if (order == FreeOrder::random) std::shuffle(made.begin(), made.end(), std::mt19937(12345));
        state.ResumeTiming();
        for (auto& h : made) h->FreeEntity();
        state.PauseTiming();
        for (auto& h : made) h = nullptr;
        lumo::TGlobal::ClearWorld(1, 0, 0);
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
    state.counters["per_handle"] = benchmark::Counter(
        double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FreeHandlesOldestFirst(benchmark::State& state) { FreeHandles(state, FreeOrder::oldest_first); }
void BM_FreeHandlesNewestFirst(benchmark::State& state) { FreeHandles(state, FreeOrder::newest_first); }
void BM_FreeHandlesRandomOrder(benchmark::State& state) { FreeHandles(state, FreeOrder::random); }
BENCHMARK(BM_FreeHandlesOldestFirst)->RangeMultiplier(4)->Range(256, 16384)->Complexity();
BENCHMARK(BM_FreeHandlesNewestFirst)->RangeMultiplier(4)->Range(256, 16384)->Complexity();
BENCHMARK(BM_FreeHandlesRandomOrder)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

} // namespace
