// The MD2 reader: the whole file is read into memory and every count and table of its header is
// checked against the file's size before anything is made, so a refused file leaves no trace.
#include "loaders/md2.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/entity.h"
#include "core/file_stream.h"
#include "core/mesh.h"
#include "core/surface.h"
#include "loaders/file_bytes.h"

namespace lumo {

namespace {

// Turns an MD2 file held in memory into one mesh. The header is decoded and checked first, and
// everything after that relies on those checks and reads the tables without testing their bounds
// again. Texture coordinates are unpacked first because the triangle pass looks them up, then the
// triangles are added, and last the frames are unpacked one after the other into a single surface.
// Indices inside the tables are not covered by the header checks, so they are tested where they
// are used. A second surface, put in the mesh's animation list, has room for one frame of
// positions.
constexpr std::size_t header_size = 68;
constexpr int64_t max_vertices = 65536; // triangle indices are 16-bit
constexpr int64_t st_size = 4;          // s, t
constexpr int64_t tri_size = 12;        // three vertex and three texture-coordinate indices
constexpr int64_t frame_head_size = 40; // scale, translate, 16-byte name
// A packed normal byte can go up to 255, so it has to be compared with this count before it
// indexes the table.
constexpr int normal_count = 162;

// The vertex normals of the published format, indexed by each packed vertex's normal byte.
constexpr float normals[normal_count][3] = {
    {-0.525731f, 0.000000f, 0.850651f},   {-0.442863f, 0.238856f, 0.864188f},
    {-0.295242f, 0.000000f, 0.955423f},   {-0.309017f, 0.500000f, 0.809017f},
    {-0.162460f, 0.262866f, 0.951056f},   {0.000000f, 0.000000f, 1.000000f},
    {0.000000f, 0.850651f, 0.525731f},    {-0.147621f, 0.716567f, 0.681718f},
    {0.147621f, 0.716567f, 0.681718f},    {0.000000f, 0.525731f, 0.850651f},
    {0.309017f, 0.500000f, 0.809017f},    {0.525731f, 0.000000f, 0.850651f},
    {0.295242f, 0.000000f, 0.955423f},    {0.442863f, 0.238856f, 0.864188f},
    {0.162460f, 0.262866f, 0.951056f},    {-0.681718f, 0.147621f, 0.716567f},
    {-0.809017f, 0.309017f, 0.500000f},   {-0.587785f, 0.425325f, 0.688191f},
    {-0.850651f, 0.525731f, 0.000000f},   {-0.864188f, 0.442863f, 0.238856f},
    {-0.716567f, 0.681718f, 0.147621f},   {-0.688191f, 0.587785f, 0.425325f},
    {-0.500000f, 0.809017f, 0.309017f},   {-0.238856f, 0.864188f, 0.442863f},
    {-0.425325f, 0.688191f, 0.587785f},   {-0.716567f, 0.681718f, -0.147621f},
    {-0.500000f, 0.809017f, -0.309017f},  {-0.525731f, 0.850651f, 0.000000f},
    {0.000000f, 0.850651f, -0.525731f},   {-0.238856f, 0.864188f, -0.442863f},
    {0.000000f, 0.955423f, -0.295242f},   {-0.262866f, 0.951056f, -0.162460f},
    {0.000000f, 1.000000f, 0.000000f},    {0.000000f, 0.955423f, 0.295242f},
    {-0.262866f, 0.951056f, 0.162460f},   {0.238856f, 0.864188f, 0.442863f},
    {0.262866f, 0.951056f, 0.162460f},    {0.500000f, 0.809017f, 0.309017f},
    {0.238856f, 0.864188f, -0.442863f},   {0.262866f, 0.951056f, -0.162460f},
    {0.500000f, 0.809017f, -0.309017f},   {0.850651f, 0.525731f, 0.000000f},
    {0.716567f, 0.681718f, 0.147621f},    {0.716567f, 0.681718f, -0.147621f},
    {0.525731f, 0.850651f, 0.000000f},    {0.425325f, 0.688191f, 0.587785f},
    {0.864188f, 0.442863f, 0.238856f},    {0.688191f, 0.587785f, 0.425325f},
    {0.809017f, 0.309017f, 0.500000f},    {0.681718f, 0.147621f, 0.716567f},
    {0.587785f, 0.425325f, 0.688191f},    {0.955423f, 0.295242f, 0.000000f},
    {1.000000f, 0.000000f, 0.000000f},    {0.951056f, 0.162460f, 0.262866f},
    {0.850651f, -0.525731f, 0.000000f},   {0.955423f, -0.295242f, 0.000000f},
    {0.864188f, -0.442863f, 0.238856f},   {0.951056f, -0.162460f, 0.262866f},
    {0.809017f, -0.309017f, 0.500000f},   {0.681718f, -0.147621f, 0.716567f},
    {0.850651f, 0.000000f, 0.525731f},    {0.864188f, 0.442863f, -0.238856f},
    {0.809017f, 0.309017f, -0.500000f},   {0.951056f, 0.162460f, -0.262866f},
    {0.525731f, 0.000000f, -0.850651f},   {0.681718f, 0.147621f, -0.716567f},
    {0.681718f, -0.147621f, -0.716567f},  {0.850651f, 0.000000f, -0.525731f},
    {0.809017f, -0.309017f, -0.500000f},  {0.864188f, -0.442863f, -0.238856f},
    {0.951056f, -0.162460f, -0.262866f},  {0.147621f, 0.716567f, -0.681718f},
    {0.309017f, 0.500000f, -0.809017f},   {0.425325f, 0.688191f, -0.587785f},
    {0.442863f, 0.238856f, -0.864188f},   {0.587785f, 0.425325f, -0.688191f},
    {0.688191f, 0.587785f, -0.425325f},   {-0.147621f, 0.716567f, -0.681718f},
    {-0.309017f, 0.500000f, -0.809017f},  {0.000000f, 0.525731f, -0.850651f},
    {-0.525731f, 0.000000f, -0.850651f},  {-0.442863f, 0.238856f, -0.864188f},
    {-0.295242f, 0.000000f, -0.955423f},  {-0.162460f, 0.262866f, -0.951056f},
    {0.000000f, 0.000000f, -1.000000f},   {0.295242f, 0.000000f, -0.955423f},
    {0.162460f, 0.262866f, -0.951056f},   {-0.442863f, -0.238856f, -0.864188f},
    {-0.309017f, -0.500000f, -0.809017f}, {-0.162460f, -0.262866f, -0.951056f},
    {0.000000f, -0.850651f, -0.525731f},  {-0.147621f, -0.716567f, -0.681718f},
    {0.147621f, -0.716567f, -0.681718f},  {0.000000f, -0.525731f, -0.850651f},
    {0.309017f, -0.500000f, -0.809017f},  {0.442863f, -0.238856f, -0.864188f},
    {0.162460f, -0.262866f, -0.951056f},  {0.238856f, -0.864188f, -0.442863f},
    {0.500000f, -0.809017f, -0.309017f},  {0.425325f, -0.688191f, -0.587785f},
    {0.716567f, -0.681718f, -0.147621f},  {0.688191f, -0.587785f, -0.425325f},
    {0.587785f, -0.425325f, -0.688191f},  {0.000000f, -0.955423f, -0.295242f},
    {0.000000f, -1.000000f, 0.000000f},   {0.262866f, -0.951056f, -0.162460f},
    {0.000000f, -0.850651f, 0.525731f},   {0.000000f, -0.955423f, 0.295242f},
    {0.238856f, -0.864188f, 0.442863f},   {0.262866f, -0.951056f, 0.162460f},
    {0.500000f, -0.809017f, 0.309017f},   {0.716567f, -0.681718f, 0.147621f},
    {0.525731f, -0.850651f, 0.000000f},   {-0.238856f, -0.864188f, -0.442863f},
    {-0.500000f, -0.809017f, -0.309017f}, {-0.262866f, -0.951056f, -0.162460f},
    {-0.850651f, -0.525731f, 0.000000f},  {-0.716567f, -0.681718f, -0.147621f},
    {-0.716567f, -0.681718f, 0.147621f},  {-0.525731f, -0.850651f, 0.000000f},
    {-0.500000f, -0.809017f, 0.309017f},  {-0.238856f, -0.864188f, 0.442863f},
    {-0.262866f, -0.951056f, 0.162460f},  {-0.864188f, -0.442863f, 0.238856f},
    {-0.809017f, -0.309017f, 0.500000f},  {-0.688191f, -0.587785f, 0.425325f},
    {-0.681718f, -0.147621f, 0.716567f},  {-0.442863f, -0.238856f, 0.864188f},
    {-0.587785f, -0.425325f, 0.688191f},  {-0.309017f, -0.500000f, 0.809017f},
    {-0.147621f, -0.716567f, 0.681718f},  {-0.425325f, -0.688191f, 0.587785f},
    {-0.162460f, -0.262866f, 0.951056f},  {0.442863f, -0.238856f, 0.864188f},
    {0.162460f, -0.262866f, 0.951056f},   {0.309017f, -0.500000f, 0.809017f},
    {0.147621f, -0.716567f, 0.681718f},   {0.000000f, -0.525731f, 0.850651f},
    {0.425325f, -0.688191f, 0.587785f},   {0.587785f, -0.425325f, 0.688191f},
    {0.688191f, -0.587785f, 0.425325f},   {-0.955423f, 0.295242f, 0.000000f},
    {-0.951056f, 0.162460f, 0.262866f},   {-1.000000f, 0.000000f, 0.000000f},
    {-0.850651f, 0.000000f, 0.525731f},   {-0.955423f, -0.295242f, 0.000000f},
    {-0.951056f, -0.162460f, 0.262866f},  {-0.864188f, 0.442863f, -0.238856f},
    {-0.951056f, 0.162460f, -0.262866f},  {-0.809017f, 0.309017f, -0.500000f},
    {-0.864188f, -0.442863f, -0.238856f}, {-0.951056f, -0.162460f, -0.262866f},
    {-0.809017f, -0.309017f, -0.500000f}, {-0.681718f, 0.147621f, -0.716567f},
    {-0.681718f, -0.147621f, -0.716567f}, {-0.850651f, 0.000000f, -0.525731f},
    {-0.688191f, 0.587785f, -0.425325f},  {-0.587785f, 0.425325f, -0.688191f},
    {-0.425325f, 0.688191f, -0.587785f},  {-0.425325f, -0.688191f, -0.587785f},
    {-0.587785f, -0.425325f, -0.688191f}, {-0.688191f, -0.587785f, -0.425325f},
};

// Assembles the value from single bytes, lowest first, so the result depends neither on the host's
// byte order nor on the alignment of p. The shifts are done unsigned because shifting a high byte
// into the sign bit of an int is a trap; FF FF FF FF comes out as -1. The caller must have four
// readable bytes at p.
int32_t Int32(const unsigned char* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                uint32_t(p[3]) << 24);
}
// The cast through int16_t keeps the sign: FF FF gives -1, not 65535, which is why the index tests
// in ReadMD2 have a lower bound as well.
int Int16(const unsigned char* p) { return static_cast<int16_t>(uint16_t(p[0] | p[1] << 8)); }
float Float32(const unsigned char* p) {
    const uint32_t u = static_cast<uint32_t>(Int32(p));
    float f;
    // Copies the bit pattern instead of converting the number, so the bytes 00 00 80 3F become
    // 1.0.
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// Only the header fields that the reader uses. ReadHeader fills them before it tests them, so
// after a refusal they may hold bad values and must not be used.
struct Header {
    int32_t skin_width, skin_height;
    int32_t n_vertices, n_st, n_tris, n_frames;
    int32_t ofs_st, ofs_tris, ofs_frames;
};

// A table of count records of the given size at offset lies wholly inside the file.
bool Fits(int64_t offset, int64_t count, int64_t record, std::size_t size) {
    // The operands are 64-bit because the fields come from the file and their product can exceed
    // 32 bits. A table may end exactly at the end of the file: offset 68 with 10 records of 12
    // bytes needs a size of at least 188. A count of 0 passes when the offset itself is within the
    // file.
    return offset >= 0 && count >= 0 && offset + count * record <= static_cast<int64_t>(size);
}

// The reason a header is refused, or "" when it is sound.
std::string ReadHeader(const unsigned char* data, std::size_t size, Header& h) {
    // Must stay the first test, since the reads below reach up to byte 59 of the data.
    if (size < header_size) return "the file is shorter than an MD2 header";
    if (std::memcmp(data, "IDP2", 4) != 0) return "not an MD2 file (no 'IDP2' magic)";
    if (Int32(data + 4) != 8) return "MD2 version " + std::to_string(Int32(data + 4)) + ", not 8";
    h.skin_width = Int32(data + 8);
    h.skin_height = Int32(data + 12);
    h.n_vertices = Int32(data + 24);
    h.n_st = Int32(data + 28);
    h.n_tris = Int32(data + 32);
    h.n_frames = Int32(data + 40);
    h.ofs_st = Int32(data + 48);
    h.ofs_tris = Int32(data + 52);
    h.ofs_frames = Int32(data + 56);
    // At least one frame is required, as ReadMD2 stores the count minus one as the last frame of
    // the sequence.
    if (h.n_frames <= 0) return "no frames";
    // Comes before the frame table test, which builds its record size from this count. With at
    // most 65536 vertices a frame record is at most 262184 bytes, so the product in Fits stays
    // well inside 64 bits.
    if (h.n_vertices <= 0 || h.n_vertices > max_vertices)
        return "a vertex count of " + std::to_string(h.n_vertices) + " (1 to " +
               std::to_string(max_vertices) + " are read)";
    if (!Fits(h.ofs_st, h.n_st, st_size, size)) return "the texture coordinates run past the end of the file";
    if (!Fits(h.ofs_tris, h.n_tris, tri_size, size)) return "the triangles run past the end of the file";
    // A frame is its 40-byte head followed by 4 bytes per vertex, so 3 vertices make records of 52
    // bytes.
    if (!Fits(h.ofs_frames, h.n_frames, frame_head_size + 4 * int64_t(h.n_vertices), size))
        return "the frames run past the end of the file";
    return "";
}

} // namespace

Mesh* ReadMD2(const unsigned char* data, std::size_t size, Entity* parent, std::string* why) {
    Header h{};
    // A null data pointer is treated as a file of size 0, which ReadHeader refuses before it reads
    // a byte. The mesh is created only after this check, so a refusal has nothing to undo.
    const std::string refused = ReadHeader(data, data ? size : 0, h);
    if (!refused.empty()) {
        NoteReason(why, refused);
        return nullptr;
    }
    const std::size_t n = static_cast<std::size_t>(h.n_vertices);
    const std::size_t frames = static_cast<std::size_t>(h.n_frames);

    Mesh* mesh = Mesh::CreateMesh(parent);
    Surface* s = mesh->CreateSurface();
    // One pair per vertex, not per frame, because texture coordinates do not change between
    // frames. It is sized before the triangles write into it by vertex number; a vertex that no
    // triangle uses keeps 0, 0.
    s->vert_tex_coords0.assign(n * 2, 0.0f);
    // Counts the vertices of one frame although the arrays below hold all of them, so triangle
    // indices refer to the first frame's vertices.
    s->no_verts = h.n_vertices;
    Surface* a = new Surface;
    a->no_verts = h.n_vertices;
    a->vert_coords.assign(n * 3, 0.0f);
    mesh->anim_surf_list.push_back(a);

    // A skin of no size gives coordinates of 0; skins are not loaded, so it is no reason to refuse.
    const auto over = [](int value, int32_t skin) {
        // Converts texels to a fraction of the skin: 64 on a skin 256 wide gives 0.25.
        return skin != 0 ? static_cast<float>(value) / static_cast<float>(skin) : 0.0f;
    };
    std::vector<float> st(static_cast<std::size_t>(h.n_st) * 2);
    for (std::size_t i = 0; i < static_cast<std::size_t>(h.n_st); ++i) {
        const unsigned char* p = data + h.ofs_st + i * st_size;
        st[i * 2] = over(Int16(p), h.skin_width);
        st[i * 2 + 1] = over(Int16(p + 2), h.skin_height);
    }

    s->tris.reserve(static_cast<std::size_t>(h.n_tris) * 3);
    for (std::size_t t = 0; t < static_cast<std::size_t>(h.n_tris); ++t) {
        const unsigned char* p = data + h.ofs_tris + t * tri_size;
        int v[3], tc[3];
        bool valid = true;
        for (int k = 0; k < 3; ++k) {
            v[k] = Int16(p + 2 * k);
            tc[k] = Int16(p + 6 + 2 * k);
            // The two kinds of index are checked against different tables. A file without texture
            // coordinates therefore has all its triangles dropped, since no index is below 0.
            valid = valid && v[k] >= 0 && v[k] < h.n_vertices && tc[k] >= 0 && tc[k] < h.n_st;
        }
        if (!valid) continue; // a triangle past its tables would draw from outside the arrays
        // The corners go in reverse because the frame loop negates z. That mirrors the model and
        // flips each triangle's winding, and the reversed order turns it back.
        s->AddTriangle(v[2], v[1], v[0]);
        for (int k = 0; k < 3; ++k) {
            const std::size_t i = static_cast<std::size_t>(tc[k]) * 2;
            // The file gives texture coordinates per triangle corner, the surface per vertex. When
            // triangles share a vertex but not its coordinates, the last triangle in the file
            // decides.
            s->VertexTexCoords(v[k], st[i], st[i + 1], 0, 0);
        }
    }

    // The sizes are bounded by the file, as every vertex of every frame takes 4 bytes in the frame
    // table already checked.
    s->vert_coords.reserve(frames * n * 3);
    s->vert_norm.reserve(frames * n * 3);
    s->vert_col.reserve(frames * n * 4);
    s->vert_tex_coords1.reserve(frames * n * 2);
    a->vert_weight4.reserve(frames);
    const std::size_t frame_size = static_cast<std::size_t>(frame_head_size) + 4 * n;
    for (std::size_t k = 0; k < frames; ++k) {
        const unsigned char* f = data + h.ofs_frames + k * frame_size;
        float scale[3], translate[3];
        // Scale fills bytes 0 to 11 of the frame and translate bytes 12 to 23; the name after them
        // is skipped.
        for (int j = 0; j < 3; ++j) scale[j] = Float32(f + 4 * j), translate[j] = Float32(f + 12 + 4 * j);
        const unsigned char* packed = f + frame_head_size;
        for (std::size_t i = 0; i < n; ++i, packed += 4) {
            float p[3];
            // Each coordinate is one byte stretched over the frame's own range: 100 with scale 0.5
            // and translate -10 gives 40.
            for (int j = 0; j < 3; ++j) p[j] = static_cast<float>(packed[j]) * scale[j] + translate[j];
            static constexpr float none[3] = {0, 0, 0};
            // A normal byte of 162 or more gets a zero normal instead of a read past the table.
            const float* nv = packed[3] < normal_count ? normals[packed[3]] : none;
            // Vertex i of frame k starts at float (k * n + i) * 3. The position and the normal
            // must both have z negated, or lighting would no longer match the shape.
            s->vert_coords.insert(s->vert_coords.end(), {p[0], p[1], -p[2]});
            s->vert_norm.insert(s->vert_norm.end(), {nv[0], nv[1], -nv[2]});
            // Colours and the second coordinate set are repeated for every frame, so they have as
            // many entries as the positions.
            s->vert_col.insert(s->vert_col.end(), {1.0f, 1.0f, 1.0f, 1.0f});
            s->vert_tex_coords1.insert(s->vert_tex_coords1.end(), {0.0f, 0.0f});
        }
        // Entry k holds the number k, so three frames give 0, 1, 2.
        a->vert_weight4.push_back(static_cast<float>(k));
    }
    // The arrays were filled directly instead of through the surface's methods, so the surface is
    // marked as changed here.
    s->reset_vbo = -1;

    // A file with a single frame keeps the anim value that CreateMesh gave it.
    if (h.n_frames > 1) mesh->anim = 2;
    mesh->anim_seqs_first[0] = 0;
    // The last frame is inclusive: 10 frames give 0 to 9, and one frame gives 0 to 0.
    mesh->anim_seqs_last[0] = h.n_frames - 1;
    // The mesh draws its surface but counts none; it still holds (and frees) it like any mesh.
    mesh->no_surfs = -1;
    return mesh;
}

// LoadModelFile reads and closes the stream, passes the bytes to ReadMD2 and prints the reason for
// a refusal. If the file did not open, ReadMD2 is not called and the result is null.
Mesh* LoadMD2(const std::string& file, Entity* parent) {
    return LoadModelFile(OpenDocumentFile(file), file, parent, &ReadMD2);
}

} // namespace lumo
