// ParticleBatch: finding or starting the batch of a texture, blend and order, its settings, the
// points the render traversal hands it, and drawing them as point sprites with the trail's ageing.
#include "effects/particle_batch.h"

#include <GL/glew.h>

#include <algorithm>

#include "core/camera.h"
#include "core/global.h"
#include "core/mesh_render.h"
#include "core/sprite.h"
#include "core/surface.h"
#include "core/texture.h"
#include "core/texture_state.h"
#include "effects/shader.h"

namespace lumo {

namespace {

constexpr float far_bound = 1e9f;

// Fixed-function point-sprite state for the batch's texture; tex may be null (untextured points).
void PointSpriteOn(const Texture* tex) {
    glEnable(GL_POINT_SPRITE);
    if (glPointParameterfv) {
        const GLfloat attenuation[3] = {0.0f, 0.0f, 1.0f}; // size falls with the distance squared
        glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, attenuation);
    }
    glEnable(GL_POINT_SMOOTH);
    // Without a texture the points are sized as for a texture one texel wide.
    const int tex_width = tex ? tex->width : 1;
    const Camera* cam = Global::camera_in_use;
    const int view_height = cam ? cam->vheight : Global::height;
    const float size = float(int(float(tex_width) * float(view_height))) * 0.5f;
    if (size > 0.0f) glPointSize(size);
    if (!tex) return;
    if (glActiveTexture) glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    if (tex->flags & 4) glEnable(GL_ALPHA_TEST);
    TextureEnvironmentOf(tex->blend);
    glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_TRUE);
    glBindTexture(GL_TEXTURE_2D, tex->texture);
}

// Erases the first n points (x, y, z and r, g, b, a each).
void DropOldest(Surface& s, int n) {
    const auto cut = [](std::vector<float>& arr, std::size_t count) {
        arr.erase(arr.begin(), arr.begin() + std::ptrdiff_t(std::min(count, arr.size())));
    };
    cut(s.vert_coords, std::size_t(n) * 3);
    cut(s.vert_col, std::size_t(n) * 4);
    s.no_verts -= n;
}

} // namespace

ParticleBatch::ParticleBatch() {
    no_surfs = 1;
    reset_col_tree = 0;
    // Never culled: the bounds are not recomputed from the points (they would hold the first
    // frame's points only and cull the batch once its particles move on).
    reset_bounds = 0;
    min_x = min_y = min_z = -far_bound;
    max_x = max_y = max_z = far_bound;
    cull_radius = -2 * far_bound; // negative: kept as it is by the bounds refresh
}

ParticleBatch* ParticleBatch::FindOrCreate(Texture* tex, int blend, int order) {
    for (ParticleBatch* b : batch_list)
        if (b->brush.tex[0] == tex && b->brush.blend == blend && b->order == order) return b;
    ParticleBatch* b = new ParticleBatch();
    Surface* s = new Surface();
    s->vbo_enabled = 0; // refilled every frame: client arrays
    s->ShaderMat = Global::ambient_shader;
    b->surf_list.push_back(s);
    b->hide = 0;
    entity_list.push_back(b);
    b->AddParent(nullptr); // listed among the root's children, parent left null
    b->brush.BrushTexture(tex, 0, 0);
    b->brush.blend = blend;
    b->order = order;
    batch_list.push_back(b);
    return b;
}

ParticleBatch* ParticleBatch::BatchOf(Entity* sprite) {
    if (!sprite) return nullptr;
    return FindOrCreate(sprite->brush.tex[0], sprite->brush.blend, sprite->order);
}

void ParticleBatch::ParticleColor(Entity* sprite, float r, float g, float b, float a) {
    if (ParticleBatch* batch = BatchOf(sprite)) {
        Brush& br = batch->brush;
        br.red = r / 255.0f + 2;
        br.green = g / 255.0f + 2;
        br.blue = b / 255.0f + 2;
        br.alpha = a + 2;
    }
}

void ParticleBatch::ParticleVector(Entity* sprite, float x, float y, float z) {
    if (ParticleBatch* batch = BatchOf(sprite)) {
        batch->px = x;
        batch->py = y;
        batch->pz = z;
    }
}

void ParticleBatch::ParticleTrail(Entity* sprite, int length) {
    if (ParticleBatch* batch = BatchOf(sprite)) batch->trail = length;
}

void ParticleBatch::AddParticle(Entity* sprite) {
    ParticleBatch* batch = BatchOf(sprite);
    if (!batch || batch->surf_list.empty()) return;
    Surface& s = *batch->surf_list.front();
    const Matrix& m = sprite->mat;
    s.vert_coords.insert(s.vert_coords.end(), {m.grid[3][0], m.grid[3][1], m.grid[3][2]});
    const Brush& b = sprite->brush;
    s.vert_col.insert(s.vert_col.end(), {b.red, b.green, b.blue, b.alpha});
    ++s.no_verts;
}

void ParticleBatch::FreeEntity() {
    std::erase(batch_list, this);
    Mesh::FreeEntity();
}

void ParticleBatch::Render() {
    if (surf_list.empty()) return;
    Surface& s = *surf_list.front();

    glDisable(GL_ALPHA_TEST);
    CacheFullBright(true);
    CacheVertexColours(true);
    bool depth_mask_off = false;
    if (s.alpha_enable == 1) {
        CacheBlend(true);
        glDepthMask(GL_FALSE);
        depth_mask_off = true;
    } else {
        CacheBlend(false);
    }
    CacheBlendMode(brush.blend, brush);

    Shader* shader = s.ShaderMat;
    const bool shaded = shader != nullptr;
    const Texture* tex = brush.tex[0];
    if (shaded) {
        shader->TurnOn(&mat, &s, nullptr);
    } else {
        PointSpriteOn(tex);
    }

    if (glBindBuffer) glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Only as many points as both arrays hold, whatever no_verts says.
    const std::size_t held = std::min(s.vert_coords.size() / 3, s.vert_col.size() / 4);
    const int count = std::clamp(s.no_verts, 0, int(std::min<std::size_t>(held, 1u << 30)));
    glColorPointer(4, GL_FLOAT, 0, s.vert_col.data());
    glVertexPointer(3, GL_FLOAT, 0, s.vert_coords.data());
    if (count > 0) glDrawArrays(GL_POINTS, 0, count);

    glDisable(GL_POINT_SPRITE);
    glDisable(GL_POINT_SMOOTH);
    // The next mesh without a texture layer must not sample this one.
    if (!shaded && tex) glDisable(GL_TEXTURE_2D);
    if (depth_mask_off) glDepthMask(GL_TRUE);

    Age();

    if (shaded) shader->TurnOff();
}

void ParticleBatch::Age() {
    Surface& s = *surf_list.front();
    const int length = std::max(trail, 1);
    if (length > 1) {
        const float n = float(length);
        const float step[4] = {(brush.red - 2) / n, (brush.green - 2) / n, (brush.blue - 2) / n,
                               (brush.alpha - 2) / n};
        for (std::size_t i = 0; i < s.vert_col.size(); ++i) s.vert_col[i] += step[i % 4];
        const float drift[3] = {px, py, pz};
        for (std::size_t i = 0; i < s.vert_coords.size(); ++i) s.vert_coords[i] += drift[i % 3];
    }
    const int k = s.no_verts / length;
    if (k <= 0) return;
    s.vert_tex_coords0.clear();
    s.vert_tex_coords1.clear();
    if (k < s.no_verts) {
        DropOldest(s, k);
    } else {
        s.vert_coords.clear();
        s.vert_col.clear();
        s.no_verts = 0;
    }
}

} // namespace lumo
