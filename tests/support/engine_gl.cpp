// The engine's GL start-up for tests, once per process.
#include "support/engine_gl.h"

#include "core/global.h"

namespace lumo::test {

void EngineGLReady() {
    static bool started = false;
    if (started) return;
    started = true;
    Global::Graphics3D();
}

} // namespace lumo::test
