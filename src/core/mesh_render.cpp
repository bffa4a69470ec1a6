// Mesh drawing: per surface the material made of the entity and surface brushes, blending and
// effects through the render-state cache, texture layers, and buffer objects or client arrays.
#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <typeinfo>
#include <vector>

#include "core/brush.h"
#include "core/camera.h"
#include "core/global.h"
#include "core/mesh.h"
#include "core/mesh_render.h"
#include "core/seam.h"
#include "core/sprite.h"
#include "core/surface.h"
#include "core/texture.h"
#include "core/texture_state.h"

namespace lumo {

namespace {

// The pair last given to glBlendFunc for blend mode 6. The cache itself compares modes only, so
// two custom pairs in a row would otherwise keep the first.
int custom_src = -1;
int custom_dst = -1;

// What the mesh drawing last gave GL inside the current pass, so that it makes no call for a
// state GL already has. Mesa pays for every redundant call (a material, a pointer that makes it
// check the vertex arrays again), and a list of meshes of one material is the common case.
// Outside a pass nothing is believed and every draw sets all of its state.
struct PassState {
    bool active = false;
    float view[16] = {};     // the modelview between draws: what a pushed draw matrix pops back to
    bool view_loaded = true; // false while the last draw's matrix is still loaded
    MeshPassBelief known;
};
PassState pass;
MeshPassBelief last_pass; // what the last pass ended believing

struct Layer {
    const Texture* tex;
    unsigned int name;   // GL name to bind: the texture or one of its frames
    unsigned int uv_buf; // the coordinates: a buffer, or the client array uv_ptr
    const void* uv_ptr;
};

// What one surface is drawn with: the entity brush E combined with the surface brush S.
struct Material {
    float red, green, blue, alpha, shine;
    int blend, fx;
    int no_layers;
};

// The material, and its texture layers into layers (Brush::max_texs of them).
Material Combine(const Brush& e, const Brush& s, Layer* layers) {
    Material m;
    m.red = e.red * s.red;
    m.green = e.green * s.green;
    m.blue = e.blue * s.blue;
    m.alpha = e.alpha * s.alpha;
    if (s.shine == 0.0f) {
        m.shine = e.shine;
    } else if (e.shine == 0.0f) {
        m.shine = s.shine;
    } else {
        m.shine = e.shine * s.shine;
    }
    m.blend = e.blend != 0 ? e.blend : s.blend;
    m.fx = e.fx | s.fx;
    m.no_layers = std::clamp(std::max(e.no_texs, s.no_texs), 0, Brush::max_texs);
    for (int i = 0; i < m.no_layers; ++i) {
        if (e.tex[i]) {
            layers[i] = {e.tex[i], e.cache_frame[i], 0, nullptr};
        } else if (s.tex[i]) {
            layers[i] = {s.tex[i], s.cache_frame[i], 0, nullptr};
        } else {
            layers[i] = {nullptr, 0, 0, nullptr};
        }
    }
    return m;
}

// Everything one surface's draw gives GL, decided before its first call: a draw decided ahead
// reads neither the mesh nor the surface again.
struct SurfaceDraw {
    Material m;
    unsigned last_index; // the highest vertex index drawn
    int no_tris;
    bool use_buffers;
    bool blended;             // the surface's alpha_enable
    int blend_src, blend_dst; // the surface brush's pair for blend mode 6
    // Where the arrays read: buffer names with use_buffers, client pointers otherwise.
    unsigned vertex_buf, normal_buf, colour_buf, index_buf;
    const void *vertex_ptr, *normal_ptr, *colour_ptr, *index_ptr;
    Shader* shader; // never set in a draw decided ahead
    Surface* surf;
};

// A capability set through the pass's belief: no call when GL already has it.
void SetCapability(GLenum cap, bool on, int& known) {
    const int want = on ? 1 : 0;
    if (pass.active && known == want) return;
    if (on) {
        glEnable(cap);
    } else {
        glDisable(cap);
    }
    if (pass.active) known = want;
}

void DepthMask(bool on) {
    const int want = on ? 1 : 0;
    if (pass.active && pass.known.depth_mask == want) return;
    glDepthMask(on ? GL_TRUE : GL_FALSE);
    if (pass.active) pass.known.depth_mask = want;
}

void ShadeModel(bool flat) {
    const int want = flat ? 1 : 0;
    if (pass.active && pass.known.flat_shading == want) return;
    glShadeModel(flat ? GL_FLAT : GL_SMOOTH);
    if (pass.active) pass.known.flat_shading = want;
}

void MatrixMode(GLenum mode) {
    if (pass.active && pass.known.matrix_mode == static_cast<int>(mode)) return;
    glMatrixMode(mode);
    if (pass.active) pass.known.matrix_mode = static_cast<int>(mode);
}

void LightModelAmbient(const float ambient[4]) {
    MeshPassBelief& k = pass.known;
    if (pass.active && k.ambient_known && std::memcmp(ambient, k.ambient, sizeof(k.ambient)) == 0) return;
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    if (pass.active) {
        std::memcpy(k.ambient, ambient, sizeof(k.ambient));
        k.ambient_known = true;
    }
}

void BindBuffer(GLenum target, unsigned int name, MeshPassBelief::Binding& known) {
    if (pass.active && known.known && known.name == name) return;
    glBindBuffer(target, name);
    if (pass.active) known = {name, true};
}

void BindArrayBuffer(unsigned int name) { BindBuffer(GL_ARRAY_BUFFER, name, pass.known.array_buffer); }
void BindElementBuffer(unsigned int name) {
    BindBuffer(GL_ELEMENT_ARRAY_BUFFER, name, pass.known.element_buffer);
}

// Points one vertex array at (buffer, pointer) unless it reads from there already; with bind, the
// buffer is bound first (client arrays have had buffer 0 bound for them).
template <class Point>
void PointArray(MeshPassBelief::Source& known, unsigned int buffer, const void* pointer, bool bind,
                Point point) {
    if (pass.active && known.known && known.buffer == buffer && known.pointer == pointer) return;
    if (bind) BindArrayBuffer(buffer);
    point(pointer);
    if (pass.active) known = {buffer, pointer, true};
}

// Buffers were made, filled or deleted: bindings and pointers may no longer be what they were.
void ForgetArrays() {
    MeshPassBelief& k = pass.known;
    k.array_buffer = k.element_buffer = {};
    k.vertex = k.normal = k.colour_array = {};
}

// The modelview between draws again, if a draw's matrix is still loaded.
void RestoreView() {
    if (pass.view_loaded) return;
    MatrixMode(GL_MODELVIEW);
    glLoadMatrixf(pass.view);
    pass.view_loaded = true;
}

} // namespace

void MultiplyLikeGL(const float* a, const float* b, float* out) {
    // Column c of out: the columns of a weighted by the elements of column c of b, added in
    // order, four rows at once.
    using Column = float __attribute__((vector_size(16)));
    Column columns[4];
    std::memcpy(columns, a, sizeof(columns));
    for (int c = 0; c < 4; ++c) {
        const float* w = b + c * 4;
        const Column column = columns[0] * w[0] + columns[1] * w[1] + columns[2] * w[2] + columns[3] * w[3];
        std::memcpy(out + c * 4, &column, sizeof(column));
    }
}

void CacheBlend(bool on) {
    const int want = on ? 1 : 0;
    if (Global::alpha_enable == want) return;
    Global::alpha_enable = want;
    if (on) {
        glEnable(GL_BLEND);
    } else {
        glDisable(GL_BLEND);
    }
}

bool BlendFactorsOfMode(int blend) {
    switch (blend) {
    case 0:
    case 1:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        return true;
    case 2:
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        return true;
    case 3:
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        return true;
    default:
        return false;
    }
}

namespace {

void BlendMode(int blend, int pair_src, int pair_dst) {
    const bool new_pair = blend == 6 && (pair_src != custom_src || pair_dst != custom_dst);
    if (blend == Global::blend_mode && !new_pair) return;
    Global::blend_mode = blend;
    if (blend != 6) {
        BlendFactorsOfMode(blend); // 4, 5 and unknown modes leave the factors alone
        return;
    }
    custom_src = pair_src;
    custom_dst = pair_dst;
    glBlendFunc(custom_src, custom_dst);
}

} // namespace

// Mode 6 takes its pair from the surface brush, also when the mode came from the entity brush.
void CacheBlendMode(int blend, const Brush& surface_brush) {
    BlendMode(blend, surface_brush.gl_blend_src, surface_brush.gl_blend_dst);
}

void CacheFullBright(bool on) {
    const int want = on ? 1 : 0;
    if (Global::fx1 == want) return;
    Global::fx1 = want;
    if (on) {
        glDisableClientState(GL_NORMAL_ARRAY);
    } else {
        glEnableClientState(GL_NORMAL_ARRAY);
    }
}

void CacheVertexColours(bool on) {
    const int want = on ? 1 : 0;
    if (Global::fx2 == want) return;
    Global::fx2 = want;
    if (on) {
        glEnableClientState(GL_COLOR_ARRAY);
        glEnable(GL_COLOR_MATERIAL);
    } else {
        glDisableClientState(GL_COLOR_ARRAY);
        glDisable(GL_COLOR_MATERIAL);
    }
}

namespace {

// Buffers when the surface asks for them and is large enough; otherwise any buffers it has go.
// True when it made a GL call (buffer bindings changed).
bool PrepareBuffers(Surface* surf, bool use_buffers) {
    if (!surf) return false;
    if (!use_buffers) {
        if (surf->vbo_id[0] == 0) return false;
        surf->FreeVBO();
        return true;
    }
    // New buffers are filled whole, whatever changed while the surface had none.
    if (surf->vbo_id[0] == 0) surf->reset_vbo = -1;
    if (surf->reset_vbo == 0) return false;
    surf->UpdateVBO();
    return true;
}

bool Covers(const std::vector<float>& arr, size_t width, size_t verts) { return arr.size() >= width * verts; }

// Highest vertex index the surface's triangles name.
unsigned MaxIndex(const Surface* surf) {
    return HighestIndex(surf->tris.data(), static_cast<size_t>(surf->no_tris) * 3);
}

// The arrays this draw reads must hold every vertex the triangles name: a surface whose vertices
// were cleared keeps its triangles, and GL would read past the end of the arrays. Gives the
// highest index named in last.
bool ArraysCover(const Surface* surf, const Surface* pos_surf, const Material& m, const Layer* layers,
                 unsigned& last) {
    if (surf->no_tris <= 0 || surf->tris.size() < static_cast<size_t>(surf->no_tris) * 3) return false;
    last = MaxIndex(surf);
    const size_t verts = static_cast<size_t>(last) + 1;
    if (!Covers(pos_surf->vert_coords, 3, verts)) return false;
    if (!(m.fx & 1) && !Covers(surf->vert_norm, 3, verts)) return false;
    if ((m.fx & 2) && !Covers(surf->vert_col, 4, verts)) return false;
    for (int i = 0; i < m.no_layers; ++i) {
        if (!layers[i].tex) continue;
        const auto& uv = layers[i].tex->coords == 0 ? surf->vert_tex_coords0 : surf->vert_tex_coords1;
        if (!Covers(uv, 2, verts)) return false;
    }
    return true;
}

// A draw from buffers reads what UpdateVBO last gave them, which the counts it kept describe; the
// arrays may have changed since. Without the scan of the triangles, a steady scene of buffered
// surfaces never reads its arrays. A triangle count beyond the indices uploaded would read past
// the index buffer; the highest uploaded index bounds the ones drawn.
bool BuffersCover(const Surface* surf, const Surface* pos_surf, const Material& m, const Layer* layers,
                  unsigned& last) {
    if (surf->no_tris <= 0 || surf->vbo_indices < static_cast<unsigned>(surf->no_tris) * 3) return false;
    last = surf->vbo_top_index;
    const unsigned verts = last + 1;
    if (pos_surf->vbo_verts[0] < verts) return false;
    if (!(m.fx & 1) && surf->vbo_verts[3] < verts) return false;
    if ((m.fx & 2) && surf->vbo_verts[4] < verts) return false;
    for (int i = 0; i < m.no_layers; ++i) {
        if (layers[i].tex && surf->vbo_verts[layers[i].tex->coords == 0 ? 1 : 2] < verts) return false;
    }
    return true;
}

void TexParameters(GLenum target, GLint filter_mag, GLint filter_min, GLint wrap_s, GLint wrap_t) {
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter_mag);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, filter_min);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap_s);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap_t);
}

// The texture's own list of environment triples for blend 6; the shared modes otherwise.
void TextureEnvironment(const Texture& t) {
    if (t.blend != 6) {
        TextureEnvironmentOf(t.blend);
        return;
    }
    const int count = std::clamp(t.tex_env_count, 0, Texture::max_tex_env);
    for (int k = 0; k < count; ++k) glTexEnvi(t.tex_env_target[k], t.tex_env_pname[k], t.tex_env_param[k]);
}

void TextureMatrix(const Texture& t) {
    MatrixMode(GL_TEXTURE);
    LoadTextureMatrix(t, pass.active ? pass.view : nullptr);
}

// Sets up texture unit i for one layer. Returns true when it switched coordinate generation on.
bool SetUpLayer(int i, const Layer& layer, bool use_buffers, bool tex_gen) {
    const Texture& t = *layer.tex;
    glActiveTexture(GL_TEXTURE0 + i);
    glClientActiveTexture(GL_TEXTURE0 + i);
    glEnable(GL_TEXTURE_2D);
    // A cube-map name cannot be bound to the 2D target; the 2D settings then go to the default
    // texture rather than to whatever another layer left bound.
    glBindTexture(GL_TEXTURE_2D, (t.flags & 128) ? 0 : layer.name);

    SetCapability(GL_ALPHA_TEST, t.flags & 4, pass.known.alpha_test);
    const bool mip = t.flags & 8;
    TexParameters(GL_TEXTURE_2D, mip ? GL_LINEAR : GL_NEAREST, mip ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST,
                  (t.flags & 16) ? GL_CLAMP_TO_EDGE : GL_REPEAT,
                  (t.flags & 32) ? GL_CLAMP_TO_EDGE : GL_REPEAT);

    tex_gen = TextureGeneration(t, layer.name, tex_gen);

    TextureEnvironment(t);

    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    if (use_buffers) BindArrayBuffer(layer.uv_buf);
    glTexCoordPointer(2, GL_FLOAT, 0, use_buffers ? nullptr : layer.uv_ptr);

    TextureMatrix(t);
    return tex_gen;
}

// Leaves every unit the surface used as it found it, the coordinate arrays included: a pointer
// left enabled on a unit the next draw does not select would still be read by that draw.
void UndoLayers(int count, bool tex_gen) {
    for (int i = 0; i < count; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glClientActiveTexture(GL_TEXTURE0 + i);
        MatrixMode(GL_TEXTURE);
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
    if (count > 0) MatrixMode(GL_MODELVIEW);
}

// The surface's material. With colour tracking on, GL takes ambient and diffuse from the vertex
// colours instead, so what it holds afterwards is unknown.
void ApplyMaterial(const Material& m, bool colour_tracked) {
    MeshPassBelief& k = pass.known;
    const float colour[4] = {m.red, m.green, m.blue, m.alpha};
    if (!k.colour_known || std::memcmp(colour, k.colour, sizeof(colour)) != 0) {
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, colour);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, colour);
        std::memcpy(k.colour, colour, sizeof(colour));
        k.colour_known = pass.active;
    }
    if (colour_tracked) k.colour_known = false;
    if (!k.specular_known || std::memcmp(&m.shine, &k.specular, sizeof(float)) != 0) {
        const float specular[4] = {m.shine, m.shine, m.shine, m.shine};
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
        k.specular = m.shine;
        k.specular_known = pass.active;
    }
    if (!k.shininess_known) {
        const float shininess[4] = {100.0f, 0.0f, 0.0f, 0.0f};
        glMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
        k.shininess_known = pass.active;
    }
}

// The matrix a mesh is drawn with. A plain mesh is never a sprite; only other kinds pay for the
// question.
const Matrix& DrawMatrix(const Mesh& mesh) {
    const bool sprite = typeid(mesh) != typeid(Mesh) && dynamic_cast<const Sprite*>(&mesh) != nullptr;
    return sprite ? mesh.mat_sp : mesh.mat;
}

// The animation surface beside surface k, while the mesh is animated.
Surface* AnimSurface(const Mesh& mesh, size_t k) {
    return (mesh.anim != 0 && k < mesh.anim_surf_list.size()) ? mesh.anim_surf_list[k] : nullptr;
}

} // namespace

void BeginMeshPass(const float* view) {
    ForgetMeshState();
    pass.active = true;
    if (view) {
        std::memcpy(pass.view, view, sizeof(pass.view));
    } else {
        glGetFloatv(GL_MODELVIEW_MATRIX, pass.view);
    }
    pass.view_loaded = true;
}

void EndMeshPass() {
    if (pass.active) RestoreView();
    last_pass = pass.known;
    ForgetMeshState();
    pass.active = false;
}

void ForgetMeshState() {
    if (pass.active) RestoreView();
    pass.known = MeshPassBelief{};
}

const MeshPassBelief& LastMeshPass() { return last_pass; }

void PrefetchMeshDrawing(const Mesh& mesh, int step) {
    const auto ask = [](const void* p) { __builtin_prefetch(p); };
    // The first few surfaces (most meshes have one); not read before the list itself has come.
    const auto surfaces = [&mesh] { return std::min<size_t>(mesh.surf_list.size(), 4); };
    switch (step) {
    case 3:
        ask(&mesh); // the kind, and the start of the world matrix
        ask(&mesh.mat.grid[3][3]);
        ask(&mesh.brush.no_texs);
        ask(&mesh.brush.fx);
        ask(&mesh.order);
        ask(&mesh.anim_render);
        ask(&mesh.surf_list);
        break;
    case 2:
        ask(mesh.surf_list.data());
        break;
    case 1:
        for (size_t k = 0, n = surfaces(); k < n; ++k) {
            if (const Surface* s = mesh.surf_list[k]) {
                ask(&s->no_tris);
                ask(&s->vbo_id[0]);
                ask(&s->vbo_top_index);
            }
        }
        break;
    default:
        for (size_t k = 0, n = surfaces(); k < n; ++k) {
            if (const Surface* s = mesh.surf_list[k]) {
                ask(&s->brush->no_texs);
                ask(&s->brush->fx);
            }
        }
        break;
    }
}

namespace {

// Buffer objects and multitexture need the entry points GLEW loads.
bool BuffersLoaded() { return glBindBuffer && glGenBuffers && glBufferData && glDeleteBuffers; }
bool Multitexture() { return glActiveTexture && glClientActiveTexture; }

// True when PrepareBuffers would make a GL call for the surface.
bool AsksForBuffers(const Surface* surf, bool use_buffers) {
    if (!surf) return false;
    if (!use_buffers) return surf->vbo_id[0] != 0;
    return surf->vbo_id[0] == 0 || surf->reset_vbo != 0;
}

enum class Decided { skip, draw, at_turn };

// Decides the draw of surface k into d and its layers into layers (Brush::max_texs of them).
// With prepare, buffers are made, refreshed or deleted as the surface asks, which are GL calls;
// without, a surface that asks for that, or has a shader, is drawn at its turn instead.
Decided DecideSurface(const Mesh& mesh, size_t k, bool prepare, SurfaceDraw& d, Layer* layers) {
    Surface* surf = mesh.surf_list[k];
    if (!surf) return Decided::skip;
    Surface* anim_surf = AnimSurface(mesh, k);

    const bool use_buffers =
        BuffersLoaded() && surf->vbo_enabled == 1 && surf->no_tris >= Global::vbo_min_tris;
    if (prepare) {
        const bool buffers_changed = PrepareBuffers(surf, use_buffers);
        if (PrepareBuffers(anim_surf, use_buffers) || buffers_changed) ForgetArrays();
    } else if (surf->ShaderMat || AsksForBuffers(surf, use_buffers) ||
               AsksForBuffers(anim_surf, use_buffers)) {
        return Decided::at_turn;
    }

    d.m = Combine(mesh.brush, *surf->brush, layers);
    d.shader = surf->ShaderMat;
    if (d.shader || !Multitexture()) d.m.no_layers = 0;
    const Surface* pos_surf = (mesh.anim_render != 0 && anim_surf) ? anim_surf : surf;
    if (use_buffers ? !BuffersCover(surf, pos_surf, d.m, layers, d.last_index)
                    : !ArraysCover(surf, pos_surf, d.m, layers, d.last_index))
        return Decided::skip;

    d.no_tris = surf->no_tris;
    d.use_buffers = use_buffers;
    d.blended = surf->alpha_enable == 1;
    d.blend_src = surf->brush->gl_blend_src;
    d.blend_dst = surf->brush->gl_blend_dst;
    d.surf = surf;
    if (use_buffers) {
        d.vertex_buf = pos_surf->vbo_id[0];
        d.normal_buf = surf->vbo_id[3];
        d.colour_buf = surf->vbo_id[4];
        d.index_buf = surf->vbo_id[5];
        d.vertex_ptr = d.normal_ptr = d.colour_ptr = d.index_ptr = nullptr;
    } else {
        d.vertex_buf = d.normal_buf = d.colour_buf = d.index_buf = 0;
        d.vertex_ptr = pos_surf->vert_coords.data();
        d.normal_ptr = surf->vert_norm.data();
        d.colour_ptr = surf->vert_col.data();
        d.index_ptr = surf->tris.data();
    }
    for (int i = 0; i < d.m.no_layers; ++i) {
        Layer& layer = layers[i];
        if (!layer.tex) continue;
        const bool first = layer.tex->coords == 0;
        layer.uv_buf = use_buffers ? surf->vbo_id[first ? 1 : 2] : 0;
        layer.uv_ptr =
            use_buffers ? nullptr : (first ? surf->vert_tex_coords0 : surf->vert_tex_coords1).data();
    }
    return Decided::draw;
}

// What a mesh's draw order and its surfaces switched off, given back after each surface.
struct MeshRestore {
    bool depth_mask_off = false;
    bool fog_off = false;
    void operator()() {
        if (depth_mask_off) {
            DepthMask(true);
            depth_mask_off = false;
        }
        if (fog_off) {
            if (Global::fog_enabled == 1) glEnable(GL_FOG);
            fog_off = false;
        }
    }
};

void BeginMesh(int order, MeshRestore& restore) {
    MeshPassBelief& known = pass.known;
    SetCapability(GL_ALPHA_TEST, false, known.alpha_test);
    if (order != 0) {
        SetCapability(GL_DEPTH_TEST, false, known.depth_test);
        DepthMask(false);
        restore.depth_mask_off = true;
    } else {
        SetCapability(GL_DEPTH_TEST, true, known.depth_test);
    }
}

// The GL calls of one decided surface draw; matrix is the mesh's world matrix (GL order). The
// mesh is read only for a shader.
void IssueSurface(const SurfaceDraw& d, const Layer* layers, const float* matrix, const Mesh& mesh,
                  MeshRestore& restore) {
    MeshPassBelief& known = pass.known;
    const Material& m = d.m;
    if (d.blended) {
        CacheBlend(true);
        DepthMask(false);
        restore.depth_mask_off = true;
    } else {
        CacheBlend(false);
    }
    BlendMode(m.blend, d.blend_src, d.blend_dst);

    const bool full_bright = m.fx & 1;
    CacheFullBright(full_bright);
    const float ambient[4] = {full_bright ? 1.0f : Global::ambient_red,
                              full_bright ? 1.0f : Global::ambient_green,
                              full_bright ? 1.0f : Global::ambient_blue, 1.0f};
    const bool vertex_colours = m.fx & 2;
    CacheVertexColours(vertex_colours);
    ShadeModel(m.fx & 4);
    if ((m.fx & 8) && Global::fog_enabled == 1) {
        glDisable(GL_FOG);
        restore.fog_off = true;
    }
    SetCapability(GL_CULL_FACE, !(m.fx & 16), known.cull_face);

    // A pointer is set only when it changes: the surface drawn last (a mesh and its repeats)
    // needs none. The array binding is left as the full sequence of binds would leave it.
    const auto vertex_at = [](const void* p) { glVertexPointer(3, GL_FLOAT, 0, p); };
    const auto normal_at = [](const void* p) { glNormalPointer(GL_FLOAT, 0, p); };
    const auto colour_at = [](const void* p) { glColorPointer(4, GL_FLOAT, 0, p); };
    if (d.use_buffers) {
        PointArray(known.vertex, d.vertex_buf, nullptr, true, vertex_at);
        BindElementBuffer(d.index_buf);
        if (!full_bright) PointArray(known.normal, d.normal_buf, nullptr, true, normal_at);
        if (vertex_colours) PointArray(known.colour_array, d.colour_buf, nullptr, true, colour_at);
        BindArrayBuffer(vertex_colours ? d.colour_buf : !full_bright ? d.normal_buf : d.vertex_buf);
    } else {
        if (BuffersLoaded()) {
            BindArrayBuffer(0);
            BindElementBuffer(0);
        }
        PointArray(known.vertex, 0, d.vertex_ptr, false, vertex_at);
        PointArray(known.normal, 0, full_bright ? nullptr : d.normal_ptr, false, normal_at);
        PointArray(known.colour_array, 0, vertex_colours ? d.colour_ptr : nullptr, false, colour_at);
    }

    LightModelAmbient(ambient);
    ApplyMaterial(m, vertex_colours);

    const SeamEntries& seam = Seam();
    if (d.shader && seam.shader_on) {
        RestoreView(); // a shader reads the camera's view from GL
        seam.shader_on(d.shader, mesh.mat, d.surf);
    }
    bool tex_gen = false;
    for (int i = 0; i < m.no_layers; ++i) {
        if (layers[i].tex) tex_gen = SetUpLayer(i, layers[i], d.use_buffers, tex_gen);
    }

    // Inside a pass the product view x world is loaded, one call instead of a push, a multiply
    // and a pop; the view comes back when something else needs it.
    MatrixMode(GL_MODELVIEW);
    if (pass.active) {
        float model_view[16];
        MultiplyLikeGL(pass.view, matrix, model_view);
        glLoadMatrixf(model_view);
        pass.view_loaded = false;
    } else {
        glPushMatrix();
        glMultMatrixf(matrix);
    }
    // The index range spares the driver a scan of the index buffer for its bounds.
    if (glDrawRangeElements) {
        glDrawRangeElements(GL_TRIANGLES, 0, d.last_index, d.no_tris * 3, GL_UNSIGNED_SHORT, d.index_ptr);
    } else {
        glDrawElements(GL_TRIANGLES, d.no_tris * 3, GL_UNSIGNED_SHORT, d.index_ptr);
    }
    if (!pass.active) glPopMatrix();

    UndoLayers(m.no_layers, tex_gen);
    restore();
    if (d.shader) {
        if (seam.shader_off) seam.shader_off(d.shader);
        ForgetMeshState(); // a shader may set any state
    }
}

// Kinds whose Render is the mesh drawing and nothing else; after any other kind the mesh drawing
// cannot know what GL holds.
bool DrawsThroughMeshDrawing(const Mesh& mesh) {
    const std::type_info& kind = typeid(mesh);
    return kind == typeid(Mesh) || kind == typeid(Sprite);
}

// A render list's draws, decided in one tight walk before the first GL call: the walk meets the
// mesh memory with nothing in between to push it out of the caches, and the draws then read one
// compact record each. A mesh that must be drawn at its turn keeps only its pointer.
struct MeshDraw {
    Mesh* mesh;
    bool decided;
    int order;
    unsigned first_surface, surfaces;
    float matrix[16];
};
std::vector<MeshDraw> mesh_draws;
std::vector<SurfaceDraw> surface_draws;
std::vector<Layer> layer_draws;
std::vector<unsigned> first_layers; // per decided surface, its first entry in layer_draws

void DecideMesh(Mesh& mesh) {
    MeshDraw& e = mesh_draws.emplace_back();
    e.mesh = &mesh;
    e.decided = false;
    if (!DrawsThroughMeshDrawing(mesh)) return;
    const size_t surfaces_before = surface_draws.size(), layers_before = layer_draws.size();
    Layer layers[Brush::max_texs];
    for (size_t k = 0; k < mesh.surf_list.size(); ++k) {
        SurfaceDraw d;
        const Decided decided = DecideSurface(mesh, k, false, d, layers);
        if (decided == Decided::skip) continue;
        if (decided == Decided::at_turn) {
            surface_draws.resize(surfaces_before);
            first_layers.resize(surfaces_before);
            layer_draws.resize(layers_before);
            return;
        }
        surface_draws.push_back(d);
        first_layers.push_back(static_cast<unsigned>(layer_draws.size()));
        layer_draws.insert(layer_draws.end(), layers, layers + d.m.no_layers);
    }
    e.decided = true;
    e.order = mesh.order;
    e.first_surface = static_cast<unsigned>(surfaces_before);
    e.surfaces = static_cast<unsigned>(surface_draws.size() - surfaces_before);
    std::memcpy(e.matrix, &DrawMatrix(mesh).grid[0][0], sizeof(e.matrix));
}

} // namespace

void RenderMesh(Mesh& mesh) {
    MeshRestore restore;
    BeginMesh(mesh.order, restore);
    const float* matrix = &DrawMatrix(mesh).grid[0][0];
    Layer layers[Brush::max_texs];
    for (size_t k = 0; k < mesh.surf_list.size(); ++k) {
        SurfaceDraw d;
        if (DecideSurface(mesh, k, true, d, layers) == Decided::draw)
            IssueSurface(d, layers, matrix, mesh, restore);
    }
    restore();
}

void DrawMeshList(const std::list<Mesh*>& list, const float* view) {
    mesh_draws.clear();
    surface_draws.clear();
    layer_draws.clear();
    first_layers.clear();
    // ahead[s] is the mesh that step s of fetching its memory is taken for, 1 + s places on.
    std::array<std::list<Mesh*>::const_iterator, mesh_prefetch_steps> ahead;
    auto lead = list.begin();
    for (auto& it : ahead) it = lead == list.end() ? lead : ++lead;
    for (Mesh* mesh : list) {
        for (int s = 0; s < mesh_prefetch_steps; ++s) {
            auto& it = ahead[static_cast<size_t>(s)];
            if (it == list.end()) continue;
            PrefetchMeshDrawing(**it, s);
            ++it;
        }
        // The list node the farthest step reads next.
        if (ahead.back() != list.end()) __builtin_prefetch(&*ahead.back());
        DecideMesh(*mesh);
    }

    BeginMeshPass(view);
    for (const MeshDraw& e : mesh_draws) {
        if (e.decided) {
            MeshRestore restore;
            BeginMesh(e.order, restore);
            for (unsigned k = e.first_surface; k < e.first_surface + e.surfaces; ++k)
                IssueSurface(surface_draws[k], layer_draws.data() + first_layers[k], e.matrix, *e.mesh,
                             restore);
            restore();
        } else if (DrawsThroughMeshDrawing(*e.mesh)) {
            e.mesh->Render();
        } else {
            // Another kind may set any state and may draw meshes of its own, which then set all
            // of theirs; the modelview it leaves is the one later draws build on.
            EndMeshPass();
            e.mesh->Render();
            BeginMeshPass(nullptr);
        }
    }
    EndMeshPass();
}

void UpdateMeshShadow(Mesh& mesh) {
    const bool buffers_loaded = glBindBuffer != nullptr;
    const Material plain{1, 1, 1, 1, 0, 0, 2, 0}; // positions, normals and colours are read
    unsigned last_index = 0;
    const Matrix& draw_mat = DrawMatrix(mesh);
    for (size_t k = 0; k < mesh.surf_list.size(); ++k) {
        Surface* surf = mesh.surf_list[k];
        if (!surf) continue;
        Surface* anim_surf = AnimSurface(mesh, k);
        const Surface* pos_surf = (mesh.anim_render != 0 && anim_surf) ? anim_surf : surf;
        if (!ArraysCover(surf, pos_surf, plain, nullptr, last_index)) continue;
        if (buffers_loaded) {
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        }
        glVertexPointer(3, GL_FLOAT, 0, pos_surf->vert_coords.data());
        glNormalPointer(GL_FLOAT, 0, surf->vert_norm.data());
        glColorPointer(4, GL_FLOAT, 0, surf->vert_col.data());
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glMultMatrixf(&draw_mat.grid[0][0]);
        glDrawElements(GL_TRIANGLES, surf->no_tris * 3, GL_UNSIGNED_SHORT, surf->tris.data());
        glPopMatrix();
    }
}

void Mesh::Render() { RenderMesh(*this); }
void Mesh::UpdateShadow() { UpdateMeshShadow(*this); }

} // namespace lumo
