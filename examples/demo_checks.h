// What every demo checks before it goes on: a display that did not open, or a model that did not
// load, ends the program with a message and exit status 1, instead of GL calls without a context
// or a null handle's error later on; and the start-up of the demos that open their own window.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "layer/lumo.h"
#include "platform/display.h"

[[noreturn]] inline void DemoFail(const char* demo, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", demo, what.c_str());
    std::exit(1);
}

inline void RequireGraphics(const char* demo) {
    if (!lumo::platform::GraphicsOpen()) DemoFail(demo, "cannot open the graphics window");
}

// Any handle (or pointer) that tests false when nothing was made.
template <class Handle> Handle RequireModel(Handle model, const std::string& file, const char* demo) {
    if (!model) DemoFail(demo, "cannot load the model \"" + file + "\"");
    return model;
}

// The layer's start-up and a window of width x height in the given mode (depth 0, 60 Hz, every
// buffer); a window that did not open ends the program.
inline void OpenDemoWindow(const char* demo, int width, int height, int mode) {
    lumo::orvexglgraphics();
    lumo::Graphics3D(width, height, 0, mode, 60, -1, 0);
    RequireGraphics(demo);
}
