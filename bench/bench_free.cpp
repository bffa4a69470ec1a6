// Freeing: ClearWorld of n entities, and freeing them one by one newest first, oldest first and in
// random order, for n from 1k to 64k. Each entity is top-level, of a collision type and pickable, so every
// free leaves the entity, type and pick lists and the root's children. Linear freeing shows as a flat time
// per entity (the per_entity counter) across n.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/global.h"
#include "core/pivot.h"

namespace {

using lumo::Entity;
using lumo::Global;
using lumo::Pivot;

std::vector<Entity*> MakeEntities(int n) {
    std::vector<Entity*> made;
    made.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        Pivot* p = Pivot::CreatePivot();
        p->EntityType(1 + i % 3);
        p->EntityPickMode(1);
        made.push_back(p);
    }
    return made;
}

// order, untimed, arranges the made entities in the order free takes them.
template <class Free>
void RunFree(benchmark::State& state, Free free, void (*order)(std::vector<Entity*>&) = nullptr) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Entity*> made = MakeEntities(n);
        if (order) order(made);
        state.ResumeTiming();
        free(made);
        benchmark::DoNotOptimize(Entity::entity_list.size());
    }
    state.counters["per_entity"] = benchmark::Counter(
        double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// For reference: making the same entities, whose cost per entity grows with n from memory traffic
// alone (a 64k scene no longer fits the caches).
void BM_Make(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<Entity*> made = MakeEntities(n);
        benchmark::DoNotOptimize(made.data());
        state.PauseTiming();
        Global::ClearWorld(1, 0, 0);
        state.ResumeTiming();
    }
    state.counters["per_entity"] = benchmark::Counter(
        double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ClearWorld(benchmark::State& state) {
    RunFree(state, [](std::vector<Entity*>&) { Global::ClearWorld(1, 0, 0); });
}

void BM_FreeNewestFirst(benchmark::State& state) {
    RunFree(state, [](std::vector<Entity*>& made) {
        for (auto it = made.rbegin(); it != made.rend(); ++it) (*it)->FreeEntity();
    });
}

void BM_FreeOldestFirst(benchmark::State& state) {
    RunFree(state, [](std::vector<Entity*>& made) {
        for (Entity* e : made) e->FreeEntity();
    });
}

void BM_FreeRandomOrder(benchmark::State& state) {
    RunFree(
        state,
        [](std::vector<Entity*>& made) {
            for (Entity* e : made) e->FreeEntity();
        },
        [](std::vector<Entity*>& made) { std::shuffle(made.begin(), made.end(), std::mt19937(12345)); });
}

} // namespace

BENCHMARK(BM_Make)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearWorld)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeNewestFirst)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeOldestFirst)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeRandomOrder)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Unit(benchmark::kMillisecond);
