// Camera: creation and settings, the projection matrix, the per-frame GL set-up, frustum culling,
// point projection and the render traversal that fills and draws the ordered render list.
#include "core/camera.h"

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "core/global.h"
#include "core/light.h"
#include "core/mesh.h"
#include "core/mesh_render.h"
#include "core/sprite.h"
#include "core/sprite_batch.h"
#include "core/surface.h"
#include "core/terrain_kind.h"

namespace lumo {

namespace {

// Kinds whose Render is the mesh drawing and nothing else; after any other kind the mesh drawing
// cannot know what GL holds.
bool DrawsThroughMeshDrawing(const Mesh& mesh) {
    const std::type_info& kind = typeid(mesh);
    return kind == typeid(Mesh) || kind == typeid(Sprite);
}

// Whether the object is exactly of kind T, told by the address of its type record alone: no name
// comparison (which costs a string compare whenever the kinds differ). A kind whose record was
// duplicated across shared objects answers false, and the caller then takes its general path.
template <class T> bool SurelyExactly(const Entity& ent) { return &typeid(ent) == &typeid(T); }

void Identity(float m[16]) {
    std::fill(m, m + 16, 0.0f);
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

} // namespace

Camera::Camera() : vwidth(Global::width), vheight(Global::height) {
    Identity(mod_mat);
    Identity(proj_mat);
    ExtractFrustum();
}

Camera* Camera::CreateCamera(Entity* parent) {
    Camera* cam = new Camera;
    cam->CameraViewport(0, 0, Global::width, Global::height);
    cam->class_name = "Camera";
    cam->AddParent(parent);
    entity_list.push_back(cam);
    cam_list.push_back(cam);
    cam->MQ_Update();
    cam->UpdateProjMatrix();
    cam->ResetView();
    return cam;
}

Camera* Camera::CopyEntity(Entity* parent) {
    Camera* copy = new Camera;
    copy->CopyEntityBase(this, parent);
    cam_list.push_back(copy);
    copy->vx = vx;
    copy->vy = vy;
    copy->vwidth = vwidth;
    copy->vheight = vheight;
    copy->cls_r = cls_r;
    copy->cls_g = cls_g;
    copy->cls_b = cls_b;
    copy->cls_color = cls_color;
    copy->cls_zbuffer = cls_zbuffer;
    copy->range_near = range_near;
    copy->range_far = range_far;
    copy->zoom = zoom;
    copy->proj_mode = proj_mode;
    copy->fog_mode = fog_mode;
    copy->fog_r = fog_r;
    copy->fog_g = fog_g;
    copy->fog_b = fog_b;
    copy->fog_range_near = fog_range_near;
    copy->fog_range_far = fog_range_far;
    copy->UpdateProjMatrix();
    copy->ResetView();
    return copy;
}

void Camera::FreeEntity() {
    Entity::FreeEntity();
    auto it = std::find(cam_list.begin(), cam_list.end(), this);
    if (it != cam_list.end()) cam_list.erase(it);
    // Readers of the camera in use (shader matrices, render to texture) must not meet a freed one.
    if (Global::camera_in_use == this) Global::camera_in_use = nullptr;
    delete this;
}

void Camera::ResetView() {
    Matrix inv;
    mat.GetInverse(inv);
    std::memcpy(mod_mat, &inv.grid[0][0], sizeof(mod_mat));
    ExtractFrustum();
}

void Camera::CameraViewport(int x, int y, int w, int h) {
    // An empty or negative viewport draws nothing and leaves the projection without an aspect.
    if (w < 1 || h < 1) return;
    vx = x;
    vy = y;
    vwidth = w;
    vheight = h;
    UpdateProjMatrix();
}

void Camera::CameraClsColor(float r, float g, float b) {
    cls_r = r / 255.0f;
    cls_g = g / 255.0f;
    cls_b = b / 255.0f;
}

void Camera::CameraClsMode(int color, int zbuffer) {
    cls_color = color != 0;
    cls_zbuffer = zbuffer != 0;
}

void Camera::CameraRange(float near, float far) {
    range_near = near;
    range_far = far;
    UpdateProjMatrix();
}

void Camera::CameraZoom(float zoom_factor) {
    zoom = zoom_factor;
    UpdateProjMatrix();
}

void Camera::CameraProjMode(int mode) {
    proj_mode = mode;
    UpdateProjMatrix();
}

void Camera::CameraFogMode(int mode) { fog_mode = mode; }

void Camera::CameraFogColor(float r, float g, float b) {
    fog_r = r / 255.0f;
    fog_g = g / 255.0f;
    fog_b = b / 255.0f;
}

void Camera::CameraFogRange(float near, float far) {
    fog_range_near = near;
    fog_range_far = far;
}

void Camera::UpdateProjMatrix() {
    const float aspect = static_cast<float>(vwidth) / static_cast<float>(vheight);
    const float a = std::atan(1.0f / (zoom * aspect));
    const float top = std::sin(a) * (range_near / std::cos(a));
    const float right = top * aspect;
    const float n = range_near, f = range_far;
    if (proj_mode == 1) {
        std::fill(proj_mat, proj_mat + 16, 0.0f);
        proj_mat[0] = n / right;
        proj_mat[5] = n / top;
        proj_mat[10] = (f + n) / (n - f);
        proj_mat[11] = -1.0f;
        proj_mat[14] = -2.0f * f * n / (f - n);
    } else if (proj_mode == 2) {
        std::fill(proj_mat, proj_mat + 16, 0.0f);
        proj_mat[0] = 1.0f / right;
        proj_mat[5] = 1.0f / top;
        proj_mat[10] = -2.0f / (f - n);
        proj_mat[14] = (f + n) / (n - f);
        proj_mat[15] = 1.0f;
    }
}

void Camera::accPerspective(float fovy, float aspect, float near, float far, float, float, float, float,
                            float focus) {
    const float top = near * (std::sin(fovy / 2.0f) / std::cos(fovy / 2.0f));
    const float right = top * aspect;
    accFrustum(-right, right, -top, top, near, far, 0, 0, 0, 0, focus);
}

void Camera::accFrustum(float left, float right, float bottom, float top, float near, float far, float, float,
                        float, float, float) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (proj_mode == 1) {
        glFrustum(left, right, bottom, top, near, far);
    } else if (proj_mode == 2) {
        glOrtho(left, right, bottom, top, near, far);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void Camera::Update() {
    glViewport(vx, vy, vwidth, vheight);
    glScissor(vx, vy, vwidth, vheight);

    glClearColor(cls_r, cls_g, cls_b, 1.0f);
    const GLbitfield mask = (cls_color ? GL_COLOR_BUFFER_BIT : 0) | (cls_zbuffer ? GL_DEPTH_BUFFER_BIT : 0);
    if (mask != 0) glClear(mask);

    if (fog_mode <= 0) {
        glDisable(GL_FOG);
        Global::fog_enabled = 0;
    } else {
        glEnable(GL_FOG);
        glFogf(GL_FOG_MODE, GL_LINEAR);
        Global::fog_enabled = 1;
        glFogf(GL_FOG_START, fog_range_near);
        glFogf(GL_FOG_END, fog_range_far);
        const float colour[4] = {fog_r, fog_g, fog_b, 1.0f};
        glFogfv(GL_FOG_COLOR, colour);
    }

    const float aspect = static_cast<float>(vwidth) / static_cast<float>(vheight);
    accPerspective(2.0f * std::atan(1.0f / (zoom * aspect)), aspect, range_near, range_far, 0, 0, 0, 0, 1);

    // The rigid inverse ignores any scale on the camera.
    Matrix inv;
    mat.GetInverse(inv);
    glLoadMatrixf(&inv.grid[0][0]);
    std::memcpy(mod_mat, &inv.grid[0][0], sizeof(mod_mat));

    if (project_enabled) {
        glGetIntegerv(GL_VIEWPORT, viewport);
        viewport_captured = true;
        project_enabled = 0;
    }
    ExtractFrustum();
}

void Camera::ExtractFrustum() {
    float clip[16];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += mod_mat[i * 4 + k] * proj_mat[k * 4 + j];
            clip[i * 4 + j] = sum;
        }
    }
    // Plane p from columns: c3 + sign * c_axis.
    static const int axis[6] = {0, 0, 1, 1, 2, 2};
    static const float sign[6] = {-1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f};
    for (int p = 0; p < 6; ++p) {
        float* plane = frustum[p];
        for (int r = 0; r < 4; ++r) plane[r] = clip[r * 4 + 3] + sign[p] * clip[r * 4 + axis[p]];
        const float len = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        if (len > 0.0f) {
            for (int r = 0; r < 4; ++r) plane[r] /= len;
        }
    }
}

float Camera::EntityInFrustum(Entity* ent) { return SphereInFrustum(ent, dynamic_cast<Mesh*>(ent)); }

float Camera::SphereInFrustum(const Entity* ent, const Mesh* mesh) const {
    float r = std::fabs(ent->cull_radius);
    float x = ent->mat.grid[3][0];
    float y = ent->mat.grid[3][1];
    float z = -ent->mat.grid[3][2];

    if (mesh) {
        x = mesh->min_x + (mesh->max_x - mesh->min_x) / 2.0f;
        y = mesh->min_y + (mesh->max_y - mesh->min_y) / 2.0f;
        z = mesh->min_z + (mesh->max_z - mesh->min_z) / 2.0f;
        // Straight through the world matrix: the last-transform statics belong to the application.
        mesh->mat.TransformVec(x, y, z, 1);
        // The largest magnitude of the world scale, so that a mirrored (negative) scale is not
        // culled early.
        const Vector s = mesh->WorldScale();
        r *= std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    }

    float d = 0.0f;
    for (const float* plane : frustum) {
        d = plane[0] * x + plane[1] * y + plane[2] * -z + plane[3];
        if (d <= -r) return 0.0f;
    }
    return d + r; // d of the near plane, the last one tested
}

float Camera::EntityInView(Entity* ent) {
    if (Mesh* mesh = dynamic_cast<Mesh*>(ent)) mesh->GetBounds();
    return EntityInFrustum(ent);
}

void Camera::CameraProject(float x, float y, float z) {
    project_enabled = 1;
    float wx = 0.0f, wy = 0.0f, wz = 0.0f;
    const int own[4] = {vx, vy, vwidth, vheight};
    ProjectPoint(x, y, -z, mod_mat, proj_mat, viewport_captured ? viewport : own, wx, wy, wz);
    projected_x = wx - static_cast<float>(vx);
    // Summed where a viewport placed far out cannot overflow.
    projected_y = static_cast<float>(static_cast<double>(vy) + vheight) - wy;
    projected_z = wz;
}

void Camera::Render() {
    Update();
    for (Light* light : Light::light_list) light->Update();
    ClearRenderList();
    Global::Root()->ForEachVisibleChild(&Camera::UpdateWalkedEntityRender, this,
                                        &Camera::PrefetchEntityRender);
    SpriteBatch::ListBatches(this);
    BeginMeshPass(mod_mat);
    // ahead[s] is the mesh that step s of fetching its memory is taken for, 1 + s places on.
    std::array<std::list<Mesh*>::iterator, mesh_prefetch_steps> ahead;
    auto lead = render_list.begin();
    for (auto& it : ahead) it = lead == render_list.end() ? lead : ++lead;
    for (Mesh* mesh : render_list) {
        for (int s = 0; s < mesh_prefetch_steps; ++s) {
            auto& it = ahead[static_cast<size_t>(s)];
            if (it == render_list.end()) continue;
            PrefetchMeshDrawing(**it, s);
            ++it;
        }
        // The list node the farthest step reads next.
        if (ahead.back() != render_list.end()) __builtin_prefetch(&*ahead.back());
        if (DrawsThroughMeshDrawing(*mesh)) {
            mesh->Render();
            continue;
        }
        // Another kind may set any state and may draw meshes of its own, which then set all of
        // theirs; the modelview it leaves is the one later draws build on.
        EndMeshPass();
        mesh->Render();
        BeginMeshPass(nullptr);
    }
    EndMeshPass();
    SpriteBatch::ClearBatches();
}

void Camera::UpdateEntityRender(Entity* ent, Camera* cam) { ListForRender(ent, cam, ent->Hidden()); }

void Camera::UpdateWalkedEntityRender(Entity* ent, Camera* cam) { ListForRender(ent, cam, ent->hide == 1); }

void Camera::ListForRender(Entity* ent, Camera* cam, bool hidden) {
    ent->old_x = ent->mat.grid[3][0];
    ent->old_y = ent->mat.grid[3][1];
    ent->old_z = -ent->mat.grid[3][2];
    ent->old_mat = ent->mat;

    // Most entities drawn are plain meshes or sprites: the exact type answers without a cast.
    Sprite* sprite = SurelyExactly<Sprite>(*ent) ? static_cast<Sprite*>(ent) : nullptr;
    Mesh* mesh = sprite                      ? sprite
                 : SurelyExactly<Mesh>(*ent) ? static_cast<Mesh*>(ent)
                                             : dynamic_cast<Mesh*>(ent);
    if (!mesh) {
        TerrainKind* terrain = dynamic_cast<TerrainKind*>(ent);
        if (terrain && !hidden && terrain->brush.alpha != 0.0f) {
            terrain->eyepoint = cam;
            terrain->UpdateTerrain();
        }
        return;
    }
    if (mesh->brush.alpha == 0.0f || mesh->surf_list.empty() || hidden) return;
    mesh->GetBounds();
    if (cam->SphereInFrustum(mesh, mesh) == 0.0f) return;
    // A plain mesh is never a sprite: only other kinds pay for the cast.
    if (!sprite && !SurelyExactly<Mesh>(*mesh)) sprite = dynamic_cast<Sprite*>(mesh);
    if (sprite && !PlaceSprite(*sprite, *cam)) return;
    // Alpha() also decides which surfaces draw blended, so it runs for every listed mesh.
    mesh->alpha_order = mesh->Alpha() ? mesh->EntityDistanceSquared(cam) : 0.0f;
    RenderListAdd(mesh);
}

void Camera::PrefetchEntityRender(Entity* const* next, std::size_t count) {
    const auto ask = [](const void* p) { __builtin_prefetch(p); };
    // Distances in entities for the five steps, the farthest first.
    constexpr std::size_t entity_at = 9, mesh_at = 7, list_at = 5, surfaces_at = 3, brushes_at = 1;
    if (entity_at < count) {
        const Entity* ent = next[entity_at];
        ask(ent); // the kind, the parent and the start of the world matrix
        ask(&ent->mat.grid[3][3]);
        ask(&ent->sx);
        ask(&ent->brush.alpha);
        ask(&ent->brush.tex[0]);
        ask(&ent->order);
        __builtin_prefetch(&ent->old_x, 1);
        __builtin_prefetch(&ent->old_mat.grid[3][3], 1);
    }
    // The later steps read what earlier ones fetched; other kinds find their own way.
    const auto plain_mesh = [&](std::size_t at) -> const Mesh* {
        if (at >= count || !SurelyExactly<Mesh>(*next[at])) return nullptr;
        return static_cast<const Mesh*>(next[at]);
    };
    if (const Mesh* mesh = plain_mesh(mesh_at)) {
        ask(&mesh->surf_list);
        ask(&mesh->max_z);
    }
    if (const Mesh* mesh = plain_mesh(list_at)) ask(mesh->surf_list.data());
    if (const Mesh* mesh = plain_mesh(surfaces_at)) {
        for (const Surface* s : mesh->surf_list) {
            if (!s) continue;
            ask(&s->brush);
            ask(&s->alpha_enable);
        }
    }
    if (const Mesh* mesh = plain_mesh(brushes_at)) {
        for (const Surface* s : mesh->surf_list) {
            if (!s || !s->brush) continue;
            ask(&s->brush->alpha);
            ask(&s->brush->tex[0]);
        }
    }
}

void Camera::ClearRenderList() { spare_nodes.splice(spare_nodes.end(), render_list); }

void Camera::RenderListAdd(Mesh* mesh) {
    auto insert = [mesh](std::list<Mesh*>::iterator pos) {
        if (spare_nodes.empty()) {
            render_list.insert(pos, mesh);
        } else {
            spare_nodes.front() = mesh;
            render_list.splice(pos, spare_nodes, spare_nodes.begin());
        }
    };
    // Walks from the back and inserts after the first entry that stops the walk (at the front
    // when none does).
    auto insert_from_back = [&](auto skip) {
        auto it = render_list.rbegin();
        while (it != render_list.rend() && skip(*it)) ++it;
        insert(it.base());
    };

    const int order = mesh->order;
    if (order > 0) {
        // Higher orders first; among equal orders the newest first.
        auto it = std::find_if(render_list.begin(), render_list.end(),
                               [order](const Mesh* m) { return m->order <= order; });
        insert(it);
    } else if (order < 0) {
        // Most negative last; among equal orders the newest last.
        insert_from_back([order](const Mesh* m) { return m->order < order; });
    } else if (mesh->alpha_order > 0.0f) {
        // Transparent: after the opaque and positive orders, farthest first, before the negatives.
        // A positive order stops the walk even when transparent, so it stays ahead of order 0.
        const float key = mesh->alpha_order;
        insert_from_back([key](const Mesh* m) {
            return m->order < 0 || (m->order == 0 && m->alpha_order > 0.0f && m->alpha_order < key);
        });
    } else {
        // Opaque order 0: after every positive order, ahead of the rest.
        auto it =
            std::find_if(render_list.begin(), render_list.end(), [](const Mesh* m) { return m->order <= 0; });
        insert(it);
    }
}

void Camera::UpdateSprite(Sprite* sprite) {
    if (sprite) lumo::UpdateSprite(*this, *sprite);
}

void Camera::AddTransformedSpriteToSurface(Sprite* sprite, Surface* surf) {
    if (sprite && surf) lumo::AddTransformedSpriteToSurface(*sprite, *surf);
}

} // namespace lumo
