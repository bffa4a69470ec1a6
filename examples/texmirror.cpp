// texmirror: a second camera looks down on a ring of spheres; its view is copied from the back
// buffer into the texture of a turning cube seen by the main camera.
#include "demo_checks.h"
#include "layer/lumo.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/system.h"

using namespace lumo;
namespace pf = lumo::platform;

int main() {
    OpenDemoWindow("texmirror", 800, 600, 0);
    ClearTextureFilters();

    Ref<TCamera> camera = CreateCamera();
    Ref<TCamera> top = CreateCamera(); // looking down
    TurnEntity(top, 90, 0, 0, 0);
    PositionEntity(top, 0, 20, 0, 0);
    CameraViewport(top, 0, 0, 128, 128);
    CameraClsColor(top, 0, 0, 0);
    Ref<TLight> light = CreateLight(1);
    TurnEntity(light, 45, 45, 0, 0);

    Ref<TPivot> pivot = CreatePivot();
    PositionEntity(pivot, 0, 2, 0, 0);
    Ref<TMesh> sphere = CreateSphere(8);
    EntityShininess(sphere, 0.2f);
    for (int angle = 0; angle <= 324; angle += 36) {
        Ref<TEntity> copy = CopyEntity(sphere, pivot);
        EntityColor(copy, static_cast<float>(pf::Rnd(0, 256)), static_cast<float>(pf::Rnd(0, 256)),
                    static_cast<float>(pf::Rnd(0, 256)));
        TurnEntity(copy, 0, static_cast<float>(angle), 0, 0);
        MoveEntity(copy, 0, 0, 10);
    }
    FreeEntity(sphere);
    sphere = nullptr;

    Ref<TTexture> tex = CreateTexture(128, 128, 9, 1);
    Ref<TMesh> cube = CreateCube();
    EntityTexture(cube, tex);
    PositionEntity(cube, 0, 7, 0, 0);
    ScaleEntity(cube, 3, 3, 3, 0);
    float d = -20; // the main camera's distance along its view

    while (!pf::KeyHit(27) && !pf::AppTerminate()) {
        if (pf::KeyDown(65)) d += 1;
        if (pf::KeyDown(90)) d -= 1;
        if (pf::KeyDown(37)) TurnEntity(camera, 0, -3, 0, 0);
        if (pf::KeyDown(39)) TurnEntity(camera, 0, 3, 0, 0);
        PositionEntity(camera, 0, 7, 0, 0);
        MoveEntity(camera, 0, 0, d);
        TurnEntity(cube, 0.1f, 0.2f, 0.3f, 0);
        TurnEntity(pivot, 0, 1, 0, 0);
        UpdateWorld(1);

        HideEntity(camera);
        ShowEntity(top);
        RenderWorld();
        BackBufferToTex(tex, 0); // the top view becomes the cube's texture
        ShowEntity(camera);
        HideEntity(top);
        RenderWorld();
        pf::Flip(-1);
    }
    return 0;
}
