// The B3D reader: the whole file is read into memory and walked chunk by chunk with a cursor that
// never leaves the buffer; the hierarchy is rebuilt from the NODE chunks' end positions.
#include "loaders/b3d.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>

#include "core/animation.h"
#include "core/animation_keys.h"
#include "core/bone.h"
#include "core/brush.h"
#include "core/entity.h"
#include "core/file_stream.h"
#include "core/mesh.h"
#include "core/surface.h"
#include "core/texture.h"
#include "loaders/file_bytes.h"
#include "math/matrix.h"

namespace lumo {

namespace {

enum Tag { kNone = -1, kOther = 0, kTexs, kBrus, kNode, kAnim, kMesh, kVrts, kTris, kBone, kKeys };

// The node end positions have room for this many levels; deeper files are refused.
constexpr int max_node_levels = 100;
// Keys are sized per bone by the ANIM frame count before any key is read: a larger count from a
// broken file would ask for gigabytes.
constexpr int max_anim_frames = 100000;

constexpr uint32_t Pack(const char* t) {
    return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16 |
           uint32_t(uint8_t(t[3])) << 24;
}

// The ten known tags, by id; PHYS is known but not handled.
constexpr const char* tag_names[] = {"PHYS", "TEXS", "BRUS", "NODE", "ANIM",
                                     "MESH", "VRTS", "TRIS", "BONE", "KEYS"};
static_assert(std::size(tag_names) == kKeys + 1);

// The id of a packed tag; kNone when the tag is not one of the known ones.
int TagOf(uint32_t packed) {
    for (int id = kOther; id <= kKeys; ++id)
        if (Pack(tag_names[id]) == packed) return id;
    return kNone;
}

int TagOf(const std::string& tag) { return tag.size() == 4 ? TagOf(Pack(tag.data())) : kNone; }

const char* TagName(int tag) { return tag >= kOther && tag <= kKeys ? tag_names[tag] : "BB3D"; }

// Copies count vertices from first on of an array of width floats per vertex; what the array
// does not hold becomes 0.
template <class T>
void KeepVertices(std::vector<T>& arr, std::size_t width, std::size_t first, std::size_t count) {
    std::vector<T> kept(count * width, T(0));
    const std::size_t from = first * width;
    if (from < arr.size()) {
        const std::size_t n = std::min(kept.size(), arr.size() - from);
        std::copy_n(arr.begin() + static_cast<std::ptrdiff_t>(from), n, kept.begin());
    }
    arr.swap(kept);
}

// Inserts (bone, weight) into the four influence slots of vertex v, kept heaviest first.
void AddInfluence(Surface& a, std::size_t v, int bone, float weight) {
    int* bones[4] = {&a.vert_bone1_no[v], &a.vert_bone2_no[v], &a.vert_bone3_no[v], &a.vert_bone4_no[v]};
    float* weights[4] = {&a.vert_weight1[v], &a.vert_weight2[v], &a.vert_weight3[v], &a.vert_weight4[v]};
    int slot = 0;
    while (slot < 4 && !(*weights[slot] < weight)) ++slot;
    if (slot == 4) return; // four heavier influences already
    for (int j = 3; j > slot; --j) *bones[j] = *bones[j - 1], *weights[j] = *weights[j - 1];
    *bones[slot] = bone;
    *weights[slot] = weight;
}

std::size_t InfluenceSlots(const Surface& a) {
    return std::min({a.vert_bone1_no.size(), a.vert_bone2_no.size(), a.vert_bone3_no.size(),
                     a.vert_bone4_no.size(), a.vert_weight1.size(), a.vert_weight2.size(),
                     a.vert_weight3.size(), a.vert_weight4.size()});
}

class B3DReader {
  public:
    B3DReader(const unsigned char* data, std::size_t size, Entity* parent, std::string* why)
        : data_(data), size_(size), caller_parent_(parent), why_(why) {}
    ~B3DReader() {
        for (Brush* b : brushes_) delete b;
    }

    std::vector<Entity*> Read();

  private:
    // ---- the cursor: every read stays inside the buffer; a read past the end ends the file ----
    std::size_t Left() const { return pos_ < size_ ? size_ - pos_ : 0; }
    bool AtEnd() const { return pos_ >= size_; }
    // The file ends before what the current chunk still needs.
    void EndFile() {
        if (pos_ < size_)
            NoteReason(why_, std::string("the file ends inside chunk '") + TagName(tag_) + "' at byte " +
                                 std::to_string(pos_));
        pos_ = size_;
    }
    uint32_t U32() {
        if (Left() < 4) {
            EndFile();
            return 0;
        }
        const unsigned char* p = data_ + pos_;
        pos_ += 4;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    int32_t Int() { return static_cast<int32_t>(U32()); }
    float Float() {
        const uint32_t u = U32();
        float f;
        std::memcpy(&f, &u, sizeof f);
        return f;
    }
    // A record's fixed part that the file no longer holds whole ends the file.
    bool Need(std::size_t bytes) {
        if (Left() >= bytes) return true;
        EndFile();
        return false;
    }
    std::string CString() {
        if (AtEnd()) return "";
        const unsigned char* start = data_ + pos_;
        const void* nul = std::memchr(start, 0, Left());
        const std::size_t n =
            nul ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - start) : Left();
        std::string s(reinterpret_cast<const char*>(start), n);
        if (nul)
            pos_ += n + 1;
        else
            EndFile();
        return s;
    }
    // The known tag at the cursor, or kNone.
    int NextTag() const {
        if (Left() < 4) return kNone;
        const unsigned char* p = data_ + pos_;
        return TagOf(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    }
    // Record lists run until the next known tag or the end of the file. A record that the file no
    // longer holds whole ends the file.
    bool NextRecord(std::size_t bytes) {
        if (AtEnd() || NextTag() != kNone) return false;
        if (Left() < bytes) {
            EndFile();
            return false;
        }
        return true;
    }

    // ---- chunks ----
    bool EnterNode(int32_t length);
    void ReadTexs();
    void ReadBrus();
    void ReadNode();
    void ReadMesh();
    void ReadVrts();
    void ReadTris();
    void ReadAnim();
    void ReadBone();
    void ReadKeys();

    Entity* ChainParent(int level) const;
    void Attach(Entity* ent);
    void PlaceNode(Entity& e) const;
    Mesh* MakeNodeMesh();
    void RegisterBone();
    Brush* BrushAt(int id) const {
        return id >= 0 && static_cast<std::size_t>(id) < brushes_.size()
                   ? brushes_[static_cast<std::size_t>(id)]
                   : nullptr;
    }

    const unsigned char* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    Entity* caller_parent_;
    std::string* why_; // the first reason the file was refused or cut short; may be null

    std::vector<Texture*> textures_;
    std::vector<Brush*> brushes_; // owned
    int tag_ = kNone, prev_tag_ = kNone;
    int level_ = -1;
    int64_t node_end_[max_node_levels] = {};

    std::vector<Entity*> tops_; // first node first
    Entity* first_ = nullptr;
    Entity* last_ent_ = nullptr;
    Entity* parent_ = nullptr;

    std::string node_name_;
    float nx_ = 0, ny_ = 0, nz_ = 0, nsx_ = 1, nsy_ = 1, nsz_ = 1;
    float nqw_ = 1, nqx_ = 0, nqy_ = 0, nqz_ = 0;
    float pitch_ = 0, yaw_ = 0, roll_ = 0;

    Mesh* mesh_ = nullptr;
    SurfacePtr vertices_; // the last VRTS chunk, in no mesh
    Surface* tri_surf_ = nullptr;
    int tri_brush_id_ = -1;
    int mesh_brush_id_ = -1;

    int anim_frames_ = 0;
    Bone* bone_ = nullptr;
    int bone_no_ = 0;
    bool bone_registered_ = false;
    int bones_made_ = 0;

    int vert_flags_ = 0;
    float normal_[3] = {0, 0, 0};
    float colour_[4] = {0, 0, 0, 0};
};

std::vector<Entity*> B3DReader::Read() {
    pos_ = std::min<std::size_t>(12, size_); // header: tag, length, version
    bool refused = false;
    while (!AtEnd()) {
        const int next = NextTag();
        if (next != kNone) {
            prev_tag_ = tag_;
            tag_ = next;
            pos_ += 4;
            const int32_t length = Int();
            if (next == kNode && !EnterNode(length)) {
                NoteReason(why_, "nodes nest deeper than " + std::to_string(max_node_levels) +
                                     " levels at byte " + std::to_string(pos_ - 8));
                refused = true;
                break;
            }
        } else {
            tag_ = kNone;
        }
        switch (tag_) {
        case kTexs:
            ReadTexs();
            break;
        case kBrus:
            ReadBrus();
            break;
        case kNode:
            ReadNode();
            break;
        case kAnim:
            ReadAnim();
            break;
        case kMesh:
            ReadMesh();
            break;
        case kVrts:
            ReadVrts();
            break;
        case kTris:
            ReadTris();
            break;
        case kBone:
            ReadBone();
            break;
        case kKeys:
            ReadKeys();
            break;
        default:
            ++pos_;
            break; // scanned byte by byte up to the next known tag
        }
    }
    if (refused) {
        for (Entity* e : tops_) e->FreeEntity();
        return {};
    }
    if (tops_.empty())
        NoteReason(why_, size_ >= 4 && std::memcmp(data_, "BB3D", 4) == 0
                             ? "no 'NODE' chunk"
                             : "not a B3D file (no 'BB3D' header)");
    // A file that ends inside a bone's keys still lists the bone.
    if (bone_ && !bone_registered_) RegisterBone();
    return tops_;
}

bool B3DReader::EnterNode(int32_t length) {
    int level = level_ + 1;
    // A NODE that starts where the node one level up ended is that node's sibling.
    while (level > 0 && static_cast<int64_t>(pos_) > node_end_[level - 1] + 7) --level;
    if (level >= max_node_levels) return false;
    node_end_[level] = static_cast<int64_t>(pos_) + length;
    if (level > level_) {
        parent_ = level == 0 ? nullptr : last_ent_;
    } else if (level < level_) {
        parent_ = ChainParent(level);
    }
    level_ = level;
    return true;
}

Entity* B3DReader::ChainParent(int level) const {
    if (level <= 0) return nullptr;
    Entity* e = first_;
    for (int k = 1; k < level && e && !e->child_list.empty(); ++k) e = e->child_list.back();
    return e;
}

// The first node goes under the caller's parent, nested nodes under theirs; a further top-level
// node (or one whose parent made no entity) also joins the caller's parent.
void B3DReader::Attach(Entity* ent) {
    const bool nested = first_ && level_ > 0 && parent_;
    if (!first_) first_ = ent;
    if (nested) {
        ent->AddParent(parent_);
    } else {
        ent->AddParent(caller_parent_);
        tops_.push_back(ent);
    }
}

void B3DReader::ReadTexs() {
    while (NextRecord(1)) {
        std::string file = CString();
        if (!Need(28)) break;
        int flags = Int();
        const int blend = Int();
        const float u_pos = Float(), v_pos = Float(), u_scale = Float(), v_scale = Float(), rot = Float();
        int coords = 0;
        if (flags & 0x10000) {
            flags &= ~0x10000;
            coords = 1;
        }
        Texture* tex = Texture::LoadTexture(file, flags);
        if (tex) {
            tex->blend = blend;
            tex->coords = coords;
            tex->u_pos = u_pos;
            tex->v_pos = v_pos;
            tex->u_scale = u_scale;
            tex->v_scale = v_scale;
            tex->angle = rot * 180.0f / 3.1415927f;
        }
        textures_.push_back(tex);
    }
}

void B3DReader::ReadBrus() {
    const int n_texs = std::max(Int(), 0);
    while (NextRecord(1)) {
        std::string name = CString();
        if (!Need(28 + 4 * static_cast<std::size_t>(n_texs))) break;
        Brush* b = Brush::CreateBrush(255, 255, 255);
        b->name = name;
        b->red = Float();
        b->green = Float();
        b->blue = Float();
        b->alpha = Float();
        b->shine = Float();
        b->blend = Int();
        b->fx = Int();
        for (int i = 0; i < n_texs; ++i) {
            const int id = Int();
            if (i < Brush::max_texs && id >= 0 && static_cast<std::size_t>(id) < textures_.size())
                b->BrushTexture(textures_[static_cast<std::size_t>(id)], 0, i);
        }
        b->no_texs = std::min(n_texs, Brush::max_texs);
        brushes_.push_back(b);
    }
}

void B3DReader::ReadNode() {
    node_name_ = CString();
    nx_ = Float(), ny_ = Float(), nz_ = Float();
    nsx_ = Float(), nsy_ = Float(), nsz_ = Float();
    nqw_ = Float(), nqx_ = Float(), nqy_ = Float(), nqz_ = Float();
    QuatToEuler(nqw_, nqx_, nqy_, -nqz_, pitch_, yaw_, roll_);
    pitch_ = -pitch_;
    // Keys that follow belong to this node's bone, if it gets one.
    if (bone_ && !bone_registered_) RegisterBone();
    bone_ = nullptr;
    const int next = NextTag();
    if (next == kNode || next == kAnim) MakeNodeMesh();
}

// The last NODE chunk's name and transform, in the engine's frame.
void B3DReader::PlaceNode(Entity& e) const {
    e.name = node_name_;
    e.px = nx_, e.py = ny_, e.pz = -nz_;
    e.sx = nsx_, e.sy = nsy_, e.sz = nsz_;
    e.rx = pitch_, e.ry = yaw_, e.rz = roll_;
    e.qw = nqw_, e.qx = nqx_, e.qy = nqy_, e.qz = nqz_;
}

Mesh* B3DReader::MakeNodeMesh() {
    Mesh* m = new Mesh;
    m->class_name = "Mesh";
    PlaceNode(*m);
    // The fields hold the pose as well, so that a transform command, which recomputes the matrix
    // from them, keeps it: the rotation in rotmat, and z as the commands give it (the matrix
    // holds it negated).
    QuatToMat(-nqw_, nqx_, nqy_, -nqz_, m->rotmat);
    m->pz = nz_;
    Entity::entity_list.push_back(m);
    Attach(m);
    last_ent_ = m;
    m->MQ_GetMatrix(m->mat);
    return m;
}

void B3DReader::ReadMesh() {
    mesh_brush_id_ = Int();
    mesh_ = MakeNodeMesh();
}

void B3DReader::ReadVrts() {
    vertices_ = SurfacePtr(new Surface());
    Surface& s = *vertices_;
    vert_flags_ = Int();
    int64_t sets = std::max(Int(), 0);
    const int64_t set_size = std::max(Int(), 0);
    if (set_size == 0) sets = 0; // sets of no floats read nothing, however many
    // No record of more than 2^40 floats fits any file; the cap keeps the sum from overflowing.
    const int64_t floats = std::min<int64_t>(sets * set_size, int64_t(1) << 40);
    const std::size_t record = static_cast<std::size_t>(12 + ((vert_flags_ & 1) ? 12 : 0) +
                                                        ((vert_flags_ & 2) ? 16 : 0) + 4 * floats);
    const std::size_t expect = Left() / record;
    s.vert_coords.reserve(expect * 3);
    s.vert_norm.reserve(expect * 3);
    s.vert_col.reserve(expect * 4);
    s.vert_tex_coords0.reserve(expect * 2);
    s.vert_tex_coords1.reserve(expect * 2);
    const int64_t kept_sets = std::min<int64_t>(sets, 2);
    while (NextRecord(record)) {
        const std::size_t record_at = pos_;
        const float x = Float(), y = Float(), z = Float();
        if (vert_flags_ & 1) normal_[0] = Float(), normal_[1] = Float(), normal_[2] = Float();
        if (vert_flags_ & 2)
            colour_[0] = Float(), colour_[1] = Float(), colour_[2] = Float(), colour_[3] = Float();
        // Only u and v of the first two sets are kept; the rest of the record is stepped over.
        float uv[2][2] = {{0, 0}, {0, 0}};
        const std::size_t sets_at = pos_;
        for (int64_t j = 0; j < kept_sets; ++j) {
            pos_ = sets_at + static_cast<std::size_t>(j * set_size * 4);
            uv[j][0] = Float();
            if (set_size > 1) uv[j][1] = Float();
        }
        pos_ = record_at + record;
        s.vert_coords.insert(s.vert_coords.end(), {x, y, -z});
        s.vert_norm.insert(s.vert_norm.end(), {normal_[0], normal_[1], -normal_[2]});
        s.vert_col.insert(s.vert_col.end(), {colour_[0], colour_[1], colour_[2], colour_[3]});
        s.vert_tex_coords0.insert(s.vert_tex_coords0.end(), {uv[0][0], uv[0][1]});
        s.vert_tex_coords1.insert(s.vert_tex_coords1.end(), {uv[1][0], uv[1][1]});
        ++s.no_verts;
    }
}

void B3DReader::ReadTris() {
    const int brush_id = Int();
    if (!mesh_ || !vertices_) { // nowhere to put them
        while (NextRecord(12)) pos_ += 12;
        return;
    }
    if (prev_tag_ != kTris || brush_id != tri_brush_id_ || !tri_surf_) {
        if (prev_tag_ == kTris && tri_surf_) TrimSurface(tri_surf_);
        tri_surf_ = mesh_->CreateSurface(nullptr);
        const Surface& v = *vertices_;
        tri_surf_->vert_coords = v.vert_coords;
        tri_surf_->vert_norm = v.vert_norm;
        tri_surf_->vert_col = v.vert_col;
        tri_surf_->vert_tex_coords0 = v.vert_tex_coords0;
        tri_surf_->vert_tex_coords1 = v.vert_tex_coords1;
        tri_surf_->no_verts = v.no_verts;
        tri_surf_->reset_vbo = -1;
    }
    tri_brush_id_ = brush_id;
    Surface& s = *tri_surf_;
    const int64_t limit = std::min<int64_t>(vertices_->no_verts, 0x10000);
    s.tris.reserve(s.tris.size() + Left() / 12 * 3);
    while (NextRecord(12)) {
        const int a = Int(), b = Int(), c = Int();
        // An index past the vertex chunk would make every draw read outside the arrays.
        if (a < 0 || b < 0 || c < 0 || a >= limit || b >= limit || c >= limit) continue;
        s.vmin = std::min({s.vmin, a, b, c});
        s.vmax = std::max({s.vmax, a, b, c});
        s.tris.insert(s.tris.end(), {uint16_t(c), uint16_t(b), uint16_t(a)});
        ++s.no_tris;
    }
    s.reset_vbo = -1;
    if (mesh_brush_id_ != -1)
        if (const Brush* b = BrushAt(mesh_brush_id_)) mesh_->PaintEntity(b);
    if (brush_id != -1)
        if (const Brush* b = BrushAt(brush_id)) s.PaintSurface(b);
    const bool last_tris = NextTag() != kTris;
    if (!(vert_flags_ & 1) && last_tris) mesh_->UpdateNormals();
    if (last_tris) TrimSurface(&s);
}

void B3DReader::ReadAnim() {
    Int(); // flags
    anim_frames_ = std::clamp(Int(), 0, max_anim_frames);
    Float(); // frames per second
    if (!mesh_) return;
    mesh_->anim = 1;
    if (mesh_->anim_seqs_first.empty()) mesh_->anim_seqs_first.push_back(0);
    if (mesh_->anim_seqs_last.empty()) mesh_->anim_seqs_last.push_back(0);
    mesh_->anim_seqs_first[0] = 0;
    mesh_->anim_seqs_last[0] = anim_frames_;
    // One animation surface per surface; a second ANIM chunk adds none for surfaces that have one.
    for (std::size_t i = mesh_->anim_surf_list.size(); i < mesh_->surf_list.size(); ++i) {
        const Surface* s = mesh_->surf_list[i];
        Surface* a = new Surface;
        a->no_verts = s->no_verts;
        a->vert_coords = s->vert_coords;
        const std::size_t n = static_cast<std::size_t>(std::max(s->no_verts, 0)) + 1;
        for (std::vector<int>* v :
             {&a->vert_bone1_no, &a->vert_bone2_no, &a->vert_bone3_no, &a->vert_bone4_no})
            v->assign(n, 0);
        for (std::vector<float>* v : {&a->vert_weight1, &a->vert_weight2, &a->vert_weight3, &a->vert_weight4})
            v->assign(n, 0.0f);
        a->vmin = s->vmin;
        a->vmax = s->vmax;
        mesh_->anim_surf_list.push_back(a);
    }
}

void B3DReader::ReadBone() {
    const int number = ++bones_made_;
    // The influence arrays keep their sizes while weights go in: measured once per chunk.
    std::vector<std::size_t> slots;
    if (mesh_)
        for (const Surface* a : mesh_->anim_surf_list) slots.push_back(a ? InfluenceSlots(*a) : 0);
    while (NextRecord(8)) {
        const int vid = Int();
        const float weight = Float();
        for (std::size_t i = 0; i < slots.size(); ++i) {
            Surface* a = mesh_->anim_surf_list[i];
            if (!a || vid < a->vmin || vid > a->vmax) continue;
            const std::size_t v = static_cast<std::size_t>(vid - a->vmin);
            if (v < slots[i]) AddInfluence(*a, v, number, weight);
        }
    }
    if (bone_ && !bone_registered_) RegisterBone(); // two BONE chunks in one node
    Bone* bone = new Bone;
    bone->class_name = "Bone";
    PlaceNode(*bone);
    bone->n_px = nx_, bone->n_py = ny_, bone->n_pz = -nz_;
    bone->n_sx = nsx_, bone->n_sy = nsy_, bone->n_sz = nsz_;
    bone->n_rx = pitch_, bone->n_ry = yaw_, bone->n_rz = roll_;
    bone->n_qw = -nqw_, bone->n_qx = nqx_, bone->n_qy = nqy_, bone->n_qz = -nqz_;
    bone->keys = std::make_unique<AnimationKeys>();
    bone->keys->frames = anim_frames_;
    bone->keys->Resize(anim_frames_ + 1);
    Attach(bone);
    // The bind pose in the mesh's space: own transform, then the parent bone's.
    Matrix m;
    QuatToMat(-nqw_, nqx_, nqy_, -nqz_, m);
    m.SetTranslate(nx_, ny_, -nz_);
    if (const Bone* up = dynamic_cast<const Bone*>(bone->parent)) m.Multiply2(up->mat);
    bone->mat = m;
    m.GetInverse(bone->inv_mat);

    bone_ = bone;
    bone_no_ = number;
    bone_registered_ = false;
    if (NextTag() != kKeys) RegisterBone();
}

void B3DReader::ReadKeys() {
    const int flags = Int();
    const std::size_t record = 4 + ((flags & 1) ? 12 : 0) + ((flags & 2) ? 12 : 0) + ((flags & 4) ? 16 : 0);
    AnimationKeys* keys = bone_ ? bone_->keys.get() : nullptr;
    while (NextRecord(record)) {
        const int frame = Int();
        float p[3] = {0, 0, 0}, s[3] = {0, 0, 0}, q[4] = {0, 0, 0, 0};
        if (flags & 1) p[0] = Float(), p[1] = Float(), p[2] = -Float();
        if (flags & 2) s[0] = Float(), s[1] = Float(), s[2] = Float();
        if (flags & 4) q[0] = -Float(), q[1] = Float(), q[2] = Float(), q[3] = -Float();
        if (!keys || frame < 0 || frame > keys->frames ||
            static_cast<std::size_t>(frame) >= keys->flags.size())
            continue;
        const std::size_t f = static_cast<std::size_t>(frame);
        keys->flags[f] |= flags;
        if (flags & 1) keys->px[f] = p[0], keys->py[f] = p[1], keys->pz[f] = p[2];
        if (flags & 2) keys->sx[f] = s[0], keys->sy[f] = s[1], keys->sz[f] = s[2];
        if (flags & 4) keys->qw[f] = q[0], keys->qx[f] = q[1], keys->qy[f] = q[2], keys->qz[f] = q[3];
    }
    if (bone_ && !bone_registered_ && NextTag() != kKeys) RegisterBone();
}

void B3DReader::RegisterBone() {
    Entity::entity_list.push_back(bone_);
    if (mesh_) {
        std::vector<Bone*>& bones = mesh_->bones;
        const std::size_t n = static_cast<std::size_t>(bone_no_);
        if (bones.size() < n) bones.resize(n, nullptr);
        bones[n - 1] = bone_;
        bone_->ListedBy(mesh_);
    }
    last_ent_ = bone_;
    bone_registered_ = true;
}

} // namespace

std::vector<Entity*> ReadB3D(const unsigned char* data, std::size_t size, Entity* parent, std::string* why) {
    if (!data) size = 0;
    return B3DReader(data, size, parent, why).Read();
}

std::vector<Entity*> LoadB3DNodes(const std::string& file, Entity* parent) {
    return LoadModelFile(OpenResourceFile(file), file, parent, &ReadB3D);
}

Mesh* LoadB3D(const std::string& file, Entity* parent) {
    std::vector<Entity*> made = LoadB3DNodes(file, parent);
    return made.empty() ? nullptr : dynamic_cast<Mesh*>(made.front());
}

std::string PeekTag(FileStream* stream) {
    if (!stream) return "";
    const long at = stream->FilePos();
    char tag[4];
    const std::size_t n = std::fread(tag, 1, sizeof tag, stream->file);
    stream->SeekFile(at);
    return std::string(tag, n);
}

std::string ReadCString(FileStream* stream) {
    std::string s;
    if (!stream) return s;
    for (int c; (c = std::fgetc(stream->file)) != EOF && c != 0;) s += static_cast<char>(c);
    return s;
}

int KnownB3DTag(const std::string& tag) { return TagOf(tag) != kNone ? 1 : 0; }

int B3DTagId(const std::string& tag) { return std::max(TagOf(tag), 0); }

void TrimSurface(Surface* surface) {
    if (!surface || surface->no_tris <= 0) return;
    Surface& s = *surface;
    const int vmin = s.vmin, vmax = s.vmax;
    if (vmin < 0 || vmax < vmin || vmax >= s.no_verts) return;
    const std::size_t first = static_cast<std::size_t>(vmin);
    const std::size_t count = static_cast<std::size_t>(vmax - vmin + 1);
    const std::size_t verts = static_cast<std::size_t>(s.no_verts);
    KeepVertices(s.vert_coords, 3, first, count);
    KeepVertices(s.vert_norm, 3, first, count);
    KeepVertices(s.vert_col, 4, first, count);
    KeepVertices(s.vert_tex_coords0, 2, first, count);
    // UV set 1 holds three floats per vertex after UpdateTexCoords.
    KeepVertices(s.vert_tex_coords1, s.vert_tex_coords1.size() >= verts * 3 ? 3 : 2, first, count);
    std::vector<uint16_t> kept;
    kept.reserve(s.tris.size());
    const std::size_t tris = std::min(static_cast<std::size_t>(s.no_tris), s.tris.size() / 3);
    for (std::size_t t = 0; t < tris; ++t) {
        const uint16_t* c = &s.tris[t * 3];
        if (c[0] < vmin || c[0] > vmax || c[1] < vmin || c[1] > vmax || c[2] < vmin || c[2] > vmax) continue;
        for (int k = 0; k < 3; ++k) kept.push_back(static_cast<uint16_t>(c[k] - vmin));
    }
    s.tris.swap(kept);
    s.no_tris = static_cast<int>(s.tris.size() / 3);
    s.no_verts = static_cast<int>(count);
    s.reset_vbo = -1;
}

} // namespace lumo
