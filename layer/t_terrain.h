// TTerrain: the handle of an engine terrain, the base of the terrain family (terrains, geospheres and
// octrees), mirrored into terrain_list as well as the entity mirrors.
#pragma once

#include <string>

#include "layer/t_entity.h"

namespace lumo {

class TCamera;
class Terrain;
class TShader;

class TTerrain : public TEntity {
  public:
    float *size = nullptr, *vsize = nullptr;
    // The first of the 21 level-of-detail distances.
    float* level2dzsize = nullptr;
    // The height array; fetched on every read, as the engine may replace it.
    BoundPtr<float> height;
    // Looked up once, at binding; never made here.
    Ref<TCamera> eyepoint;
    Ref<TShader> ShaderMat;

    inline static int* triangleindex = nullptr;
    static void InitGlobals();

    static Ref<TTerrain> CreateObject(Entity* inst);
    static Ref<TTerrain> CreateTerrain(int size, const Ref<TEntity>& parent_ent = nullptr);
    static Ref<TTerrain> LoadTerrain(const std::string& file, const Ref<TEntity>& parent_ent = nullptr);

    void InitFields() override;
    void UnbindFields() override;
    void AddList_(TListBase& list) override;
    static void CopyList_(TListBase& list);

    Ref<TEntity> CreateOwnType(Entity* inst) override { return CreateObject(inst); }
    int Update() override { return 0; }

    void ModifyTerrain(int x, int z, float new_height);
    float TerrainHeight(int x, int z);
    float TerrainX(float x, float y, float z);
    float TerrainY(float x, float y, float z);
    float TerrainZ(float x, float y, float z);
    void UpdateTerrain();
    void RecreateROAM();
    void drawsub(int l, const float* v0, const float* v1, const float* v2);
    void UpdateNormals();
    void col_tree_sub(int l, const float* v0, const float* v1, const float* v2);

  protected:
    // The engine terrain while the handle is live, else null.
    Terrain* LiveTerrain() const;
};

} // namespace lumo
