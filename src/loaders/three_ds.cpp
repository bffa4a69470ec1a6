// The 3DS reader: the whole file is read into memory and its nested chunks are walked with a cursor
// bounded by the innermost open chunk, so no count or string reaches past the chunk that holds it.
#include "loaders/three_ds.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/brush.h"
#include "core/entity.h"
#include "core/file_stream.h"
#include "core/mesh.h"
#include "core/surface.h"
#include "core/texture.h"
#include "loaders/file_bytes.h"

namespace lumo {

namespace {

// Chunk ids the reader handles.
enum : uint16_t {
    kMain = 0x4D4D,
    kEditor = 0x3D3D,
    kObject = 0x4000,
    kTriMesh = 0x4100,
    kVertices = 0x4110,
    kFaces = 0x4120,
    kFaceMaterial = 0x4130,
    kMapping = 0x4140,
    kMaterial = 0xAFFF,
    kMatName = 0xA000,
    kAmbient = 0xA010,
    kDiffuse = 0xA020,
    kSpecular = 0xA030,
    kShininess = 0xA040,
    kMap1 = 0xA200,
    kMap2 = 0xA33A,
    kMapFile = 0xA300,
    kMapUScale = 0xA354,
    kMapVScale = 0xA356,
    kMapUOffset = 0xA358,
    kMapVOffset = 0xA35A,
    kMapRotation = 0xA35C,
};

constexpr std::size_t header_size = 6;
// Triangle indices are 16-bit: a material surface starts another one before it outgrows them.
constexpr int max_surface_verts = 65536;

struct Chunk {
    uint16_t id = 0;
    std::size_t end = 0;
};

// A colour byte from a float channel: clamped to 0..1 (NaN as 0), then scaled and truncated.
int ColourByte(float f) {
    if (!(f > 0.0f)) return 0;
    return static_cast<int>(std::min(f, 1.0f) * 255.0f);
}

class ThreeDSReader {
  public:
    ThreeDSReader(const unsigned char* data, std::size_t size, Entity* parent, std::string* why)
        : data_(data), size_(size), parent_(parent), why_(why) {}
    ~ThreeDSReader() {
        for (Brush* b : materials_) delete b;
    }

    Mesh* Read();

  private:
    // ---- the cursor: reads stay inside the innermost open chunk; one that runs short ends it ----
    std::size_t Limit() const { return ends_.empty() ? 0 : ends_.back(); }
    std::size_t Left() const { return pos_ < Limit() ? Limit() - pos_ : 0; }
    void EndChunk() { pos_ = std::max(pos_, Limit()); }
    bool Need(std::size_t n) {
        if (Left() >= n) return true;
        EndChunk();
        return false;
    }
    unsigned U8() { return Need(1) ? data_[pos_++] : 0u; }
    unsigned U16() {
        if (!Need(2)) return 0;
        const unsigned v = unsigned(data_[pos_]) | unsigned(data_[pos_ + 1]) << 8;
        pos_ += 2;
        return v;
    }
    uint32_t U32() {
        if (!Need(4)) return 0;
        const unsigned char* p = data_ + pos_;
        pos_ += 4;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    float F32() {
        const uint32_t u = U32();
        float f;
        std::memcpy(&f, &u, sizeof f);
        return f;
    }
    // A count of records of the given size, no more than the chunk still holds.
    std::size_t Count(std::size_t record) {
        const std::size_t n = U16();
        return std::min(n, Left() / record);
    }

    bool Read3DSChunkHeader(Chunk& chunk);
    void Skip3DSChunk(const Chunk& chunk) { pos_ = chunk.end; }
    void Enter(const Chunk& chunk) { ends_.push_back(chunk.end); }
    std::string Read3DSString();
    void Handle(const Chunk& chunk);
    void Read3DSColour();
    void Read3DSVertices();
    void Read3DSFaces();
    void Read3DSFaceMaterial();
    void Read3DSTexCoords();
    void Read3DSMapFile();
    void New3DSMaterial();
    void New3DSMap(int slot);
    void Finish3DSSurface(bool start_new);

    const unsigned char* data_;
    std::size_t size_;
    Entity* parent_;
    std::string* why_; // the first reason the file was refused or cut short; may be null
    std::size_t pos_ = 0;
    std::vector<std::size_t> ends_; // ends of the open chunks, innermost last
    bool stopped_ = false;          // a broken chunk header ends the walk

    Mesh* mesh_ = nullptr;
    Surface* surf_ = nullptr;
    // Per file face of the current object: its triangle in surf_, or -1 when it was skipped.
    std::vector<int> face_tri_;
    std::vector<char> moved_; // per triangle of surf_: taken by a material surface
    bool any_moved_ = false;
    std::vector<Brush*> materials_; // owned; surfaces hold copies
    Brush* material_ = nullptr;
    Texture* map_tex_ = nullptr; // null until the map names its file: its values then go nowhere
    int map_slot_ = 0;
};

// Reads the header at the cursor. A header that does not fit, a length below the header's own
// size, or one that reaches past the enclosing chunk ends the walk: a length of 0 would otherwise
// read the same header forever.
bool ThreeDSReader::Read3DSChunkHeader(Chunk& chunk) {
    while (!ends_.empty() && pos_ >= ends_.back()) ends_.pop_back();
    if (stopped_ || ends_.empty()) return false;
    if (Left() < header_size) {
        NoteReason(why_, (Limit() == size_ ? "the file ends inside a chunk header at byte "
                                           : "a chunk header runs past its parent at byte ") +
                             std::to_string(pos_));
        stopped_ = true;
        return false;
    }
    const unsigned char* p = data_ + pos_;
    const uint16_t id = static_cast<uint16_t>(p[0] | p[1] << 8);
    const uint32_t length =
        uint32_t(p[2]) | uint32_t(p[3]) << 8 | uint32_t(p[4]) << 16 | uint32_t(p[5]) << 24;
    if (length < header_size || length > Left()) {
        char id_text[8];
        std::snprintf(id_text, sizeof id_text, "0x%04X", unsigned(id));
        NoteReason(why_, std::string("chunk ") + id_text + " at byte " + std::to_string(pos_) +
                             (length < header_size ? " has a length below its header's"
                              : Limit() == size_   ? " runs past the end of the file"
                                                   : " runs past its parent"));
        stopped_ = true;
        return false;
    }
    chunk.id = id;
    chunk.end = pos_ + length;
    pos_ += header_size;
    return true;
}

std::string ThreeDSReader::Read3DSString() {
    const std::size_t n = Left();
    const unsigned char* start = data_ + pos_;
    const void* nul = n ? std::memchr(start, 0, n) : nullptr;
    const std::size_t len =
        nul ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - start) : n;
    pos_ += nul ? len + 1 : len;
    return std::string(reinterpret_cast<const char*>(start), len);
}

Mesh* ThreeDSReader::Read() {
    ends_.push_back(size_);
    Chunk main;
    if (!Read3DSChunkHeader(main)) return nullptr;
    if (main.id != kMain) {
        NoteReason(why_, "not a 3DS file (no main chunk 0x4D4D)");
        return nullptr;
    }
    if (main.end != size_) {
        NoteReason(why_, "the main chunk's length " + std::to_string(main.end) + " is not the file's size " +
                             std::to_string(size_));
        return nullptr;
    }
    Enter(main);
    for (Chunk c; Read3DSChunkHeader(c);) {
        if (c.id == kEditor) {
            Enter(c);
            break;
        }
        Skip3DSChunk(c);
    }
    mesh_ = new Mesh;
    for (Chunk c; Read3DSChunkHeader(c);) Handle(c);
    Finish3DSSurface(false);
    mesh_->UpdateNormals();
    mesh_->class_name = "Mesh";
    mesh_->AddParent(parent_);
    Entity::entity_list.push_back(mesh_);
    mesh_->UpdateMat();
    return mesh_;
}

// Containers are entered and so are the chunks whose data their sub-chunks follow (objects and
// face lists); a leaf chunk is left at its end whatever its count said.
void ThreeDSReader::Handle(const Chunk& c) {
    const bool geometry = c.id == kVertices || c.id == kFaces || c.id == kFaceMaterial || c.id == kMapping;
    const bool material_part = c.id == kMatName || c.id == kDiffuse || c.id == kMapFile;
    if ((geometry && !surf_) || (material_part && !material_)) return Skip3DSChunk(c);
    switch (c.id) {
    case kEditor:
    case kAmbient:
    case kSpecular:
    case kShininess:
        return Enter(c);
    case kObject:
        Enter(c);
        Read3DSString(); // the object's name is not kept
        return;
    case kTriMesh:
        Enter(c);
        return Finish3DSSurface(true);
    case kVertices:
        Enter(c);
        Read3DSVertices();
        return Skip3DSChunk(c);
    case kFaces:
        Enter(c);
        return Read3DSFaces();
    case kFaceMaterial:
        Enter(c);
        Read3DSFaceMaterial();
        return Skip3DSChunk(c);
    case kMapping:
        Enter(c);
        Read3DSTexCoords();
        return Skip3DSChunk(c);
    case kMaterial:
        Enter(c);
        return New3DSMaterial();
    case kMatName:
        Enter(c);
        material_->name = Read3DSString();
        return Skip3DSChunk(c);
    case kDiffuse:
        Enter(c);
        Read3DSColour();
        return Skip3DSChunk(c);
    case kMap1:
        Enter(c);
        return New3DSMap(0);
    case kMap2:
        Enter(c);
        return New3DSMap(1);
    case kMapFile:
        Enter(c);
        Read3DSMapFile();
        return Skip3DSChunk(c);
    case kMapUScale:
    case kMapVScale:
    case kMapUOffset:
    case kMapVOffset:
    case kMapRotation: {
        Enter(c);
        const float f = F32();
        Skip3DSChunk(c);
        if (!map_tex_) return;
        if (c.id == kMapUScale) map_tex_->u_scale = f;
        if (c.id == kMapVScale) map_tex_->v_scale = f;
        if (c.id == kMapUOffset) map_tex_->u_pos = f;
        if (c.id == kMapVOffset) map_tex_->v_pos = f;
        if (c.id == kMapRotation) map_tex_->angle = f;
        return;
    }
    default:
        return Skip3DSChunk(c);
    }
}

void ThreeDSReader::Read3DSColour() {
    Chunk c;
    if (!Read3DSChunkHeader(c)) return;
    int rgb[3] = {0, 0, 0};
    if (c.id == 0x11 || c.id == 0x12) {
        Enter(c);
        for (int& v : rgb) v = static_cast<int>(U8());
    } else if (c.id == 0x10 || c.id == 0x13) {
        Enter(c);
        for (int& v : rgb) v = ColourByte(F32());
    } else {
        return Skip3DSChunk(c); // colour left as it was
    }
    material_->BrushColor(static_cast<float>(rgb[0]), static_cast<float>(rgb[1]), static_cast<float>(rgb[2]));
    Skip3DSChunk(c);
}

void ThreeDSReader::Read3DSVertices() {
    const std::size_t n = Count(12);
    Surface& s = *surf_;
    s.vert_coords.reserve(s.vert_coords.size() + n * 3);
    for (std::size_t i = 0; i < n; ++i) {
        const float x = F32(), y = F32(), z = F32();
        s.AddVertex(x, y, z);
    }
}

void ThreeDSReader::Read3DSFaces() {
    const std::size_t n = Count(8);
    Surface& s = *surf_;
    s.tris.reserve(s.tris.size() + n * 3);
    face_tri_.reserve(face_tri_.size() + n);
    for (std::size_t i = 0; i < n; ++i) {
        const int a = static_cast<int>(U16()), b = static_cast<int>(U16()), c = static_cast<int>(U16());
        U16(); // flags
        // A face past the vertices is skipped but keeps its number, which material lists use.
        const bool valid = a < s.no_verts && b < s.no_verts && c < s.no_verts;
        face_tri_.push_back(valid ? s.no_tris : -1);
        if (valid) s.AddTriangle(a, b, c);
    }
}

void ThreeDSReader::Read3DSFaceMaterial() {
    const std::string name = Read3DSString();
    const auto found =
        std::find_if(materials_.begin(), materials_.end(), [&](const Brush* b) { return b->name == name; });
    if (found == materials_.end()) return EndChunk();
    const Brush* brush = *found;
    const std::size_t n = Count(2);
    Surface* m = mesh_->CreateSurface();
    m->PaintSurface(brush);
    Surface& s = *surf_;
    moved_.resize(static_cast<std::size_t>(s.no_tris), 0);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t f = U16();
        // A face that is not there, was skipped or already moved stays where it is: moving it
        // twice would take another face out of the object.
        if (f >= face_tri_.size() || face_tri_[f] < 0) continue;
        const int t = face_tri_[f];
        if (moved_[static_cast<std::size_t>(t)]) continue;
        moved_[static_cast<std::size_t>(t)] = 1;
        any_moved_ = true;
        if (m->no_verts + 3 > max_surface_verts) {
            m = mesh_->CreateSurface();
            m->PaintSurface(brush);
        }
        int corner[3];
        for (int k = 0; k < 3; ++k) {
            const int v = s.TriangleVertex(t, k);
            corner[k] = m->AddVertex(s.VertexX(v), s.VertexY(v), s.VertexZ(v), s.VertexU(v, 0),
                                     s.VertexV(v, 0), s.VertexW(v, 0));
        }
        m->AddTriangle(corner[0], corner[1], corner[2]);
    }
}

void ThreeDSReader::Read3DSTexCoords() {
    const std::size_t n = Count(8);
    Surface& s = *surf_;
    for (std::size_t i = 0; i < n; ++i) {
        const float u = F32(), v = F32();
        if (i >= static_cast<std::size_t>(s.no_verts)) continue; // no such vertex
        const int vid = static_cast<int>(i);
        s.VertexTexCoords(vid, u, -v, 0, 0);
        s.VertexTexCoords(vid, u, -v, 0, 1);
    }
}

void ThreeDSReader::Read3DSMapFile() {
    const std::string file = Read3DSString();
    Texture* tex = Texture::LoadTexture(file, 4);
    material_->BrushTexture(tex, 0, map_slot_);
    map_tex_ = tex;
}

void ThreeDSReader::New3DSMaterial() {
    material_ = Brush::CreateBrush(255, 255, 255);
    materials_.push_back(material_);
}

void ThreeDSReader::New3DSMap(int slot) {
    map_slot_ = slot;
    map_tex_ = nullptr;
}

// Takes the faces moved to material surfaces out of the current object's surface (dropping the
// surface when none are left) and, at a new triangle mesh, starts the next surface.
void ThreeDSReader::Finish3DSSurface(bool start_new) {
    if (surf_ && any_moved_) {
        Surface& s = *surf_;
        // One pass keeps the remaining triangles in order, as removing each moved one would.
        std::vector<uint16_t> kept;
        kept.reserve(s.tris.size());
        for (std::size_t t = 0; t < static_cast<std::size_t>(s.no_tris); ++t)
            if (t >= moved_.size() || !moved_[t]) kept.insert(kept.end(), &s.tris[t * 3], &s.tris[t * 3] + 3);
        s.tris.swap(kept);
        s.no_tris = static_cast<int>(s.tris.size() / 3);
        s.reset_vbo = -1;
        if (s.no_tris == 0) {
            SurfaceList& list = mesh_->surf_list;
            list.erase(std::find(list.begin(), list.end(), surf_));
            --mesh_->no_surfs;
            Surface::Release(surf_);
        }
    }
    face_tri_.clear();
    moved_.clear();
    any_moved_ = false;
    surf_ = start_new ? mesh_->CreateSurface() : nullptr;
}

} // namespace

Mesh* Read3DS(const unsigned char* data, std::size_t size, Entity* parent, std::string* why) {
    if (!data) size = 0;
    return ThreeDSReader(data, size, parent, why).Read();
}

Mesh* Load3DS(const std::string& file, Entity* parent) {
    return LoadModelFile(OpenResourceFile(file), file, parent, &Read3DS);
}

} // namespace lumo
