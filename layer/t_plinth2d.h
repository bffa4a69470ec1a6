// TPlinth2D: switching the GL state between the engine's 3D view and the platform's 2D drawing,
// and text over the 3D frame.
#pragma once

#include <string>

namespace lumo {

class TPlinth2D {
  public:
    // Restores the 2D state saved by the graphics set-up or the last End2D.
    static int Begin2D();
    // Saves the 2D state again and re-applies the engine's 3D state, render-state cache and fog.
    static int End2D();
    // White text with its top left at (x, y) pixels of the viewport; lighting is on and blending
    // and 2D texturing are off afterwards.
    static int Text(int x, int y, const std::string& text);

    // Set by the graphics set-up once it has saved the 2D state. Until then the three functions
    // do nothing: there is no saved level to pop and the engine statics are not bound.
    inline static bool graphics_ready = false;
};

} // namespace lumo
