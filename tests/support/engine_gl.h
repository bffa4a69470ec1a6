// The engine's GL start-up for tests that draw with it: GLEW's entry points and the engine's GL
// defaults, set once per test process in the shared window's context.
#pragma once

namespace lumo::test {

// Call after GLTest::SetUp has made the window's context current. Always true; a test asserts it
// so that a failure shows where the set-up ran.
bool EngineGLReady();

} // namespace lumo::test
