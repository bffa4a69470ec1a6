// Collision benchmarks: sweeps and picks through a 100,000-triangle tree (with a brute-force
// baseline for the ratio), tree builds and first queries, and whole ellipsoid moves over a
// 64x64-cell floor.
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/collision.h"
#include "core/mesh_collider.h"
#include "core/mesh_info.h"
#include "physics/collision_info.h"
#include "physics/hit_test.h"
#include "support/count_allocations.h"

namespace {

using namespace lumo;

// A rolling height field of cells x cells unit squares, two triangles each, facing up.
MeshInfo Terrain(int cells, float bump) {
    MeshInfo info;
    const auto height = [bump](int x, int z) { return bump * std::sin(x * 0.3f) * std::cos(z * 0.2f); };
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) AddInfoVertex(info, float(x), height(x, z), float(z));
    const int row = cells + 1;
    int tri = 0;
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            const int a = z * row + x, b = a + row, c = b + 1, d = a + 1;
            AddInfoTriangle(info, tri++, a, b, c, 1);
            AddInfoTriangle(info, tri++, a, c, d, 1);
        }
    }
    return info;
}

constexpr int big_cells = 224; // 100,352 triangles

const MeshInfo& BigTerrain() {
    static const MeshInfo info = Terrain(big_cells, 2);
    return info;
}

const MeshCollider& BigTree() {
    static const MeshCollider tree(BigTerrain());
    return tree;
}

// Short sweeps of a sphere coming down onto the surface from just above it.
std::vector<Line> ShortSweeps(int cells, int n) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(1, float(cells - 1)), dir(-1, 1);
    std::vector<Line> sweeps;
    for (int i = 0; i < n; ++i)
        sweeps.emplace_back(Vector(at(rng), 3, at(rng)), Vector(dir(rng), -4, dir(rng)));
    return sweeps;
}

// Vertical picks from high above to far below.
std::vector<Line> VerticalPicks(int cells, int n) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> at(0, float(cells));
    std::vector<Line> picks;
    for (int i = 0; i < n; ++i) picks.emplace_back(Vector(at(rng), 50, at(rng)), Vector(0, -100, 0));
    return picks;
}

void TreeQueries(benchmark::State& state, const std::vector<Line>& sweeps, float radius) {
    const MeshCollider& tree = BigTree();
    const Transform t;
    size_t i = 0;
    long hits = 0, queries = 0;
    const long allocations_before = lumo::bench::Allocations();
    for (auto _ : state) {
        Collision c;
        hits += tree.CollideTree(sweeps[i], radius, t, c);
        benchmark::DoNotOptimize(c);
        i = (i + 1) % sweeps.size();
        ++queries;
    }
    state.counters["allocs_per_query"] =
        double(lumo::bench::Allocations() - allocations_before) / double(queries);
    state.counters["hit_ratio"] = double(hits) / double(queries);
    state.counters["triangles"] = double(tree.triangles.size());
}

void BM_TreeSweep(benchmark::State& state) {
    static const std::vector<Line> sweeps = ShortSweeps(big_cells, 4096);
    TreeQueries(state, sweeps, 0.5f);
}
BENCHMARK(BM_TreeSweep);

void BM_TreePick(benchmark::State& state) {
    static const std::vector<Line> picks = VerticalPicks(big_cells, 4096);
    TreeQueries(state, picks, 0);
}
BENCHMARK(BM_TreePick);

// The same sweeps against every triangle: what the tree saves.
void BM_BruteForceSweep(benchmark::State& state) {
    static const std::vector<Line> sweeps = ShortSweeps(big_cells, 64);
    const MeshInfo& info = BigTerrain();
    size_t i = 0;
    for (auto _ : state) {
        Collision c;
        const Line& sweep = sweeps[i];
        for (const MeshInfo::Triangle& tr : info.triangles)
            TriangleCollide(c, sweep, 0.5f, info.vertices[tr.c0], info.vertices[tr.c1], info.vertices[tr.c2]);
        benchmark::DoNotOptimize(c);
        i = (i + 1) % sweeps.size();
    }
}
BENCHMARK(BM_BruteForceSweep)->Unit(benchmark::kMillisecond);

// Builds: a mesh's tree once per geometry change, a terrain's around every query.
void BM_TreeBuild(benchmark::State& state) {
    const MeshInfo info = Terrain(int(state.range(0)), 2);
    for (auto _ : state) {
        MeshCollider tree(info);
        benchmark::DoNotOptimize(tree.root.get());
    }
    state.counters["triangles"] = double(info.triangles.size());
}
BENCHMARK(BM_TreeBuild)->Arg(64)->Arg(big_cells)->Unit(benchmark::kMillisecond);

// A mesh's tree from its build through a few queries (a tree remade every frame) or through
// many (which make what later queries walk, and the triangles' shapes).
void BM_TreeFirstQueries(benchmark::State& state) {
    const int cells = int(state.range(0));
    const MeshInfo info = Terrain(cells, 2);
    const std::vector<Line> sweeps = ShortSweeps(cells, int(state.range(1)));
    const Transform t;
    for (auto _ : state) {
        MeshCollider tree(info);
        for (const Line& sweep : sweeps) {
            Collision c;
            benchmark::DoNotOptimize(tree.CollideTree(sweep, 0.5f, t, c));
        }
    }
    state.counters["triangles"] = double(info.triangles.size());
}
BENCHMARK(BM_TreeFirstQueries)->ArgsProduct({{64, big_cells}, {3, 8192}})->Unit(benchmark::kMillisecond);

// Whole moves of an ellipsoid sliding over a gently rolling 64x64-cell floor: every response
// step re-tests the floor, as the world update does.
void BM_FloorMove(benchmark::State& state) {
    static const MeshCollider floor(Terrain(64, 0.3f));
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> at(4, 60), dir(-3, 3);
    std::vector<std::pair<Vector, Vector>> moves;
    for (int i = 0; i < 1024; ++i) {
        const Vector from(at(rng), 2, at(rng));
        moves.emplace_back(from, from + Vector(dir(rng), -1.5f, dir(rng)));
    }
    const Transform t;
    size_t i = 0;
    long steps = 0, count = 0;
    for (auto _ : state) {
        CollisionInfo* info = CreateCollisionInfo(moves[i].second, moves[i].first, Vector(0.5f, 1, 0.5f));
        for (;;) {
            Collision c;
            if (!Collide(*info, c, t, &floor, 2)) break;
            ++steps;
            if (!CollisionResponse(*info, c, 2)) break;
        }
        benchmark::DoNotOptimize(CollisionFinalPosition(*info));
        FreeCollisionInfo(info);
        i = (i + 1) % moves.size();
        ++count;
    }
    state.counters["steps_per_move"] = double(steps) / double(count);
    state.counters["triangles"] = double(floor.triangles.size());
}
BENCHMARK(BM_FloorMove);

} // namespace
