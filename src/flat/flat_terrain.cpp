// Flat commands of terrains, geospheres and octrees.
#include "effects/geosphere.h"
#include "effects/octree.h"
#include "effects/terrain.h"
#include "flat/flat.h"

namespace lumo::flat {

// Forwards the terrain, geosphere and octree commands to engine objects, so callers work with free
// functions and plain pointers. Commands on an existing object do nothing, or return 0, when its
// pointer is null, and the loaders return null for a null file name. Creation passes its sizes and
// parent on unchecked. No state is kept here.
Terrain* CreateTerrain(int size, Entity* parent) { return Terrain::CreateTerrain(size, parent); }
Terrain* LoadTerrain(const char* file, Entity* parent) {
    return file ? Terrain::LoadTerrain(file, parent) : nullptr;
}
void ModifyTerrain(Terrain* terr, int x, int z, float new_height) {
    if (terr) terr->ModifyTerrain(x, z, new_height);
}
// A null terrain reads as height 0, which a caller can't tell from real ground at 0.
float TerrainHeight(Terrain* terr, int x, int z) { return terr ? terr->TerrainHeight(x, z) : 0.0f; }
float TerrainX(Terrain* terr, float x, float y, float z) { return terr ? terr->TerrainX(x, y, z) : 0.0f; }
float TerrainY(Terrain* terr, float x, float y, float z) { return terr ? terr->TerrainY(x, y, z) : 0.0f; }
float TerrainZ(Terrain* terr, float x, float y, float z) { return terr ? terr->TerrainZ(x, y, z) : 0.0f; }

Geosphere* CreateGeosphere(int size, Entity* parent) { return Geosphere::CreateGeosphere(size, parent); }
Geosphere* LoadGeosphere(const char* file, Entity* parent) {
    return file ? Geosphere::LoadGeosphere(file, parent) : nullptr;
}
void ModifyGeosphere(Geosphere* geo, int x, int z, float new_height) {
    if (geo) geo->ModifyGeosphere(x, z, new_height);
}
// The height scale.
void GeosphereHeight(Geosphere* geo, float h) {
    // The field is set directly, so zero or negative scales are stored as given.
    if (geo) geo->vsize = h;
}

OcTree* CreateOcTree(float w, float h, float d, Entity* parent_ent) {
    return OcTree::CreateOcTree(w, h, d, parent_ent);
}
void OctreeMesh(OcTree* octree, Mesh* mesh, int level, float X, float Y, float Z, float Near, float Far) {
    // Only the octree is checked here; a null mesh is passed on.
    if (octree) octree->OctreeMesh(mesh, level, X, Y, Z, Near, Far);
}
void OctreeBlock(OcTree* octree, Mesh* mesh, int level, float X, float Y, float Z, float Near, float Far) {
    if (octree) octree->OctreeBlock(mesh, level, X, Y, Z, Near, Far);
}

} // namespace lumo::flat
