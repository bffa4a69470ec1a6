// libFuzzer target for the MD2 reader: any bytes are read as a file, a mesh it gives is checked for
// indices past its vertices and posed between its keyframes, and the scene is cleared again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/animation.h"
#include "core/global.h"
#include "core/mesh.h"
#include "core/surface.h"
#include "loaders/md2.h"
#include "world/world.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    lumo::StartEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (lumo::Mesh* m = lumo::ReadMD2(data, size, nullptr)) {
        for (const lumo::Surface* s : m->surf_list)
            for (uint16_t i : s->tris)
                if (int(i) >= s->no_verts) std::abort();
        const int last = m->anim_seqs_last[0];
        lumo::Animation::AnimateMesh(m, 0.5f * static_cast<float>(last), 0, last);
    }
    lumo::Global::ClearWorld(1, 0, 1);
    return 0;
}
