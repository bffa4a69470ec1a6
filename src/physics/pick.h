// Pick: the first pickable entity along a line (under a camera pixel, along an entity's z axis, an
// arbitrary segment swept by a sphere, or between two entities), and the results of the last pick.
#pragma once

#include "core/pick_list.h"

namespace lumo {

class Camera;
class Entity;
class Surface;

// A namespace rather than a class, so that the core pick can carry the name Pick::Pick.
namespace Pick {

// ent_list, the candidates, is kept by the entity operations (core/pick_list.h).
inline float picked_x = 0, picked_y = 0, picked_z = 0;
inline float picked_nx = 0, picked_ny = 0, picked_nz = 0;
inline float picked_time = 0; // 1 after a pick that found nothing
inline Entity* picked_ent = nullptr;
inline Surface* picked_surface = nullptr; // a mesh picked by its polygons only
inline int picked_triangle = 0;

// The nearest hit of a sphere of the given radius swept from a to b, or null.
Entity* Pick(float ax, float ay, float az, float bx, float by, float bz, float radius);
// x and y in window pixels from the bottom left, through the camera's view at its last render.
Entity* CameraPick(Camera* camera, float x, float y);
// range in the entity's own units along its z axis.
Entity* EntityPick(Entity* entity, float range);
Entity* LinePick(float x, float y, float z, float dx, float dy, float dz, float radius = 0);
// 1 when nothing pickable but dest lies between the two; the pick results stay as they were.
int EntityVisible(Entity* src, Entity* dest);

inline float PickedX() { return picked_x; }
inline float PickedY() { return picked_y; }
inline float PickedZ() { return picked_z; }
inline float PickedNX() { return picked_nx; }
inline float PickedNY() { return picked_ny; }
inline float PickedNZ() { return picked_nz; }
inline float PickedTime() { return picked_time; }
inline Entity* PickedEntity() { return picked_ent; }
inline Surface* PickedSurface() { return picked_surface; }
inline int PickedTriangle() { return picked_triangle; }

// The results no longer name ent (entity and surface). To be called when ent is freed.
void EntityFreed(Entity* ent);

} // namespace Pick

} // namespace lumo
