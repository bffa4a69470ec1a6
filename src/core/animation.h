// Animation: posing of animated meshes (bone keys, transition blends, poses taken from the bones'
// own transforms, baked frames and vertex keyframes), skinning, and the sequence bookkeeping that
// adds, loads, cuts and records animation frames.
#pragma once

#include <string>

namespace lumo {

class Entity;
class Mesh;

// Mesh kinds by `anim`: 0 none, 1 boned, 2 vertex keyframes, 64 baked frames.
//
// Every look-up stays inside the arrays it reads: a frame that the key vectors do not hold has no
// key, a bone number that names no bone does not deform, and a keyframe the surfaces do not hold
// is not drawn from.
class Animation {
  public:
    // Poses the mesh at time within first .. last.
    static void AnimateMesh(Mesh* mesh, float time, int first, int last);
    // One transition step from the bones' current pose (or the current vertices) towards the start
    // of first .. last; blend is the fraction of the way.
    static void AnimateMesh2(Mesh* mesh, float blend, int first, int last);
    // Skins a boned mesh from its bones' own transforms.
    static void AnimateMesh3(Mesh* mesh);
    // Skins positions (not normals) from the bones' tform_mat.
    static void VertexDeform(Mesh* mesh);

    // The bodies of the entity's sequence commands. Each returns what the command returns.
    static int ExtractAnimSeq(Entity* ent, int first, int last, int seq);
    // Reads the file with the B3D reader; defined with the readers (loaders/model_readers.cpp).
    static int LoadAnimSeq(Entity* ent, const std::string& file);
    // LoadAnimSeq's work once the file is read: the animation of loaded (the file's first node)
    // becomes a new sequence of ent. 0 when either is not an animated mesh.
    static int AppendAnimSeq(Entity* ent, const Mesh* loaded);
    static int AddAnimSeq(Entity* ent, int frames);
    static void SetAnimKey(Entity* ent, float frame, int pos, int rot, int scale);
};

} // namespace lumo
