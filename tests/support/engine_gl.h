// The engine's GL start-up for tests that draw with it: Graphics3D (GL entry points and the
// engine's GL defaults), run once per test process in the shared window's context.
#pragma once

namespace lumo::test {

// Call after GLTest::SetUp has made the window's context current.
void EngineGLReady();

} // namespace lumo::test
