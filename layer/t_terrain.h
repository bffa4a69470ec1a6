// TTerrain: the handle of an engine terrain, mirrored into terrain_list as well as the entity mirrors.
#pragma once

#include "layer/t_entity.h"

namespace lumo {

class TTerrain : public TEntity {
  public:
    inline static int* triangleindex = nullptr;
    static void InitGlobals();

    static Ref<TTerrain> CreateObject(Entity* inst);
    static Ref<TTerrain> CreateTerrain(int size, const Ref<TEntity>& parent_ent = nullptr);

    void InitFields() override;
    void AddList_(TListBase& list) override;
    static void CopyList_(TListBase& list);

    Ref<TEntity> CreateOwnType(Entity* inst) override { return CreateObject(inst); }
    int Update() override { return 0; }
};

} // namespace lumo
