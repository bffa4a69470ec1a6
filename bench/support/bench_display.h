// For the benchmarks that draw: a window opened once per program with the engine's GL defaults, and
// the fastest of a run's timed blocks.
#pragma once

#include <algorithm>
#include <vector>

#include "core/global.h"
#include "platform/display.h"

namespace lumo::bench {

inline double Fastest(const std::vector<double>& blocks) {
    return *std::min_element(blocks.begin(), blocks.end());
}

// A window of that size with the engine's GL defaults; false without a display (run under
// xvfb-run).
inline bool OpenDisplay(int width, int height) {
    if (!platform::Graphics(width, height, 0, 60,
                            platform::GRAPHICS_BACKBUFFER | platform::GRAPHICS_DEPTHBUFFER))
        return false;
    Global::Graphics3D();
    Global::width = width;
    Global::height = height;
    return true;
}

// The window already open, or a new one.
inline bool EnsureDisplay(int width = 320, int height = 240) {
    return platform::GraphicsOpen() || OpenDisplay(width, height);
}

} // namespace lumo::bench
