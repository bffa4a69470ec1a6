// TBone: the handle of an engine bone, with its key set and matrices.
#pragma once

#include "layer/orvex.h"
#include "layer/t_entity.h"

namespace lumo {

class TAnimationKeys;
class TMesh;

class TBone : public TEntity {
  public:
    // Null until InitFields binds them, like the other float pointers here.
    float *n_px = nullptr, *n_py = nullptr, *n_pz = nullptr;
    float *n_sx = nullptr, *n_sy = nullptr, *n_sz = nullptr;
    float *n_rx = nullptr, *n_ry = nullptr, *n_rz = nullptr;
    float *n_qw = nullptr, *n_qx = nullptr, *n_qy = nullptr, *n_qz = nullptr;
    Ref<TAnimationKeys> keys;
    Ref<TMatrix> mat2, inv_mat, tform_mat;
    float *kx = nullptr, *ky = nullptr, *kz = nullptr;
    float *kqw = nullptr, *kqx = nullptr, *kqy = nullptr, *kqz = nullptr;

    static Ref<TBone> CreateObject(Entity* inst);
    // A bone of mesh under parent_ent (the mesh's first also makes its animation surfaces); the
    // mesh handle's mirrors are not extended.
    static Ref<TBone> CreateBone(const Ref<TMesh>& mesh, const Ref<TEntity>& parent_ent = nullptr);

    void InitFields() override;
    void UnbindFields() override;
    Ref<TEntity> CreateOwnType(Entity* inst) override { return CreateObject(inst); }
    int Update() override { return 0; }

  protected:
    void FreeOwnParts() override;

  private:
    [[no_unique_address]] HandleLog<"TBone"> handle_log_;
};

} // namespace lumo
