// Terrain: a square height field drawn with a view-dependent level of detail; the same split,
// driven by a sweep instead of a camera, builds its collision tree for each query.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/terrain_kind.h"
#include "math/line.h"

namespace lumo {

class Camera;
class MeshCollider;
class MeshInfo;
class Shader;
struct CollisionInfo;

// Grid: points (x, z) for x, z in 0..size; the point's value sits at index x * size + z of height
// (and of normals, three floats each), so (x, size) and (x + 1, 0) share one entry. A grid point lies
// at (x, height * vsize, z) in the draw frame, which is the terrain's own space with z mirrored.
class Terrain : public TerrainKind {
  public:
    inline static std::vector<Terrain*> terrain_list; // every live terrain, octree and geosphere
    inline static int triangleindex = 0;              // triangles of the current split pass
    inline static MeshInfo* mesh_info = nullptr;      // the collection of a tree being built
    // The last render split: lod_vertex_floats per vertex. Keeps its capacity between frames.
    inline static std::vector<float> vertex_buffer;
    inline static Line col_line; // the sweep answered by the current TreeCheck (world space)

    float max_scale = 1;
    std::vector<float> normals; // empty for a size-0 terrain
    float eye_x = 0, eye_y = 0, eye_z = 0;
    float size = 0;
    float vsize = 0;
    float level2dzsize[21] = {};
    std::vector<float> height;
    // c_col_tree (held by col_tree) and eyepoint (set by the render traversal before UpdateTerrain)
    // are TerrainKind's.
    Shader* ShaderMat = nullptr;

    Terrain();
    ~Terrain() override;

    static Terrain* CreateTerrain(int size, Entity* parent = nullptr);
    // An image that cannot be read gives a flat terrain of size 128.
    static Terrain* LoadTerrain(const std::string& file, Entity* parent = nullptr);

    Terrain* CopyEntity(Entity* parent) override;
    void FreeEntity() override;
    // Splits for eyepoint and draws; nothing before a camera has set eyepoint.
    void UpdateTerrain() override;
    // Rebuilds c_col_tree around the sweep of info.
    void TreeCheck(CollisionInfo* info) override;

    void RecreateROAM();
    void drawsub(int l, const float* v0, const float* v1, const float* v2);
    void col_tree_sub(int l, const float* v0, const float* v1, const float* v2);
    void UpdateNormals();

    // Grid points outside 0..size are ignored (written) or read as 0.
    void ModifyTerrain(int x, int z, float new_height);
    float TerrainHeight(int x, int z) const;
    float TerrainX(float x, float y, float z) const;
    float TerrainY(float x, float y, float z) const;
    float TerrainZ(float x, float y, float z) const;

    // The split threshold of each depth for a terrain of the given size.
    static void SplitThresholds(int size, float (&out)[21]);
    // a and b sized to a_per and b_per zeroed floats per point of a (side + 1)^2 grid; false, with
    // one line on standard error naming the command and nothing changed, when that count
    // overflows or cannot be allocated.
    static bool ZeroedGrid(const char* command, int side, std::vector<float>& a, std::size_t a_per,
                           std::vector<float>& b, std::size_t b_per);

  protected:
    // The tree for an empty collection, for a new terrain kind or a copy.
    void ResetColTree();
    void SetColTree(MeshCollider* tree);
    // Terrain-kind bookkeeping shared by every kind's creation and copy.
    void Register();
    void Unregister();

  private:
    std::shared_ptr<MeshCollider> col_tree; // counted, as every collision tree is
    // Draw-frame corners of the two root triangles.
    void Corners(float (&q)[4][3]) const;
    size_t GridIndex(float x, float z) const; // of grid point (int(x), int(z)), inside the arrays
    float GridHeight(float x, float z) const; // its stored height, scaled
    void SetEye(float wx, float wy, float wz);
};

} // namespace lumo
