// Mesh drawing: per surface the material made of the entity and surface brushes, blending and
// effects through the render-state cache, texture layers, and buffer objects or client arrays.
#include <GL/glew.h>

#include <algorithm>
#include <cstring>
#include <typeinfo>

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
    unsigned int name; // GL name to bind: the texture or one of its frames
};

// What one surface is drawn with: the entity brush E combined with the surface brush S.
struct Material {
    float red, green, blue, alpha, shine;
    int blend, fx;
    int no_layers;
    Layer layers[Brush::max_texs];
};

Material Combine(const Brush& e, const Brush& s) {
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
            m.layers[i] = {e.tex[i], e.cache_frame[i]};
        } else if (s.tex[i]) {
            m.layers[i] = {s.tex[i], s.cache_frame[i]};
        } else {
            m.layers[i] = {nullptr, 0};
        }
    }
    return m;
}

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

// Mode 6 takes its pair from the surface brush, also when the mode came from the entity brush.
void CacheBlendMode(int blend, const Brush& surface_brush) {
    const bool new_pair =
        blend == 6 && (surface_brush.gl_blend_src != custom_src || surface_brush.gl_blend_dst != custom_dst);
    if (blend == Global::blend_mode && !new_pair) return;
    Global::blend_mode = blend;
    if (blend != 6) {
        BlendFactorsOfMode(blend); // 4, 5 and unknown modes leave the factors alone
        return;
    }
    custom_src = surface_brush.gl_blend_src;
    custom_dst = surface_brush.gl_blend_dst;
    glBlendFunc(custom_src, custom_dst);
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
bool ArraysCover(const Surface* surf, const Surface* pos_surf, const Material& m, unsigned& last) {
    if (surf->no_tris <= 0 || surf->tris.size() < static_cast<size_t>(surf->no_tris) * 3) return false;
    last = MaxIndex(surf);
    const size_t verts = static_cast<size_t>(last) + 1;
    if (!Covers(pos_surf->vert_coords, 3, verts)) return false;
    if (!(m.fx & 1) && !Covers(surf->vert_norm, 3, verts)) return false;
    if ((m.fx & 2) && !Covers(surf->vert_col, 4, verts)) return false;
    for (int i = 0; i < m.no_layers; ++i) {
        if (!m.layers[i].tex) continue;
        const auto& uv = m.layers[i].tex->coords == 0 ? surf->vert_tex_coords0 : surf->vert_tex_coords1;
        if (!Covers(uv, 2, verts)) return false;
    }
    return true;
}

// A draw from buffers reads what UpdateVBO last gave them, which the counts it kept describe; the
// arrays may have changed since. Without the scan of the triangles, a steady scene of buffered
// surfaces never reads its arrays. A triangle count beyond the indices uploaded would read past
// the index buffer; the highest uploaded index bounds the ones drawn.
bool BuffersCover(const Surface* surf, const Surface* pos_surf, const Material& m, unsigned& last) {
    if (surf->no_tris <= 0 || surf->vbo_indices < static_cast<unsigned>(surf->no_tris) * 3) return false;
    last = surf->vbo_top_index;
    const unsigned verts = last + 1;
    if (pos_surf->vbo_verts[0] < verts) return false;
    if (!(m.fx & 1) && surf->vbo_verts[3] < verts) return false;
    if ((m.fx & 2) && surf->vbo_verts[4] < verts) return false;
    for (int i = 0; i < m.no_layers; ++i) {
        if (m.layers[i].tex && surf->vbo_verts[m.layers[i].tex->coords == 0 ? 1 : 2] < verts) return false;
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
bool SetUpLayer(int i, const Layer& layer, const Surface* surf, bool use_buffers, bool tex_gen) {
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
    if (use_buffers) {
        BindArrayBuffer(surf->vbo_id[t.coords == 0 ? 1 : 2]);
        glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
    } else {
        const auto& uv = t.coords == 0 ? surf->vert_tex_coords0 : surf->vert_tex_coords1;
        glTexCoordPointer(2, GL_FLOAT, 0, uv.data());
    }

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

void RenderMesh(Mesh& mesh) {
    // Buffer objects and multitexture need the entry points GLEW loads.
    const bool buffers_loaded = glBindBuffer && glGenBuffers && glBufferData && glDeleteBuffers;
    const bool multitexture = glActiveTexture && glClientActiveTexture;
    const bool ranged = glDrawRangeElements != nullptr;
    MeshPassBelief& known = pass.known;

    bool depth_mask_off = false;
    bool fog_off = false;
    auto restore = [&] {
        if (depth_mask_off) {
            DepthMask(true);
            depth_mask_off = false;
        }
        if (fog_off) {
            if (Global::fog_enabled == 1) glEnable(GL_FOG);
            fog_off = false;
        }
    };

    SetCapability(GL_ALPHA_TEST, false, known.alpha_test);
    if (mesh.order != 0) {
        SetCapability(GL_DEPTH_TEST, false, known.depth_test);
        DepthMask(false);
        depth_mask_off = true;
    } else {
        SetCapability(GL_DEPTH_TEST, true, known.depth_test);
    }

    const Matrix& draw_mat = DrawMatrix(mesh);
    const SeamEntries& seam = Seam();
    const auto shader_on = seam.shader_on;
    const auto shader_off = seam.shader_off;

    for (size_t k = 0; k < mesh.surf_list.size(); ++k) {
        Surface* surf = mesh.surf_list[k];
        if (!surf) continue;
        Surface* anim_surf = AnimSurface(mesh, k);

        const bool use_buffers =
            buffers_loaded && surf->vbo_enabled == 1 && surf->no_tris >= Global::vbo_min_tris;
        const bool buffers_changed = PrepareBuffers(surf, use_buffers);
        if (PrepareBuffers(anim_surf, use_buffers) || buffers_changed) ForgetArrays();

        Material m = Combine(mesh.brush, *surf->brush);
        Shader* shader = surf->ShaderMat;
        if (shader || !multitexture) m.no_layers = 0;
        const Surface* pos_surf = (mesh.anim_render != 0 && anim_surf) ? anim_surf : surf;
        unsigned last_index = 0;
        if (use_buffers ? !BuffersCover(surf, pos_surf, m, last_index)
                        : !ArraysCover(surf, pos_surf, m, last_index))
            continue;

        if (surf->alpha_enable == 1) {
            CacheBlend(true);
            DepthMask(false);
            depth_mask_off = true;
        } else {
            CacheBlend(false);
        }
        CacheBlendMode(m.blend, *surf->brush);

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
            fog_off = true;
        }
        SetCapability(GL_CULL_FACE, !(m.fx & 16), known.cull_face);

        // A pointer is set only when it changes: the surface drawn last (a mesh and its repeats)
        // needs none. The array binding is left as the full sequence of binds would leave it.
        const auto vertex_at = [](const void* p) { glVertexPointer(3, GL_FLOAT, 0, p); };
        const auto normal_at = [](const void* p) { glNormalPointer(GL_FLOAT, 0, p); };
        const auto colour_at = [](const void* p) { glColorPointer(4, GL_FLOAT, 0, p); };
        if (use_buffers) {
            PointArray(known.vertex, pos_surf->vbo_id[0], nullptr, true, vertex_at);
            BindElementBuffer(surf->vbo_id[5]);
            if (!full_bright) PointArray(known.normal, surf->vbo_id[3], nullptr, true, normal_at);
            if (vertex_colours) PointArray(known.colour_array, surf->vbo_id[4], nullptr, true, colour_at);
            BindArrayBuffer(vertex_colours ? surf->vbo_id[4]
                            : !full_bright ? surf->vbo_id[3]
                                           : pos_surf->vbo_id[0]);
        } else {
            if (buffers_loaded) {
                BindArrayBuffer(0);
                BindElementBuffer(0);
            }
            PointArray(known.vertex, 0, pos_surf->vert_coords.data(), false, vertex_at);
            PointArray(known.normal, 0, full_bright ? nullptr : surf->vert_norm.data(), false, normal_at);
            PointArray(known.colour_array, 0, vertex_colours ? surf->vert_col.data() : nullptr, false,
                       colour_at);
        }

        LightModelAmbient(ambient);
        ApplyMaterial(m, vertex_colours);

        if (shader && shader_on) {
            RestoreView(); // a shader reads the camera's view from GL
            shader_on(shader, mesh.mat, surf);
        }
        bool tex_gen = false;
        for (int i = 0; i < m.no_layers; ++i) {
            if (m.layers[i].tex) tex_gen = SetUpLayer(i, m.layers[i], surf, use_buffers, tex_gen);
        }

        // Inside a pass the product view x world is loaded, one call instead of a push, a multiply
        // and a pop; the view comes back when something else needs it.
        MatrixMode(GL_MODELVIEW);
        if (pass.active) {
            float model_view[16];
            MultiplyLikeGL(pass.view, &draw_mat.grid[0][0], model_view);
            glLoadMatrixf(model_view);
            pass.view_loaded = false;
        } else {
            glPushMatrix();
            glMultMatrixf(&draw_mat.grid[0][0]);
        }
        // The index range spares the driver a scan of the index buffer for its bounds.
        const void* indices = use_buffers ? nullptr : surf->tris.data();
        if (ranged) {
            glDrawRangeElements(GL_TRIANGLES, 0, last_index, surf->no_tris * 3, GL_UNSIGNED_SHORT, indices);
        } else {
            glDrawElements(GL_TRIANGLES, surf->no_tris * 3, GL_UNSIGNED_SHORT, indices);
        }
        if (!pass.active) glPopMatrix();

        UndoLayers(m.no_layers, tex_gen);
        restore();
        if (shader) {
            if (shader_off) shader_off(shader);
            ForgetMeshState(); // a shader may set any state
        }
    }
    restore();
}

void UpdateMeshShadow(Mesh& mesh) {
    const bool buffers_loaded = glBindBuffer != nullptr;
    const Material plain{1, 1, 1, 1, 0, 0, 2, 0, {}}; // positions, normals and colours are read
    unsigned last_index = 0;
    const Matrix& draw_mat = DrawMatrix(mesh);
    for (size_t k = 0; k < mesh.surf_list.size(); ++k) {
        Surface* surf = mesh.surf_list[k];
        if (!surf) continue;
        Surface* anim_surf = AnimSurface(mesh, k);
        const Surface* pos_surf = (mesh.anim_render != 0 && anim_surf) ? anim_surf : surf;
        if (!ArraysCover(surf, pos_surf, plain, last_index)) continue;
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

void DrawMeshPositions(Mesh& mesh, bool from_buffers) {
    const bool buffers_loaded = glBindBuffer != nullptr && glGenBuffers != nullptr;
    const Material plain{1, 1, 1, 1, 0, 0, 1, 0, {}}; // positions only
    const Matrix& draw_mat = DrawMatrix(mesh);
    const bool ranged = glDrawRangeElements != nullptr;
    bool pushed = false;
    bool bound = true; // a buffer may be bound: the first draw from client arrays unbinds it
    for (size_t k = 0; k < mesh.surf_list.size(); ++k) {
        Surface* surf = mesh.surf_list[k];
        if (!surf) continue;
        Surface* anim_surf = AnimSurface(mesh, k);
        const Surface* pos_surf = (mesh.anim_render != 0 && anim_surf) ? anim_surf : surf;
        unsigned last_index = 0;
        // Buffers kept up to date are drawn on what they hold, as the mesh drawing does: a static
        // volume drawn every frame never has its indices scanned again.
        bool buffered = buffers_loaded && from_buffers && pos_surf == surf && surf->vbo_enabled == 1;
        if (buffered) {
            if (surf->reset_vbo != 0) surf->UpdateVBO();
            buffered = BuffersCover(surf, pos_surf, plain, last_index);
        }
        if (!buffered && !ArraysCover(surf, pos_surf, plain, last_index)) continue;
        const GLsizei count = surf->no_tris * 3;
        if (buffers_loaded && (buffered || bound)) {
            glBindBuffer(GL_ARRAY_BUFFER, buffered ? surf->vbo_id[0] : 0);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffered ? surf->vbo_id[5] : 0);
            bound = buffered;
        }
        glVertexPointer(3, GL_FLOAT, 0, buffered ? nullptr : pos_surf->vert_coords.data());
        if (!pushed) {
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            glMultMatrixf(&draw_mat.grid[0][0]);
            pushed = true;
        }
        // The index range spares the driver a scan of the indices for their bounds.
        const void* indices = buffered ? nullptr : surf->tris.data();
        if (ranged) {
            glDrawRangeElements(GL_TRIANGLES, 0, last_index, count, GL_UNSIGNED_SHORT, indices);
        } else {
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, indices);
        }
    }
    if (bound) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    if (pushed) glPopMatrix();
}

void Mesh::Render() { RenderMesh(*this); }
void Mesh::UpdateShadow() { UpdateMeshShadow(*this); }

} // namespace lumo
