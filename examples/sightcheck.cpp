// sightcheck: line of sight between two spheres, broken or cleared by a box moved with the arrow
// keys.
#include "demo_checks.h"
#include "layer/lumo.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/system.h"

using namespace lumo;
namespace pf = lumo::platform;

int main() {
    OpenDemoWindow("sightcheck", 800, 600, 2);

    Ref<TLight> light = CreateLight(1);
    RotateEntity(light, 90, 0, 0, 0);
    Ref<TCamera> camera = CreateCamera();
    PositionEntity(camera, 0, 10, -10, 0);

    Ref<TMesh> sphere1 = CreateSphere(8);
    PositionEntity(sphere1, 0, 0, -2, 0);
    EntityColor(sphere1, 255, 0, 0);
    Ref<TMesh> box = CreateCube();
    ScaleMesh(box, 2, 1.5f, 0.5f);
    EntityPickMode(box, 2, 1);
    Ref<TMesh> sphere2 = CreateSphere(8);
    PositionEntity(sphere2, 0, 0, 2, 0);
    EntityColor(sphere2, 0, 255, 0);
    PointEntity(camera, sphere2, 0);
    // No model from a fixed path outside the media: it was never used.

    while (!pf::KeyHit(27) && !pf::AppTerminate()) {
        if (pf::KeyDown(37)) MoveEntity(box, -0.1f, 0, 0);
        if (pf::KeyDown(39)) MoveEntity(box, 0.1f, 0, 0);
        const int visible = EntityVisible(sphere1, sphere2);
        RenderWorld(); // no UpdateWorld: nothing here moves by itself or collides
        Text(0, 0, "Use left/right cursor keys to move block");
        Text(0, 20, visible == 1 ? "Balls can see each other" : "Balls can't see each other");
        pf::Flip(-1);
    }
    return 0;
}
