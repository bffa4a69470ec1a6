// Frame cost of a level-of-detail terrain: the 129 x 129 grey height map of the side-by-side peer
// scene, stretched to 1280 x 1280 units and 0..382.5 high, lit by one directional light, seen
// from a fixed camera and from one circling the centre (so the split is redone every frame), in an
// 800 x 600 window (run under xvfb-run). Time per iteration is one frame (RenderWorld and Flip) in
// milliseconds, medians over blocks of 100 frames after 50 warm-up frames; "triangles" is what the
// split drew in the last frame.
//
// The map is $TERRAIN_MAP, else made with ImageMagick by the peer scene's recipe. With $TERRAIN_SHOT
// set, the first frame of each case is also written there (PPM).
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/camera.h"
#include "core/global.h"
#include "core/light.h"
#include "core/pivot.h"
#include "effects/terrain.h"
#include "platform/display.h"
#include "support/bench_display.h"

namespace {

using namespace lumo;
using bench::EnsureDisplay;
using bench::Fastest;

constexpr int kWidth = 800, kHeight = 600;
constexpr int kWarmUpFrames = 50;
constexpr int kBlockFrames = 100;
constexpr float kPi = 3.14159265358979f;

std::string HeightMap() {
    if (const char* given = std::getenv("TERRAIN_MAP")) return given;
    const std::string made = "bench_terrain_heightmap.png";
    const std::string cmd =
        "convert -seed 42 -size 129x129 plasma:fractal -blur 0x2 -colorspace Gray -auto-level "
        "-type Grayscale -depth 8 -strip -define png:exclude-chunks=date,time " +
        made;
    if (std::system(cmd.c_str()) != 0) return "";
    return made;
}

void SaveShot(const char* path) {
    std::vector<unsigned char> px(size_t(kWidth) * kHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    FILE* f = std::fopen(path, "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%d %d\n255\n", kWidth, kHeight);
    for (int y = kHeight - 1; y >= 0; --y) std::fwrite(&px[size_t(y) * kWidth * 3], 1, size_t(kWidth) * 3, f);
    std::fclose(f);
}

struct Scene {
    Camera* cam = nullptr;
    Pivot* target = nullptr;
    Terrain* terrain = nullptr;
};

// 10 units a cell over x and z from 0 to 1290; the map's 255 is 382.5 high.
Scene BuildScene(const std::string& map) {
    Global::ClearWorld(1, 0, 0);
    Global::alpha_enable = Global::blend_mode = Global::fx1 = Global::fx2 = -1;
    Light::light_no = 0;
    Scene s;
    s.terrain = Terrain::LoadTerrain(map);
    s.terrain->ScaleEntity(10, 382.5f / 30.0f, 10);
    s.terrain->RotateEntity(0, 90, 0); // map columns along world x, rows along world z

    Global::AmbientLight(0.25f * 255, 0.25f * 255, 0.3f * 255);
    Light* sun = Light::CreateLight(1, nullptr);
    sun->LightColor(255, 0.95f * 255, 0.85f * 255);
    // Shining along +z pitched down by 50 degrees and turned 30 degrees towards +x.
    Pivot* aim = Pivot::CreatePivot();
    const float p = 50 * kPi / 180, y = 30 * kPi / 180;
    aim->PositionEntity(std::sin(y) * std::cos(p), -std::sin(p), std::cos(y) * std::cos(p));
    sun->PointEntity(aim);

    s.cam = Camera::CreateCamera(nullptr);
    s.cam->CameraClsColor(40, 40, 60);
    s.cam->CameraRange(1, 5000);
    // A vertical field of view of 72 degrees.
    s.cam->CameraZoom(1.0f / (std::tan(36 * kPi / 180) * float(kWidth) / float(kHeight)));
    s.target = Pivot::CreatePivot();
    return s;
}

void Place(Scene& s, bool orbit, int frame) {
    if (!orbit) {
        s.cam->PositionEntity(640, 500, 64);
        s.target->PositionEntity(640, 100, 760);
    } else {
        const float a = frame * 2 * kPi / 200;
        s.cam->PositionEntity(640 + 500 * std::sin(a), 450, 640 - 500 * std::cos(a));
        s.target->PositionEntity(640, 100, 640);
    }
    s.cam->PointEntity(s.target);
}

void Frame() {
    Global::RenderWorld();
    platform::Flip(0);
}

void TerrainFrames(benchmark::State& state) {
    const bool orbit = state.range(0) != 0;
    if (!EnsureDisplay(kWidth, kHeight)) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    static const std::string map = HeightMap();
    Scene s = BuildScene(map);
    if (s.terrain->size != 129) {
        state.SkipWithError("height map not found or not 129 x 129");
        return;
    }
    int frame = 0;
    for (; frame < kWarmUpFrames; ++frame) {
        Place(s, orbit, frame);
        Global::RenderWorld();
        if (frame == 0)
            if (const char* shot = std::getenv("TERRAIN_SHOT")) SaveShot(shot);
        platform::Flip(0);
    }
    for (auto _ : state) {
        state.PauseTiming();
        Place(s, orbit, frame++);
        state.ResumeTiming();
        Frame();
    }
    state.counters["triangles"] = Terrain::triangleindex;
}

void FrameBlocks(benchmark::internal::Benchmark* b) {
    b->Iterations(kBlockFrames)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", Fastest)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

BENCHMARK(TerrainFrames)->ArgNames({"orbit"})->Arg(0)->Arg(1)->Apply(FrameBlocks);

} // namespace
