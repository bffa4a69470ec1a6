// A small 3DS writer for tests: a chunk writer (16-bit id, patched 32-bit length that counts the
// 6-byte header, little-endian values) and a model description written through it. Header only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace three_ds_writer {

class ChunkWriter {
  public:
    void Begin(uint16_t id) {
        open_.push_back(bytes_.size());
        Short(id);
        Int(0); // patched by End
    }
    void End() {
        const std::size_t at = open_.back();
        open_.pop_back();
        Patch(at + 2, static_cast<uint32_t>(bytes_.size() - at));
    }
    void Byte(unsigned v) { bytes_.push_back(static_cast<unsigned char>(v)); }
    void Short(unsigned v) {
        Byte(v & 0xFF);
        Byte((v >> 8) & 0xFF);
    }
    void Int(uint32_t v) {
        for (int i = 0; i < 4; ++i) Byte((v >> (8 * i)) & 0xFF);
    }
    void Float(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        Int(u);
    }
    void Bytes(const char* p, std::size_t n) { bytes_.insert(bytes_.end(), p, p + n); }
    void String(const std::string& s) { bytes_.insert(bytes_.end(), s.begin(), s.end()), Byte(0); }
    void Patch(std::size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<unsigned char>(v >> (8 * i));
    }
    // A leaf chunk holding one float.
    void FloatChunk(uint16_t id, float f) {
        Begin(id);
        Float(f);
        End();
    }
    const std::vector<unsigned char>& Data() const { return bytes_; }

  private:
    std::vector<unsigned char> bytes_;
    std::vector<std::size_t> open_;
};

struct Map {
    std::string file;
    float u_scale = 1, v_scale = 1, u_offset = 0, v_offset = 0, rotation = 0;
};

struct Material {
    std::string name;
    bool float_colour = false; // diffuse as floats (chunk 0x10) instead of bytes (0x11)
    float r = 1, g = 1, b = 1; // 0..1 for floats, 0..255 for bytes
    bool has_colour = true;
    std::vector<Map> maps1, maps2; // at most one each in a sane file
};

struct FaceMaterial {
    std::string material;
    std::vector<unsigned> faces;
};

struct Object {
    std::string name = "object";
    std::vector<float> xyz;      // three per vertex
    std::vector<float> uv;       // two per vertex; no mapping chunk when empty
    std::vector<unsigned> faces; // three per face
    std::vector<FaceMaterial> face_materials;
};

struct Model {
    std::vector<Material> materials;
    std::vector<Object> objects;
};

inline void WriteMaterial(ChunkWriter& w, const Material& m) {
    w.Begin(0xAFFF);
    w.Begin(0xA000);
    w.String(m.name);
    w.End();
    if (m.has_colour) {
        w.Begin(0xA020);
        w.Begin(m.float_colour ? 0x10 : 0x11);
        if (m.float_colour) {
            w.Float(m.r), w.Float(m.g), w.Float(m.b);
        } else {
            w.Byte(unsigned(m.r)), w.Byte(unsigned(m.g)), w.Byte(unsigned(m.b));
        }
        w.End();
        w.End();
    }
    const auto maps = [&w](uint16_t id, const std::vector<Map>& list) {
        for (const Map& map : list) {
            w.Begin(id);
            w.Begin(0xA300);
            w.String(map.file);
            w.End();
            w.FloatChunk(0xA354, map.u_scale);
            w.FloatChunk(0xA356, map.v_scale);
            w.FloatChunk(0xA358, map.u_offset);
            w.FloatChunk(0xA35A, map.v_offset);
            w.FloatChunk(0xA35C, map.rotation);
            w.End();
        }
    };
    maps(0xA200, m.maps1);
    maps(0xA33A, m.maps2);
    w.End();
}

inline void WriteObject(ChunkWriter& w, const Object& o) {
    w.Begin(0x4000);
    w.String(o.name);
    w.Begin(0x4100);
    w.Begin(0x4110);
    w.Short(unsigned(o.xyz.size() / 3));
    for (float f : o.xyz) w.Float(f);
    w.End();
    if (!o.uv.empty()) {
        w.Begin(0x4140);
        w.Short(unsigned(o.uv.size() / 2));
        for (float f : o.uv) w.Float(f);
        w.End();
    }
    w.Begin(0x4120);
    w.Short(unsigned(o.faces.size() / 3));
    for (std::size_t i = 0; i + 2 < o.faces.size(); i += 3) {
        w.Short(o.faces[i]), w.Short(o.faces[i + 1]), w.Short(o.faces[i + 2]);
        w.Short(7); // edge flags
    }
    for (const FaceMaterial& fm : o.face_materials) {
        w.Begin(0x4130);
        w.String(fm.material);
        w.Short(unsigned(fm.faces.size()));
        for (unsigned f : fm.faces) w.Short(f);
        w.End();
    }
    w.End(); // faces
    w.End(); // triangle mesh
    w.End(); // object
}

inline std::vector<unsigned char> Write(const Model& model) {
    ChunkWriter w;
    w.Begin(0x4D4D);
    w.Begin(0x0002); // version
    w.Int(3);
    w.End();
    w.Begin(0x3D3D);
    w.Begin(0x3D3E); // mesh version
    w.Int(3);
    w.End();
    for (const Material& m : model.materials) WriteMaterial(w, m);
    for (const Object& o : model.objects) WriteObject(w, o);
    w.End();
    w.Begin(0xB000); // keyframes: not read, skipped whole
    w.Begin(0xB00A);
    w.Short(5);
    w.End();
    w.End();
    w.End();
    return w.Data();
}

inline bool Save(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// A unit square in the x-y plane: four vertices with UVs, two faces.
inline Object Square(const std::string& name, float x, float y, float z) {
    Object o;
    o.name = name;
    o.xyz = {x, y, z, x + 1, y, z, x + 1, y + 1, z, x, y + 1, z};
    o.uv = {0, 0, 1, 0, 1, 1, 0, 1};
    o.faces = {0, 1, 2, 0, 2, 3};
    return o;
}

// A strip of quads along x: 2 * (quads + 1) vertices, 2 * quads faces.
inline Object Strip(const std::string& name, int quads) {
    Object o;
    o.name = name;
    for (int i = 0; i <= quads; ++i) {
        const float x = static_cast<float>(i);
        o.xyz.insert(o.xyz.end(), {x, 0, 0, x, 1, 0});
        o.uv.insert(o.uv.end(), {x / static_cast<float>(quads), 0, x / static_cast<float>(quads), 1});
    }
    for (int i = 0; i < quads; ++i) {
        const unsigned a = unsigned(2 * i);
        o.faces.insert(o.faces.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
    return o;
}

} // namespace three_ds_writer
