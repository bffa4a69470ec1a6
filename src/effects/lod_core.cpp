// Level-of-detail core: patch culling, collision leaves and the one draw call of a terrain or a
// geosphere, with the entity brush applied by the mesh drawing's rules.
#include <GL/glew.h>

#include <cmath>

#include "core/brush.h"
#include "core/camera.h"
#include "core/global.h"
#include "core/mesh_info.h"
#include "core/mesh_render.h"
#include "core/texture.h"
#include "core/texture_state.h"
#include "effects/lod_core.h"
#include "effects/shader.h"

namespace lumo {

namespace {

// The centre in world space, GL frame (z mirrored against the engine's).
void WorldCentre(const Matrix& m, float x, float y, float z, float& wx, float& wy, float& wz) {
    // Row-vector product: rows 0 to 2 of grid are the axes and row 3 the translation.
    // DrawLodBuffer hands the same array to glMultMatrixf, so a patch is tested where it is drawn.
    wx = x * m.grid[0][0] + y * m.grid[1][0] + z * m.grid[2][0] + m.grid[3][0];
    wy = x * m.grid[0][1] + y * m.grid[1][1] + z * m.grid[2][1] + m.grid[3][1];
    wz = x * m.grid[0][2] + y * m.grid[1][2] + z * m.grid[2][2] + m.grid[3][2];
}

void BlendFactors(int blend) {
    if (!BlendFactorsOfMode(blend)) return; // other modes leave the factors
    Global::blend_mode = blend;             // what GL now holds, so the mesh drawing's cache stays true
}

// Texture unit i for the brush's slot i; returns whether coordinate generation is now on.
bool SetUpLayer(int i, const Texture& t, unsigned int name, const float* uv, bool tex_gen) {
    glActiveTexture(GL_TEXTURE0 + i);
    // Both selectors are needed: the first picks the unit for the binding and the texture matrix,
    // the second the unit whose coordinate array glTexCoordPointer sets.
    glClientActiveTexture(GL_TEXTURE0 + i);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, (t.flags & 128) ? 0 : name);
    if (t.flags & 4) {
        glEnable(GL_ALPHA_TEST);
    } else {
        glDisable(GL_ALPHA_TEST);
    }
    const bool mip = t.flags & 8;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, (t.flags & 16) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (t.flags & 32) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    // The flag comes in from the layer before and goes on to the next; its final value decides the
    // teardown in DrawLodBuffer.
    tex_gen = TextureGeneration(t, name, tex_gen);
    TextureEnvironmentOf(t.blend);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, lod_vertex_floats * sizeof(float), uv);
    glMatrixMode(GL_TEXTURE);
    LoadTextureMatrix(t);
    glMatrixMode(GL_MODELVIEW);
    return tex_gen;
}

} // namespace

// The factors are compared with their signs and only the winner is made positive: (-3, 1, 2) gives
// 2, not 3.
float LargestWorldScale(const Entity& ent) {
    const float x = ent.EntityScaleX(1), y = ent.EntityScaleY(1), z = ent.EntityScaleZ(1);
    float big = x;
    if (y > big) big = y;
    if (z > big) big = z;
    return std::fabs(big);
}

bool PatchOutsideFrustum(const Camera& cam, const Matrix& mat, float x, float y, float z, float r) {
    float wx, wy, wz;
    WorldCentre(mat, x, y, z, wx, wy, wz);
    // Plane normals point inwards and must have unit length, or the left side would not be a
    // distance comparable with r. With r = 4 a centre 5 behind a plane is culled and one 3 behind
    // is kept. A sphere near a corner can pass every plane and still be out of view, which costs
    // only drawing.
    for (const float* p : cam.frustum)
        if (p[0] * wx + p[1] * wy + p[2] * wz + p[3] <= -r) return true;
    return false;
}

bool LineMissesPatch(const Line& line, const Matrix& mat, float x, float y, float z, float r) {
    float wx, wy, wz;
    WorldCentre(mat, x, y, z, wx, wy, wz);
    // The matrix gives the GL frame but the line is in the engine's, hence -wz. The rest asks
    // whether |t * d - o| = r has a real root; the sign of b is irrelevant because only its square
    // is used. For d = (1, 0, 0) and o = (5, 3, 0), r = 2 gives 100 - 120 < 0, a miss, while r = 3
    // gives 100 - 100 = 0, and touching counts as a hit.
    const Vector o(wx - line.o.x, wy - line.o.y, -wz - line.o.z);
    const Vector& d = line.d;
    const float a = d.Dot(d);
    const float b = 2.0f * o.Dot(d);
    const float k = o.Dot(o) - r * r;
    return a == 0.0f || b * b - 4.0f * a * k < 0.0f;
}

void AddLeafTriangle(MeshInfo& info, int tri, const float* a, const float* b, const float* c) {
    // Taken before the corners are added, so it is the index of a. Mirroring z turns the triangle
    // over, and listing the corners backwards makes it face the original way again.
    const int first = static_cast<int>(info.vertices.size());
    for (const float* v : {a, b, c}) AddInfoVertex(info, v[0], v[1], -v[2]);
    AddInfoTriangle(info, tri, first + 2, first + 1, first, 0);
}

void DrawLodBuffer(Entity& ent, Shader* shader, const std::vector<float>& buffer, int triangles) {
    const Brush& b = ent.brush;
    glDisable(GL_ALPHA_TEST);
    // A non-zero order takes the entity out of depth testing, so what covers what depends on when
    // it is drawn.
    if (ent.order != 0) {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    } else {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
    }
    BlendFactors(b.blend);

    const bool full_bright = b.fx & 1;
    CacheFullBright(full_bright);
    const float ambient[4] = {full_bright ? 1.0f : Global::ambient_red,
                              full_bright ? 1.0f : Global::ambient_green,
                              full_bright ? 1.0f : Global::ambient_blue, 1.0f};
    CacheVertexColours(false);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glShadeModel((b.fx & 4) ? GL_FLAT : GL_SMOOTH);
    // Remembered so that the end turns fog back on only if this draw turned it off.
    const bool fog_off = (b.fx & 8) && Global::fog_enabled == 1;
    if (fog_off) glDisable(GL_FOG);
    if (b.fx & 16) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
    }
    const float colour[4] = {b.red, b.green, b.blue, b.alpha};
    const float specular[4] = {b.shine, b.shine, b.shine, b.shine};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, colour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, colour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 100.0f);

    if (shader) shader->TurnOn(&ent.mat, nullptr, buffer.data());

    const float* data = buffer.data();
    // These are function pointers filled in by GLEW and stay null without multitexture support;
    // the buffer is then drawn with no texture layers.
    const bool multitexture = glActiveTexture && glClientActiveTexture;
    const int layers = multitexture ? b.no_texs : 0;
    bool tex_gen = false;
    for (int i = 0; i < layers && i < Brush::max_texs; ++i)
        if (b.tex[i]) tex_gen = SetUpLayer(i, *b.tex[i], b.cache_frame[i], data + 6, tex_gen);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixf(&ent.mat.grid[0][0]);
    constexpr GLsizei stride = lod_vertex_floats * sizeof(float);
    glEnableClientState(GL_VERTEX_ARRAY);
    // The pointers refer to client memory that GL reads at glDrawArrays, so buffer must stay
    // unchanged until then and no array buffer may be bound, or they would be taken as offsets.
    glVertexPointer(3, GL_FLOAT, stride, data);
    glNormalPointer(GL_FLOAT, stride, data + 3);
    if (triangles > 0) glDrawArrays(GL_TRIANGLES, 0, 3 * triangles);
    glPopMatrix();

    // Runs over empty slots too, with the same bounds as the set-up, so each unit it may have used
    // ends with an identity texture matrix and no 2D texturing.
    for (int i = 0; i < layers && i < Brush::max_texs; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glClientActiveTexture(GL_TEXTURE0 + i);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glDisable(GL_TEXTURE_2D);
        if (tex_gen) {
            glDisable(GL_TEXTURE_CUBE_MAP);
            glDisable(GL_TEXTURE_GEN_S);
            glDisable(GL_TEXTURE_GEN_T);
            glDisable(GL_TEXTURE_GEN_R);
        }
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glMatrixMode(GL_MODELVIEW);
    if (fog_off) glEnable(GL_FOG);
    // The next frame's clear needs depth writes back.
    if (ent.order != 0) glDepthMask(GL_TRUE);
    if (shader) shader->TurnOff();
}

} // namespace lumo
