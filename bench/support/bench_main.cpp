// The main of every benchmark program: the engine's start-up first, as an application's
// Graphics3D or world loop would run it, then the benchmarks.
#include <benchmark/benchmark.h>

#include "world/world.h"

int main(int argc, char** argv) {
    lumo::StartEngine();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
