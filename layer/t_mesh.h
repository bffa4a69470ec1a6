// TMesh: the handle of an engine mesh, with mirrors of its surface, animation-surface and bone
// lists, bound before the entity part.
#pragma once

#include <string>

#include "layer/t_entity.h"

namespace lumo {

class Mesh;
class TBone;
class TSurface;

class TMesh : public TEntity {
  public:
    int* no_surfs = nullptr;
    TList<TSurface> surf_list;
    TList<TSurface> anim_surf_list;
    TList<TBone> bones;
    Ref<TMatrix> mat_sp;
    int* reset_col_tree = nullptr;
    int* reset_bounds = nullptr;
    float *min_x = nullptr, *min_y = nullptr, *min_z = nullptr;
    float *max_x = nullptr, *max_y = nullptr, *max_z = nullptr;
    int surf_list_id = 0, anim_surf_list_id = 0, bones_id = 0;

    static Ref<TMesh> CreateObject(Entity* inst);
    static Ref<TMesh> CreateMesh(const Ref<TEntity>& parent_ent = nullptr);
    static Ref<TMesh> CreateCube(const Ref<TEntity>& parent_ent = nullptr);
    static Ref<TMesh> LoadAnimMesh(const std::string& file, const Ref<TEntity>& parent_ent = nullptr);

    void InitFields() override;
    void UnbindFields() override;
    void AddList(TListBase& list) override;
    void CopyList(TListBase& list) override;
    void ListPushBack(TListBase& list, const Ref<THandle>& value) override;

    Ref<TEntity> CreateOwnType(Entity* inst) override { return CreateObject(inst); }
    int Update() override { return 0; }

  protected:
    void FreeOwnParts() override;
    void ClearOwnMirrors() override;
    // The engine mesh.
    Mesh* MeshInst() const;
};

} // namespace lumo
