// Commands that upload to GL, called before Graphics3D: each prints one line saying Graphics3D must
// come first and gives null, where it used to call into GL without a context and entry points.
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "core/brush.h"
#include "core/texture.h"
#include "effects/material.h"
#include "flat/flat.h"

using namespace lumo;

namespace {

// A real image, so that nothing but the missing start-up can make the load fail.
std::string Image() {
    const std::string path = std::string(LUMO_TEST_BINARY_DIR) + "/before_graphics.ppm";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fputs("P6 2 2 255\n", f);
        for (int i = 0; i < 4; ++i) std::fputs("\x80\x40\x20", f);
        std::fclose(f);
    }
    return path;
}

TEST(BeforeGraphics3D, UploadingCommandsSayGraphics3DMustComeFirstAndGiveNull) {
    // Every case runs in a fresh process: another test of this program may have run Graphics3D.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string image = Image();
    struct Case {
        const char* command;
        bool (*gives_null)(const std::string& image);
    };
    const Case cases[] = {
        {"LoadTexture", [](const std::string& f) { return !Texture::LoadTexture(f, 1); }},
        {"LoadTexture", [](const std::string& f) { return !Texture::LoadTexture(f, 128); }},
        {"LoadAnimTexture", [](const std::string& f) { return !Texture::LoadAnimTexture(f, 1, 1, 1, 0, 4); }},
        {"CreateTexture", [](const std::string&) { return !Texture::CreateTexture(4, 4, 1); }},
        {"LoadBrush", [](const std::string& f) { return !Brush::LoadBrush(f, 1, 1, 1); }},
        {"LoadMaterial", [](const std::string& f) { return !Material::LoadMaterial(f, 1, 1, 1, 0, 4); }},
        {"LoadTexture", [](const std::string& f) { return !flat::LoadTexture(f.c_str(), 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EXIT(std::exit(c.gives_null(image) ? 0 : 1), ::testing::ExitedWithCode(0),
                    std::string("^") + c.command + ": Graphics3D must come first\n$");
    }
}

} // namespace
