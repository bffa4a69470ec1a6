// Shared set-up of the overlay tests: the layer started and, for the tests that ask, the 3D display
// opened once per process through Graphics3D (each call saves one more 2D level); a fake source
// of the GL's texts for the hardware record, undone after each test.
#pragma once

#include <GL/glew.h>

#include <sstream>
#include <string>
#include <vector>

#include "layer/lumo.h"
#include "support/gl_test.h"
#include "support/text_lines.h"

namespace lumo::test {

// The texts the fake source gives; null stands for a driver that gives none.
struct FakeGLTexts {
    const char* vendor = "Acme";
    const char* renderer = "Rasta";
    const char* version = "2.1.2";
    const char* extensions = "";
};

inline FakeGLTexts fake_gl;

inline const char* FakeGLString(int name) {
    switch (name) {
    case GL_VENDOR:
        return fake_gl.vendor;
    case GL_RENDERER:
        return fake_gl.renderer;
    case GL_VERSION:
        return fake_gl.version;
    case GL_EXTENSIONS:
        return fake_gl.extensions;
    default:
        return nullptr;
    }
}

class OverlayTest : public GLTest {
  protected:
    void SetUp() override {
        orvexglgraphics();
        GLTest::SetUp();
    }
    void TearDown() override {
        THardwareInfo::SetStringSource(nullptr);
        fake_gl = FakeGLTexts{};
        if (TPlinth2D::graphics_ready) THardwareInfo::GetInfo();
        GLTest::TearDown();
    }

    static void UseFakeGL(const FakeGLTexts& texts) {
        fake_gl = texts;
        THardwareInfo::SetStringSource(&FakeGLString);
    }

    // Graphics3D once per process, over the fixture's window size.
    static void Open3D() {
        static bool opened = false;
        if (!opened) Graphics3D(kWidth, kHeight, 0, 0, 60, -1, 0);
        opened = true;
        while (glGetError() != GL_NO_ERROR) {
        }
    }
};

} // namespace lumo::test
