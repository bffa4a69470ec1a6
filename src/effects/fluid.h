// Fluid: a mesh whose one surface is rebuilt at every draw as the iso-surface of a scalar field
// (its blobs, an application function or a float grid), polygonised by marching cubes over an
// octree centred on the camera: fine cells near the eye, coarse ones far away.
#pragma once

#include <memory>
#include <vector>

#include "core/mesh.h"

namespace lumo {

class Blob;
class FieldArray;

// The built-in field functions. They read the module state of the fluid being drawn.
float BlobField(float x, float y, float z);  // the sum of the active blobs' terms
float ArrayField(float x, float y, float z); // trilinear samples of the active field array

// The field is evaluated in engine (left-handed) world coordinates; the polygons are stored in the
// surface in world space with z negated and drawn without the fluid's transform. A copy is a plain
// mesh holding the last polygons.
//
// Octree depth d has plane caches of field values on node faces, indexed by the node's position
// relative to the eye (2 slots per node on each axis), so that a node reads the values its
// minus-side neighbour wrote instead of evaluating them again. A node whose minus-side neighbour
// was not polygonised (outside the root or outside the view) evaluates those values itself.
class Fluid : public Mesh {
  public:
    using FieldFunction = float (*)(float x, float y, float z);
    static constexpr int max_depth = 20; // cache depths 0 to 19; a node at 19 is a leaf
    static constexpr int cache_size = 62;

    int level_offset[max_depth];
    FieldFunction field_function = BlobField;
    std::vector<Blob*> blobs; // not owned, in order of joining
    int source_mode = 0;      // 0 blobs, 2 field array
    FieldArray* field_array = nullptr;
    float threshold = 0.5f;

    // State of the polygonisation in progress (valid during one Render).
    inline static float render_eye[3] = {0, 0, 0};
    inline static std::vector<Blob*> active_blobs;
    inline static FieldArray* active_array = nullptr;
    inline static int render_depth = 0;

    Fluid();
    ~Fluid() override;

    static Fluid* CreateFluid();
    void FluidFunction(FieldFunction fn) { field_function = fn; }
    // Samples w x h x d floats of the application's data from now on; null data is refused.
    void FluidArray(const float* data, int w, int h, int d);
    void FluidThreshold(float t) { threshold = t; }

    void FreeEntity() override;
    void Render() override;

    // The adaptive octree walk from a node of centre (x, y, z) and half-size h with its corners.
    void PolygonizeNode(float x, float y, float z, float h, const float c[8]);
    // Marching cubes over one cell; corners c0 .. c7 (bit 0 +x, bit 1 +y, bit 2 +z).
    void PolygonizeCell(float x0, float y0, float z0, float x1, float y1, float z1, const float c[8]);
    // The value at the centre of a face from its corners (low, low), (high, low), (low, high),
    // (high, high), estimated so that the iso-line crosses the face as the corners say.
    float FaceCentreValue(float f0, float f1, float f2, float f3) const;
    void AllocCaches();

  private:
    // cache[d][a][b], zero-filled.
    std::unique_ptr<float[]> cache_xz, cache_xy, cache_yz;
    // Every field array made by FluidArray; freed with the fluid (never the application's data).
    std::vector<FieldArray*> own_arrays;
    float root_half = 0; // half-size of the root node of the current render

    static float& Slot(const std::unique_ptr<float[]>& cache, int depth, int a, int b);
    bool WouldBeLeaf(float x, float y, float z, float h) const;
    bool NeighbourMissing(float x, float y, float z, float h) const;
    void Draw();
};

} // namespace lumo
