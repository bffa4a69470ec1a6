// Model reading costs: the 3DS, MD2 and text .X readers on generated files of growing size. Each
// reads from memory; the fitted complexity shows the time growing with the file, not its square
// (material faces leave the object in one pass, brace pairs are matched once).
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

#include "../tools/md2_writer.h"
#include "../tools/three_ds_writer.h"
#include "core/global.h"
#include "core/mesh.h"
#include "loaders/md2.h"
#include "loaders/text_x.h"
#include "loaders/three_ds.h"

namespace {

// A strip of n quads whose faces all belong to one material.
std::vector<unsigned char> StripFile(int quads) {
    namespace w = three_ds_writer;
    w::Model model;
    w::Material m;
    m.name = "m";
    model.materials = {m};
    w::Object o = w::Strip("strip", quads);
    w::FaceMaterial all{"m", {}};
    for (unsigned f = 0; f < unsigned(2 * quads); ++f) all.faces.push_back(f);
    o.face_materials = {all};
    model.objects = {o};
    return w::Write(model);
}

void BM_Read3DSMaterialStrip(benchmark::State& state) {
    const std::vector<unsigned char> bytes = StripFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        lumo::Mesh* m = lumo::Read3DS(bytes.data(), bytes.size(), nullptr);
        benchmark::DoNotOptimize(m);
        m->FreeEntity();
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Read3DSMaterialStrip)->RangeMultiplier(4)->Range(1 << 8, 1 << 14)->Complexity();

// 500 vertices and 1,000 triangles per frame.
void BM_ReadMD2Frames(benchmark::State& state) {
    md2_writer::Model model;
    model.st = {{0, 0}};
    for (int i = 0; i < 1000; ++i) {
        const int16_t a = static_cast<int16_t>(i % 498);
        model.tris.push_back({{a, static_cast<int16_t>(a + 1), static_cast<int16_t>(a + 2)}, {0, 0, 0}});
    }
    for (int k = 0; k < state.range(0); ++k) {
        md2_writer::Frame f;
        for (int v = 0; v < 500; ++v)
            f.verts.push_back({uint8_t(v), uint8_t(k), uint8_t(v * 7), uint8_t(v % 162)});
        model.frames.push_back(f);
    }
    const std::vector<unsigned char> bytes = md2_writer::Write(model);
    for (auto _ : state) {
        lumo::Mesh* m = lumo::ReadMD2(bytes.data(), bytes.size(), nullptr);
        benchmark::DoNotOptimize(m);
        m->FreeEntity();
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadMD2Frames)->RangeMultiplier(4)->Range(4, 256)->Complexity();

// A frame holding n meshes of one quad each, with normals, coordinates and a material list.
std::string XFile(int meshes) {
    std::string text =
        "xof 0302txt 0032\nMaterial Red { 1.0;0.0;0.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n"
        "Frame Root {\n FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n";
    for (int i = 0; i < meshes; ++i) {
        const std::string x = std::to_string(i);
        text += " Mesh {\n  4; " + x + ";0;0;, " + x + ";1;0;, " + x + ";1;1;, " + x +
                ";0;1;;\n  1; 4;0,1,2,3;;\n" +
                "  MeshNormals { 4; 1;0;0;, 1;0;0;, 1;0;0;, 1;0;0;; 1; 4;0,1,2,3;; }\n"
                "  MeshTextureCoords { 4; 0;0;, 1;0;, 1;1;, 0;1;; }\n"
                "  MeshMaterialList { 1; 1; 0;; { Red } }\n }\n";
    }
    return text + "}\n";
}

void BM_ReadXMeshes(benchmark::State& state) {
    const std::string text = XFile(static_cast<int>(state.range(0)));
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    for (auto _ : state) {
        lumo::Mesh* m = lumo::ReadX(data, text.size(), nullptr);
        benchmark::DoNotOptimize(m);
        m->FreeEntity();
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadXMeshes)->RangeMultiplier(4)->Range(1 << 4, 1 << 10)->Complexity();

} // namespace
