// A turning textured cube; Escape ends.
#include "layer/lumo.h"

using namespace lumo;

int main() {
    Graphics3D(640, 480);
    Ref<TCamera> camera = CreateCamera();
    // The camera looks along positive z, so moving it back puts the cube at the origin in view.
    PositionEntity(camera, 0, 0, -4);
    Ref<TLight> light = CreateLight();
    TurnEntity(light, 45, 45, 0);
    Ref<TMesh> cube = CreateCube();
    EntityTexture(cube, LoadTexture("crate.png"));
    while (!platform::KeyHit(27) && !platform::AppTerminate()) {
        TurnEntity(cube, 0.5f, 1, 0);
        UpdateWorld();
        RenderWorld();
        // Drawn after the scene, so that rendering does not cover it.
        Text(8, 8, "Escape ends");
        platform::Flip();
    }
}
