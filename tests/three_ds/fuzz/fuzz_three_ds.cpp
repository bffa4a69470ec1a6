// libFuzzer target for the 3DS reader: any bytes are read as a file, whatever mesh it gives is
// checked for indices past its vertices, and the scene is cleared again. Built with clang only.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/global.h"
#include "core/mesh.h"
#include "core/surface.h"
#include "loaders/three_ds.h"
#include "world/world.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    lumo::StartEngine();
    // Map file names that name no file print a line each; keep the fuzzer's output readable.
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (lumo::Mesh* m = lumo::Read3DS(data, size, nullptr)) {
        for (const lumo::Surface* s : m->surf_list)
            for (uint16_t i : s->tris)
                if (int(i) >= s->no_verts) std::abort();
    }
    lumo::Global::ClearWorld(1, 0, 1);
    return 0;
}
