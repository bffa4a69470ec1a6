// The engine's GL start-up for tests, once per process.
#include "support/engine_gl.h"

#include <GL/glew.h>

#include "core/global.h"

namespace lumo::test {

bool EngineGLReady() {
    static const bool ready = [] {
        glewInit(); // the entry points load under Xvfb even when the result is not GLEW_OK
        Global::Graphics3D();
        return true;
    }();
    return ready;
}

} // namespace lumo::test
