// Cost of loading boned B3D models, of animating many of them per world update, and of clearing a
// scene of many boned meshes. The models are written by the test writer: a skinned strip of V
// vertices over B chained bones with keys over F frames. Vertices per second are reported so that
// models of different sizes compare per vertex.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../tools/b3d_writer.h"
#include "core/animation.h"
#include "core/entity.h"
#include "core/global.h"
#include "core/mesh.h"
#include "loaders/b3d.h"

namespace {

// The file for (vertices, bones, frames), written once per run.
std::string ModelFile(int vertices, int bones, int frames) {
    const std::string path = "/tmp/lumo_bench_anim_" + std::to_string(vertices) + "_" +
                             std::to_string(bones) + "_" + std::to_string(frames) + ".b3d";
    b3dwriter::Save(path, b3dwriter::Write(b3dwriter::BonedStrip(vertices, bones, frames)));
    return path;
}

// Args: vertices, bones, frames. 168/6/220 is the size of a small real boned model; 10000/30/100
// the model of the speed goal.
void BM_LoadAnimMesh(benchmark::State& state) {
    const int vertices = static_cast<int>(state.range(0));
    const std::string path =
        ModelFile(vertices, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
    for (auto _ : state) {
        lumo::Mesh* m = lumo::Mesh::LoadAnimMesh(path);
        if (!m) {
            state.SkipWithError("load failed");
            break;
        }
        state.PauseTiming();
        m->FreeEntity();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * vertices);
    std::remove(path.c_str());
}
BENCHMARK(BM_LoadAnimMesh)->Args({168, 6, 220})->Args({10000, 30, 100})->Unit(benchmark::kMillisecond);

// The same bytes already in memory: the reader alone, without the file system.
void BM_ReadB3DInMemory(benchmark::State& state) {
    const int vertices = static_cast<int>(state.range(0));
    const std::vector<unsigned char> bytes = b3dwriter::Write(
        b3dwriter::BonedStrip(vertices, static_cast<int>(state.range(1)), static_cast<int>(state.range(2))));
    for (auto _ : state) {
        std::vector<lumo::Entity*> made = lumo::ReadB3D(bytes.data(), bytes.size(), nullptr);
        state.PauseTiming();
        for (lumo::Entity* e : made) e->FreeEntity();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * vertices);
}
BENCHMARK(BM_ReadB3DInMemory)->Args({168, 6, 220})->Args({10000, 30, 100})->Unit(benchmark::kMillisecond);

// One world update with range(0) copies of the 10000-vertex, 30-bone model looping their animation.
void BM_UpdateWorldAnimating(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string path = ModelFile(10000, 30, 100);
    std::vector<lumo::Mesh*> meshes;
    for (int i = 0; i < count; ++i) {
        lumo::Mesh* m = lumo::Mesh::LoadAnimMesh(path);
        if (!m) {
            state.SkipWithError("load failed");
            return;
        }
        m->Animate(1, 0.37f);
        meshes.push_back(m);
    }
    for (auto _ : state) lumo::Global::UpdateWorld(1);
    state.SetItemsProcessed(state.iterations() * count * 10000);
    lumo::Global::ClearWorld(1, 0, 1);
    std::remove(path.c_str());
}
BENCHMARK(BM_UpdateWorldAnimating)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

// ClearWorld of range(0) boned meshes of 30 chained bones each, loaded (range(1) = 0) or copied from
// one loaded mesh (1). A freed bone clears its entry in the list of the mesh that lists it without
// searching the scene, so compare meshes per second across the sizes: a search per bone makes them
// fall in proportion to the scene.
void BM_ClearWorldBoned(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool copies = state.range(1) != 0;
    const std::vector<unsigned char> bytes = b3dwriter::Write(b3dwriter::BonedStrip(60, 30, 10));
    for (auto _ : state) {
        state.PauseTiming();
        lumo::Entity* source = nullptr;
        for (int i = 0; i < count; ++i) {
            if (copies && source) {
                source->CopyEntity(nullptr);
                continue;
            }
            std::vector<lumo::Entity*> made = lumo::ReadB3D(bytes.data(), bytes.size(), nullptr);
            if (made.empty()) {
                state.SkipWithError("read failed");
                return;
            }
            source = made.front();
        }
        state.ResumeTiming();
        lumo::Global::ClearWorld(1, 0, 0);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ClearWorldBoned)
    ->ArgsProduct({{10, 100, 1000}, {0, 1}})
    ->ArgNames({"meshes", "copies"})
    ->Unit(benchmark::kMillisecond);

} // namespace
