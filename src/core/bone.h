// Bone: the entity that carries one joint of a skinned mesh: its rest pose, its keyframes and the
// matrices that skinning reads (the pose in mesh space and the inverse of the bind pose).
#pragma once

#include <memory>
#include <vector>

#include "core/entity.h"
#include "math/matrix.h"

namespace lumo {

class AnimationKeys;
class Mesh;

// Poses use the key convention: positions hold the negated engine z, rotations (w, x, y, z) for
// QuatToMat.
class Bone : public Entity {
  public:
    float n_px = 0, n_py = 0, n_pz = 0;           // rest position
    float n_sx = 0, n_sy = 0, n_sz = 0;           // rest scale
    float n_rx = 0, n_ry = 0, n_rz = 0;           // rest angles, kept for copies only
    float n_qw = 0, n_qx = 0, n_qy = 0, n_qz = 0; // rest rotation
    std::unique_ptr<AnimationKeys> keys;          // null: no keys
    Matrix mat2;                                  // pose in the mesh's space
    Matrix inv_mat;                               // inverse of the bind pose's mat2
    Matrix tform_mat;                             // skinning matrix: inv_mat x mat2
    float kx = 0, ky = 0, kz = 0;                 // position of the current pose
    float kqw = 0, kqx = 0, kqy = 0, kqz = 0;     // rotation of the current pose

    Bone() = default;
    ~Bone() override;

    // The parent is used as given: a null parent leaves the copy top-level.
    Entity* CopyEntity(Entity* parent) override;
    // Also takes the bone out of the bone list of every mesh that lists it.
    void FreeEntity() override;

    // Whatever puts a bone into a mesh's `bones` tells the bone here, so that freeing the bone
    // clears exactly those entries instead of searching the scene for them.
    void ListedBy(Mesh* mesh);
    // ListedBy(mesh) for every bone of mesh's list, once the list has been filled.
    static void ListedByAll(Mesh* mesh);
    // Run by a mesh that empties its bone list (when it is freed): its bones forget it.
    static void Unlisted(Mesh* mesh);

  private:
    void LeaveBoneLists();
    Mesh* LiveLister(const Entity* lister) const;

    // The meshes that list this bone. Only compared until found alive, so one freed without
    // telling its bones is never followed.
    std::vector<const Entity*> listed_by_;
    bool noted_ = false; // false: filled by code that tells nothing, so every mesh is searched
};

} // namespace lumo
