// The side-by-side peer's collision scene: M = 10, 100 or 1,000 spheres of radius 1 sliding at
// 0.25 units an update towards the centres of 50 closed boxes standing on a 64 x 64-cell floor
// (8,792 triangles in one mesh, one collision tree). One update moves every sphere by its
// velocity, then runs UpdateWorld; 50 warm-up updates, then blocks of 100 timed ones. Counters:
// microseconds per sphere-update, the share of sphere-updates that touched geometry, and the
// spheres that ended inside a box (to check against the peer's).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/entity.h"
#include "core/global.h"
#include "core/mesh.h"
#include "core/pivot.h"
#include "core/surface.h"
#include "support/bench_display.h"
#include "support/peer_lcg.h"

namespace {

using namespace lumo;

// Untimed steps taken right after a scene is built, left out of the time and of both contact
// totals.
constexpr int kWarmUp = 50;
constexpr int kBlock = 100;

using bench::Lcg;

// Footprint in x and z with x0 < x1 and z0 < z1. The base stands at y = 0 and the top at y = h.
struct Box {
    float x0, x1, z0, z1, h;
};

// The fixed seed and the order of the draws (cx, cz, sx, sz, h) decide the layout, so reordering
// them gives different boxes.
std::vector<Box> Boxes() {
    Lcg r{12345};
    std::vector<Box> boxes;
    for (int i = 0; i < 50; ++i) {
        const float cx = float(r.Range(-112, 112)), cz = float(r.Range(-112, 112));
        const float sx = float(r.Range(4, 12)), sz = float(r.Range(4, 12)), h = float(r.Range(4, 16));
        boxes.push_back({cx - sx / 2, cx + sx / 2, cz - sz / 2, cz + sz / 2, h});
    }
    return boxes;
}

// A quad of four unshared corners facing along u x v.
void Face(Surface* s, const float c[3], const float u[3], const float v[3]) {
    // The corners run around the quad, so triangles 0-1-2 and 0-2-3 share a diagonal and wind the
    // same way. u and v are half extents. AddVertex has to return consecutive indices, as only the
    // first is kept.
    const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    int first = -1;
    for (const auto& sg : signs) {
        const int k = s->AddVertex(c[0] + sg[0] * u[0] + sg[1] * v[0], c[1] + sg[0] * u[1] + sg[1] * v[1],
                                   c[2] + sg[0] * u[2] + sg[1] * v[2]);
        if (first < 0) first = k;
    }
    s->AddTriangle(first, first + 1, first + 2);
    s->AddTriangle(first, first + 2, first + 3);
}

Mesh* Level(const std::vector<Box>& boxes) {
    Mesh* mesh = Mesh::CreateMesh();
    Surface* floor = mesh->CreateSurface();
    for (int z = 0; z <= 64; ++z)
        for (int x = 0; x <= 64; ++x) floor->AddVertex(float(x) * 4 - 128, 0, float(z) * 4 - 128);
    for (int z = 0; z < 64; ++z)
        for (int x = 0; x < 64; ++x) {
            // Rows hold 65 vertices, so cell (0, 0) has a = 0, b = 65, c = 66, d = 1. Both
            // triangles wind to face up.
            const int a = z * 65 + x, b = a + 65, c = b + 1, d = a + 1;
            floor->AddTriangle(a, b, c);
            floor->AddTriangle(a, c, d);
        }
    Surface* walls = mesh->CreateSurface();
    for (const Box& b : boxes) {
        const float hx = (b.x1 - b.x0) / 2, hy = b.h / 2, hz = (b.z1 - b.z0) / 2;
        const float cx = b.x0 + hx, cz = b.z0 + hz;
        const float X[3] = {hx, 0, 0}, Y[3] = {0, hy, 0}, Z[3] = {0, 0, hz};
        const float px[3] = {cx + hx, hy, cz}, nx[3] = {cx - hx, hy, cz};
        const float py[3] = {cx, 2 * hy, cz}, ny[3] = {cx, 0, cz};
        const float pz[3] = {cx, hy, cz + hz}, nz[3] = {cx, hy, cz - hz};
        // The order of the two axes picks the outward side: Y x Z points to +x, and Z x Y to -x.
        Face(walls, px, Y, Z);
        Face(walls, nx, Z, Y);
        Face(walls, py, Z, X);
        Face(walls, ny, X, Z);
        Face(walls, pz, X, Y);
        Face(walls, nz, Y, X);
    }
    return mesh;
}

struct Scene {
    std::vector<Entity*> spheres;
    std::vector<float> vx, vz;
    std::vector<Box> boxes;
};

Scene Build(int m) {
    Global::ClearWorld(1, 0, 0);
    // Spheres get type 1 and the level type 2. No pair of 1 with 1 is registered here.
    Global::Collisions(1, 2, 2, 2);
    Scene s;
    s.boxes = Boxes();
    Level(s.boxes)->EntityType(2);
    Lcg r{777};
    for (int i = 0; i < m; ++i) {
        float x = 0, z = 0;
        // Draws again until the centre lies at least 1.5 from every box along x or z, so a sphere
        // of radius 1 starts clear of the walls.
        for (bool inside = true; inside;) {
            z = float(r.Range(-120, 120)); // the peer's build draws z first
            x = float(r.Range(-120, 120));
            inside = false;
            for (const Box& b : s.boxes)
                if (x > b.x0 - 1.5f && x < b.x1 + 1.5f && z > b.z0 - 1.5f && z < b.z1 + 1.5f) inside = true;
        }
        const Box& t = s.boxes[size_t(i % 50)];
        const float dx = (t.x0 + t.x1) * 0.5f - x, dz = (t.z0 + t.z1) * 0.5f - z;
        const float len = std::sqrt(dx * dx + dz * dz);
        Pivot* p = Pivot::CreatePivot();
        p->PositionEntity(x, 1.5f, z);
        p->EntityRadius(1);
        p->EntityType(1);
        s.spheres.push_back(p);
        // The heading is set once and never re-aimed. An offset of (3, 4) has length 5 and gives
        // (0.15, 0.2), a step of 0.25.
        s.vx.push_back(len > 0 ? dx / len * 0.25f : 0);
        s.vz.push_back(len > 0 ? dz / len * 0.25f : 0);
    }
    return s;
}

// The old position must be stored before the translation, while EntityX still returns it.
void Step(Scene& s) {
    for (size_t i = 0; i < s.spheres.size(); ++i) {
        Entity* e = s.spheres[i];
        e->old_x = e->EntityX(1), e->old_y = e->EntityY(1), e->old_z = e->EntityZ(1);
        e->TranslateEntity(s.vx[i], 0, s.vz[i], 1);
    }
    Global::UpdateWorld();
}

// The five repetitions are the peer's five blocks: one run of the scene goes on through them.
struct Run {
    Scene scene;
    long updates = 0, touched = 0;
};

void CollideScene(benchmark::State& state) {
    // Static, so the scene outlives one call and the next repetition with the same M continues it.
    // Build clears the world, so a run is usable only until another M is built.
    static std::vector<std::pair<int, Run>> runs;
    const int m_arg = int(state.range(0));
    Run* run = nullptr;
    for (auto& [m, r] : runs)
        if (m == m_arg) run = &r;
    if (!run) {
        runs.emplace_back(m_arg, Run{Build(m_arg)});
        run = &runs.back().second;
        for (int i = 0; i < kWarmUp; ++i) Step(run->scene);
    }
    Scene& s = run->scene;
    double seconds = 0;
    long updates = 0;
    for (auto _ : state) {
        // Only the step is inside the clock, and the contact count below stays out of the reported
        // time.
        const auto t0 = std::chrono::steady_clock::now();
        Step(s);
        const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(dt);
        seconds += dt;
        ++updates;
        // Adds at most one per sphere and update, however many contacts it had.
        for (const Entity* e : s.spheres) run->touched += e->CountCollisions() > 0;
    }
    run->updates += updates;
    const double m = double(s.spheres.size());
    int inside = 0;
    for (const Entity* e : s.spheres) {
        const float x = e->EntityX(1), z = e->EntityZ(1);
        for (const Box& b : s.boxes) {
            // Distance to the footprint along each axis, zero within it. Height is ignored.
            const float dx = std::max(std::max(b.x0 - x, x - b.x1), 0.0f);
            const float dz = std::max(std::max(b.z0 - z, z - b.z1), 0.0f);
            // 0.81 is 0.9 squared, so a sphere resting against a wall at distance 1 is not
            // counted, while one at 0.85 (0.7225) is.
            if (dx * dx + dz * dz < 0.81f) {
                ++inside;
                break;
            }
        }
    }
    state.counters["us_per_sphere"] = seconds * 1e6 / (double(updates) * m);
    // Covers all timed blocks so far, whereas the time above is this block's alone.
    state.counters["collision_share"] = double(run->touched) / (double(run->updates) * m);
    state.counters["inside_box"] = inside;
}

BENCHMARK(CollideScene)
    ->ArgNames({"M"})
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(kBlock)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", lumo::bench::Fastest)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
