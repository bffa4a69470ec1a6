// libFuzzer target for the B3D reader: any bytes are read as a file, the result is posed once and
// the scene is cleared again. Built with clang only (tests/fuzz).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/animation.h"
#include "core/entity.h"
#include "core/global.h"
#include "core/mesh.h"
#include "loaders/b3d.h"
#include "world/world.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    lumo::StartEngine();
    // Texture names that name no file print a line each; keep the fuzzer's output readable.
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::vector<lumo::Entity*> made = lumo::ReadB3D(data, size, nullptr);
    for (lumo::Entity* e : made) {
        if (lumo::Mesh* m = dynamic_cast<lumo::Mesh*>(e)) {
            const int last = m->anim_seqs_last.empty() ? 0 : m->anim_seqs_last[0];
            lumo::Animation::AnimateMesh(m, 0.5f * static_cast<float>(last), 0, last);
        }
    }
    lumo::Global::ClearWorld(1, 0, 1);
    return 0;
}
