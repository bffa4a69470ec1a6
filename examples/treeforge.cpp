// treeforge: a painted trunk merged into a painted cone with AddMesh, then freed; the tree turns.
#include "demo_checks.h"
#include "layer/lumo.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/system.h"

using namespace lumo;
namespace pf = lumo::platform;

int main() {
    OpenDemoWindow("treeforge", 640, 480, 0);
    ClearTextureFilters();

    Ref<TCamera> camera = CreateCamera();
    PositionEntity(camera, 0, 0, -10, 0);
    Ref<TLight> light = CreateLight(1);
    RotateEntity(light, 90, 0, 0, 0);

    Ref<TMesh> tree = CreateCone(8, 1);
    PaintMesh(tree, LoadBrush("../media/Envwall.bmp", 9, 1, 1));
    ScaleMesh(tree, 2, 2, 2);
    PositionMesh(tree, 0, 1.5f, 0);
    Ref<TMesh> trunk = CreateCylinder(8, 1);
    PaintMesh(trunk, LoadBrush("../media/sand.bmp", 9, 1, 1));
    PositionMesh(trunk, 0, -1.5f, 0);

    AddMesh(trunk, tree); // the trunk's surfaces are copied into the tree
    FreeEntity(trunk);
    trunk = nullptr;

    while (!pf::KeyDown(27) && !pf::AppTerminate()) {
        TurnEntity(tree, 1, 1, 1, 0);
        RenderWorld();
        pf::Flip(-1);
    }
    return 0;
}
