// panelview: the engine drawing into a canvas of the platform's GUI window, redrawn on a 60 Hz
// timer, following the window's size, with 2D text drawn over the 3D view.
#include <string>

#include "demo_checks.h"
#include "frame_rate.h"
#include "layer/lumo.h"
#include "platform/display.h"
#include "platform/gui.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/text2d.h"

using namespace lumo;
namespace pf = lumo::platform;

namespace {

// Fits the 2D viewport, the camera's viewport and the engine's screen size to the canvas when the
// canvas has changed size. A zero-sized canvas (a minimised window) keeps the previous sizes, so
// that the camera's aspect never divides by 0.
void KeepCanvasSize(pf::Gadget* canvas, const Ref<TCamera>& camera) {
    pf::SetGraphics(pf::CanvasGraphics(canvas));
    const int width = pf::GadgetWidth(canvas), height = pf::GadgetHeight(canvas);
    if (width == *TGlobal::width && height == *TGlobal::height) return;
    if (width <= 0 || height <= 0) return;
    Begin2D();
    pf::SetGraphics(pf::CanvasGraphics(canvas));
    pf::SetViewport(0, 0, width, height);
    End2D();
    CameraViewport(camera, 0, 0, width, height);
    *TGlobal::width = width;
    *TGlobal::height = height;
}

} // namespace

int main() {
    orvexglgraphics();
    pf::SetGraphicsDriver(pf::GLDraw2DDriver(), 62);

    pf::Gadget* window = pf::CreateWindow("Lumo in a GUI window", 10, 10, 512, 512, nullptr, 15);
    if (!window) DemoFail("panelview", "cannot open the window");
    pf::Gadget* canvas = pf::CreateCanvas(0, 0, pf::ClientWidth(window), pf::ClientHeight(window), window, 0);
    if (!canvas) DemoFail("panelview", "cannot make the canvas");
    pf::SetGadgetLayout(canvas, 1, 1, 1, 1); // follows all four edges of the window
    pf::ActivateGadget(canvas, pf::ACTIVATE_FOCUS);
    pf::EnablePolledInput(canvas);
    pf::SetGraphics(pf::CanvasGraphics(canvas));

    Graphics3D(pf::ClientWidth(window), pf::ClientHeight(window), 0, 2, 60, -1, 1); // into the canvas
    RequireGraphics("panelview");

    Ref<TCamera> camera = CreateCamera();
    PositionEntity(camera, 0, 0, -10, 0);
    Ref<TLight> light = CreateLight(1);
    Ref<TTexture> tex = LoadTexture("../media/test.png", 1);
    Ref<TMesh> cube = CreateCube();
    Ref<TMesh> sphere = CreateSphere(8);
    Ref<TMesh> cylinder = CreateCylinder(8, 1);
    Ref<TMesh> cone = CreateCone(8, 1);
    const float xs[] = {-6, -2, 2, 6};
    const Ref<TMesh> shapes[] = {cube, sphere, cylinder, cone};
    for (int i = 0; i < 4; ++i) {
        PositionEntity(shapes[i], xs[i], 0, 0, 0);
        EntityTexture(shapes[i], tex);
    }

    pf::CreateTimer(60);
    FrameRate fps;
    while (!pf::KeyDown(27)) {
        pf::WaitEvent();
        switch (pf::EventID()) {
        case pf::EVENT_TIMERTICK: // ask the canvas to redraw
            pf::ActivateGadget(canvas, pf::ACTIVATE_REDRAW);
            break;
        case pf::EVENT_WINDOWCLOSE:
            return 0;
        case pf::EVENT_GADGETPAINT: {
            KeepCanvasSize(canvas, camera);
            const int left = pf::MouseDown(1) ? 1 : 0;
            const int mx = pf::MouseX(), my = pf::MouseY();
            // The arrows and W/A/S/D move and turn the opposite way to the other demos.
            MoveEntity(camera, static_cast<float>(pf::KeyDown(37) - pf::KeyDown(39)), 0,
                       static_cast<float>(pf::KeyDown(40) - pf::KeyDown(38)));
            TurnEntity(camera, static_cast<float>(pf::KeyDown(83) - pf::KeyDown(87)),
                       static_cast<float>(pf::KeyDown(65) - pf::KeyDown(68)), 0, 0);
            TurnEntity(cube, 0, 1, 0, 0);
            RenderWorld();
            const int rate = fps.Tick();
            Text(20, 0, "FPS: " + std::to_string(rate));
            Text(20, 20, "left_mouse:" + std::to_string(left));
            Text(20, 40, "mouse_x:" + std::to_string(mx));
            Text(20, 60, "mouse_y:" + std::to_string(my));
            Begin2D();
            pf::DrawText("Testing Draw2D", pf::ClientWidth(window) - 120, 0);
            End2D();
            pf::Flip(-1);
            break;
        }
        default:
            break; // 16386 and 16388 among them
        }
    }
    return 0;
}
