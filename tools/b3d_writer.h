// A small B3D writer for tests and benchmarks: a byte-level chunk writer (tag, patched 32-bit
// length, little-endian values) and a model description written through it. Header only, so that
// tests and benchmarks include it without a library of their own.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace b3dwriter {

// Chunks: a four-character tag, a 32-bit length of what follows, then the content; chunks nest.
class ChunkWriter {
  public:
    void Begin(const char* tag) {
        Bytes(tag, 4);
        open_.push_back(bytes_.size());
        Int(0); // patched by End
    }
    void End() {
        const std::size_t at = open_.back();
        open_.pop_back();
        Patch(at, static_cast<int32_t>(bytes_.size() - at - 4));
    }
    void Int(int32_t v) {
        const uint32_t u = static_cast<uint32_t>(v);
        const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                    static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
        Bytes(b, 4);
    }
    void Float(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        Int(static_cast<int32_t>(u));
    }
    void String(const std::string& s) { Bytes(s.c_str(), s.size() + 1); } // with its NUL
    void Bytes(const void* p, std::size_t n) {
        const unsigned char* c = static_cast<const unsigned char*>(p);
        bytes_.insert(bytes_.end(), c, c + n);
    }
    // Overwrites four bytes at a position already written.
    void Patch(std::size_t at, int32_t v) {
        const uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<unsigned char>(u >> (8 * i));
    }
    const std::vector<unsigned char>& Data() const { return bytes_; }

  private:
    std::vector<unsigned char> bytes_;
    std::vector<std::size_t> open_;
};

struct TextureDef {
    std::string file;
    int flags = 1;
    int blend = 2;
    float x = 0, y = 0, scale_x = 1, scale_y = 1, rotation = 0; // rotation in radians
};

struct BrushDef {
    std::string name;
    float red = 1, green = 1, blue = 1, alpha = 1, shininess = 0;
    int blend = 1, fx = 0;
    std::vector<int> textures; // one id per slot, -1 = none; the model writes brush_texs of them
};

struct Vertex {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 0;
    float red = 1, green = 1, blue = 1, alpha = 1;
    std::vector<float> uv; // tex_coord_sets x tex_coord_set_size floats; missing ones are written as 0
};

struct TrisDef {
    int brush = -1;
    std::vector<std::array<int, 3>> triangles;
};

struct MeshDef {
    int brush = -1;
    int flags = 1; // 1 normals, 2 colours
    int tex_coord_sets = 1, tex_coord_set_size = 2;
    std::vector<Vertex> vertices;
    std::vector<TrisDef> tris;
};

struct Key {
    int frame = 0;
    float position[3] = {0, 0, 0};
    float scale[3] = {1, 1, 1};
    float rotation[4] = {1, 0, 0, 0}; // w, x, y, z
};

struct KeysDef {
    int flags = 1 | 4; // 1 position, 2 scale, 4 rotation
    std::vector<Key> keys;
};

struct AnimDef {
    int flags = 0, frames = 0;
    float fps = 30;
};

struct Node {
    std::string name;
    float position[3] = {0, 0, 0};
    float scale[3] = {1, 1, 1};
    float rotation[4] = {1, 0, 0, 0}; // w, x, y, z
    bool has_mesh = false;
    MeshDef mesh;
    bool has_bone = false;
    std::vector<std::pair<int, float>> weights; // BONE records: vertex id, weight
    std::vector<KeysDef> keys;
    bool has_anim = false;
    AnimDef anim;
    std::vector<Node> children;
};

struct Model {
    std::vector<TextureDef> textures;
    int brush_texs = 1; // texture ids per brush record
    std::vector<BrushDef> brushes;
    std::vector<Node> nodes; // top-level nodes
    int version = 1;
};

inline void WriteNode(ChunkWriter& w, const Node& n) {
    w.Begin("NODE");
    w.String(n.name);
    for (float f : n.position) w.Float(f);
    for (float f : n.scale) w.Float(f);
    for (float f : n.rotation) w.Float(f);
    if (n.has_mesh) {
        const MeshDef& m = n.mesh;
        w.Begin("MESH");
        w.Int(m.brush);
        w.Begin("VRTS");
        w.Int(m.flags);
        w.Int(m.tex_coord_sets);
        w.Int(m.tex_coord_set_size);
        const std::size_t uvs = static_cast<std::size_t>(m.tex_coord_sets * m.tex_coord_set_size);
        for (const Vertex& v : m.vertices) {
            w.Float(v.x), w.Float(v.y), w.Float(v.z);
            if (m.flags & 1) w.Float(v.nx), w.Float(v.ny), w.Float(v.nz);
            if (m.flags & 2) w.Float(v.red), w.Float(v.green), w.Float(v.blue), w.Float(v.alpha);
            for (std::size_t i = 0; i < uvs; ++i) w.Float(i < v.uv.size() ? v.uv[i] : 0.0f);
        }
        w.End();
        for (const TrisDef& t : m.tris) {
            w.Begin("TRIS");
            w.Int(t.brush);
            for (const auto& tri : t.triangles) w.Int(tri[0]), w.Int(tri[1]), w.Int(tri[2]);
            w.End();
        }
        w.End();
    }
    if (n.has_bone) {
        w.Begin("BONE");
        for (const auto& [vertex, weight] : n.weights) w.Int(vertex), w.Float(weight);
        w.End();
    }
    for (const KeysDef& k : n.keys) {
        w.Begin("KEYS");
        w.Int(k.flags);
        for (const Key& key : k.keys) {
            w.Int(key.frame);
            if (k.flags & 1)
                for (float f : key.position) w.Float(f);
            if (k.flags & 2)
                for (float f : key.scale) w.Float(f);
            if (k.flags & 4)
                for (float f : key.rotation) w.Float(f);
        }
        w.End();
    }
    if (n.has_anim) {
        w.Begin("ANIM");
        w.Int(n.anim.flags);
        w.Int(n.anim.frames);
        w.Float(n.anim.fps);
        w.End();
    }
    for (const Node& c : n.children) WriteNode(w, c);
    w.End();
}

// The whole file: a BB3D chunk holding the version, TEXS, BRUS and the nodes.
inline std::vector<unsigned char> Write(const Model& model) {
    ChunkWriter w;
    w.Begin("BB3D");
    w.Int(model.version);
    if (!model.textures.empty()) {
        w.Begin("TEXS");
        for (const TextureDef& t : model.textures) {
            w.String(t.file);
            w.Int(t.flags), w.Int(t.blend);
            w.Float(t.x), w.Float(t.y), w.Float(t.scale_x), w.Float(t.scale_y), w.Float(t.rotation);
        }
        w.End();
    }
    if (!model.brushes.empty()) {
        w.Begin("BRUS");
        w.Int(model.brush_texs);
        for (const BrushDef& b : model.brushes) {
            w.String(b.name);
            w.Float(b.red), w.Float(b.green), w.Float(b.blue), w.Float(b.alpha), w.Float(b.shininess);
            w.Int(b.blend), w.Int(b.fx);
            for (int i = 0; i < model.brush_texs; ++i)
                w.Int(static_cast<std::size_t>(i) < b.textures.size()
                          ? b.textures[static_cast<std::size_t>(i)]
                          : -1);
        }
        w.End();
    }
    for (const Node& n : model.nodes) WriteNode(w, n);
    w.End();
    return w.Data();
}

inline bool Save(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// ---- Ready-made models ----

// A skinned strip along y: `bones` bones chained from the root, each `spacing` above its parent,
// and `verts` vertices spread over the strip, each weighted fully to the bone nearest below it.
// Every bone turns about z by `turn` degrees at the last of `frames` frames (key at 0 and at
// frames). Triangles join neighbouring vertex pairs.
inline Model BonedStrip(int verts, int bones, int frames, float spacing = 1.0f, float turn = 30.0f) {
    Model model;
    Node root;
    root.name = "strip";
    root.has_mesh = true;
    root.mesh.flags = 1;
    const int rows = verts / 2;
    const float height = spacing * static_cast<float>(bones);
    for (int i = 0; i < rows * 2; ++i) {
        Vertex v;
        v.x = (i % 2) ? 0.5f : -0.5f;
        v.y = height * static_cast<float>(i / 2) / static_cast<float>(rows > 1 ? rows - 1 : 1);
        v.nz = -1;
        v.uv = {v.x + 0.5f, v.y / height};
        root.mesh.vertices.push_back(v);
    }
    TrisDef tris;
    for (int r = 0; r + 1 < rows; ++r) {
        const int a = r * 2;
        tris.triangles.push_back({a, a + 2, a + 1});
        tris.triangles.push_back({a + 1, a + 2, a + 3});
    }
    root.mesh.tris.push_back(tris);
    root.has_anim = true;
    root.anim.frames = frames;

    const double half = turn * 3.14159265358979 / 360.0;
    Node* parent = &root;
    for (int b = 0; b < bones; ++b) {
        Node bone;
        bone.name = "bone" + std::to_string(b);
        bone.position[1] = b == 0 ? 0.0f : spacing;
        bone.has_bone = true;
        for (int i = 0; i < rows * 2; ++i) {
            const float y = root.mesh.vertices[static_cast<std::size_t>(i)].y;
            int owner = static_cast<int>(y / spacing);
            if (owner >= bones) owner = bones - 1;
            if (owner == b) bone.weights.push_back({i, 1.0f});
        }
        KeysDef k;
        Key k0, k1;
        k0.frame = 0;
        k0.position[1] = bone.position[1];
        k1.frame = frames;
        k1.position[1] = bone.position[1];
        k1.rotation[0] = static_cast<float>(std::cos(half));
        k1.rotation[3] = static_cast<float>(std::sin(half));
        k.keys = {k0, k1};
        bone.keys.push_back(k);
        parent->children.push_back(bone);
        parent = &parent->children.back();
    }
    model.nodes.push_back(root);
    return model;
}

// A quad in two surfaces: two brushes (red and textured with texture 0, green with texture 1),
// one TRIS chunk each, and a MESH brush; texture 1 is on UV set 1 and turned by a quarter turn.
inline Model TwoBrushQuad(const std::string& tex0, const std::string& tex1) {
    Model model;
    TextureDef t0;
    t0.file = tex0;
    TextureDef t1;
    t1.file = tex1;
    t1.flags = 0x10001;
    t1.blend = 3;
    t1.x = 0.25f, t1.y = 0.5f, t1.scale_x = 2, t1.scale_y = 4;
    t1.rotation = 1.5707964f;
    model.textures = {t0, t1};
    BrushDef red;
    red.name = "red";
    red.green = 0, red.blue = 0, red.shininess = 0.5f;
    red.textures = {0};
    BrushDef green;
    green.name = "green";
    green.red = 0, green.blue = 0, green.alpha = 0.5f;
    green.blend = 3, green.fx = 2;
    green.textures = {1};
    BrushDef plain;
    plain.name = "plain";
    model.brushes = {red, green, plain};
    Node n;
    n.name = "quad";
    n.has_mesh = true;
    n.mesh.brush = 2;
    n.mesh.flags = 1 | 2;
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (const auto& c : corners) {
        Vertex v;
        v.x = c[0], v.y = c[1];
        v.nz = -1;
        v.red = 0.5f, v.green = 0.25f, v.blue = 1, v.alpha = 0.75f;
        v.uv = {(c[0] + 1) / 2, (1 - c[1]) / 2};
        n.mesh.vertices.push_back(v);
    }
    n.mesh.tris = {TrisDef{0, {{0, 1, 2}}}, TrisDef{1, {{0, 2, 3}}}};
    model.nodes.push_back(n);
    return model;
}

// A one-triangle mesh node at (x, y, z): corners (0, 0, 0), (0, 1, 0), (1, 0, 0), facing -z.
inline Node TriangleNode(const std::string& name, float x, float y, float z) {
    Node n;
    n.name = name;
    n.position[0] = x, n.position[1] = y, n.position[2] = z;
    n.has_mesh = true;
    for (int i = 0; i < 3; ++i) {
        Vertex v;
        v.x = float(i == 2), v.y = float(i == 1);
        v.nz = -1;
        n.mesh.vertices.push_back(v);
    }
    n.mesh.tris = {TrisDef{-1, {{0, 1, 2}}}};
    return n;
}

// root { a { b }, c }: b ends exactly where a ends, and c starts there, so c is a's sibling.
inline Model Hierarchy() {
    Model model;
    Node root = TriangleNode("root", 10, 0, 0);
    Node a = TriangleNode("a", 1, 2, 3);
    a.children.push_back(TriangleNode("b", 0, 1, 0));
    root.children.push_back(a);
    root.children.push_back(TriangleNode("c", 0, 0, 5));
    model.nodes.push_back(root);
    return model;
}

} // namespace b3dwriter
