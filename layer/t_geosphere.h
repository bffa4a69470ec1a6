// TGeosphere: the handle of an engine geosphere, a terrain-family handle with its own creation and
// editing commands.
#pragma once

#include <string>

#include "layer/t_terrain.h"

namespace lumo {

class Geosphere;

class TGeosphere : public TTerrain {
  public:
    static Ref<TGeosphere> CreateObject(Entity* inst);
    static Ref<TGeosphere> CreateGeosphere(int size, const Ref<TEntity>& parent_ent = nullptr);
    static Ref<TGeosphere> LoadGeosphere(const std::string& file, const Ref<TEntity>& parent_ent = nullptr);

    void InitFields() override { TTerrain::InitFields(); }
    Ref<TEntity> CreateOwnType(Entity* inst) override { return CreateObject(inst); }

    void ModifyGeosphere(int x, int z, float new_height);
    void GeosphereHeight(float h);

  private:
    Geosphere* LiveGeosphere() const;
};

} // namespace lumo
