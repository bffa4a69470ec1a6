// Required checks: unlike assert they stay in every build type. A failed check prints what went
// wrong and where on standard error, then aborts: going on would call through a null entry or
// leave freed memory in the scene.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace lumo {

[[noreturn]] inline void CheckFailed(const char* what, const char* file, int line) {
    std::fprintf(stderr, "lumo: %s (%s:%d)\n", what, file, line);
    std::fflush(stderr);
    std::abort();
}

} // namespace lumo

// LUMO_CHECK(condition, "what went wrong"), evaluated once in every build.
#define LUMO_CHECK(condition, what)                                                                          \
    do {                                                                                                     \
        if (!(condition)) ::lumo::CheckFailed(what, __FILE__, __LINE__);                                     \
    } while (false)
