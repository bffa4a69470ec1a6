// SpriteBatch: finding or starting the batch for a texture, blend and order, the mesh that draws
// it, listing the meshes for the camera and freeing every batch after the draw.
#include "core/sprite_batch.h"

#include "core/camera.h"
#include "core/global.h"
#include "core/mesh.h"
#include "core/surface.h"
#include "core/texture.h"

namespace lumo {

Surface* SpriteBatch::GetSpriteBatch(Texture* tex, int blend, int order) {
    for (SpriteBatch* b : batch_list) {
        if (b->tex == tex && b->blend == blend && b->order == order && b->surf->no_verts + 4 <= max_verts)
            return b->surf;
    }
    SpriteBatch* b = new SpriteBatch();
    b->tex = tex;
    b->blend = blend;
    b->order = order;
    b->surf = new Surface();
    b->surf->vbo_enabled = 0; // refilled every frame: client arrays
    b->surf->ShaderMat = Global::ambient_shader;
    batch_list.push_back(b);
    return b->surf;
}

Mesh* SpriteBatch::CreateBatchMesh() {
    delete mesh;
    mesh = new Mesh();
    mesh->no_surfs = 1;
    mesh->surf_list.push_back(surf);
    Surface::Retain(surf); // the mesh's reference; the batch keeps its own
    mesh->reset_bounds = 1;
    mesh->reset_col_tree = 1;
    Brush& b = mesh->brush;
    if (tex) {
        b.BrushTexture(tex, 0, 0);
        b.cache_frame[0] = tex->texture;
    }
    b.blend = blend;
    b.fx = 1 | 2 | 32; // full bright, vertex colours, always blended
    mesh->order = order;
    return mesh;
}

void SpriteBatch::ClearBatches() {
    for (SpriteBatch* b : batch_list) {
        delete b->mesh; // drops the mesh's reference to the surface
        Surface::Release(b->surf);
        delete b;
    }
    batch_list.clear();
}

void SpriteBatch::ListBatches(Camera* cam) {
    for (SpriteBatch* b : batch_list) {
        Mesh* m = b->CreateBatchMesh();
        m->alpha_order = m->Alpha() ? m->EntityDistanceSquared(cam) : 0.0f;
        Camera::RenderListAdd(m);
    }
}

} // namespace lumo
