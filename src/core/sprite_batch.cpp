// SpriteBatch: finding or starting the batch for a texture, blend and order, the mesh that draws
// it, listing the meshes for the camera and freeing every batch after the draw (their arrays'
// storage is kept for the next render).
#include "core/sprite_batch.h"

#include <cstdint>
#include <vector>

#include "core/camera.h"
#include "core/global.h"
#include "core/mesh.h"
#include "core/surface.h"
#include "core/texture.h"

namespace lumo {

namespace {

// The arrays of ended batch surfaces, emptied with their capacity kept: a steady scene fills the
// same amount every frame, and growing it again costs page faults on every render.
struct BatchArrays {
    std::vector<float> coords, norms, tex0, tex1, cols;
    std::vector<uint16_t> tris;
};
std::vector<BatchArrays>& SpareArrays() {
    static std::vector<BatchArrays> spare;
    return spare;
}

void SwapArrays(Surface& s, BatchArrays& a) {
    s.vert_coords.swap(a.coords);
    s.vert_norm.swap(a.norms);
    s.vert_tex_coords0.swap(a.tex0);
    s.vert_tex_coords1.swap(a.tex1);
    s.vert_col.swap(a.cols);
    s.tris.swap(a.tris);
}

// Where in the list the batch found last stands: the sprites of a scene mostly come one key after
// another. A batch with room for a key is the only one (another starts only when it is full).
std::size_t last_found = 0;

bool Fits(const SpriteBatch& b, const Texture* tex, int blend, int order) {
    return b.tex == tex && b.blend == blend && b.order == order &&
           b.surf->no_verts + 4 <= SpriteBatch::max_verts;
}

} // namespace

Surface* SpriteBatch::GetSpriteBatch(Texture* tex, int blend, int order) {
    return FindSpriteBatch(tex, blend, order)->surf;
}

SpriteBatch* SpriteBatch::FindSpriteBatch(Texture* tex, int blend, int order) {
    if (last_found < batch_list.size() && Fits(*batch_list[last_found], tex, blend, order))
        return batch_list[last_found];
    for (std::size_t i = 0; i < batch_list.size(); ++i) {
        if (!Fits(*batch_list[i], tex, blend, order)) continue;
        last_found = i;
        return batch_list[i];
    }
    SpriteBatch* b = new SpriteBatch();
    b->tex = tex;
    b->blend = blend;
    b->order = order;
    b->surf = new Surface();
    b->surf->vbo_enabled = 0; // refilled every frame: client arrays
    b->surf->ShaderMat = Global::ambient_shader;
    if (auto& spare = SpareArrays(); !spare.empty()) {
        SwapArrays(*b->surf, spare.back()); // empty arrays, capacity kept
        spare.pop_back();
    }
    b->unread_arrays = b->surf->ShaderMat != nullptr || (tex && tex->coords != 0);
    last_found = batch_list.size();
    batch_list.push_back(b);
    return b;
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
        // Only a surface nobody else holds gives its arrays back.
        if (b->surf->RefCount() == 1) {
            b->surf->ClearSurface(1, 1);
            SwapArrays(*b->surf, SpareArrays().emplace_back());
        }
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
