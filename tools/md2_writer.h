// A small MD2 writer for tests, from the published layout: a 68-byte header of counts and offsets,
// then the texture coordinates, the triangles and the frames. Header only.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace md2_writer {

struct Triangle {
    int16_t v[3];
    int16_t t[3];
};

struct Frame {
    float scale[3] = {1, 1, 1};
    float translate[3] = {0, 0, 0};
    std::vector<std::array<uint8_t, 4>> verts; // packed x, y, z and the normal index
};

struct Model {
    int32_t skin_width = 256, skin_height = 128;
    std::vector<std::array<int16_t, 2>> st;
    std::vector<Triangle> tris;
    std::vector<Frame> frames; // each with the same number of vertices
};

// Header fields by byte offset, for tests that break one.
enum Field : std::size_t {
    kVersion = 4,
    kSkinWidth = 8,
    kSkinHeight = 12,
    kVertices = 24,
    kTexCoords = 28,
    kTriangles = 32,
    kFrames = 40,
    kOfsTexCoords = 48,
    kOfsTriangles = 52,
    kOfsFrames = 56,
};

inline void PutInt(std::vector<unsigned char>& b, std::size_t at, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(u >> (8 * i));
}

inline std::vector<unsigned char> Write(const Model& m) {
    std::vector<unsigned char> b(68, 0);
    std::memcpy(b.data(), "IDP2", 4);
    const int32_t n_verts = m.frames.empty() ? 0 : static_cast<int32_t>(m.frames[0].verts.size());
    const auto add16 = [&b](int16_t v) {
        b.push_back(static_cast<unsigned char>(v & 0xFF));
        b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
    };
    const auto addf = [&b](float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(u >> (8 * i)));
    };
    const int32_t ofs_st = static_cast<int32_t>(b.size());
    for (const auto& st : m.st) add16(st[0]), add16(st[1]);
    const int32_t ofs_tris = static_cast<int32_t>(b.size());
    for (const Triangle& t : m.tris) {
        for (int16_t v : t.v) add16(v);
        for (int16_t v : t.t) add16(v);
    }
    const int32_t ofs_frames = static_cast<int32_t>(b.size());
    for (std::size_t k = 0; k < m.frames.size(); ++k) {
        const Frame& f = m.frames[k];
        for (float v : f.scale) addf(v);
        for (float v : f.translate) addf(v);
        char name[16] = "frame";
        name[5] = static_cast<char>('a' + k % 26);
        b.insert(b.end(), name, name + 16);
        for (const auto& v : f.verts) b.insert(b.end(), v.begin(), v.end());
    }
    const int32_t end = static_cast<int32_t>(b.size());
    PutInt(b, kVersion, 8);
    PutInt(b, kSkinWidth, m.skin_width);
    PutInt(b, kSkinHeight, m.skin_height);
    PutInt(b, 16, 40 + 4 * n_verts); // frame size
    PutInt(b, 20, 0);                // skins
    PutInt(b, kVertices, n_verts);
    PutInt(b, kTexCoords, static_cast<int32_t>(m.st.size()));
    PutInt(b, kTriangles, static_cast<int32_t>(m.tris.size()));
    PutInt(b, 36, 0); // GL commands
    PutInt(b, kFrames, static_cast<int32_t>(m.frames.size()));
    PutInt(b, 44, ofs_st); // skins: none
    PutInt(b, kOfsTexCoords, ofs_st);
    PutInt(b, kOfsTriangles, ofs_tris);
    PutInt(b, kOfsFrames, ofs_frames);
    PutInt(b, 60, end); // GL commands: none
    PutInt(b, 64, end);
    return b;
}

inline bool Save(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// A quad of four vertices and two triangles; frame k moves every vertex k units along x.
inline Model Quad(int frames) {
    Model m;
    m.st = {{0, 0}, {256, 0}, {256, 128}, {0, 128}};
    m.tris = {{{0, 1, 2}, {0, 1, 2}}, {{0, 2, 3}, {0, 2, 3}}};
    for (int k = 0; k < frames; ++k) {
        Frame f;
        f.scale[0] = f.scale[1] = f.scale[2] = 0.5f;
        f.translate[0] = static_cast<float>(k);
        f.verts = {{0, 0, 2, 5}, {2, 0, 2, 5}, {2, 2, 2, 5}, {0, 2, 2, 5}};
        m.frames.push_back(f);
    }
    return m;
}

} // namespace md2_writer
