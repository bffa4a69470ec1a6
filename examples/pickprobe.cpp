// pickprobe: mouse picks of a sphere (by sphere), a turning teapot (by polygons) and a box (by
// box); what is picked turns yellow and a small marker sits where the pick hit.
#include <string>

#include "demo_checks.h"
#include "frame_rate.h"
#include "layer/lumo.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/system.h"

using namespace lumo;
namespace pf = lumo::platform;

int main() {
    OpenDemoWindow("pickprobe", 800, 600, 2);

    Ref<TCamera> camera = CreateCamera();
    PositionEntity(camera, 0, 0, -15, 0);
    Ref<TLight> light = CreateLight(1);
    RotateEntity(light, 45, 0, 0, 0);
    Ref<TMesh> marker = CreateSphere(8);
    ScaleEntity(marker, 0.2f, 0.2f, 0.2f, 0);
    EntityColor(marker, 255, 0, 0);

    Ref<TMesh> sphere = CreateSphere(8);
    EntityRadius(sphere, 1);
    EntityPickMode(sphere, 1, 1);
    PositionEntity(sphere, -10, 0, 0, 0);
    const std::string teapot_file = "../media/teapot.b3d";
    Ref<TMesh> teapot = RequireModel(LoadMesh(teapot_file), teapot_file, "pickprobe");
    EntityPickMode(teapot, 2, 1);
    ScaleEntity(teapot, 4, 4, 4, 0);
    Ref<TMesh> box = CreateCube();
    FitMesh(box, -2, -1, -1, 4, 2, 2, 0);
    EntityBox(box, -2, -1, -1, 4, 2, 2);
    EntityPickMode(box, 3, 1);
    PositionEntity(box, 10, 0, 0, 0);

    FrameRate fps;
    while (!pf::KeyDown(27) && !pf::AppTerminate()) {
        if (pf::KeyHit(13)) pf::DebugStop(); // nothing happens without a debugger
        MoveEntity(camera, static_cast<float>(pf::KeyDown(68) - pf::KeyDown(65)), 0,
                   static_cast<float>(pf::KeyDown(87) - pf::KeyDown(83)));
        TurnEntity(camera, static_cast<float>(pf::KeyDown(40) - pf::KeyDown(38)),
                   static_cast<float>(pf::KeyDown(37) - pf::KeyDown(39)), 0, 0);
        TurnEntity(teapot, 0, 1, 0, 0);

        // Once per frame while the button is held: a loop here would never reach Flip, which
        // reads the input that ends it.
        Ref<TEntity> picked;
        if (pf::MouseDown(1)) {
            EntityColor(sphere, 255, 255, 255);
            EntityColor(teapot, 255, 255, 255);
            EntityColor(box, 255, 255, 255);
            picked = CameraPick(camera, static_cast<float>(pf::MouseX()), static_cast<float>(pf::MouseY()));
            if (picked) {
                EntityColor(picked, 255, 255, 0);
                PositionEntity(marker, PickedX(), PickedY(), PickedZ(), 0);
            }
        }
        RenderWorld();
        const int rate = fps.Tick();
        Text(0, 0, "FPS: " + std::to_string(rate));
        Text(0, 20, picked ? "Picked!" : "Not Picked");
        pf::Flip(-1);
    }
    return 0;
}
