// TOcTree: creation of octrees and the meshes placed in them.
#include "layer/t_octree.h"

#include "flat/casts.h"
#include "flat/flat.h"
#include "layer/t_mesh.h"

namespace lumo {

// Creates octree handles and places meshes in the engine's octree. CreateOcTree has the engine
// make the octree and binds it here, while the two placing methods pass engine pointers on and
// then call SyncCursors.
Ref<TOcTree> TOcTree::CreateObject(Entity* inst) { return Bind(inst, MakeRef<TOcTree>()); }

Ref<TOcTree> TOcTree::CreateOcTree(float w, float h, float d, const Ref<TEntity>& parent_ent) {
    return CreateObject(flat::EntityOf(flat::CreateOcTree(w, h, d, GetInstance(parent_ent))));
}

OcTree* TOcTree::LiveOcTree() const { return flat::OcTreeOf(LiveInstance()); }

void TOcTree::OctreeBlock(const Ref<TMesh>& mesh, int level, float X, float Y, float Z, float Near,
                          float Far) {
    flat::OctreeBlock(LiveOcTree(), flat::MeshOf(GetInstance(mesh)), level, X, Y, Z, Near, Far);
    // Comes after the engine call, which moves the mesh, so that the cursors are matched to the
    // lists as the move left them.
    SyncCursors();
}

void TOcTree::OctreeMesh(const Ref<TMesh>& mesh, int level, float X, float Y, float Z, float Near,
                         float Far) {
    flat::OctreeMesh(LiveOcTree(), flat::MeshOf(GetInstance(mesh)), level, X, Y, Z, Near, Far);
    SyncCursors();
}

} // namespace lumo
