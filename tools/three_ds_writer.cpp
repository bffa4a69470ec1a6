// Writes a few small 3DS models of three_ds_writer.h into a directory: three_ds_writer <dir>.
#include <cstdio>
#include <string>

#include "three_ds_writer.h"

// Builds two models from the same pair of squares, one bare and one with materials, then writes
// them in turn, stopping with status 1 at the first failure.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: three_ds_writer <dir>\n");
        return 2;
    }
    namespace w = three_ds_writer;
    const std::string dir = argv[1];
    w::Model squares;
    // Each square is one unit wide, so x = 0 and x = 2 leave a gap from 1 to 2.
    squares.objects = {w::Square("a", 0, 0, 0), w::Square("b", 2, 0, 0)};
    w::Model materials = squares;
    w::Material red;
    red.name = "red";
    red.r = 255, red.g = 0, red.b = 0;
    w::Material blue;
    blue.name = "blue";
    // Switches the colour range to 0..1; red keeps the byte form, 0..255.
    blue.float_colour = true;
    blue.r = 0, blue.g = 0, blue.b = 1;
    blue.maps1 = {{"blue.png", 2, 2, 0.5f, 0.5f, 90}};
    blue.maps2 = {{"detail.png"}};
    materials.materials = {red, blue};
    // Splits the square's two faces, 0 and 1, between the materials, matched by name.
    materials.objects[0].face_materials = {{"red", {0}}, {"blue", {1}}};
    materials.objects[1].face_materials = {{"blue", {0, 1}}};
    const struct {
        const char* name;
        w::Model model;
    } outs[] = {{"squares.3ds", squares}, {"materials.3ds", materials}};
    for (const auto& o : outs) {
        const std::string path = dir + "/" + o.name;
        // fopen creates no directories, so dir must already exist.
        if (!w::Save(path, w::Write(o.model))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
