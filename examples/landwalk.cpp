// landwalk: a walk over a level-of-detail terrain with the arrow keys; W toggles wireframe.
#include <string>

#include "demo_checks.h"
#include "layer/lumo.h"
#include "platform/display.h"
#include "platform/float_text.h"
#include "platform/input.h"
#include "platform/system.h"

using namespace lumo;
namespace pf = lumo::platform;

int main() {
    OpenDemoWindow("landwalk", 800, 600, 0);

    Ref<TCamera> camera = CreateCamera();
    // The loop below only yaws the camera and moves it along its own z axis, so its height stays
    // at 1 whatever the ground does.
    PositionEntity(camera, 130, 1, -130, 0);
    TurnEntity(camera, 0, 50, 0, 0);
    Ref<TLight> light = CreateLight(1);
    RotateEntity(light, 90, 0, 0, 0);
    Ref<TTerrain> terrain = CreateTerrain(128);
    EntityTexture(terrain, LoadTexture("../media/Moss.bmp", 1));
    int w = 0;

    while (!pf::KeyDown(27) && !pf::AppTerminate()) {
        // Steps are per frame, not per second: at 60 frames a second, 0.05 makes 3 units a second.
        // Opposite keys held together cancel out.
        if (pf::KeyDown(39)) TurnEntity(camera, 0, -1, 0, 0);
        if (pf::KeyDown(37)) TurnEntity(camera, 0, 1, 0, 0);
        if (pf::KeyDown(40)) MoveEntity(camera, 0, 0, -0.05f);
        if (pf::KeyDown(38)) MoveEntity(camera, 0, 0, 0.05f);
        // Flips between 0 and 1 (1 - 0 = 1, 1 - 1 = 0), before the render so that the same frame
        // shows it.
        if (pf::KeyHit(87)) w = 1 - w;
        Wireframe(w);
        RenderWorld();
        // The coordinates follow the message with no separator.
        Text(0, 0,
             "Use cursor keys to move about the terrain" + pf::FloatToText(EntityX(camera, 0)) + " " +
                 pf::FloatToText(EntityZ(camera, 0)));
        // Also reads the input the loop tests, so every pass must reach it.
        pf::Flip(-1);
    }
    return 0;
}
