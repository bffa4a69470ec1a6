// What every demo checks before it goes on: a display that did not open, or a model that did not
// load, ends the program with a message and exit status 1, instead of GL calls without a context
// or a null handle's error later on.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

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
