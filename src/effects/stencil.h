// Stencil: a screen mask made of meshes. UseStencil counts the meshes into the stencil buffer,
// fills the masked area once and leaves a stencil test on, so that later drawing shows only
// inside (or outside) the mask.
#pragma once

#include <vector>

namespace lumo {

class Entity;
class Mesh;

class Stencil {
  public:
    std::vector<Mesh*> meshes; // not owned; a freed mesh leaves the list
    std::vector<int> modes;    // counting mode of each mesh
    float cls_r = 0.0f, cls_g = 0.0f, cls_b = 0.0f;
    bool cls_color = true;   // the fill writes colour
    bool cls_zbuffer = true; // the fill writes the far depth
    float alpha = 1.0f;
    int stencil_mode = 1; // the count later drawing is compared with
    int compare_mode = 1; // 0 not equal, 1 equal, 2 less or equal, 3 greater or equal

    inline static int stencil_mid = 0; // the stencil value of a count of 0

    static Stencil* CreateStencil();
    ~Stencil();
    Stencil(const Stencil&) = delete;
    Stencil& operator=(const Stencil&) = delete;

    // Takes mesh out of the scene graph into the mask (Entity::TakeOutOfSceneGraph: it stays out
    // until freed, which ClearWorld does too). Mode 1 counts up, -1 down; 2 counts back
    // faces down and front faces up, -2 the reverse; other modes count as the mesh before did.
    // A null mesh is ignored.
    void StencilMesh(Mesh* mesh, int mode);
    void StencilClsColor(float r, float g, float b);
    void StencilClsMode(int color, int zbuffer);
    void StencilAlpha(float a);
    void StencilMode(int m, int o);
    void UseStencil();

    // A freed mesh leaves every mask.
    static void EntityFreed(Entity* ent);

  private:
    Stencil();
    inline static std::vector<Stencil*> stencil_list; // every stencil, for EntityFreed
};

} // namespace lumo
