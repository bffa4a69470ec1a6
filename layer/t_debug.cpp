// TDebug: counting the scene, walking a selection with the keypad, its overlays and pages.
#include "layer/t_debug.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "layer/layer_state.h"
#include "layer/orvex.h"
#include "layer/t_bone.h"
#include "layer/t_brush.h"
#include "layer/t_camera.h"
#include "layer/t_entity.h"
#include "layer/t_light.h"
#include "layer/t_mesh.h"
#include "layer/t_pivot.h"
#include "layer/t_sprite.h"
#include "layer/t_surface.h"
#include "layer/t_texture.h"
#include "platform/float_text.h"
#include "platform/input.h"

namespace lumo {

namespace {

// The keypad keys the inspector reads.
constexpr int kNextChild = 107, kPrevChild = 109, kPrevSurf = 111, kNextSurf = 106, kMarkers = 96,
              kPage1 = 97;
// The page keys follow on from kPage1, so pages 1 to 5 are keys 97 to 101. A new page needs this
// count raised and a case in DebugEntity's switch.
constexpr int kPages = 5;
// The overlay surface's indices are 16-bit, and it makes three vertices per triangle.
constexpr int kMaxOverlayVertices = 65536;

std::string Num(float v) { return platform::FloatToText(v); }
std::string Num(int v) { return std::to_string(v); }
// Rounding noise of a matrix or an angle reads as 0.
std::string Snapped(float v) { return Num(v > -0.0001f && v < 0.0001f ? 0.0f : v); }

// Both a null Ref and a retired handle count as not live. The static overlay handles need the
// second test, as they can outlast the objects they stand for.
template <class T> bool Live(const Ref<T>& h) { return h && h->exists; }
// Null when e is not a mesh; callers use that as their test.
Ref<TMesh> AsMesh(const Ref<TEntity>& e) { return RefCast<TMesh>(e); }

// The centre of a mesh's stored bounds, in world space.
void BoundsCentre(const Ref<TMesh>& m, float& x, float& y, float& z) {
    // The minimum plus half the extent: bounds from -1 to 3 give -1 + 4 / 2 = 1.
    const float cx = *m->min_x + (*m->max_x - *m->min_x) / 2;
    const float cy = *m->min_y + (*m->max_y - *m->min_y) / 2;
    const float cz = *m->min_z + (*m->max_z - *m->min_z) / 2;
    // The result is left in shared values that the next TFormPoint overwrites, so it is copied out
    // at once.
    TEntity::TFormPoint(cx, cy, cz, m, nullptr);
    x = TEntity::TFormedX();
    y = TEntity::TFormedY();
    z = TEntity::TFormedZ();
}

// Draws mark where cam projects the point, only in front of the camera: behind it the point lands
// mirrored, and near the eye plane the screen position is too large for an int.
void Mark(const Ref<TCamera>& cam, float x, float y, float z, const char* mark) {
    cam->CameraProject(x, y, z);
    const float px = TCamera::ProjectedX(), py = TCamera::ProjectedY(), pz = TCamera::ProjectedZ();
    // Written as a negated range so that NaN is refused too: every comparison with NaN is false,
    // and a test for pz < 0 or pz > 1 would let it pass.
    if (!(pz >= 0 && pz <= 1)) return;
    // Converting a float outside the range of int is undefined. INT_MAX becomes 2147483648 as a
    // float, one more than an int holds, so the upper comparison must be strict.
    const auto fits = [](float v) {
        return std::isfinite(v) && v > static_cast<float>(INT_MIN) && v < static_cast<float>(INT_MAX);
    };
    if (!fits(px) || !fits(py)) return;
    Text(static_cast<int>(px), static_cast<int>(py), mark);
}

// c is the column's left edge. The caller checks that b is live, as the values are read through
// its pointers.
void BrushColumn(const Ref<TBrush>& b, int c) {
    // The name can be null, and a std::string must not be built from a null pointer.
    const char* name = b->name;
    Text(c, 100, "Name: " + std::string(name ? name : ""));
    Text(c, 120, "Red: " + Num(*b->red));
    Text(c, 140, "Green: " + Num(*b->green));
    Text(c, 160, "Blue: " + Num(*b->blue));
    Text(c, 180, "Alpha: " + Num(*b->alpha));
    Text(c, 200, "Blend: " + Num(*b->blend));
    Text(c, 220, "FX: " + Num(*b->fx));
    // Shows the first four of the eight slots. Each has a fixed block of three lines, so slot 2
    // starts at 240 + 120 = 360 even when slot 1 is empty.
    for (int i = 0; i < 4; ++i) {
        const Ref<TTexture>& t = b->tex[i];
        if (!Live(t)) continue;
        const std::string layer = "Tex" + std::to_string(i);
        const char* file = t->file;
        Text(c, 240 + 60 * i, layer + " Name: " + std::string(file ? file : ""));
        Text(c, 260 + 60 * i, layer + " Flags: " + Num(*t->flags));
        Text(c, 280 + 60 * i, layer + " Blend: " + Num(*t->blend));
    }
}

} // namespace

int TDebug::DebugWorld() {
    int entities = 0, cameras = 0, lights = 0, pivots = 0, meshes = 0, sprites = 0, bones = 0;
    for (const Ref<TEntity>& e : Layer().entity_list.Snapshot()) {
        ++entities;
        // Each comparison adds 0 or 1. The casts are separate tests, so a handle whose class
        // derives from another counted class adds to both lines, and one of no listed kind adds
        // only to Entities.
        cameras += RefCast<TCamera>(e) != nullptr;
        lights += RefCast<TLight>(e) != nullptr;
        pivots += RefCast<TPivot>(e) != nullptr;
        meshes += RefCast<TMesh>(e) != nullptr;
        sprites += RefCast<TSprite>(e) != nullptr;
        bones += RefCast<TBone>(e) != nullptr;
    }
    Text(0, 120, "Entities: " + Num(entities));
    Text(0, 140, "Cameras: " + Num(cameras));
    Text(0, 160, "Lights: " + Num(lights));
    Text(0, 180, "Pivots: " + Num(pivots));
    Text(0, 200, "Meshes: " + Num(meshes));
    Text(0, 220, "Sprites: " + Num(sprites));
    Text(0, 240, "Bones: " + Num(bones));
    return 0;
}

Ref<TEntity> TDebug::DebugEntity(const Ref<TEntity>& ent, const Ref<TCamera>& cam) {
    if (!ent) return nullptr;
    int counter = 0;
    // Runs before the keys move debug_child_no, so the colour is reset on the entity the index
    // still names from the previous call.
    if (const Ref<TEntity> old = ent->GetChildFromAll(debug_child_no, counter, nullptr))
        old->EntityColor(255, 255, 255);

    if (platform::KeyHit(kNextChild)) ++debug_child_no;
    if (platform::KeyHit(kPrevChild)) --debug_child_no;
    // Also brings back in range an index left past the end by freed descendants.
    const int descendants = TEntity::CountAllChildren(ent, 0);
    // With 3 descendants the index runs from 0 to 3. The inner max keeps the upper bound from
    // falling below the lower one, which std::clamp requires.
    debug_child_no = std::clamp(debug_child_no, 0, std::max(descendants, 0));

    // The search takes counter by reference, so it has to start from 0 again after the look-up
    // above.
    counter = 0;
    Ref<TEntity> sel = ent->GetChildFromAll(debug_child_no, counter, nullptr);
    // When the search finds nothing, the root itself is inspected, so sel is not null from here
    // on.
    if (!sel) sel = ent;

    Ref<TSurface> surf;
    if (const Ref<TMesh> mesh = AsMesh(sel)) {
        if (platform::KeyHit(kPrevSurf)) --debug_surf_no;
        if (platform::KeyHit(kNextSurf)) ++debug_surf_no;
        // Surfaces count from 1. The floor is applied before the ceiling, so a mesh without
        // surfaces ends at 0 and not at 1; an index of 5 carried over to a mesh with 2 surfaces
        // becomes 2.
        debug_surf_no = std::max(debug_surf_no, 1);
        debug_surf_no = std::min(debug_surf_no, mesh->CountSurfaces());
        surf = mesh->GetSurface(debug_surf_no);
    } else {
        // The next mesh selected starts at its first surface again, through the max above.
        debug_surf_no = 0;
    }

    // Flips between 0 and 1, which works only while the value is one of these.
    if (platform::KeyHit(kMarkers)) debug_markers = 1 - debug_markers;

    // Called with the markers off as well, since these functions are also what hides the overlays.
    UpdateBoundingSphere(sel);
    UpdateSurface(sel, surf);
    UpdateMarker(sel, cam);

    for (int p = 1; p <= kPages; ++p)
        if (platform::KeyHit(kPage1 + p - 1)) debug_page = p;

    Text(0, 0,
         "Entity: " + Num(debug_child_no) + "/" + Num(descendants) + ". Name: " + sel->EntityName() +
             ". Class: " + sel->EntityClass());

    switch (debug_page) {
    case 1:
        EntityInfo1(sel);
        break;
    case 2:
        EntityInfo2(sel, surf);
        break;
    case 3:
        EntityInfo3(sel, surf);
        break;
    case 4:
    case 5:
        EntityInfo4(sel, cam);
        break;
    // Any other page number shows just the heading line.
    default:
        break;
    }
    return sel;
}

int TDebug::UpdateBoundingSphere(const Ref<TEntity>& ent) {
    // ClearWorld frees the overlay with everything else: make it again.
    if (!Live(debug_sphere)) {
        debug_sphere = TMesh::CreateSphere(16);
        debug_sphere->EntityAlpha(0.25f);
        debug_sphere->EntityColor(255, 0, 0);
    }
    const Ref<TMesh> mesh = AsMesh(ent);
    // Tested after the sphere has been made, so there is always one to hide. An entity that is not
    // a mesh has no stored bounds to enclose.
    if (!debug_markers || !mesh) {
        debug_sphere->HideEntity();
        return 0;
    }
    debug_sphere->ShowEntity();
    float x = 0, y = 0, z = 0;
    BoundsCentre(mesh, x, y, z);
    // The largest magnitude of the world scale, as the engine's frustum test takes it: a mirrored
    // axis must not shrink the sphere.
    const float r = std::fabs(*ent->cull_radius);
    // A cull radius of 2 and world scales of 1, -3 and 2 give 2 * 3 = 6.
    const float radius = r * std::max({std::fabs(ent->EntityScaleX(1)), std::fabs(ent->EntityScaleY(1)),
                                       std::fabs(ent->EntityScaleZ(1))});
    debug_sphere->PositionEntity(x, y, z, 1);
    debug_sphere->ScaleEntity(radius, radius, radius, 0);
    return 0;
}

int TDebug::UpdateSurface(const Ref<TEntity>& ent, const Ref<TSurface>& surf) {
    // ClearWorld frees the overlay with everything else: make it again.
    if (!Live(debug_surf_mesh)) {
        debug_surf_mesh = TMesh::CreateMesh();
        debug_surf = debug_surf_mesh->CreateSurface(nullptr);
        debug_surf_mesh->EntityColor(255, 0, 0);
        debug_surf_mesh->EntityAlpha(0.5f);
        debug_surf_mesh->EntityOrder(-99);
    } else if (!Live(debug_surf)) {
        // The mesh can outlive its surface, so the surface is checked and replaced separately.
        debug_surf = debug_surf_mesh->CreateSurface(nullptr);
    } else {
        // Emptied rather than replaced, so debug_surf stays valid; without this the triangles of
        // earlier calls would pile up.
        debug_surf->ClearSurface(1, 1);
    }
    if (!debug_markers || !Live(surf)) {
        debug_surf_mesh->HideEntity();
        return 0;
    }
    debug_surf_mesh->ShowEntity();
    // The vertex limit leaves room for 21845 triangles, which is 65535 vertices with indices 0 to
    // 65534. Triangles beyond that are left out of the overlay.
    const int tris = surf->CountTriangles();
    // Stops where the next triangle's vertices would wrap the indices.
    for (int t = 0; t < tris && 3 * (t + 1) <= kMaxOverlayVertices; ++t) {
        int v[3];
        for (int c = 0; c < 3; ++c) {
            const int src = surf->TriangleVertex(t, c);
            // The overlay is a mesh apart from ent, so the vertices are stored in world space,
            // with ent's position, rotation and scale already applied.
            TEntity::TFormPoint(surf->VertexX(src), surf->VertexY(src), surf->VertexZ(src), ent, nullptr);
            v[c] =
                debug_surf->AddVertex(TEntity::TFormedX(), TEntity::TFormedY(), TEntity::TFormedZ(), 0, 0, 0);
        }
        // Uses the indices AddVertex returned. Corners are not shared between triangles, hence
        // three new vertices for each.
        debug_surf->AddTriangle(v[0], v[1], v[2]);
    }
    debug_surf_mesh->PositionMesh(0, 0, 0);
    return 0;
}

// X marks the centre of the bounds and O the entity's own origin; the two differ when a mesh is
// not built around its origin. Neither depends on debug_markers.
int TDebug::UpdateMarker(const Ref<TEntity>& ent, const Ref<TCamera>& cam) {
    if (!Live(cam)) return 0;
    // Only a mesh has stored bounds to mark.
    if (const Ref<TMesh> mesh = AsMesh(ent)) {
        float x = 0, y = 0, z = 0;
        BoundsCentre(mesh, x, y, z);
        Mark(cam, x, y, z, "X");
    }
    Mark(cam, ent->EntityX(1), ent->EntityY(1), ent->EntityZ(1), "O");
    return 0;
}

int TDebug::EntityInfo1(const Ref<TEntity>& ent) {
    Text(0, 40, "1. Entity Position Info");
    const char* const axes[] = {"X: ", "Y: ", "Z: "};
    const char* const angles[] = {"Pitch: ", "Yaw: ", "Roll: "};
    for (const int glob : {1, 0}) {
        const int y0 = glob ? 80 : 240;
        Text(0, y0, glob ? "Global:" : "Local:");
        const float pos[] = {ent->EntityX(glob), ent->EntityY(glob), ent->EntityZ(glob)};
        const float rot[] = {ent->EntityPitch(glob), ent->EntityYaw(glob), ent->EntityRoll(glob)};
        for (int i = 0; i < 3; ++i) {
            // Positions fill the three lines under the heading and angles the next three. The
            // global block uses 100 to 200 and the local one 260 to 360, which leaves the matrix
            // clear at 400.
            Text(0, y0 + 20 + 20 * i, axes[i] + Snapped(pos[i]));
            Text(0, y0 + 80 + 20 * i, angles[i] + Snapped(rot[i]));
        }
    }
    // Line k holds column k of the world matrix, the translation last.
    for (int k = 0; k < 4; ++k)
        for (int row = 0; row < 4; ++row) Text(100 * row, 400 + 20 * k, Snapped(ent->GetMatElement(row, k)));
    return 0;
}

int TDebug::EntityInfo2(const Ref<TEntity>& ent, const Ref<TSurface>& surf) {
    const Ref<TMesh> mesh = AsMesh(ent);
    if (!mesh) {
        Text(0, 80, "Entity is not a mesh!");
        return 0;
    }
    Text(0, 40, "2. Surface Info");
    // Reached when the mesh has no surface to select; the reads below need a live one.
    if (!Live(surf)) {
        Text(0, 80, "No surface");
        return 0;
    }
    Text(0, 80, "Surface " + Num(debug_surf_no) + "/" + Num(mesh->CountSurfaces()));
    // The selected surface's count comes first, then the total for the whole mesh.
    Text(0, 100, "Vertices: " + Num(surf->CountVertices()) + "/" + Num(mesh->CountVertices()));
    Text(0, 120, "Triangles: " + Num(surf->CountTriangles()) + "/" + Num(mesh->CountTriangles()));
    Text(0, 160, "Alpha Enabled: " + Num(*surf->alpha_enable));
    Text(0, 200, "Surf Vmin: " + Num(*surf->vmin));
    Text(0, 220, "Surf Vmax: " + Num(*surf->vmax));
    return 0;
}

int TDebug::EntityInfo3(const Ref<TEntity>& ent, const Ref<TSurface>& surf) {
    Text(0, 40, "3. Brush Info");
    const Ref<TMesh> mesh = AsMesh(ent);
    // Without a live surface only the left column changes; the entity's own brush is still shown
    // on the right, for an entity that is not a mesh too.
    if (mesh && Live(surf)) {
        Text(0, 80, "Surface " + Num(debug_surf_no) + "/" + Num(mesh->CountSurfaces()) + " Brush:");
        if (Live(surf->brush))
            BrushColumn(surf->brush, 0);
        else
            Text(0, 100, "No brush");
    } else {
        Text(0, 100, "No surface");
    }
    Text(200, 80, "Entity Brush:");
    if (Live(ent->brush))
        BrushColumn(ent->brush, 200);
    else
        Text(200, 100, "No brush");
    return 0;
}

int TDebug::EntityInfo4(const Ref<TEntity>& ent, const Ref<TCamera>& cam) {
    // cam may be null or retired here, as DebugEntity passes it on unchecked.
    if (Live(cam))
        Text(0, 80, "EntityInView: " + Num(cam->EntityInView(ent)));
    else
        Text(0, 80, "Camera entity not specified!");
    return 0;
}

} // namespace lumo
