// VoxelSprite: building the three slice stacks and their level lists, and drawing the stack that
// faces the viewer with the materials on texture units 0 to 7.
#include "effects/voxel_sprite.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdlib>

#include "core/brush.h"
#include "core/camera.h"
#include "core/global.h"
#include "core/surface.h"
#include "core/texture_state.h"
#include "effects/material.h"

namespace lumo {

namespace {

// Per stack, the four corners of a slice at p with coordinate t: the axis that carries p (and t),
// and the two other axes' values at each corner.
struct StackAxes {
    int slice_axis, a, b;
};
// The first number is the axis the slices step along. Row 1, {1, 0, 2}, puts p and t on y and the
// corner values on x and z.
constexpr StackAxes stack_axes[3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}};
// The corners go round the quad in order, as GL_QUADS needs; swapping two neighbours would fold it
// into a bow-tie.
constexpr float corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

// Each vertex gets one index equal to its own number, so quad q owns indices 4q to 4q + 3, which
// the level lists rely on when they copy quads.
void AddSlice(Surface& s, int stack, float p, float t) {
    const StackAxes& ax = stack_axes[stack];
    for (const auto& c : corner) {
        float pos[3], uvw[3];
        pos[ax.slice_axis] = p;
        uvw[ax.slice_axis] = t;
        pos[ax.a] = c[0];
        pos[ax.b] = c[1];
        uvw[ax.a] = (c[0] + 1) / 2;
        uvw[ax.b] = (c[1] + 1) / 2;
        // Taken before no_verts goes up. At n = 8191 a stack has 4 * 16383 = 65532 vertices, so
        // the largest index, 65531, still fits 16 bits.
        s.tris.push_back(static_cast<uint16_t>(s.no_verts));
        // Only the position has its z negated, not the texture coordinate: in stack 2 the slice
        // with p = -1 and t = 0 lies at z = +1.
        s.vert_coords.insert(s.vert_coords.end(), {pos[0], pos[1], -pos[2]});
        s.vert_norm.insert(s.vert_norm.end(), {0.0f, 0.0f, -1.0f});
        s.vert_col.insert(s.vert_col.end(), {1.0f, 1.0f, 1.0f, 1.0f});
        s.vert_tex_coords1.insert(s.vert_tex_coords1.end(), {uvw[0], uvw[1], uvw[2]});
        ++s.no_verts;
    }
    ++s.no_tris;
}

void UploadStack(Surface& s) {
    s.reset_vbo = 13;
    s.UpdateVBO();
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo_id[2]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.vert_tex_coords1.size() * sizeof(float)),
                 s.vert_tex_coords1.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.vbo_id[5]);
    // Sized by the vector rather than by no_tris, which counts level 0 alone, because Render draws
    // the coarser levels from offsets beyond it.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.tris.size() * sizeof(uint16_t)),
                 s.tris.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// GL selects the unit for texture state and the unit for client arrays separately. Moving just one
// would bind a texture on one unit and set the coordinate pointer on another.
void SelectUnit(int i) {
    glActiveTexture(GL_TEXTURE0 + i);
    glClientActiveTexture(GL_TEXTURE0 + i);
}

} // namespace

VoxelSprite::~VoxelSprite() {
    // One release for each reference VoxelSpriteMaterial took; a material added twice fills two
    // slots and is released twice.
    for (Material*& m : materials) {
        Texture::Release(m);
        m = nullptr;
    }
}

VoxelSprite* VoxelSprite::CreateVoxelSprite(int n, Entity* parent) {
    VoxelSprite* v = new VoxelSprite;
    v->class_name = "VoxelSprite";
    v->AddParent(parent);
    entity_list.push_back(v);
    v->UpdateMat();

    v->min_x = v->min_y = v->min_z = -1.0f;
    v->max_x = v->max_y = v->max_z = 1.0f;
    const bool build = n >= 1 && n <= max_slice_count;
    for (int stack = 0; stack < 3; ++stack) {
        Surface* s = v->CreateSurface();
        // The range is tested before -n is taken: -INT_MIN overflows.
        if (!build) continue;
        for (int i = -n; i <= n; ++i) AddSlice(*s, stack, float(i) / float(n), float(n + i) / float(2 * n));
    }
    v->reset_bounds = 0;

    for (int j = 0; j < 3; ++j) {
        Surface& s = *v->surf_list[j];
        v->lod_start[j][0] = 0;
        int k = 1;
        for (int step = 2; build && step <= 2 * n && k < max_levels; step *= 2, ++k) {
            v->lod_start[j][k] = static_cast<int>(s.tris.size());
            for (int q = 0; 4 * q <= 4 * s.no_tris; q += step) {
                // Level 0 is the first 4 * no_tris entries; the quads are copied from there.
                if (q >= s.no_tris) break;
                for (int c = 0; c < 4; ++c) s.tris.push_back(s.tris[size_t(4 * q + c)]);
            }
        }
        if (build && s.vbo_enabled == 1 && glGenBuffers && glBindBuffer && glBufferData) UploadStack(s);
    }
    v->cull_radius = -std::sqrt(3.0f);
    return v;
}

void VoxelSprite::VoxelSpriteMaterial(Material* mat) {
    if (!mat || no_materials >= max_materials) return;
    // The reference is taken before the pointer is stored. Materials fill the units in call order,
    // the first on unit 0.
    Texture::Retain(mat);
    materials[no_materials++] = mat;
}

// Works the depth out again from the quad count, so its loop must keep the same limits as the one
// in CreateVoxelSprite. With n = 4, two_n is 8 and steps 2, 4 and 8 give level 3.
int VoxelSprite::DeepestLevel() const {
    if (surf_list.empty() || !surf_list[0]) return 0;
    // 2n + 1 quads per stack; level k exists while 2^k <= 2n.
    const int two_n = surf_list[0]->no_tris - 1;
    int level = 0;
    for (int step = 2; step <= two_n && level + 1 < max_levels; step *= 2) ++level;
    return level;
}

VoxelSprite::Slices VoxelSprite::SliceRange(const float modelview[16], float range_far) const {
    Slices r;
    const float* m = modelview;
    // In GL's column order these are the eye-space z parts of the sprite's x, y and z axes. The
    // largest marks the axis pointing most along the view; an unrotated sprite gives 0, 0, 1 and
    // so stack 2.
    const float x = std::fabs(m[2]), y = std::fabs(m[6]), z = std::fabs(m[10]);
    r.stack = (x >= y && x >= z) ? 0 : (y >= z ? 1 : 2);

    // Behind the camera, at the eye and with no far range to measure against: the finest level;
    // at or beyond the far range (or past the levels built): the coarsest.
    const int deepest = DeepestLevel();
    // The eye looks down -z, so -m[14] is the depth of the sprite's centre. At 250 with a far
    // range of 1000, d is 4.
    const float d = 16.0f * -m[14] / range_far;
    // Compared as a float before the cast, so a huge d never reaches the int conversion and level
    // stays inside lod_start.
    if (d > 0.0f) r.level = d >= float(deepest) ? deepest : static_cast<int>(d);

    if (size_t(r.stack) < surf_list.size() && surf_list[size_t(r.stack)]) {
        r.start = lod_start[r.stack][r.level];
        r.count = 4 * surf_list[size_t(r.stack)]->no_tris / (1 << r.level);
    }
    return r;
}

void VoxelSprite::Render() {
    glMatrixMode(GL_MODELVIEW);
    // The stack is chosen by absolute values, so its quads may be seen from either side.
    glDisable(GL_CULL_FACE);
    glPushMatrix();
    glMultMatrixf(&mat.grid[0][0]);

    // Through the render-state cache's word, so that the next full-bright mesh switches the normal
    // array off again rather than drawing with it on and no normals.
    glEnableClientState(GL_NORMAL_ARRAY);
    Global::fx1 = 0;
    const float ambient[4] = {Global::ambient_red, Global::ambient_green, Global::ambient_blue, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    const float colour[4] = {brush.red, brush.green, brush.blue, brush.alpha};
    const float specular[4] = {brush.shine, brush.shine, brush.shine, brush.shine};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, colour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, colour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 100.0f);

    float m[16];
    // Read between the multiply and the pop, so that it holds the sprite's own matrix as well as
    // the view.
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    const Camera* cam = Global::camera_in_use;
    const Slices r = SliceRange(m, cam ? cam->range_far : 0.0f);
    Surface* surf = size_t(r.stack) < surf_list.size() ? surf_list[size_t(r.stack)] : nullptr;
    const bool multitexture = glActiveTexture && glClientActiveTexture;
    // The same count drives the set-up and the clean-up loops, so just the units touched here are
    // reset.
    const int units = multitexture ? no_materials : 0;

    if (surf && r.count > 0) {
        const bool loaded = glBindBuffer != nullptr;
        const bool buffers = loaded && surf->vbo_enabled == 1 && surf->vbo_id[0] != 0;
        if (!buffers && loaded) {
            // With a buffer bound, GL would take the client pointers below as offsets into it.
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        }
        for (int i = 0; i < units; ++i) {
            const Material& t = *materials[i];
            SelectUnit(i);
            glEnable(GL_TEXTURE_3D);
            glBindTexture(GL_TEXTURE_3D, t.texture);
            glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_REPEAT);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            // The alpha test is one switch for the whole pipeline, not one per unit, so the last
            // material's flag decides.
            if (t.flags & 4) {
                glEnable(GL_ALPHA_TEST);
            } else {
                glDisable(GL_ALPHA_TEST);
            }
            const bool mip = t.flags & 8;
            glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, mip ? GL_LINEAR : GL_NEAREST);
            glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, mip ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
            TextureEnvironmentOf(t.blend);
            if (buffers) {
                // glTexCoordPointer records the buffer bound at the time of the call, so the bind
                // has to come first.
                glBindBuffer(GL_ARRAY_BUFFER, surf->vbo_id[2]);
                glTexCoordPointer(3, GL_FLOAT, 0, nullptr);
            } else {
                glTexCoordPointer(3, GL_FLOAT, 0, surf->vert_tex_coords1.data());
            }
        }
        if (buffers) {
            glBindBuffer(GL_ARRAY_BUFFER, surf->vbo_id[0]);
            glVertexPointer(3, GL_FLOAT, 0, nullptr);
            glBindBuffer(GL_ARRAY_BUFFER, surf->vbo_id[3]);
            glNormalPointer(GL_FLOAT, 0, nullptr);
            glBindBuffer(GL_ARRAY_BUFFER, surf->vbo_id[4]);
            glColorPointer(4, GL_FLOAT, 0, nullptr);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, surf->vbo_id[5]);
            // The offset is in bytes: a start of 36 becomes 72. The client-memory draw below adds
            // start to a uint16_t pointer, which counts elements.
            glDrawElements(GL_QUADS, r.count, GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(sizeof(uint16_t) * size_t(r.start)));
        } else {
            glVertexPointer(3, GL_FLOAT, 0, surf->vert_coords.data());
            glNormalPointer(GL_FLOAT, 0, surf->vert_norm.data());
            glColorPointer(4, GL_FLOAT, 0, surf->vert_col.data());
            glDrawElements(GL_QUADS, r.count, GL_UNSIGNED_SHORT, surf->tris.data() + r.start);
        }
    }

    glPopMatrix();
    // Every unit's coordinate array goes off: one left on would be read by the next draw through
    // a pointer into this sprite's arrays.
    for (int i = 0; i < units; ++i) {
        SelectUnit(i);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glDisable(GL_TEXTURE_3D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    // The loop leaves the last unit selected and the texture matrix current; later code gets unit
    // 0 and the modelview back.
    if (units > 0) {
        SelectUnit(0);
        glMatrixMode(GL_MODELVIEW);
    }
}

} // namespace lumo
