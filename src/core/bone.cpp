// Bone: copying with its keys and matrices, and freeing without leaving a pointer in a mesh.
#include "core/bone.h"

#include <algorithm>

#include "core/animation_keys.h"
#include "core/free_observer.h"
#include "core/mesh.h"

namespace lumo {

namespace {

// Later bones keep their positions: vertex weights name bones by position in the list.
void Unlist(Mesh* mesh, const Bone* bone) {
    for (Bone*& b : mesh->bones)
        if (b == bone) b = nullptr;
}

} // namespace

Bone::~Bone() {
    NotifyFreed(FreedKind::Matrix, &mat2);
    NotifyFreed(FreedKind::Matrix, &inv_mat);
    NotifyFreed(FreedKind::Matrix, &tform_mat);
}

Entity* Bone::CopyEntity(Entity* parent_ent) {
    Bone* bone = new Bone;
    bone->CopyEntityBase(this, parent_ent);
    // A bone copy takes no part in collisions or picks: undo what the common copy entered.
    bone->EntityPickMode(0, 0);
    bone->EntityType(0);
    bone->cull_radius = 0;
    bone->radius_x = 1, bone->radius_y = 1;
    bone->box_x = -1, bone->box_y = -1, bone->box_z = -1;
    bone->box_w = 2, bone->box_h = 2, bone->box_d = 2;
    bone->n_px = n_px, bone->n_py = n_py, bone->n_pz = n_pz;
    bone->n_sx = n_sx, bone->n_sy = n_sy, bone->n_sz = n_sz;
    bone->n_rx = n_rx, bone->n_ry = n_ry, bone->n_rz = n_rz;
    bone->n_qw = n_qw, bone->n_qx = n_qx, bone->n_qy = n_qy, bone->n_qz = n_qz;
    bone->keys.reset(keys ? keys->Copy() : nullptr);
    bone->kx = kx, bone->ky = ky, bone->kz = kz;
    bone->kqw = kqw, bone->kqx = kqx, bone->kqy = kqy, bone->kqz = kqz;
    bone->mat2 = mat2;
    bone->inv_mat = inv_mat;
    bone->tform_mat = tform_mat;
    return bone;
}

void Bone::ListedBy(Mesh* mesh) {
    noted_ = true;
    if (mesh && std::find(listed_by_.begin(), listed_by_.end(), mesh) == listed_by_.end())
        listed_by_.push_back(mesh);
}

void Bone::ListedByAll(Mesh* mesh) {
    if (!mesh) return;
    for (Bone* b : mesh->bones)
        if (b) b->ListedBy(mesh);
}

void Bone::Unlisted(Mesh* mesh) {
    if (!mesh) return;
    for (Bone* b : mesh->bones)
        if (b) std::erase(b->listed_by_, mesh);
}

// A lister is alive when it is an ancestor of the bone (the common case, found in a few steps) or
// still in the entity list.
Mesh* Bone::LiveLister(const Entity* lister) const {
    for (Entity* e = parent; e; e = e->parent)
        if (e == lister) return dynamic_cast<Mesh*>(e);
    if (FreedByFreeAll(lister)) return nullptr;
    const auto it = std::find(entity_list.begin(), entity_list.end(), lister);
    return it == entity_list.end() ? nullptr : dynamic_cast<Mesh*>(*it);
}

void Bone::LeaveBoneLists() {
    if (noted_) {
        for (const Entity* lister : listed_by_)
            if (Mesh* mesh = LiveLister(lister)) Unlist(mesh, this);
        listed_by_.clear();
        return;
    }
    // Nobody said which meshes list this bone: every mesh may.
    for (Entity* e : entity_list)
        if (!FreedByFreeAll(e))
            if (Mesh* mesh = dynamic_cast<Mesh*>(e)) Unlist(mesh, this);
}

void Bone::FreeEntity() {
    keys.reset();
    LeaveBoneLists();
    Entity::FreeEntity();
    delete this;
}

} // namespace lumo
