// TDebug: the on-screen scene inspector. Called once a frame after RenderWorld: it counts the scene's
// entities, or walks an entity and its descendants with the numeric keypad, marks the selection in
// the 3D view and shows one of its information pages.
#pragma once

#include "layer/ref.h"

namespace lumo {

class TCamera;
class TEntity;
class TMesh;
class TSurface;

class TDebug {
  public:
    // The selection persists between frames and between inspected entities.
    inline static int debug_child_no = 0;
    inline static int debug_surf_no = 0;
    inline static int debug_page = 1;
    inline static int debug_markers = 1;
    // The overlays: ordinary root-level meshes, made on first use (and again once freed).
    inline static Ref<TMesh> debug_sphere;
    inline static Ref<TMesh> debug_surf_mesh;
    inline static Ref<TSurface> debug_surf;

    static int DebugWorld();
    // The selected entity (ent itself or one of its descendants); null for a null ent. cam may be
    // null: the markers are skipped then.
    static Ref<TEntity> DebugEntity(const Ref<TEntity>& ent, const Ref<TCamera>& cam);

    static int UpdateBoundingSphere(const Ref<TEntity>& ent);
    static int UpdateSurface(const Ref<TEntity>& ent, const Ref<TSurface>& surf);
    static int UpdateMarker(const Ref<TEntity>& ent, const Ref<TCamera>& cam);
    static int EntityInfo1(const Ref<TEntity>& ent);
    static int EntityInfo2(const Ref<TEntity>& ent, const Ref<TSurface>& surf);
    static int EntityInfo3(const Ref<TEntity>& ent, const Ref<TSurface>& surf);
    static int EntityInfo4(const Ref<TEntity>& ent, const Ref<TCamera>& cam);
};

} // namespace lumo
