// World-matrix upkeep: moving and turning the top of a tree of pivots (depth 6) rebuilds every
// world matrix below it. Reports the time per command, per entity updated, and the heap
// allocations per command (which should be none).
#include <benchmark/benchmark.h>

#include <vector>

#include "core/global.h"
#include "core/pivot.h"
#include "support/count_allocations.h"

namespace {

using lumo::Entity;
using lumo::Pivot;

// Breadth-first, seven children per node, until `count` entities: depth 6 for 10,000.
Pivot* BuildTree(int count) {
    std::vector<Entity*> nodes{Pivot::CreatePivot()};
    for (std::size_t next = 0; static_cast<int>(nodes.size()) < count; ++next)
        for (int k = 0; k < 7 && static_cast<int>(nodes.size()) < count; ++k) {
            Pivot* p = Pivot::CreatePivot(nodes[next]);
            p->PositionEntity(1, 0.5f, 2);
            p->RotateEntity(5, 10, 0);
            nodes.push_back(p);
        }
    return static_cast<Pivot*>(nodes.front());
}

template <class Command> void RunOnTree(benchmark::State& state, Command command) {
    const int count = static_cast<int>(state.range(0));
    Pivot* top = BuildTree(count);
    const long before = lumo::bench::Allocations();
    for (auto _ : state) {
        command(top);
        benchmark::DoNotOptimize(top->child_list.back()->mat.grid[3][0]);
    }
    const double commands = static_cast<double>(state.iterations());
    state.counters["per_entity"] =
        benchmark::Counter(commands * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_command"] =
        static_cast<double>(lumo::bench::Allocations() - before) / commands;
    lumo::Global::ClearWorld(1, 0, 0);
}

void BM_MoveTop(benchmark::State& state) {
    RunOnTree(state, [](Pivot* top) { top->MoveEntity(0.01f, 0, 0.02f); });
}

void BM_TurnTop(benchmark::State& state) {
    RunOnTree(state, [](Pivot* top) { top->TurnEntity(0.5f, 1, 0); });
}

BENCHMARK(BM_MoveTop)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TurnTop)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
