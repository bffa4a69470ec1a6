// OcTree: an entity that places meshes in an octree of boxes for level-of-detail drawing and cheap
// collision; a "block" is one mesh drawn scaled into the box of every node that holds it.
#pragma once

#include <vector>

#include "effects/terrain.h"

namespace lumo {

class Camera;
class Matrix;
class Mesh;

// One node: a box (centre x, y, z and half-extents w, h, d in the octree's own space) with an
// optional mesh, drawn while the eye is farther than the near distance; its eight octants are
// visited while the eye is nearer than the far distance. Octant i lies on the + side of x, y, z
// for bits 0, 1, 2 of i.
struct OcTreeChild {
    OcTreeChild* child[8] = {}; // owned; all null in a leaf
    int is_block = 0;
    float x = 0, y = 0, z = 0;
    float w = 0, h = 0, d = 0;
    float near2 = 0;
    float far2 = 1e6f;
    Mesh* mesh = nullptr; // not owned

    // What one draw or collision pass shares: the camera or sweep, the octree's world matrix, the
    // eye in octree space, the radius factor.
    struct Pass {
        Camera* cam = nullptr;
        const Matrix* mat = nullptr;
        float ex = 0, ey = 0, ez = 0;
        float k = 0;
        Line sweep;
        float sweep_radius = 0;
        std::vector<Mesh*>* temp_meshes = nullptr;
        std::vector<Mesh*>* col_meshes = nullptr;
        MeshInfo* info = nullptr;
        int vertices = 0; // gathered so far
    };

    // Places mesh in the node at depth level that contains (X, Y, Z), making nodes on the way; a
    // point outside this node's box (the upper faces excluded) places nothing.
    void InsertOcTreeNode(Mesh* m, int level, float X, float Y, float Z, float Near, float Far, int block);
    void RenderOcTreeNode(Pass& pass);
    void GatherOcTreeNode(Pass& pass);
    // A deep copy; ordinary meshes are not shared by the copy, blocks are.
    OcTreeChild* CopyOcTreeNode() const;
    // Frees every node below this one (not the meshes).
    void FreeOcTreeNode();
    // Drops mesh from this node and every node below it.
    void ForgetMesh(const Mesh* m);
};

class OcTree : public Terrain {
  public:
    OcTreeChild root_node;
    std::vector<Mesh*> temp_meshes; // owned: stand-ins for transparent blocks, made by the last draw
    std::vector<Mesh*> col_meshes;  // ordinary meshes the last TreeCheck made visible to collisions

    static OcTree* CreateOcTree(float w, float h, float d, Entity* parent = nullptr);
    // The mesh is re-parented to the octree (keeping its place in the world) and hidden.
    void OctreeMesh(Mesh* mesh, int level, float X, float Y, float Z, float Near, float Far);
    // The mesh is taken out of the scene graph (Entity::TakeOutOfSceneGraph) and drawn only
    // through the octree.
    void OctreeBlock(Mesh* mesh, int level, float X, float Y, float Z, float Near, float Far);
    // Both refuse (nothing changes) a mesh above the octree: the octree would draw its own
    // ancestor, and the re-parenting, a cycle.

    OcTree* CopyEntity(Entity* parent) override;
    void FreeEntity() override;
    void UpdateTerrain() override;
    void TreeCheck(CollisionInfo* info) override;

    // Every octree lets go of a freed entity: no node names it as its mesh.
    static void EntityFreed(Entity* ent);

  private:
    void DestroyTempMeshes();
    float RadiusFactor() const;
};

} // namespace lumo
