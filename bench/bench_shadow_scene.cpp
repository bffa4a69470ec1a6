// The side-by-side peer's stencil-shadow scene: K = 10 or 100 lit spheres (CreateSphere(16), 960
// triangles) on a grid of pitch 4 at height 3 over an 80 x 80 floor of 20 x 20 tiles, one point
// light at (0, 25, 0) of range 200, camera (0, 35, -45) looking at the origin, near 1, far 300,
// ambient 0.2, shadow colour black at alpha 128, 800 x 600 with a stencil buffer (run under
// xvfb-run). Moving: sphere i bobs, y = 3 + 1.5 sin(0.05 f + i), set outside the timer; static:
// every volume is built once. Time per iteration is one frame (RenderWorld and Flip) in
// milliseconds after 50 warm-up frames. Counters: the shadowed pixels and checksums of the last
// frame's colour and stencil buffers, to compare builds.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/camera.h"
#include "core/global.h"
#include "core/light.h"
#include "core/mesh.h"
#include "core/pivot.h"
#include "core/surface.h"
#include "effects/shadow_object.h"
#include "platform/display.h"
#include "support/bench_display.h"

namespace {

using namespace lumo;

constexpr int kWidth = 800, kHeight = 600;
constexpr int kWarmUpFrames = 50;
constexpr int kBlockFrames = 100;
constexpr float kPi = 3.14159265358979f;

bool EnsureStencilDisplay() {
    if (platform::GraphicsOpen()) return true;
    if (!platform::Graphics(kWidth, kHeight, 0, 60,
                            platform::GRAPHICS_BACKBUFFER | platform::GRAPHICS_DEPTHBUFFER |
                                platform::GRAPHICS_STENCILBUFFER))
        return false;
    Global::Graphics3D();
    Global::width = kWidth;
    Global::height = kHeight;
    return true;
}

Mesh* Floor() {
    Mesh* mesh = Mesh::CreateMesh();
    Surface* s = mesh->CreateSurface();
    constexpr int tiles = 20;
    for (int z = 0; z <= tiles; ++z)
        for (int x = 0; x <= tiles; ++x) s->AddVertex(x * 4.0f - 40, 0, z * 4.0f - 40);
    const int row = tiles + 1;
    for (int z = 0; z < tiles; ++z)
        for (int x = 0; x < tiles; ++x) {
            const int a = z * row + x, b = a + row, c = b + 1, d = a + 1;
            s->AddTriangle(a, b, c);
            s->AddTriangle(a, c, d);
        }
    mesh->UpdateNormals();
    return mesh;
}

struct Scene {
    std::vector<Mesh*> balls;
};

Scene BuildScene(int k, bool moving) {
    Global::ClearWorld(1, 0, 0);
    Light::light_no = 0;
    Scene s;
    Floor();
    const int side = int(std::ceil(std::sqrt(double(k))));
    const float half = float(side - 1) * 2;
    for (int i = 0; i < k; ++i) {
        Mesh* ball = Mesh::CreateSphere(16);
        ball->PositionEntity(float(i % side) * 4 - half, 3, float(i / side) * 4 - half);
        ShadowObject::CreateShadow(ball, !moving);
        s.balls.push_back(ball);
    }
    Light* light = Light::CreateLight(2, nullptr);
    light->PositionEntity(0, 25, 0);
    light->LightRange(200);
    Global::AmbientLight(0.2f * 255, 0.2f * 255, 0.2f * 255);
    ShadowObject::SetShadowColor(0, 0, 0, 128);

    Camera* cam = Camera::CreateCamera(nullptr);
    cam->CameraClsColor(40, 40, 60);
    cam->CameraRange(1, 300);
    cam->CameraZoom(1.0f / (std::tan(36 * kPi / 180) * float(kWidth) / float(kHeight)));
    cam->PositionEntity(0, 35, -45);
    Pivot* origin = Pivot::CreatePivot();
    cam->PointEntity(origin);
    origin->FreeEntity();
    return s;
}

void Bob(Scene& s, int frame) {
    for (size_t i = 0; i < s.balls.size(); ++i) {
        Mesh* b = s.balls[i];
        b->PositionEntity(b->EntityX(), 3 + 1.5f * std::sin(0.05f * frame + float(i)), b->EntityZ());
    }
}

std::uint32_t Checksum(const std::vector<unsigned char>& bytes) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
    return h;
}

void ShadowScene(benchmark::State& state) {
    const bool moving = state.range(1) != 0;
    if (!EnsureStencilDisplay()) return state.SkipWithError("no display: run under xvfb-run");
    Scene s = BuildScene(int(state.range(0)), moving);
    int frame = 0;
    for (; frame < kWarmUpFrames; ++frame) {
        if (moving) Bob(s, frame);
        Global::RenderWorld();
        platform::Flip(0);
    }
    for (auto _ : state) {
        if (moving) {
            state.PauseTiming();
            Bob(s, frame++);
            state.ResumeTiming();
        }
        Global::RenderWorld();
        platform::Flip(0);
    }

    if (moving) Bob(s, 550);
    Global::RenderWorld();
    std::vector<unsigned char> colour(size_t(kWidth) * kHeight * 4), stencil(size_t(kWidth) * kHeight);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, colour.data());
    glReadPixels(0, 0, kWidth, kHeight, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
    platform::Flip(0);
    long shadowed = 0;
    for (unsigned char v : stencil) shadowed += v != (ShadowObject::midStencilVal & 0xff);
    state.counters["shadowed_px"] = double(shadowed);
    state.counters["colour_sum"] = double(Checksum(colour));
    state.counters["stencil_sum"] = double(Checksum(stencil));
}

BENCHMARK(ShadowScene)
    ->ArgNames({"K", "moving"})
    ->Args({10, 1})
    ->Args({100, 1})
    ->Args({10, 0})
    ->Args({100, 0})
    ->Iterations(kBlockFrames)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", lumo::bench::Fastest)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
