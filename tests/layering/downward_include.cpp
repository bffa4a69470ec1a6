// Must compile: a core unit that includes core and maths headers, built the same way as
// upward_include.cpp, so that the failure of that one is the layering and nothing else.
#include "core/entity.h"
#include "math/vector.h"

int main() { return static_cast<int>(lumo::Vector(0, 0, 0).x); }
