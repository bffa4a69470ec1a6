// Geosphere: a planet-like sphere with a height field kept in an octahedral map, drawn and
// collided through a view-dependent subdivision of the octahedron's eight faces.
#pragma once

#include <string>
#include <vector>

#include "effects/terrain.h"

namespace lumo {

// Map of size b: points (mx, mz) over 0..size (size = b / 2) at index int(mx) * size + int(mz);
// the centre (hsize, hsize) is the north pole, the edge midpoints the equator, the corners the
// south pole. A surface point lies at p / |p| * size * (1 + h * vsize).
class Geosphere : public Terrain {
  public:
    inline static std::vector<float> geo_buffer; // the last split, lod_vertex_floats per vertex
    inline static Line geo_col_line;             // the sweep answered by the current TreeCheck

    float geo_scale = 1;
    std::vector<float> vertex_data; // per map point: normal x, y, z, texture u, v
    float geo_eye_x = 0, geo_eye_y = 0, geo_eye_z = 0;
    float hsize = 0;

    // A corner of the subdivision: position in the draw frame and map coordinates.
    struct Corner {
        float p[3];
        float mx, mz;
    };

    // Sizes below 4 give a geosphere without a map.
    static Geosphere* CreateGeosphere(int size, Entity* parent = nullptr);
    // An image that cannot be read gives a flat geosphere of map size 256.
    static Geosphere* LoadGeosphere(const std::string& file, Entity* parent = nullptr);
    // Sets the height of the map point that pixel (x, z) of an equirectangular map 4 * hsize wide
    // lands on; pixels outside that map are ignored.
    void ModifyGeosphere(int x, int z, float new_height);

    Geosphere* CopyEntity(Entity* parent) override;
    void FreeEntity() override;
    void UpdateTerrain() override;
    void TreeCheck(CollisionInfo* info) override;

    void PrepareGeosphere();
    void TessellateGeosphere(int l, const Corner& a, const Corner& b, const Corner& c);
    void TessellateCollision(int l, const Corner& a, const Corner& b, const Corner& c);
    void BuildOctahedron();
    // Normals of the sphere at every map point; with rotate, the stored (image) normals turned
    // into the sphere's frame instead.
    void UpdateGeoNormals(bool rotate);

    // The split threshold of each depth for a map of the given size.
    static void SplitThresholds(int size, float (&out)[21]);

  private:
    size_t MapIndex(float mx, float mz) const; // inside the arrays
    float MapHeight(float mx, float mz) const { return height[MapIndex(mx, mz)]; }
    void RootCorners(Corner (&v)[9]) const;
    void SetGeoEye(float wx, float wy, float wz);
    // The three edge midpoints of (a, b, c) when the triangle splits for t; false when it does not.
    bool Split(float t, const Corner& a, const Corner& b, const Corner& c, Corner (&m)[3]) const;
    void TexCoordsSub(int k, const Corner& a, const Corner& b, const Corner& c);
};

} // namespace lumo
