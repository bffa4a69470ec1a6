// World collision benchmark: the cost per moving sphere of UpdateWorld's collision update, for 10,
// 100 and 1,000 spheres sliding over a level of a 64x64-cell floor mesh and 50 boxes.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/entity.h"
#include "core/global.h"
#include "core/mesh.h"
#include "core/pivot.h"
#include "core/surface.h"
#include "physics/collision_update.h"
#include "support/count_allocations.h"

namespace {

using namespace lumo;

constexpr int cells = 64;
constexpr float cell = 2;                      // the level is 128 units square
constexpr float lo = 2, hi = cells * cell - 2; // where the spheres turn back

float Height(float x, float z) { return 0.4f * std::sin(x * 0.15f) * std::cos(z * 0.1f); }

// A gently rolling floor of cells x cells squares, two triangles each, facing up.
Mesh* Floor() {
    Mesh* mesh = Mesh::CreateMesh();
    Surface* s = mesh->CreateSurface();
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) s->AddVertex(x * cell, Height(x * cell, z * cell), z * cell);
    const int row = cells + 1;
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            const int a = z * row + x, b = a + row, c = b + 1, d = a + 1;
            s->AddTriangle(a, b, c);
            s->AddTriangle(a, c, d);
        }
    }
    return mesh;
}

struct Level {
    std::vector<Entity*> spheres;
    std::vector<float> vx, vz;
};

Level MakeLevel(int n) {
    Global::ClearWorld(1, 0, 0);
    // The floor's rule last, so that the records left on the spheres are their floor contacts.
    Global::Collisions(1, 3, 3, 2);
    Global::Collisions(1, 2, 2, 2);
    Floor()->EntityType(2);

    std::mt19937 rng(5);
    std::uniform_real_distribution<float> at(lo + 4, hi - 4), dir(-1, 1);
    for (int i = 0; i < 50; ++i) {
        Pivot* box = Pivot::CreatePivot();
        box->PositionEntity(at(rng), 1, at(rng));
        box->RotateEntity(0, 90 * dir(rng), 0);
        box->EntityBox(-1.5f, -1, -1, 3, 3, 2);
        box->EntityType(3);
    }
    Level level;
    for (int i = 0; i < n; ++i) {
        Pivot* s = Pivot::CreatePivot();
        const float x = at(rng), z = at(rng);
        s->PositionEntity(x, Height(x, z) + 0.6f, z);
        s->EntityRadius(0.5f);
        s->EntityType(1);
        level.spheres.push_back(s);
        level.vx.push_back(0.2f * dir(rng));
        level.vz.push_back(0.2f * dir(rng));
    }
    return level;
}

// One frame's motion: each sphere starts where it is (as the render would record) and is moved
// on by its velocity and a little gravity, turning back at the level's edges.
void MoveSpheres(Level& level) {
    for (size_t i = 0; i < level.spheres.size(); ++i) {
        Entity* s = level.spheres[i];
        s->old_x = s->EntityX(1), s->old_y = s->EntityY(1), s->old_z = s->EntityZ(1);
        if (s->old_x < lo || s->old_x > hi)
            level.vx[i] = s->old_x < lo ? std::fabs(level.vx[i]) : -std::fabs(level.vx[i]);
        if (s->old_z < lo || s->old_z > hi)
            level.vz[i] = s->old_z < lo ? std::fabs(level.vz[i]) : -std::fabs(level.vz[i]);
        s->TranslateEntity(level.vx[i], -0.05f, level.vz[i], 1);
    }
}

void BM_UpdateWorldPerSphere(benchmark::State& state) {
    Level level = MakeLevel(int(state.range(0)));
    // Settle: the floor's tree is built and the record lists have grown.
    for (int i = 0; i < 20; ++i) {
        MoveSpheres(level);
        Global::UpdateWorld();
    }
    double seconds = 0;
    long frames = 0, records = 0;
    const long allocations_before = lumo::bench::Allocations();
    for (auto _ : state) {
        MoveSpheres(level);
        const auto t0 = std::chrono::steady_clock::now();
        Global::UpdateWorld();
        const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(dt);
        seconds += dt;
        ++frames;
        for (const Entity* s : level.spheres) records += s->CountCollisions();
    }
    const double n = double(level.spheres.size());
    state.counters["us_per_sphere"] = seconds * 1e6 / (double(frames) * n);
    state.counters["records_per_sphere"] = double(records) / (double(frames) * n);
    state.counters["allocs_per_sphere"] =
        double(lumo::bench::Allocations() - allocations_before) / (double(frames) * n);
    Global::ClearWorld(1, 0, 0);
}
BENCHMARK(BM_UpdateWorldPerSphere)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
