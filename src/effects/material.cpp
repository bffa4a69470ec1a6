// Material: decoding an image, stacking its frames into one buffer and uploading it as a 3D texture.
#include "effects/material.h"

#include <GL/glew.h>

#include <algorithm>
#include <stb/stb_image.h>
#include <vector>

#include "core/file_stream.h"
#include "core/global.h"

namespace lumo {

Material::~Material() {
    if (texture != 0) glDeleteTextures(1, &texture);
}

Material* Material::LoadMaterial(const std::string& file, int flags, int frame_width, int frame_height,
                                 int /*first_frame*/, int frame_count) {
    if (Global::BeforeGraphics3D("LoadMaterial")) return nullptr;
    Material* mat = new Material;
    mat->file = ResolveResourcePath(file);
    mat->flags = flags;
    mat->FilterFlags();

    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = mat->file.empty() ? nullptr : stbi_load(mat->file.c_str(), &w, &h, &channels, 4);
    // Whole frames only: the counts bound the copy inside the decoded image, and the stacked
    // buffer is never larger than the image itself.
    int cut = 0;
    if (pixels && frame_width > 0 && frame_height > 0 && frame_width <= w && frame_height <= h)
        cut = std::min(frame_count, (w / frame_width) * (h / frame_height));
    if (cut <= 0 || !glTexImage3D) {
        if (pixels) stbi_image_free(pixels);
        delete mat;
        return nullptr;
    }

    const int per_row = w / frame_width;
    const size_t frame_bytes = static_cast<size_t>(frame_width) * static_cast<size_t>(frame_height) * 4;
    std::vector<unsigned char> stack(frame_bytes * static_cast<size_t>(cut));
    for (int c = 0; c < cut; ++c) {
        CopyPixels(pixels, w, frame_width * (c % per_row), frame_height * (c / per_row),
                   stack.data() + frame_bytes * static_cast<size_t>(c), frame_width, frame_height, 4);
    }
    stbi_image_free(pixels);

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_3D, name);
    glTexParameteri(GL_TEXTURE_3D, GL_GENERATE_MIPMAP, 1);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA, frame_width, frame_height, cut, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 stack.data());
    mat->texture = name;
    mat->width = frame_width;
    mat->height = frame_height;
    mat->no_frames = cut;
    return mat;
}

} // namespace lumo
