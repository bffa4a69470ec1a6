// The engine's GL start-up for tests, once per process.
#include "support/engine_gl.h"

#include "core/global.h"

namespace lumo::test {

bool EngineGLReady() {
    static const bool ready = [] {
        Global::Graphics3D();
        return true;
    }();
    return ready;
}

} // namespace lumo::test
