// Pixmap creation, loading through stb_image, format conversion, resampling and pixel access.
#include "platform/pixmap.h"

#include <algorithm>
#include <cmath>
#include <stb_image.h>

namespace lumo::platform {

namespace {

// Holds images as tightly packed rows and creates, loads, converts, resamples and edits them.
// CreatePixmap checks size and format for loading, conversion and resizing alike. Conversion and
// single-pixel access go through one 32-bit ARGB value, with Decode and Encode at either end,
// while resizing blends the stored bytes directly. This limit of 268435456 pixels admits 16384 by
// 16384 exactly, which is 1 GiB at four bytes per pixel.
constexpr long long kMaxPixels = 1LL << 28;

// Widened to unsigned before shifting, as an alpha of 255 moved up 24 bits does not fit a signed
// int. Channels are not masked and must be 0 to 255.
std::uint32_t Argb(int r, int g, int b, int a) {
    return (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
}

// Channels a format lacks are filled in: alpha-only pixels read as white, and grey or RGB pixels
// as opaque.
std::uint32_t Decode(int format, const std::uint8_t* p) {
    switch (format) {
    case PF_A8:
        return Argb(255, 255, 255, p[0]);
    case PF_I8:
        return Argb(p[0], p[0], p[0], 255);
    case PF_RGB888:
        return Argb(p[0], p[1], p[2], 255);
    default:
        return Argb(p[0], p[1], p[2], p[3]);
    }
}

// Channels the format lacks are dropped, so a round trip can lose data. Grey is the plain average
// rounded down: pure red gives 255 / 3 = 85.
void Encode(int format, std::uint8_t* p, std::uint32_t argb) {
    int a = argb >> 24, r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
    switch (format) {
    case PF_A8:
        p[0] = std::uint8_t(a);
        break;
    case PF_I8:
        p[0] = std::uint8_t((r + g + b) / 3);
        break;
    case PF_RGB888:
        p[0] = std::uint8_t(r), p[1] = std::uint8_t(g), p[2] = std::uint8_t(b);
        break;
    default:
        p[0] = std::uint8_t(r), p[1] = std::uint8_t(g), p[2] = std::uint8_t(b), p[3] = std::uint8_t(a);
    }
}

// Does no bounds check, so callers must pass coordinates inside the image. In an RGB888 image 10
// wide, pixel (2, 1) starts at byte (10 + 2) * 3 = 36.
std::uint8_t* At(const Pixmap& p, int x, int y) {
    return const_cast<std::uint8_t*>(p.pixels.data()) +
           (static_cast<size_t>(y) * p.width + x) * BytesPerPixel(p.format);
}

} // namespace

int BytesPerPixel(int format) {
    switch (format) {
    case PF_A8:
    case PF_I8:
        return 1;
    case PF_RGB888:
        return 3;
    case PF_RGBA8888:
        return 4;
    default:
        // CreatePixmap relies on this zero to refuse unknown formats.
        return 0;
    }
}

PixmapRef CreatePixmap(int width, int height, int format) {
    if (width < 1 || height < 1 || BytesPerPixel(format) == 0) return nullptr;
    // Multiplied as long long, since two large int sizes could overflow before the comparison.
    if (static_cast<long long>(width) * height > kMaxPixels) return nullptr;
    auto p = std::make_shared<Pixmap>();
    p->width = width;
    p->height = height;
    p->format = format;
    p->pixels.assign(static_cast<size_t>(width) * height * BytesPerPixel(format), 0);
    return p;
}

PixmapRef LoadPixmap(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    // Reads only the image's header, so an oversized file is refused before its pixels are
    // decoded.
    if (!stbi_info(path.c_str(), &w, &h, &channels)) return nullptr;
    // Grey with alpha has two channels and no matching format here, so it is expanded to four.
    int want = channels == 1 ? 1 : channels == 3 ? 3 : 4;
    if (static_cast<long long>(w) * h > kMaxPixels) return nullptr;
    std::uint8_t* data = stbi_load(path.c_str(), &w, &h, &channels, want);
    if (!data) return nullptr;
    PixmapRef p = CreatePixmap(w, h, want == 1 ? PF_I8 : want == 3 ? PF_RGB888 : PF_RGBA8888);
    // The lengths agree because the format chosen has exactly as many bytes per pixel as were
    // requested from stb_image.
    if (p) std::copy(data, data + p->pixels.size(), p->pixels.begin());
    // Reached even when no pixmap was made, so the decoded buffer is released either way.
    stbi_image_free(data);
    return p;
}

// Duplicates the pixels, so unlike another PixmapRef to the same image the copy can be edited on
// its own.
PixmapRef CopyPixmap(const PixmapRef& pixmap) { return pixmap ? std::make_shared<Pixmap>(*pixmap) : nullptr; }

int PixmapWidth(const PixmapRef& p) { return p ? p->width : 0; }
int PixmapHeight(const PixmapRef& p) { return p ? p->height : 0; }
int PixmapFormat(const PixmapRef& p) { return p ? p->format : 0; }
std::uint8_t* PixmapPixels(const PixmapRef& p) {
    return p && !p->pixels.empty() ? p->pixels.data() : nullptr;
}

PixmapRef ConvertPixmap(const PixmapRef& pixmap, int format) {
    // The result may be the very same object, and writing to it then changes the source; use
    // CopyPixmap when a separate image is needed.
    if (!pixmap || pixmap->format == format) return pixmap;
    PixmapRef out = CreatePixmap(pixmap->width, pixmap->height, format);
    if (!out) return nullptr;
    for (int y = 0; y < pixmap->height; ++y)
        for (int x = 0; x < pixmap->width; ++x)
            Encode(format, At(*out, x, y), Decode(pixmap->format, At(*pixmap, x, y)));
    return out;
}

PixmapRef ResizePixmap(const PixmapRef& pixmap, int width, int height) {
    if (!pixmap) return nullptr;
    PixmapRef out = CreatePixmap(width, height, pixmap->format);
    if (!out) return nullptr;
    const int bpp = BytesPerPixel(pixmap->format);
    // Source pixels per target pixel: above 1 when shrinking, below 1 when enlarging.
    const float sx = float(pixmap->width) / width, sy = float(pixmap->height) / height;
    for (int y = 0; y < height; ++y) {
        // Sample at the centre of each target pixel, clamped to the source's edge pixels.
        float fy = std::clamp((y + 0.5f) * sy - 0.5f, 0.0f, float(pixmap->height - 1));
        // On the last row both indices are equal, so the blend reads that row twice instead of
        // going past the end.
        int y0 = int(fy), y1 = std::min(y0 + 1, pixmap->height - 1);
        float ty = fy - y0;
        for (int x = 0; x < width; ++x) {
            // Shrinking 4 columns to 2 puts column 0 at 0.5 * 2 - 0.5 = 0.5, an even mix of source
            // columns 0 and 1. Enlarging 2 to 4 gives -0.25, which is clamped to 0.
            float fx = std::clamp((x + 0.5f) * sx - 0.5f, 0.0f, float(pixmap->width - 1));
            int x0 = int(fx), x1 = std::min(x0 + 1, pixmap->width - 1);
            float tx = fx - x0;
            std::uint8_t* dst = At(*out, x, y);
            for (int c = 0; c < bpp; ++c) {
                float top = At(*pixmap, x0, y0)[c] * (1 - tx) + At(*pixmap, x1, y0)[c] * tx;
                float bottom = At(*pixmap, x0, y1)[c] * (1 - tx) + At(*pixmap, x1, y1)[c] * tx;
                // The weights add up to 1, so the result stays within 0 to 255 and only needs
                // rounding to the nearest value.
                dst[c] = std::uint8_t(std::lround(top * (1 - ty) + bottom * ty));
            }
        }
    }
    return out;
}

// Zero is also a valid transparent black pixel, so the result alone does not show that a position
// was outside.
std::uint32_t ReadPixel(const PixmapRef& p, int x, int y) {
    if (!p || x < 0 || y < 0 || x >= p->width || y >= p->height) return 0;
    return Decode(p->format, At(*p, x, y));
}

void WritePixel(const PixmapRef& p, int x, int y, std::uint32_t argb) {
    if (!p || x < 0 || y < 0 || x >= p->width || y >= p->height) return;
    Encode(p->format, At(*p, x, y), argb);
}

} // namespace lumo::platform
