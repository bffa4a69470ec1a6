// TPlinth2D: switching the GL state between the engine's 3D view and the platform's 2D drawing,
// and text over the 3D frame.
#pragma once

#include <string>

namespace lumo {

class TPlinth2D {
  public:
    // Restores the 2D state saved by the graphics set-up or the last End2D.
    static void Begin2D();
    // Saves the 2D state again and re-applies the engine's 3D defaults.
    static void End2D();
    static void Text(int x, int y, const std::string& text);
};

} // namespace lumo
