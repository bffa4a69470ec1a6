// TBone: binding its rest pose, keys and matrices.
#include "layer/t_bone.h"

#include "flat/accessors.h"
#include "flat/casts.h"
#include "flat/flat.h"
#include "flat/ids.h"
#include "layer/t_animation_keys.h"
#include "layer/t_matrix.h"
#include "layer/t_mesh.h"

namespace lumo {

using namespace flat;

namespace {

// Binds a TBone to its engine bone and lets go of it again. InitFields and UnbindFields walk the
// same float table, so a float listed here is both bound and stood in for. The key set and the
// three matrices are handles of their own, fetched in InitFields and retired in FreeOwnParts.
constexpr FieldRef<TBone, float> kFloats[] = {
    {&TBone::n_px, BONE_n_px}, {&TBone::n_py, BONE_n_py}, {&TBone::n_pz, BONE_n_pz},
    {&TBone::n_sx, BONE_n_sx}, {&TBone::n_sy, BONE_n_sy}, {&TBone::n_sz, BONE_n_sz},
    {&TBone::n_rx, BONE_n_rx}, {&TBone::n_ry, BONE_n_ry}, {&TBone::n_rz, BONE_n_rz},
    {&TBone::n_qw, BONE_n_qw}, {&TBone::n_qx, BONE_n_qx}, {&TBone::n_qy, BONE_n_qy},
    {&TBone::n_qz, BONE_n_qz}, {&TBone::kx, BONE_kx},     {&TBone::ky, BONE_ky},
    {&TBone::kz, BONE_kz},     {&TBone::kqw, BONE_kqw},   {&TBone::kqx, BONE_kqx},
    {&TBone::kqy, BONE_kqy},   {&TBone::kqz, BONE_kqz},
};

} // namespace

Ref<TBone> TBone::CreateObject(Entity* inst) { return Bind(inst, MakeRef<TBone>()); }

Ref<TBone> TBone::CreateBone(const Ref<TMesh>& mesh, const Ref<TEntity>& parent_ent) {
    return CreateObject(EntityOf(flat::CreateBone(MeshOf(GetInstance(mesh)), GetInstance(parent_ent))));
}

void TBone::InitFields() {
    TEntity::InitFields();
    Bone* b = BoneOf(instance);
    BindFields(*this, kFloats, [b](int id) { return BoneFieldFloat(b, id); });
    keys = TAnimationKeys::LookUpOrCreate(BoneFieldAnimationKeys(b, BONE_keys));
    mat2 = TMatrix::LookUpOrCreate(BoneFieldMatrix(b, BONE_mat2));
    inv_mat = TMatrix::LookUpOrCreate(BoneFieldMatrix(b, BONE_inv_mat));
    tform_mat = TMatrix::LookUpOrCreate(BoneFieldMatrix(b, BONE_tform_mat));
}

void TBone::UnbindFields() {
    TEntity::UnbindFields();
    StandInFields(*this, kFloats);
}

void TBone::FreeOwnParts() {
    // Retired before the reference is dropped: clearing the member alone would leave a Ref held
    // elsewhere looking live.
    if (keys) keys->Retire();
    keys = nullptr;
    for (Ref<TMatrix>* m : {&mat2, &inv_mat, &tform_mat}) {
        // A matrix may be null, so each is tested before it is retired.
        if (*m) (*m)->Retire();
        *m = nullptr;
    }
}

} // namespace lumo
