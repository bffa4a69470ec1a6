// An application of the installed engine: a small scene with a rule, updated and cleared, and the
// platform's clock, without a window.
#include <cstdio>

#include "core/global.h"
#include "core/mesh.h"
#include "core/pivot.h"
#include "platform/system.h"
#include "world/world.h"

int main() {
    lumo::StartEngine();
    lumo::Mesh* cube = lumo::Mesh::CreateCube();
    lumo::Pivot* ball = lumo::Pivot::CreatePivot();
    ball->EntityType(1);
    cube->EntityType(2);
    lumo::Global::Collisions(1, 2, 2, 2);
    ball->PositionEntity(0, 0, -5);
    lumo::Global::UpdateWorld();
    const int counted = cube->CountSurfaces();
    lumo::Global::ClearWorld(1, 1, 1);
    std::printf("surfaces %d, millisecs %s\n", counted, lumo::platform::MilliSecs() >= 0 ? "ok" : "bad");
    return counted == 1 ? 0 : 1;
}
