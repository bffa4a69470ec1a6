// The side-by-side peer's particle scene: N = 1,000 or 10,000 live camera-facing quads of 0.5 x
// 0.5 (batched sprites, additive blending, a 32 x 32 spark) rising from the origin in a cone
// leaning towards (-0.31, 0.93, 0.17), N / 100 emitters each making one particle an update that
// lives 100 updates; camera (0, 5, -20) looking along +z, 800 x 600 (run under xvfb-run). Time
// per iteration is one frame (UpdateWorld, RenderWorld, Flip) in milliseconds after 150 warm-up
// frames. Counters: the live particles, their mean position and mean distance to the eye (to
// check against the peer's), and a checksum of the last frame's colour buffer.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/camera.h"
#include "core/global.h"
#include "core/pivot.h"
#include "core/sprite.h"
#include "core/texture.h"
#include "effects/particle_emitter.h"
#include "platform/display.h"
#include "support/bench_display.h"

namespace {

using namespace lumo;
using bench::EnsureDisplay;
using bench::Fastest;

constexpr int kWidth = 800, kHeight = 600;
constexpr int kWarmUpFrames = 150;
constexpr int kBlockFrames = 100;
constexpr int kLife = 100;
constexpr float kPi = 3.14159265358979f;

// Warm white, alpha 64 at the centre falling linearly to 0 at the rim.
Texture* Spark() {
    Texture* tex = Texture::CreateTexture(32, 32, 2);
    std::vector<unsigned char> px(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float dx = (x + 0.5f - 16) / 16, dy = (y + 0.5f - 16) / 16;
            const float a = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
            unsigned char* p = &px[size_t(y * 32 + x) * 4];
            p[0] = 255, p[1] = 220, p[2] = 160, p[3] = static_cast<unsigned char>(a * 64 + 0.5f);
        }
    tex->BufferToTex(px.data(), 0);
    return tex;
}

void BuildScene(int live) {
    Global::ClearWorld(1, 0, 0);
    std::srand(1);
    Camera* cam = Camera::CreateCamera(nullptr);
    cam->PositionEntity(0, 5, -20);
    cam->CameraClsColor(40, 40, 60);
    cam->CameraRange(0.5f, 100);
    cam->CameraZoom(1.0f / (std::tan(36 * kPi / 180) * float(kWidth) / float(kHeight)));

    Texture* tex = Spark();
    Sprite* tmpl = Sprite::CreateSprite();
    tmpl->EntityTexture(tex);
    tmpl->EntityBlend(3);
    tmpl->ScaleSprite(0.25f, 0.25f);
    tmpl->SpriteRenderMode(2);
    tmpl->HideEntity();
    tex->FreeTexture(); // the sprite's brush keeps it

    Pivot* lean = Pivot::CreatePivot();
    lean->PositionEntity(-0.31f, 0.93f, 0.17f);
    for (int i = 0; i < live / kLife; ++i) {
        ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(tmpl, nullptr);
        e->PointEntity(lean);
        e->rate = 0;
        e->EmitterParticleLife(kLife);
        e->EmitterParticleSpeed(0.1f);
        e->EmitterVariance(0.1f);
    }
    lean->FreeEntity();
}

// FNV-1a over the colour buffer.
double FrameChecksum() {
    std::vector<unsigned char> px(size_t(kWidth) * kHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    std::uint32_t h = 2166136261u;
    for (unsigned char c : px) h = (h ^ c) * 16777619u;
    return double(h);
}

void Frame() {
    Global::UpdateWorld();
    Global::RenderWorld();
    platform::Flip(0);
}

void ParticleScene(benchmark::State& state) {
    if (!EnsureDisplay(kWidth, kHeight)) return state.SkipWithError("no display: run under xvfb-run");
    BuildScene(int(state.range(0)));
    for (int f = 0; f < kWarmUpFrames; ++f) Frame();
    for (auto _ : state) Frame();

    double n = 0, sx = 0, sy = 0, sz = 0, dist = 0;
    for (const ParticleEmitter* e : ParticleEmitter::emitter_list)
        for (const Particle& p : e->particles) {
            if (!p.ent) continue;
            const float x = p.ent->EntityX(1), y = p.ent->EntityY(1), z = p.ent->EntityZ(1);
            n += 1, sx += x, sy += y, sz += z;
            dist += std::sqrt(double(x) * x + double(y - 5) * (y - 5) + double(z + 20) * (z + 20));
        }
    state.counters["particles"] = n;
    state.counters["mean_x"] = n ? sx / n : 0;
    state.counters["mean_y"] = n ? sy / n : 0;
    state.counters["mean_z"] = n ? sz / n : 0;
    state.counters["eye_dist"] = n ? dist / n : 0;
    Global::UpdateWorld();
    Global::RenderWorld();
    state.counters["frame_sum"] = FrameChecksum();
    platform::Flip(0);
}

BENCHMARK(ParticleScene)
    ->ArgNames({"N"})
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(kBlockFrames)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", Fastest)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
