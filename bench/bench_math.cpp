// Cost of the matrix operations that world-matrix updates repeat for every entity of a subtree.
#include <benchmark/benchmark.h>

#include "math/matrix.h"

namespace {

void BM_MatrixMultiply(benchmark::State& state) {
    lumo::Matrix parent, local;
    parent.Rotate(10, 20, 30);
    parent.SetTranslate(1, 2, 3);
    local.Rotate(-5, 40, 0);
    for (auto _ : state) {
        lumo::Matrix world = parent;
        world.Multiply2(local);
        benchmark::DoNotOptimize(world);
    }
}
BENCHMARK(BM_MatrixMultiply);

void BM_MatrixRotate(benchmark::State& state) {
    float a = 0;
    for (auto _ : state) {
        lumo::Matrix m;
        m.Rotate(a, a * 0.5f, a * 0.25f);
        benchmark::DoNotOptimize(m);
        a += 0.1f;
    }
}
BENCHMARK(BM_MatrixRotate);

// A turn as entities compose it: angle-axis quaternion, its matrix, then into the rotation.
void BM_QuaternionTurn(benchmark::State& state) {
    lumo::Matrix rot;
    for (auto _ : state) {
        float x, y, z, w;
        lumo::Quaternion_FromAngleAxis(1.0f, 0, 1, 0, x, y, z, w);
        lumo::Matrix turn;
        turn.FromQuaternion(x, y, z, w);
        rot.Multiply(turn);
        rot.ToQuat(x, y, z, w);
        benchmark::DoNotOptimize(w);
    }
}
BENCHMARK(BM_QuaternionTurn);

} // namespace
