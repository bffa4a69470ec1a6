// TCamera: the handle of an engine camera, mirrored into cam_list as well as the entity mirrors.
#pragma once

#include "layer/t_entity.h"

namespace lumo {

class TCamera : public TEntity {
  public:
    static Ref<TCamera> CreateObject(Entity* inst);
    static Ref<TCamera> CreateCamera(const Ref<TEntity>& parent_ent = nullptr);

    void InitFields() override;
    void AddList_(TListBase& list) override;
    static void CopyList_(TListBase& list);

    Ref<TEntity> CopyEntity(const Ref<TEntity>& parent_ent = nullptr) override;
    int Update() override { return 0; }
};

} // namespace lumo
