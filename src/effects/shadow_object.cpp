// ShadowObject: triangle copy and neighbour matching, silhouette volumes, the per-light depth-fail
// stencil pass, and freeing.
#include "effects/shadow_object.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "core/camera.h"
#include "core/free_observer.h"
#include "core/global.h"
#include "core/light.h"
#include "core/mesh.h"
#include "core/mesh_render.h"
#include "core/surface.h"
#include "effects/screen_quad.h"

namespace lumo {

ShadowObject::~ShadowObject() { NotifyFreed(FreedKind::ShadowObject, this); }

namespace {

struct Vec3 {
    float x, y, z;
};

Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 Corner(const float* p, int c) { return {p[c * 3], p[c * 3 + 1], p[c * 3 + 2]}; }

bool SamePosition(const float* a, int ca, const float* b, int cb) {
    return a[ca * 3] == b[cb * 3] && a[ca * 3 + 1] == b[cb * 3 + 1] && a[ca * 3 + 2] == b[cb * 3 + 2];
}

// Edge m of a runs from corner m to corner m + 1; it matches edge k of b when b runs the same
// way back.
bool EdgesMeet(const ShadowTriangle& a, int m, const ShadowTriangle& b, int k) {
    return SamePosition(a.v, m, b.v, (k + 1) % 3) && SamePosition(a.v, (m + 1) % 3, b.v, k);
}

bool AllLinked(const ShadowTriangle& t) {
    return t.edge_tri[0] != -1 && t.edge_tri[1] != -1 && t.edge_tri[2] != -1;
}

// An edge by its two end positions, start first. Keys compare as floats do (so -0 meets 0 and NaN
// meets nothing) and hash alike when they compare equal.
struct EdgeKey {
    float p[6];
    bool operator==(const EdgeKey& o) const {
        for (int i = 0; i < 6; ++i)
            if (!(p[i] == o.p[i])) return false;
        return true;
    }
};

struct EdgeKeyHash {
    std::size_t operator()(const EdgeKey& k) const {
        std::uint64_t h = 0;
        for (float f : k.p) {
            const float plain = f + 0.0f; // -0 becomes 0
            std::uint32_t bits;
            std::memcpy(&bits, &plain, sizeof bits);
            h = (h ^ bits) * 0x9E3779B97F4A7C15ull;
        }
        return static_cast<std::size_t>(h ^ (h >> 32));
    }
};

EdgeKey Edge(const ShadowTriangle& t, int from, int to) {
    return {
        {t.v[from * 3], t.v[from * 3 + 1], t.v[from * 3 + 2], t.v[to * 3], t.v[to * 3 + 1], t.v[to * 3 + 2]}};
}

// Links every edge to the triangle across it. The result is that of trying, for every triangle A
// in order, every later triangle B, each open edge of B against each open edge of A in corner
// order, first match wins. Only the triangles that share an edge with A can match, and hashing the
// edges finds them, so that large casters do not pay for every pair.
void LinkNeighbours(std::vector<ShadowTriangle>& tris) {
    const int n = static_cast<int>(tris.size());
    std::unordered_map<EdgeKey, std::vector<int>, EdgeKeyHash> by_edge;
    by_edge.reserve(static_cast<std::size_t>(n) * 3);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) by_edge[Edge(tris[i], k, (k + 1) % 3)].push_back(i);

    std::vector<int> candidates;
    for (int a = 0; a < n; ++a) {
        ShadowTriangle& ta = tris[a];
        candidates.clear();
        for (int m = 0; m < 3; ++m) {
            if (ta.edge_tri[m] != -1) continue;
            const auto found = by_edge.find(Edge(ta, (m + 1) % 3, m));
            if (found == by_edge.end()) continue;
            for (int b : found->second)
                if (b > a) candidates.push_back(b);
        }
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        for (int b : candidates) {
            if (AllLinked(ta)) break;
            ShadowTriangle& tb = tris[b];
            for (int k = 0; k < 3; ++k) {
                if (tb.edge_tri[k] != -1) continue;
                for (int m = 0; m < 3; ++m) {
                    if (ta.edge_tri[m] != -1 || !EdgesMeet(ta, m, tb, k)) continue;
                    ta.edge_tri[m] = b;
                    tb.edge_tri[k] = a;
                    break;
                }
            }
        }
    }
}

// Grows a volume surface by a known number of vertices and triangles, every array once, with what
// AddVertex and AddTriangle store besides positions and indices: zero normal, white, zero UVs.
// The caller keeps the indices below 65536.
void GrowVolumeSurface(Surface& s, int verts, int tris) {
    // Grown with zeros, which the compiler writes as a block; a fill of another value is a
    // store per element, so the white is copied over the zeros in doubling blocks.
    const auto grow = [](auto& v, std::size_t n) {
        const std::size_t at = v.size();
        v.resize(at + n);
        return v.data() + at;
    };
    const std::size_t n = static_cast<std::size_t>(verts);
    grow(s.vert_coords, n * 3);
    grow(s.vert_norm, n * 3);
    float* white = grow(s.vert_col, n * 4);
    if (n > 0) {
        white[0] = 1.0f;
        for (std::size_t done = 1; done < n * 4;) {
            const std::size_t step = std::min(done, n * 4 - done);
            std::memcpy(white + done, white, step * sizeof(float));
            done += step;
        }
    }
    grow(s.vert_tex_coords0, n * 2);
    grow(s.vert_tex_coords1, n * 2);
    grow(s.tris, static_cast<std::size_t>(tris) * 3);
    s.no_verts += verts;
    s.no_tris += tris;
    s.reset_vbo |= 1 | 2 | 4 | 8 | 16;
}

// Writes positions (x, y, -z) and triangles (corners in reverse), as AddVertex and AddTriangle
// would, into a surface grown beforehand, from its start.
class VolumeWriter {
  public:
    explicit VolumeWriter(Surface& s) : pos_(s.vert_coords.data()), tri_(s.tris.data()) {}
    int Written() const { return next_; }
    int Vertex(const float* p, int c) {
        *pos_++ = p[c * 3];
        *pos_++ = p[c * 3 + 1];
        *pos_++ = -p[c * 3 + 2];
        return next_++;
    }
    void Triangle(int v0, int v1, int v2) {
        *tri_++ = static_cast<std::uint16_t>(v2);
        *tri_++ = static_cast<std::uint16_t>(v1);
        *tri_++ = static_cast<std::uint16_t>(v0);
    }

  private:
    int next_ = 0;
    float* pos_;
    std::uint16_t* tri_;
};

template <class T> void EraseFirst(std::vector<T*>& list, const T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

} // namespace

ShadowObject* ShadowObject::CreateShadow(Mesh* parent, bool static_flag) {
    if (!parent) return nullptr;
    ShadowObject* so = new ShadowObject;
    // Made under the root so that it is listed like any mesh, then taken out of the scene graph:
    // only the shadow pass draws it.
    Mesh* mesh = Mesh::CreateMesh(nullptr);
    mesh->DetachFromParent();
    mesh->brush.blend = 0;
    mesh->brush.alpha = 0.2f;
    mesh->brush.red = 1.0f;
    mesh->brush.green = 0.0f;
    mesh->brush.blue = 0.0f;
    mesh->brush.fx = 17; // full bright, both sides
    so->ShadowMesh = mesh;
    so->ShadowVolume = mesh->CreateSurface();
    so->Parent = parent;
    so->Static = static_flag;
    so->VCreated = false;
    shadow_list.push_back(so);
    live.push_back(so);
    so->Init();
    return so;
}

void ShadowObject::FreeShadow() {
    EraseFirst(shadow_list, this);
    EraseFirst(live, this);
    if (ShadowMesh) ShadowMesh->FreeEntity();
    ShadowMesh = nullptr;
    ShadowVolume = nullptr;
    triangles.clear();
    cnt_tris = -1;
    if (shadow_list.empty()) Global::Shadows_enabled = 0;
    delete this;
}

void ShadowObject::RemoveShadowfromMesh(Mesh* mesh) {
    for (auto it = shadow_list.begin(); it != shadow_list.end(); ++it) {
        if ((*it)->Parent == mesh) {
            shadow_list.erase(it);
            return;
        }
    }
}

void ShadowObject::SetShadowColor(int r, int g, int b, int a) {
    ShadowRed = r / 255.0f;
    ShadowGreen = g / 255.0f;
    ShadowBlue = b / 255.0f;
    ShadowAlpha = a / 255.0f;
}

void ShadowObject::EntityFreed(Entity* ent) {
    for (ShadowObject* so : live)
        if (so->Parent == ent) so->Parent = nullptr;
}

void ShadowObject::Init() {
    triangles.clear();
    cnt_tris = -1;
    const int surfaces = Parent ? Parent->CountSurfaces() : 0;
    for (int s = 1; s <= surfaces; ++s) {
        const Surface* surf = Parent->GetSurface(s);
        if (!surf) continue;
        for (int t = 0; t < surf->no_tris; ++t) {
            ShadowTriangle st;
            st.tri = t;
            for (int c = 0; c < 3; ++c) {
                const int vid = surf->TriangleVertex(t, c);
                st.v[c * 3] = surf->VertexX(vid);
                st.v[c * 3 + 1] = surf->VertexY(vid);
                st.v[c * 3 + 2] = surf->VertexZ(vid);
            }
            triangles.push_back(st);
            ++cnt_tris;
        }
    }

    LinkNeighbours(triangles);
    InitShadow();
}

void ShadowObject::InitShadow() {
    if (Global::Shadows_enabled == 0) {
        Global::Shadows_enabled = 1;
        ShadowInit();
    }
    const int n = static_cast<int>(triangles.size());
    for (ShadowTriangle& t : triangles) {
        for (int k = 0; k < 3; ++k) {
            const int i = t.edge_tri[k];
            t.edge_ptr[k] = (i >= 0 && i < n) ? &triangles[i] : nullptr;
        }
    }
}

void ShadowObject::ShadowInit() {
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    midStencilVal = (bits - 1) ^ 2;
    glClearStencil(midStencilVal);
}

void ShadowObject::UpdateAnim() {
    if (!Parent) return;
    std::size_t k = 0;
    const int surfaces = Parent->CountSurfaces();
    for (int s = 1; s <= surfaces; ++s) {
        const Surface* surf = Parent->GetSurface(s);
        if (!surf) continue;
        const std::size_t slot = static_cast<std::size_t>(s - 1);
        const Surface* anim = slot < Parent->anim_surf_list.size() ? Parent->anim_surf_list[slot] : nullptr;
        for (int t = 0; t < surf->no_tris && k < triangles.size(); ++t, ++k) {
            if (!anim) continue;
            ShadowTriangle& st = triangles[k];
            for (int c = 0; c < 3; ++c) {
                const int vid = surf->TriangleVertex(t, c);
                st.v[c * 3] = anim->VertexX(vid);
                st.v[c * 3 + 1] = anim->VertexY(vid);
                st.v[c * 3 + 2] = anim->VertexZ(vid);
            }
        }
    }
}

Surface* ShadowObject::VolumeSurfaceFor(int count) {
    SurfaceList& surfs = ShadowMesh->surf_list;
    Surface* surf = surfs[volume_surf];
    if (surf->no_verts + count <= max_volume_verts) return surf;
    ++volume_surf;
    if (volume_surf >= surfs.size()) return ShadowMesh->CreateSurface();
    return surfs[volume_surf];
}

void ShadowObject::PlaceCorners() {
    const Vec3 light{light_x, light_y, light_z};
    // A copy: the corners written below cannot then alias it, and what TransformVec works out of
    // the matrix alone is worked out once for all of them.
    const Matrix mat = Parent->mat;
    for (ShadowTriangle& t : triangles) {
        for (int c = 0; c < 3; ++c) {
            float x = t.v[c * 3], y = t.v[c * 3 + 1], z = t.v[c * 3 + 2];
            mat.TransformVec(x, y, z, 1);
            t.w[c * 3] = x;
            t.w[c * 3 + 1] = y;
            t.w[c * 3 + 2] = z;
        }
        const Vec3 w0 = Corner(t.w, 0), w1 = Corner(t.w, 1), w2 = Corner(t.w, 2);
        t.culled = Dot(w0 - light, Cross(w2 - w1, w1 - w0)) > 0.0f;
    }
}

void ShadowObject::UpdateCaster() {
    if (Static && VCreated) return;
    VCreated = true;
    if (!ShadowMesh || ShadowMesh->surf_list.empty()) return;
    for (Surface* surf : ShadowMesh->surf_list) surf->ClearSurface(1, 1);
    volume_surf = 0;
    if (!Parent) return;
    if (Parent->anim) UpdateAnim();
    PlaceCorners();

    const int cap_verts = (top_caps ? 3 : 0) + (parallel == 0 ? 3 : 0);
    const int cap_tris = (top_caps ? 1 : 0) + (parallel == 0 ? 1 : 0);
    const auto silhouette = [](const ShadowTriangle& t, int k) {
        return !t.edge_ptr[k] || t.edge_ptr[k]->culled;
    };

    // First the size of every triangle's part, so that each volume surface grows once: a part
    // that does not fit the surface being filled starts the next one.
    tri_verts.resize(triangles.size());
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const ShadowTriangle& t = triangles[i];
        int verts = 0;
        if (!t.culled) {
            verts = cap_verts;
            for (int k = 0; k < 3; ++k) verts += silhouette(t, k) ? 4 : 0;
        }
        tri_verts[i] = verts;
    }
    const auto tris_of = [cap_verts, cap_tris](int verts) { return (verts - cap_verts) / 2 + cap_tris; };
    {
        int verts = 0, tris = 0;
        Surface* surf = ShadowMesh->surf_list[0];
        for (int n : tri_verts) {
            if (n == 0) continue;
            Surface* next = VolumeSurfaceFor(verts + n);
            if (next != surf) {
                GrowVolumeSurface(*surf, verts, tris);
                surf = next;
                verts = tris = 0;
            }
            verts += n;
            tris += tris_of(n);
        }
        GrowVolumeSurface(*surf, verts, tris);
    }

    const float vl = VolumeLength;
    volume_surf = 0;
    Surface* surf = ShadowMesh->surf_list[0];
    VolumeWriter out(*surf);
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        if (tri_verts[i] == 0) continue;
        if (out.Written() + tri_verts[i] > surf->no_verts) {
            surf = ShadowMesh->surf_list[++volume_surf];
            out = VolumeWriter(*surf);
        }
        const ShadowTriangle& t = triangles[i];
        float e[9];
        for (int j = 0; j < 9; ++j) {
            const float l = j % 3 == 0 ? light_x : j % 3 == 1 ? light_y : light_z;
            e[j] = t.w[j] + (t.w[j] - l) * vl;
        }

        // Side walls: the edge's corners a, b and their extrusions, as (a, Ea, Eb), (a, Eb, b);
        // edge 2 runs from corner 0 to corner 2, so its pair turns the other way.
        static constexpr int ends[3][2] = {{0, 1}, {1, 2}, {0, 2}};
        for (int k = 0; k < 3; ++k) {
            if (!silhouette(t, k)) continue;
            const int a = out.Vertex(t.w, ends[k][0]);
            const int b = out.Vertex(t.w, ends[k][1]);
            const int ea = out.Vertex(e, ends[k][0]);
            const int eb = out.Vertex(e, ends[k][1]);
            if (k < 2) {
                out.Triangle(a, ea, eb);
                out.Triangle(a, eb, b);
            } else {
                out.Triangle(a, eb, ea);
                out.Triangle(a, b, eb);
            }
        }
        if (top_caps) {
            const int a = out.Vertex(t.w, 0), b = out.Vertex(t.w, 1), c = out.Vertex(t.w, 2);
            out.Triangle(a, b, c);
        }
        if (parallel == 0) {
            const int a = out.Vertex(e, 0), b = out.Vertex(e, 1), c = out.Vertex(e, 2);
            out.Triangle(a, c, b);
        }
    }
}

void ShadowObject::Update(Camera* cam) {
    if (!cam) return;
    // The pass draws over the camera's picture without clearing it; the camera's own flags are
    // put back afterwards.
    const bool cls_color = cam->cls_color, cls_zbuffer = cam->cls_zbuffer;
    for (Light* light : Light::light_list) {
        if (light->hide == 1 || !light->cast_shadow) continue;
        const float scale = static_cast<float>(parallel + 1);
        light_x = light->EntityX(1) * scale;
        light_y = light->EntityY(1) * scale;
        light_z = light->EntityZ(1) * scale;
        cam->CameraClsMode(0, 0);
        cam->Update();

        for (ShadowObject* so : shadow_list) {
            so->Render = false;
            Mesh* caster = so->Parent;
            if (!caster || caster->hide != 0) continue;
            const float to_light = light->EntityDistance(caster);
            if (!(to_light < 1.0f / light->range)) continue;
            // A light at the caster's own origin has no direction to extrude in.
            if (!(to_light > 0.0f)) continue;
            VolumeLength =
                (cam->range_far - caster->EntityDistance(cam)) / (std::fabs(caster->cull_radius) + to_light);
            caster->reset_bounds = 1;
            caster->GetBounds();
            so->UpdateCaster();
            so->Render = true;
        }

        cam->CameraClsMode(0, 0);
        ShadowRenderWorldZFail();
    }
    cam->CameraClsMode(cls_color, cls_zbuffer);
}

namespace {

// The state the volume passes turn off, put back when they are done.
class VolumeState {
  public:
    // The stencil passes read positions only: lighting and the other arrays would cost every
    // volume vertex work that changes nothing.
    VolumeState()
        : lighting_(glIsEnabled(GL_LIGHTING)), normals_(glIsEnabled(GL_NORMAL_ARRAY)),
          colours_(glIsEnabled(GL_COLOR_ARRAY)), uvs_(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) {
        glDisable(GL_LIGHTING);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(0.0f, 4.0f);
    }
    ~VolumeState() {
        glDisable(GL_POLYGON_OFFSET_FILL);
        if (lighting_) glEnable(GL_LIGHTING);
        if (normals_) glEnableClientState(GL_NORMAL_ARRAY);
        if (colours_) glEnableClientState(GL_COLOR_ARRAY);
        if (uvs_) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    VolumeState(const VolumeState&) = delete;
    VolumeState& operator=(const VolumeState&) = delete;

  private:
    GLboolean lighting_, normals_, colours_, uvs_;
};

} // namespace

void ShadowObject::DrawVolumes() {
    // Static volumes draw from buffers.
    for (ShadowObject* so : shadow_list)
        if (so->Render && so->ShadowMesh) DrawMeshPositions(*so->ShadowMesh, so->Static != 0);
}

void ShadowObject::RenderVolume() {
    const VolumeState state;
    DrawVolumes();
}

void ShadowObject::ShadowRenderWorldZFail() {
    // The count is of depth failures: an ordered entity drawn last leaves the depth test off.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_STENCIL_TEST);
    glClearStencil(midStencilVal);
    glClear(GL_STENCIL_BUFFER_BIT);
    glDepthMask(GL_FALSE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_CULL_FACE);

    // Count the volume faces that lie behind the scene: front faces up, back faces down. The
    // counts wrap, so one pass counting both faces leaves what two culled passes leave.
    glStencilFunc(GL_ALWAYS, midStencilVal, ~0u);
    if (glStencilOpSeparate) {
        glDisable(GL_CULL_FACE);
        glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_INCR_WRAP, GL_KEEP);
        glStencilOpSeparate(GL_BACK, GL_KEEP, GL_DECR_WRAP, GL_KEEP);
        RenderVolume();
        glEnable(GL_CULL_FACE);
    } else {
        // Both passes in one set-up of the volume state.
        const VolumeState state;
        glStencilOp(GL_KEEP, GL_INCR_WRAP, GL_KEEP);
        glCullFace(GL_BACK);
        DrawVolumes();
        glStencilOp(GL_KEEP, GL_DECR_WRAP, GL_KEEP);
        glCullFace(GL_FRONT);
        DrawVolumes();
    }

    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_LIGHTING);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glCullFace(GL_BACK);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilFunc(GL_NOTEQUAL, midStencilVal, 0xffffff);

    // Shade where the count did not come back to its start.
    BeginScreenQuad();
    const float ambient[4] = {ShadowRed, ShadowGreen, ShadowBlue, 1.0f};
    const float diffuse[4] = {0.0f, 0.0f, 0.0f, ShadowAlpha};
    ScreenQuadMaterial(ambient, diffuse);
    BlendForScreenQuad();
    glDisable(GL_DEPTH_TEST);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    DrawScreenQuad();
    glEnable(GL_DEPTH_TEST);
    EndScreenQuad();
    glCullFace(GL_BACK);
    glDisable(GL_STENCIL_TEST);
}

} // namespace lumo
