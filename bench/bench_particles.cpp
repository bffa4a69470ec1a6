// Frame cost of 10,000 live particles: 100 emitters, each making a render-mode-3 sprite every
// update that lives 100 updates, so that as many particles are made and freed per frame as the
// emitters number. Measured: UpdateWorld alone, and UpdateWorld + RenderWorld (the scene walk fills
// one particle batch, drawn as point sprites). Beside them, the same 10,000 sprites standing still
// as batched quads (render mode 2) with no emitters, to compare with side by side.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "core/camera.h"
#include "core/global.h"
#include "core/sprite.h"
#include "core/texture.h"
#include "effects/particle_emitter.h"
#include "platform/display.h"
#include "support/bench_display.h"

namespace {

using namespace lumo;
using bench::EnsureDisplay;
using bench::Fastest;

constexpr int kEmitters = 100;
constexpr int kLife = 100; // updates; with an emission every update, 100 live particles each
constexpr int kBlockFrames = 100;

Sprite* ParticleSprite(Texture* tex, int render_mode) {
    Sprite* s = Sprite::CreateSprite();
    s->EntityTexture(tex);
    s->EntityBlend(3);
    s->SpriteRenderMode(render_mode);
    return s;
}

Texture* SmallTexture() {
    Texture* tex = Texture::CreateTexture(4, 4, 1);
    std::vector<unsigned char> px(4 * 4 * 4, 200);
    tex->BufferToTex(px.data(), 0);
    return tex;
}

// Emitters on a 10 x 10 grid in front of the camera, run until every one has kLife particles.
void BuildEmitters() {
    Global::ClearWorld(1, 0, 0);
    Camera::CreateCamera(nullptr);
    Texture* tex = SmallTexture();
    Sprite* tmpl = ParticleSprite(tex, 3);
    tmpl->HideEntity();
    tex->FreeTexture(); // the sprite's brush keeps it
    for (int i = 0; i < kEmitters; ++i) {
        ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(tmpl, nullptr);
        e->PositionEntity(float(i % 10) * 4 - 18, float(i / 10) * 4 - 18, 60);
        e->rate = 0;
        e->EmitterParticleLife(kLife);
        e->EmitterParticleSpeed(0.05f);
        e->EmitterVariance(0.05f);
        e->EmitterVector(0, -0.001f, 0);
    }
    for (int i = 0; i <= kLife; ++i) Global::UpdateWorld();
}

long LiveParticles() {
    long n = 0;
    for (const ParticleEmitter* e : ParticleEmitter::emitter_list) n += long(e->particles.size());
    return n;
}

void Report(benchmark::State& state, long particles) {
    state.counters["particles"] = double(particles);
    state.counters["per_particle"] =
        benchmark::Counter(double(state.iterations()) * double(particles),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ParticlesUpdate(benchmark::State& state) {
    if (!EnsureDisplay()) return state.SkipWithError("no display: run under xvfb-run");
    BuildEmitters();
    for (auto _ : state) Global::UpdateWorld();
    Report(state, LiveParticles());
}

void ParticlesUpdateAndRender(benchmark::State& state) {
    if (!EnsureDisplay()) return state.SkipWithError("no display: run under xvfb-run");
    BuildEmitters();
    for (auto _ : state) {
        Global::UpdateWorld();
        Global::RenderWorld();
        glFinish();
    }
    Report(state, LiveParticles());
}

// The comparison: as many sprites, placed once, drawn as batched quads.
void QuadSpritesRender(benchmark::State& state) {
    if (!EnsureDisplay()) return state.SkipWithError("no display: run under xvfb-run");
    Global::ClearWorld(1, 0, 0);
    Camera::CreateCamera(nullptr);
    Texture* tex = SmallTexture();
    const int count = kEmitters * kLife;
    for (int i = 0; i < count; ++i)
        ParticleSprite(tex, 2)->PositionEntity(float(i % 100) * 0.4f - 20, float(i / 100) * 0.4f - 20, 60);
    tex->FreeTexture();
    for (auto _ : state) {
        Global::UpdateWorld();
        Global::RenderWorld();
        glFinish();
    }
    Report(state, count);
}

void FrameBlocks(benchmark::internal::Benchmark* b) {
    b->Iterations(kBlockFrames)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", Fastest)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

BENCHMARK(ParticlesUpdate)->Apply(FrameBlocks);
BENCHMARK(ParticlesUpdateAndRender)->Apply(FrameBlocks);
BENCHMARK(QuadSpritesRender)->Apply(FrameBlocks);

} // namespace
