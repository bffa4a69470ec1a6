// Sprite: creation, loading, the quad settings, copies sharing the quad, and the per-render
// placement that turns a sprite to the camera or appends its quad to a batch.
#include "core/sprite.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/camera.h"
#include "core/seam.h"
#include "core/sprite_batch.h"
#include "core/surface.h"
#include "core/texture.h"

namespace lumo {

namespace {

// The quad, in vertex order: corner positions and UV set 0.
constexpr float quad_corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
// V runs downwards, so the bottom corners (vertices 0 and 3) take v 1 and the top ones v 0.
constexpr float quad_uvs[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};

} // namespace

// Builds the quad as surface 1 with its corners in table order. SpriteTexCoords and the batch
// append address the vertices by these numbers, so the order must stay the same in all three.
Sprite* Sprite::CreateSprite(Entity* parent) {
    Sprite* sprite = new Sprite();
    sprite->class_name = "Sprite";
    sprite->AddParent(parent);
    entity_list.push_back(sprite);
    sprite->UpdateMat();
    Surface* s = sprite->CreateSurface();
    for (int i = 0; i < 4; ++i)
        s->AddVertex(quad_corners[i][0], quad_corners[i][1], 0, quad_uvs[i][0], quad_uvs[i][1]);
    s->AddTriangle(0, 1, 2);
    s->AddTriangle(0, 2, 3);
    // Without fx bit 2 a batched sprite takes the brush colour; its vertex colours count once that
    // bit is set.
    sprite->EntityFX(1);
    return sprite;
}

Sprite* Sprite::LoadSprite(const std::string& file, int flags, Entity* parent) {
    Sprite* sprite = CreateSprite(parent);
    sprite->EntityTexture(Texture::LoadTexture(file, flags), 0);
    // With the default flags 1, 1 & 6 is 0 and blend 3 is set; with flags 5 the masking bit
    // remains and the blend is left alone.
    if ((flags & (2 | 4)) == 0) sprite->EntityBlend(3);
    return sprite;
}

// A 64 x 64 cell at (64, 0) of a 256 x 128 image gives u 0.25 to 0.5 and v 0 to 0.5. The UVs are
// written to the shared quad, so copies of the sprite change with it.
void Sprite::SpriteTexCoords(int cell_x, int cell_y, int cell_w, int cell_h, int tex_w, int tex_h,
                             int uv_set) {
    Surface* s = GetSurface(1);
    if (!s || tex_w == 0 || tex_h == 0) return;
    const float w = float(tex_w), h = float(tex_h);
    // Summed wide: the cell's far edge may lie past the int range.
    const float left = float(cell_x) / w, right = float(std::int64_t(cell_x) + cell_w) / w;
    const float top = float(cell_y) / h, bottom = float(std::int64_t(cell_y) + cell_h) / h;
    s->VertexTexCoords(0, left, bottom, 0, uv_set);
    s->VertexTexCoords(1, left, top, 0, uv_set);
    s->VertexTexCoords(2, right, top, 0, uv_set);
    s->VertexTexCoords(3, right, bottom, 0, uv_set);
}

// Colours run from 0 to 255 and alpha from 0 to 1. Each call also sets that vertex's alpha back to
// 1.
void Sprite::SpriteVertexColor(int vertex, float r, float g, float b) {
    if (Surface* s = GetSurface(1)) s->VertexColor(vertex, r, g, b, 1);
}

Entity* Sprite::CopyEntity(Entity* parent) {
    Sprite* copy = new Sprite();
    copy->CopyEntityBase(this, parent);
    copy->brush = brush;
    copy->no_surfs = no_surfs;
    for (Surface* s : surf_list) {
        // One reference per distinct surface, as the mesh releases them.
        if (std::find(copy->surf_list.begin(), copy->surf_list.end(), s) == copy->surf_list.end())
            Surface::Retain(s);
        // A repeated surface is still listed again, so surface numbers match the source's.
        copy->surf_list.push_back(s);
    }
    copy->mat_sp = mat_sp;
    copy->angle = angle;
    copy->scale_x = scale_x;
    copy->scale_y = scale_y;
    copy->handle_x = handle_x;
    copy->handle_y = handle_y;
    copy->view_mode = view_mode;
    copy->render_mode = render_mode;
    return copy;
}

// The base clean-up needs a living object, so the delete comes last; the caller's pointer is dead
// on return.
void Sprite::FreeEntity() {
    Entity::FreeEntity();
    // The mesh destructor lets go of the quad surface; a copy still showing it keeps it alive.
    delete this;
}

bool PlaceSprite(Sprite& sprite, Camera& cam) {
    switch (sprite.render_mode) {
    case 1:
        UpdateSprite(cam, sprite);
        return true;
    case 2: {
        UpdateSprite(cam, sprite);
        const Brush& b = sprite.brush;
        const SpriteBatch& batch = *SpriteBatch::FindSpriteBatch(b.tex[0], b.blend, sprite.order);
        AppendSpriteQuad(sprite, *batch.surf, batch.unread_arrays);
        return false;
    }
    case 3:
        if (auto add_particle = Seam().add_particle) add_particle(&sprite);
        return false;
    default:
        return true;
    }
}

void UpdateSprite(const Camera& cam, Sprite& sprite) {
    Matrix& m = sprite.mat;
    // Saved first, since the cases below overwrite the whole matrix, position row included.
    const float pos[4] = {m.grid[3][0], m.grid[3][1], m.grid[3][2], m.grid[3][3]};
    bool turned = true;
    switch (sprite.view_mode) {
    case 1:
        m = cam.mat;
        break;
    case 3:
        m.LoadIdentity();
        m.RotateYaw(cam.EntityYaw(1));
        m.RotatePitch(cam.EntityPitch(1));
        break;
    case 4:
        m.LoadIdentity();
        m.RotateYaw(cam.EntityYaw(1));
        break;
    default:
        turned = false;
        break;
    }
    if (turned) std::copy(pos, pos + 4, m.grid[3]);

    Matrix& sp = sprite.mat_sp;
    sp = m;
    // Roll, scale and handle apply in the quad's own frame, so the handle is in unscaled quad
    // units. With scale_x 2 and handle_x 1, the right edge lands at (1 - 1) * 2 = 0 and the left
    // at (-1 - 1) * 2 = -4.
    if (sprite.angle != 0) sp.RotateRoll(sprite.angle);
    if (sprite.scale_x != 1 || sprite.scale_y != 1) sp.Scale(sprite.scale_x, sprite.scale_y, 1);
    if (sprite.handle_x != 0 || sprite.handle_y != 0) sp.Translate(-sprite.handle_x, -sprite.handle_y, 0);
}

void AddTransformedSpriteToSurface(const Sprite& sprite, Surface& surf) {
    AppendSpriteQuad(sprite, surf, true);
}

void AppendSpriteQuad(const Sprite& sprite, Surface& surf, bool unread_arrays) {
    // GetSurface(1), without the call.
    const Surface* quad = sprite.no_surfs >= 1 && !sprite.surf_list.empty() ? sprite.surf_list[0] : nullptr;
    const Brush& b = sprite.brush;
    const bool vertex_colours = (b.fx & 2) != 0;
    const bool vertex_alpha = vertex_colours && (b.fx & 32) != 0;
    const int base = surf.no_verts;

    // The quad built here, then appended with one copy per array: this runs for every batched
    // sprite of every frame, and the arrays keep their storage between frames.
    float pos[12], col[16], uv0[8];
    const Matrix& m = sprite.mat_sp;
    for (int i = 0; i < 4; ++i) {
        // Matrix::Translate of the corner, stored as given: the matrix already holds GL's frame.
        const float x = quad_corners[i][0], y = quad_corners[i][1], z = 0;
        for (int c = 0; c < 3; ++c)
            pos[i * 3 + c] = m.grid[3][c] + (x * m.grid[0][c] + y * m.grid[1][c] + z * m.grid[2][c]);
    }
    // The quad's UV set 0 and colours as its accessors give them (0 for what it does not hold).
    const auto slot = [quad](const std::vector<float>& arr, int i, int width) -> const float* {
        if (!quad || i >= quad->no_verts || size_t(i + 1) * size_t(width) > arr.size()) return nullptr;
        return &arr[size_t(i) * size_t(width)];
    };
    for (int i = 0; i < 4; ++i) {
        const float* uv = quad ? slot(quad->vert_tex_coords0, i, 2) : nullptr;
        uv0[i * 2] = uv ? uv[0] : 0.0f;
        uv0[i * 2 + 1] = uv ? uv[1] : 0.0f;
        float* rgba = col + i * 4;
        if (vertex_colours && quad) {
            const float* qc = slot(quad->vert_col, i, 4);
            rgba[0] = (qc ? qc[0] : 0.0f) * 255.0f / 255.0f;
            rgba[1] = (qc ? qc[1] : 0.0f) * 255.0f / 255.0f;
            rgba[2] = (qc ? qc[2] : 0.0f) * 255.0f / 255.0f;
            rgba[3] = vertex_alpha ? (qc ? qc[3] : 0.0f) : b.alpha;
        } else {
            rgba[0] = b.red * 255.0f / 255.0f;
            rgba[1] = b.green * 255.0f / 255.0f;
            rgba[2] = b.blue * 255.0f / 255.0f;
            rgba[3] = b.alpha;
        }
    }
    surf.vert_coords.insert(surf.vert_coords.end(), pos, pos + 12);
    surf.vert_col.insert(surf.vert_col.end(), col, col + 16);
    surf.vert_tex_coords0.insert(surf.vert_tex_coords0.end(), uv0, uv0 + 8);
    if (unread_arrays) {
        // The zero normals and UV set 1 that AddVertex leaves.
        surf.vert_norm.resize(surf.vert_norm.size() + 12);
        surf.vert_tex_coords1.resize(surf.vert_tex_coords1.size() + 8);
    }
    surf.no_verts += 4;
    surf.reset_vbo |= 1 | 2 | 4 | 8;
    if (base + 3 > 0xFFFF) {
        // AddTriangle refuses the indices past 16 bits.
        surf.AddTriangle(base, base + 1, base + 2);
        surf.AddTriangle(base, base + 2, base + 3);
        return;
    }
    // Triangles (0, 1, 2) and (0, 2, 3) of the quad, stored reversed as AddTriangle stores them.
    const uint16_t v = uint16_t(base);
    const uint16_t tris[6] = {uint16_t(v + 2), uint16_t(v + 1), v, uint16_t(v + 3), uint16_t(v + 2), v};
    surf.tris.insert(surf.tris.end(), tris, tris + 6);
    surf.no_tris += 2;
    surf.reset_vbo |= 16;
}

} // namespace lumo
