// Animation: key search and interpolation, the three posing steps, skinning, baked and vertex
// keyframes, and the sequence bookkeeping (extract, load, add, record a key).
#include "core/animation.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <vector>

#include "core/animation_keys.h"
#include "core/bone.h"
#include "core/entity.h"
#include "core/global.h"
#include "core/mesh.h"
#include "core/surface.h"
#include "math/matrix.h"

namespace lumo {

namespace {

// A position as the keys store it. Its z has the opposite sign to the bone's own pz, so every
// exchange between the two flips z.
struct Pos {
    float x, y, z;
};
struct Rot {
    float w, x, y, z;
};

// There is no range check: i must come from a key search limited by KeyCount for position keys.
// KeyRot has the same rule for rotation keys.
Pos KeyPos(const AnimationKeys& k, int i) {
    const std::size_t n = static_cast<std::size_t>(i);
    return {k.px[n], k.py[n], k.pz[n]};
}

Rot KeyRot(const AnimationKeys& k, int i) {
    const std::size_t n = static_cast<std::size_t>(i);
    return {k.qw[n], k.qx[n], k.qy[n], k.qz[n]};
}

// Frames 0 .. KeyCount-1 can be read for the kind of key `bit` names.
int KeyCount(const AnimationKeys& k, int bit) {
    // The flags and the component vectors may differ in length, so the shortest one sets the
    // limit. Frames beyond it count as having no key of that kind.
    std::size_t n = k.flags.size();
    if (bit == AnimationKeys::position_key) n = std::min({n, k.px.size(), k.py.size(), k.pz.size()});
    if (bit == AnimationKeys::rotation_key)
        n = std::min({n, k.qw.size(), k.qx.size(), k.qy.size(), k.qz.size()});
    return static_cast<int>(std::min<std::size_t>(n, 0x7fffffff));
}

bool HasKey(const AnimationKeys& k, int count, int i, int bit) {
    // The range test comes first because it guards the index into flags.
    return i >= 0 && i < count && (k.flags[static_cast<std::size_t>(i)] & bit);
}

// The nearest key at or below f, continuing once from last; -1 when the range holds none. Frames
// the vectors do not hold are skipped, so huge ranges cost no more than the keys.
int PreviousKey(const AnimationKeys& k, int count, int f, int first, int last, int bit) {
    const int lo = std::max(first, 0);
    // With keys at 0, 10 and 20 in the range 0 to 20, f = 15 finds 10. In the range 5 to 20, f = 7
    // finds nothing from 7 down to 5, so the second loop starts at the end and returns 20.
    for (int i = std::min(f, count - 1); i >= lo; --i)
        if (HasKey(k, count, i, bit)) return i;
    for (int i = std::min(last, count - 1); i >= lo; --i)
        if (HasKey(k, count, i, bit)) return i;
    return -1;
}

// The nearest key above f, continuing once from first; -1 when the range holds none.
int NextKey(const AnimationKeys& k, int count, int f, int first, int last, int bit) {
    const int hi = std::min(last, count - 1);
    // The search starts above f, so a key exactly at f is left to PreviousKey. At f = 20 in the
    // range 0 to 20 this loop is empty, and the next one wraps to the first key of the range.
    for (int i = std::max(f + 1, 0); i <= hi; ++i)
        if (HasKey(k, count, i, bit)) return i;
    for (int i = std::max(first, 0); i <= hi; ++i)
        if (HasKey(k, count, i, bit)) return i;
    return -1;
}

// Fills p and q with the pose at time t. Position and rotation are searched separately, since a
// frame may hold one kind without the other. A kind with no key in the range keeps the n_ values
// set first.
void Interpolate(const Bone& bone, float t, int first, int last, Pos& p, Rot& q) {
    p = {bone.n_px, bone.n_py, bone.n_pz};
    q = {bone.n_qw, bone.n_qx, bone.n_qy, bone.n_qz};
    if (!bone.keys) return;
    const AnimationKeys& k = *bone.keys;
    // Cutting off the fraction gives the frame at or below t; AnimateMesh has already limited t to
    // the range.
    const int f = static_cast<int>(t);

    const int pc = KeyCount(k, AnimationKeys::position_key);
    const int pp = PreviousKey(k, pc, f, first, last, AnimationKeys::position_key);
    const int pn = NextKey(k, pc, f, first, last, AnimationKeys::position_key);
    if (pp >= 0 && pn >= 0) {
        const float dp = t - static_cast<float>(pp), dn = static_cast<float>(pn) - t, s = dp + dn;
        const Pos a = KeyPos(k, pp), b = KeyPos(k, pn);
        p = a;
        // With keys at 10 and 20 and t = 12.5, dp is 2.5 and s is 10, so p lies a quarter of the
        // way from a to b. When the range holds a single key, both searches find it, s is 0, and
        // its value is used unchanged instead of dividing by zero.
        if (s != 0) p = {a.x + dp * (b.x - a.x) / s, a.y + dp * (b.y - a.y) / s, a.z + dp * (b.z - a.z) / s};
    }

    const int rc = KeyCount(k, AnimationKeys::rotation_key);
    const int rp = PreviousKey(k, rc, f, first, last, AnimationKeys::rotation_key);
    const int rn = NextKey(k, rc, f, first, last, AnimationKeys::rotation_key);
    if (rp >= 0 && rn >= 0) {
        const float dp = t - static_cast<float>(rp), dn = static_cast<float>(rn) - t, s = dp + dn;
        const Rot a = KeyRot(k, rp), b = KeyRot(k, rn);
        q = a;
        // dp / s is the same share as for the position, here handed to the spherical blend.
        if (s != 0) Slerp(a.w, a.x, a.y, a.z, b.w, b.x, b.y, b.z, q.w, q.x, q.y, q.z, dp / s);
    }
}

// The first key at or after first, wrapping once through the range; -1 when there is none.
int FirstKeyFrom(const AnimationKeys& k, int count, int first, int last, int bit) {
    // NextKey looks strictly above its start, so first - 1 makes first itself the first candidate.
    return NextKey(k, count, first - 1, first, last, bit);
}

// The bone's pose in mesh space from its rotmat and the key position p, then its skinning matrix.
void PoseMatrices(Bone& bone, const Pos& p) {
    // rotmat has to be up to date before this copy.
    bone.mat2 = bone.rotmat;
    bone.mat2.SetTranslate(p.x, p.y, p.z);
    // The parent's mat2 is used as it stands, so the parent must have been posed already. The
    // posing loops walk mesh->bones in order, which means a parent has to come before its children
    // in that list. A parent that is not a bone adds nothing.
    if (const Bone* up = dynamic_cast<const Bone*>(bone.parent)) bone.mat2.Multiply2(up->mat2);
    // VertexDeform reads tform_mat and not mat2, so this product has to be rebuilt whenever mat2
    // changes.
    bone.tform_mat = bone.inv_mat;
    bone.tform_mat.Multiply2(bone.mat2);
}

// Steps 3 to 5 of a pose: the bone's local transform, its pose in mesh space, its skinning matrix.
void ApplyPose(Bone& bone, const Pos& p, const Rot& q) {
    QuatToMat(q.w, q.x, q.y, q.z, bone.rotmat);
    // The bone's own position has z flipped from the key form. KeyBones and AnimateMesh3 flip it
    // back when they go the other way.
    bone.px = p.x, bone.py = p.y, bone.pz = -p.z;
    PoseMatrices(bone, p);
}

// The surface pairs (drawn surface, animation surface) that both lists hold.
std::size_t PairCount(const Mesh& mesh) {
    return std::min(mesh.surf_list.size(), mesh.anim_surf_list.size());
}

// Keyframe k of a vertex-animated surface: its first coordinate, or null when s does not hold it.
const float* Keyframe(const Surface& s, std::size_t k, std::size_t coords) {
    // Keyframes lie end to end in vert_coords. With 6 coordinates each, 18 floats hold keyframes 0
    // to 2; keyframe 3 would need 24, so it gives null.
    if (coords == 0 || (k + 1) * coords > s.vert_coords.size()) return nullptr;
    return s.vert_coords.data() + k * coords;
}

// Coordinates per keyframe of a pair: what the animation surface and one keyframe both hold.
std::size_t FrameCoords(const Surface& s, const Surface& a) {
    const std::size_t n = static_cast<std::size_t>(std::max(a.no_verts, 0)) * 3;
    return std::min({n, a.vert_coords.size(), s.vert_coords.size()});
}

// For each pair, s holds all keyframes one after another and a receives the blended vertices.
// Pairs lacking key times or coordinates keep the shape they have.
void AnimateVertices(Mesh& mesh, float time) {
    for (std::size_t i = 0; i < PairCount(mesh); ++i) {
        Surface* s = mesh.surf_list[i];
        Surface* a = mesh.anim_surf_list[i];
        if (!s || !a) continue;
        a->reset_vbo |= 1;
        // For vertex animation this vector holds the key times, one per keyframe in rising order,
        // and not bone weights.
        const std::vector<float>& times = a->vert_weight4;
        const std::size_t n = FrameCoords(*s, *a);
        if (times.empty() || n == 0) continue;
        // A keyframe counts only when both its time and its coordinates exist.
        const std::size_t frames = std::min(times.size(), s->vert_coords.size() / n);
        if (frames == 0) continue;
        // k ends as the first key whose time is not below the wanted time, or as frames when all
        // are earlier. A NaN time compares false and so shows the first keyframe.
        std::size_t k = 0;
        while (k < frames && time > times[k]) ++k;
        float* out = a->vert_coords.data();
        if (k == 0 || k == frames) { // before the first key or after the last
            const float* key = Keyframe(*s, k == 0 ? 0 : frames - 1, n);
            std::copy(key, key + n, out);
            continue;
        }
        // Here times[k - 1] < time <= times[k], so the divisor is above zero. With times 0 and 10
        // and time 4, g is 0.4 and the result is 0.6 of the earlier keyframe plus 0.4 of the later
        // one.
        const float g = (time - times[k - 1]) / (times[k] - times[k - 1]);
        const float* k0 = Keyframe(*s, k - 1, n);
        const float* k1 = Keyframe(*s, k, n);
        for (std::size_t h = 0; h < n; ++h) out[h] = k0[h] * (1 - g) + k1[h] * g;
    }
}

// No vertices are computed: the animation list is pointed at ready-made surfaces. baked_surfs
// holds n surfaces per frame, frame after frame, so with n = 3 a time of 2.7 picks frame 2,
// entries 6 to 8.
void ShowBakedFrame(Mesh& mesh, float time) {
    const std::size_t n = mesh.surf_list.size();
    if (time < 0 || n == 0 || mesh.anim_surf_list.size() < n) return;
    const std::size_t frames = mesh.baked_surfs.size() / n;
    // Compared as floats first: a time past every frame (or NaN) has no integer part to take.
    if (!(time < static_cast<float>(frames))) return;
    const std::size_t f = static_cast<std::size_t>(time);
    // A very large frame count can round up when turned into a float, so the whole number is
    // checked again.
    if (f >= frames) return;
    std::copy_n(mesh.baked_surfs.begin() + static_cast<std::ptrdiff_t>(f * n), n,
                mesh.anim_surf_list.begin());
}

// Bone numbers start at 1, so number 1 is entry 0, and 0 means no bone.
Bone* BoneAt(const Mesh& mesh, int number) {
    if (number < 1 || static_cast<std::size_t>(number) > mesh.bones.size()) return nullptr;
    return mesh.bones[static_cast<std::size_t>(number - 1)];
}

// v x m for the point v, scaled by w and added to out.
inline void AddTransformed(const float* v, const Matrix& m, float w, float* out) {
    const auto& g = m.grid;
    out[0] += w * (v[0] * g[0][0] + v[1] * g[1][0] + v[2] * g[2][0] + g[3][0]);
    out[1] += w * (v[0] * g[0][1] + v[1] * g[1][1] + v[2] * g[2][1] + g[3][1]);
    out[2] += w * (v[0] * g[0][2] + v[1] * g[1][2] + v[2] * g[2][2] + g[3][2]);
}

// Entries 0 .. n-1 of the four bone and four weight arrays can be read.
std::size_t WeightedVertices(const Surface& a) {
    return std::min({a.vert_bone1_no.size(), a.vert_bone2_no.size(), a.vert_bone3_no.size(),
                     a.vert_bone4_no.size(), a.vert_weight1.size(), a.vert_weight2.size(),
                     a.vert_weight3.size(), a.vert_weight4.size()});
}

bool IsBoned(const Mesh* mesh) { return mesh && mesh->anim == 1; }

// The sequence vectors hold entry n, whatever they held before.
void SetSequence(Entity& ent, int n, int first, int last) {
    const std::size_t size = static_cast<std::size_t>(n) + 1;
    // The vectors only grow, so a list already longer than n keeps its other entries.
    if (ent.anim_seqs_first.size() < size) ent.anim_seqs_first.resize(size, 0);
    if (ent.anim_seqs_last.size() < size) ent.anim_seqs_last.resize(size, 0);
    ent.anim_seqs_first[size - 1] = first;
    ent.anim_seqs_last[size - 1] = last;
}

// Entry 0 describes the whole animation, so its last frame is the end of everything loaded so far.
int WholeLast(const Entity& ent) { return ent.anim_seqs_last.empty() ? 0 : ent.anim_seqs_last[0]; }

void SetWholeLast(Entity& ent, int last) {
    if (ent.anim_seqs_first.empty()) ent.anim_seqs_first.push_back(0);
    if (ent.anim_seqs_last.empty()) ent.anim_seqs_last.push_back(0);
    ent.anim_seqs_last[0] = last;
}

// Keys are created at first need, and the bone owns them.
AnimationKeys& KeysOf(Bone& bone) {
    if (!bone.keys) bone.keys = std::make_unique<AnimationKeys>();
    return *bone.keys;
}

// Every vector of k holds frame f.
bool HoldsFrame(const AnimationKeys& k, int f) {
    if (f < 0) return false;
    const std::size_t n = static_cast<std::size_t>(f);
    return n < k.flags.size() && n < k.px.size() && n < k.py.size() && n < k.pz.size() && n < k.sx.size() &&
           n < k.sy.size() && n < k.sz.size() && n < k.qw.size() && n < k.qx.size() && n < k.qy.size() &&
           n < k.qz.size();
}

// Overwrites frame f in the bones that already have room for it; other bones are skipped, not
// extended.
void KeyBones(Mesh& mesh, int f, int pos, int rot, int scale) {
    for (Bone* bone : mesh.bones) {
        if (!bone || !bone->keys || !HoldsFrame(*bone->keys, f)) continue;
        AnimationKeys& k = *bone->keys;
        const std::size_t n = static_cast<std::size_t>(f);
        // Clearing the flags drops every kind of key at this frame first, so a kind not asked for
        // is no longer found by the searches, although its old numbers stay in the vectors.
        k.flags[n] = 0;
        if (rot) {
            k.flags[n] |= AnimationKeys::rotation_key;
            bone->rotmat.ToQuat(k.qx[n], k.qy[n], k.qz[n], k.qw[n]);
            // w is negated as in AnimateMesh3, so a recorded key and a pose taken over from rotmat
            // use the same form.
            k.qw[n] = -k.qw[n];
        }
        if (pos) {
            k.flags[n] |= AnimationKeys::position_key;
            // Undoes the z flip of ApplyPose, so replaying the key gives back the same bone
            // position.
            k.px[n] = bone->px, k.py[n] = bone->py, k.pz[n] = -bone->pz;
        }
        if (scale) {
            k.flags[n] |= AnimationKeys::scale_key;
            k.sx[n] = bone->sx, k.sy[n] = bone->sy, k.sz[n] = bone->sz;
        }
    }
}

// Records the mesh's own position, scale and rotation as a new vertex keyframe. The base is the
// surface's first keyframe, not the shape currently on screen.
void KeyVertices(Mesh& mesh, float frame, int pos, int rot, int scale) {
    for (std::size_t i = 0; i < PairCount(mesh); ++i) {
        Surface* s = mesh.surf_list[i];
        Surface* a = mesh.anim_surf_list[i];
        if (!s || !a) continue;
        const std::size_t n = static_cast<std::size_t>(std::max(s->no_verts, 0)) * 3;
        if (n == 0 || s->vert_coords.size() < n) continue;
        std::vector<float>& times = a->vert_weight4;
        // The new key goes before the first time not below frame: with times 0 and 10, frame 4
        // gives k = 1 and times 0, 4, 10. At an equal time the new key goes in front, and
        // AnimateVertices then shows it at that time.
        const std::size_t k = static_cast<std::size_t>(
            std::find_if(times.begin(), times.end(), [frame](float t) { return t >= frame; }) -
            times.begin());
        if (k * n > s->vert_coords.size()) continue; // a keyframe the surface does not hold
        // A separate copy, because the vertices are changed below and a vector must not insert a
        // range of itself.
        std::vector<float> key(s->vert_coords.begin(),
                               s->vert_coords.begin() + static_cast<std::ptrdiff_t>(n));
        for (std::size_t v = 0; v < n; v += 3) {
            float x = key[v], y = key[v + 1], z = -key[v + 2]; // engine frame
            // The order matters: the offset is added first, so the scale and the rotation that
            // follow act on it too.
            if (pos) x += mesh.px, y += mesh.py, z += mesh.pz;
            if (scale) x *= mesh.sx, y *= mesh.sy, z *= mesh.sz;
            if (rot) mesh.rotmat.TransformVec(x, y, z, 0);
            key[v] = x, key[v + 1] = y, key[v + 2] = -z;
        }
        // Times and coordinates are inserted at the same index k; if they got out of step, every
        // later key would show the wrong shape.
        times.insert(times.begin() + static_cast<std::ptrdiff_t>(k), frame);
        s->vert_coords.insert(s->vert_coords.begin() + static_cast<std::ptrdiff_t>(k * n), key.begin(),
                              key.end());
        s->reset_vbo |= 1;
        a->reset_vbo |= 1;
    }
}

// Turns a still mesh into a vertex-animated one with two equal keyframes, at times 0 and frames.
// It looks the same as before until KeyVertices adds a differing key between them.
void MakeVertexAnimated(Mesh& mesh, int frames) {
    mesh.anim = 2;
    mesh.anim_render = 1;
    if (mesh.anim_seqs_first.empty()) mesh.anim_seqs_first.push_back(0);
    mesh.anim_seqs_first[0] = 0;
    SetWholeLast(mesh, frames);
    for (Surface* s : mesh.surf_list) {
        if (!s) continue;
        Surface* a = new Surface;
        a->no_verts = s->no_verts;
        a->vert_coords = s->vert_coords;
        a->vmin = s->vmin;
        a->vmax = s->vmax;
        // The two key times match the doubled coordinates of s below.
        a->vert_weight4 = {0.0f, static_cast<float>(frames)};
        mesh.anim_surf_list.push_back(a);
        // Keyframes 0 and frames hold the same vertices.
        s->vert_coords.reserve(s->vert_coords.size() * 2);
        s->vert_coords.insert(s->vert_coords.end(), s->vert_coords.begin(), s->vert_coords.end());
        s->reset_vbo |= 1;
    }
}

} // namespace

// The value of anim picks the method: 1 poses bones, 64 shows baked surfaces, and other positive
// values blend vertex keyframes. Only the bone branch uses first and last.
void Animation::AnimateMesh(Mesh* mesh, float time, int first, int last) {
    if (!mesh || mesh->anim == 0) return;
    mesh->anim_render = 1;
    if (mesh->anim == 1) {
        float t = time;
        if (!(t <= static_cast<float>(last))) t = static_cast<float>(last); // NaN too
        // Applied after the upper limit, so if the range is reversed, first wins.
        if (t < static_cast<float>(first)) t = static_cast<float>(first);
        for (Bone* bone : mesh->bones) {
            if (!bone) continue;
            Pos p;
            Rot q;
            Interpolate(*bone, t, first, last, p, q);
            // The pose is stored in key form as the starting point for a later blend in
            // AnimateMesh2.
            bone->kx = p.x, bone->ky = p.y, bone->kz = p.z;
            bone->kqw = q.w, bone->kqx = q.x, bone->kqy = q.y, bone->kqz = q.z;
            ApplyPose(*bone, p, q);
        }
        mesh->MQ_Update();
        // Runs after the loop because a vertex may depend on several bones, and all their
        // tform_mat must belong to the same pose.
        VertexDeform(mesh);
    } else if (mesh->anim == 64) {
        ShowBakedFrame(*mesh, time);
    } else if (mesh->anim > 0) {
        AnimateVertices(*mesh, time);
    }
}

// Moves from the stored pose towards the first key of a sequence. Bones use blend as the share of
// the way; vertex meshes ignore it and go by anim_trans. Other kinds, baked ones among them, are
// left alone.
void Animation::AnimateMesh2(Mesh* mesh, float blend, int first, int last) {
    if (!mesh || mesh->anim == 0) return;
    if (mesh->anim == 1) {
        mesh->anim_render = 1;
        for (Bone* bone : mesh->bones) {
            if (!bone) continue;
            // The n_ values are the goal for a bone without a key in the range, the same fallback
            // as in Interpolate.
            Pos target{bone->n_px, bone->n_py, bone->n_pz};
            Rot goal{bone->n_qw, bone->n_qx, bone->n_qy, bone->n_qz};
            if (bone->keys) {
                const AnimationKeys& k = *bone->keys;
                const int pc = KeyCount(k, AnimationKeys::position_key);
                if (int i = FirstKeyFrom(k, pc, first, last, AnimationKeys::position_key); i >= 0)
                    target = KeyPos(k, i);
                const int rc = KeyCount(k, AnimationKeys::rotation_key);
                if (int i = FirstKeyFrom(k, rc, first, last, AnimationKeys::rotation_key); i >= 0)
                    goal = KeyRot(k, i);
            }
            // kx, ky and kz are read but not changed, so every call measures from the same start:
            // blend 0 gives the stored pose, 0.5 the middle and 1 the target.
            const Pos p{bone->kx + blend * (target.x - bone->kx), bone->ky + blend * (target.y - bone->ky),
                        bone->kz + blend * (target.z - bone->kz)};
            Rot q;
            Slerp(bone->kqw, bone->kqx, bone->kqy, bone->kqz, goal.w, goal.x, goal.y, goal.z, q.w, q.x, q.y,
                  q.z, blend);
            ApplyPose(*bone, p, q);
        }
        mesh->MQ_Update();
        VertexDeform(mesh);
    } else if (mesh->anim == 2) {
        mesh->anim_render = 1;
        // Outside a transition (no frames left) the step goes the whole way.
        const float d = mesh->anim_trans > 0 ? 1.0f / static_cast<float>(mesh->anim_trans) : 1.0f;
        for (std::size_t i = 0; i < PairCount(*mesh); ++i) {
            Surface* s = mesh->surf_list[i];
            Surface* a = mesh->anim_surf_list[i];
            if (!s || !a) continue;
            a->reset_vbo |= 1;
            const std::vector<float>& times = a->vert_weight4;
            const auto it = std::find_if(times.begin(), times.end(),
                                         [first](float t) { return t >= static_cast<float>(first); });
            // When no key time reaches first, keyframe 0 is the target.
            const std::size_t k = it == times.end() ? 0 : static_cast<std::size_t>(it - times.begin());
            const std::size_t n = FrameCoords(*s, *a);
            const float* key = Keyframe(*s, k, n);
            if (!key) continue;
            float* out = a->vert_coords.data();
            // The step starts from the current shape, not from a stored one. If anim_trans counts
            // down 4, 3, 2, 1, the shares 1/4, 1/3, 1/2 and 1 put the shape at 0.25, 0.5, 0.75 and
            // 1 of the way, an even motion.
            for (std::size_t h = 0; h < n; ++h) out[h] = out[h] * (1 - d) + key[h] * d;
        }
    }
}

// Takes the pose from each bone's rotmat and position instead of from keys, so bones set by hand
// show up. Storing it in the k fields lets AnimateMesh2 blend on from there.
void Animation::AnimateMesh3(Mesh* mesh) {
    if (!IsBoned(mesh)) return;
    mesh->anim_render = 1;
    for (Bone* bone : mesh->bones) {
        if (!bone) continue;
        bone->rotmat.ToQuat(bone->kqx, bone->kqy, bone->kqz, bone->kqw);
        bone->kqw = -bone->kqw;
        bone->kx = bone->px, bone->ky = bone->py, bone->kz = -bone->pz;
        PoseMatrices(*bone, {bone->kx, bone->ky, bone->kz});
    }
    mesh->MQ_Update();
    VertexDeform(mesh);
}

void Animation::VertexDeform(Mesh* mesh) {
    if (!mesh || mesh->anim == 0) return;
    for (std::size_t i = 0; i < PairCount(*mesh); ++i) {
        const Surface* s = mesh->surf_list[i];
        Surface* a = mesh->anim_surf_list[i];
        if (!s || !a) continue;
        a->reset_vbo |= 1;
        // The smallest count wins, so the loop stays inside every array it reads or writes, even
        // if they differ in length.
        const std::size_t verts =
            std::min({static_cast<std::size_t>(std::max(a->no_verts, 0)), WeightedVertices(*a),
                      a->vert_coords.size() / 3, s->vert_coords.size() / 3});
        const int* b1 = a->vert_bone1_no.data();
        const int* b2 = a->vert_bone2_no.data();
        const int* b3 = a->vert_bone3_no.data();
        const int* b4 = a->vert_bone4_no.data();
        const float* w1 = a->vert_weight1.data();
        const float* w2 = a->vert_weight2.data();
        const float* w3 = a->vert_weight3.data();
        const float* w4 = a->vert_weight4.data();
        // The source is the unposed surface and the result goes to the animation surface, so
        // repeated calls do not pile one pose on another.
        const float* src = s->vert_coords.data();
        float* dst = a->vert_coords.data();
        for (std::size_t v = 0; v < verts; ++v) {
            const Bone* bone = BoneAt(*mesh, b1[v]);
            if (!bone) continue; // not skinned: keeps its coordinates
            const float* p = src + v * 3;
            float out[3] = {0, 0, 0};
            AddTransformed(p, bone->tform_mat, w1[v], out);
            // The first missing bone ends the chain: with bone numbers 3, 0, 5, 0 only bone 3
            // counts, and the weight of 5 is not used.
            if ((bone = BoneAt(*mesh, b2[v]))) {
                AddTransformed(p, bone->tform_mat, w2[v], out);
                if ((bone = BoneAt(*mesh, b3[v]))) {
                    AddTransformed(p, bone->tform_mat, w3[v], out);
                    if ((bone = BoneAt(*mesh, b4[v]))) AddTransformed(p, bone->tform_mat, w4[v], out);
                }
            }
            // The sum is not divided by the total weight, so the weights of the bones used need to
            // add up to 1, as 0.7 and 0.3 do.
            dst[v * 3] = out[0], dst[v * 3 + 1] = out[1], dst[v * 3 + 2] = out[2];
        }
    }
}

// Names a range of existing frames without copying keys. first and last count from the start of
// seq: if seq starts at frame 100, 10 and 20 become 110 and 120.
int Animation::ExtractAnimSeq(Entity* ent, int first, int last, int seq) {
    if (!ent) return 0;
    // An unknown sequence counts from frame 0, as sequence 0 does.
    const int o = seq != 0 && ent->ValidSeq(seq) ? ent->anim_seqs_first[static_cast<std::size_t>(seq)] : 0;
    // Counting up before use makes 1 the first new number, as entry 0 is the whole animation.
    const int n = ++ent->no_seqs;
    SetSequence(*ent, n, first + o, last + o);
    return n;
}

int Animation::AppendAnimSeq(Entity* ent, const Mesh* m) {
    Mesh* mesh = dynamic_cast<Mesh*>(ent);
    if (!mesh || !m || mesh->anim == 0 || m->anim == 0) return 0;
    const int n = mesh->no_seqs + 1;
    // Both ends are read before SetWholeLast moves the mesh's own. With l = 10 and add = 5 the new
    // sequence runs from 10 to 15, sharing frame 10 with the old end.
    const int l = WholeLast(*mesh);
    const int add = WholeLast(*m);
    mesh->no_seqs = n;
    SetSequence(*mesh, n, l, l + add);
    SetWholeLast(*mesh, l + add);

    for (Bone* bone : mesh->bones) {
        if (!bone) continue;
        AnimationKeys& keys = KeysOf(*bone);
        // Every bone keeps one entry per frame, so the frames of all sequences stay aligned.
        keys.Resize(l + 1);
        const Bone* match = dynamic_cast<const Bone*>(m->FindChild(bone->name));
        if (match) {
            // The keys are copied, so resizing them leaves m unchanged.
            AnimationKeys loaded = match->keys ? *match->keys : AnimationKeys();
            loaded.Resize(add + 1);
            keys.PopBack(); // the loaded frame 0 takes the place of the old last frame
            // With l = 10 and add = 5, ten old entries and six loaded ones make 16, for frames 0
            // to 15. The branch for an unmatched bone reaches the same length.
            keys.Append(loaded);
        } else {
            keys.Resize(l + add + 1);
        }
        keys.frames = l + add;
    }
    return n;
}

int Animation::AddAnimSeq(Entity* ent, int frames) {
    // A negative count would end the sequence before it starts.
    if (!ent || frames < 0) return 0;
    Mesh* mesh = dynamic_cast<Mesh*>(ent);
    // A mesh without animation becomes vertex-animated over frames 0 to frames. That is sequence
    // 0, so no_seqs is returned without counting up.
    if (ent->anim == 0) {
        if (mesh) {
            MakeVertexAnimated(*mesh, frames);
        }
        return ent->no_seqs;
    }
    const int l = WholeLast(*ent);
    // The sum is taken where it cannot overflow; a last frame that leaves no room for the key
    // arrays' last + 1 entries is refused.
    if (static_cast<long long>(l) + frames >= INT_MAX) return 0;
    const int last = l + frames;
    const int n = ++ent->no_seqs;
    // The new sequence starts on the old last frame: an end of 10 plus 20 frames gives 10 to 30,
    // and the bone keys then need 31 entries.
    SetSequence(*ent, n, l, last);
    SetWholeLast(*ent, last);
    if (mesh && mesh->anim == 1) {
        for (Bone* bone : mesh->bones) {
            if (!bone) continue;
            AnimationKeys& keys = KeysOf(*bone);
            keys.frames = last;
            keys.Resize(last + 1);
        }
    } else if (mesh && mesh->anim == 2) {
        // The last key time moves to the new end, so times 0 and 10 become 0 and 30 and the final
        // shape is reached only there.
        for (Surface* a : mesh->anim_surf_list)
            if (a && !a->vert_weight4.empty()) a->vert_weight4.back() = static_cast<float>(last);
    }
    return n;
}

void Animation::SetAnimKey(Entity* ent, float frame, int pos, int rot, int scale) {
    Mesh* mesh = dynamic_cast<Mesh*>(ent);
    if (!mesh) return;
    // Bone keys sit on whole frames, so 3.7 is recorded at 3 and -0.5 at 0. Vertex keys keep the
    // fraction as their time.
    if (mesh->anim == 1) {
        // Frames no int holds (and NaN) name no key.
        if (frame > -1.0f && frame < 2147483648.0f) KeyBones(*mesh, static_cast<int>(frame), pos, rot, scale);
    } else if (mesh->anim == 2) {
        KeyVertices(*mesh, frame, pos, rot, scale);
    }
}

} // namespace lumo
