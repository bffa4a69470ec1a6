// Pixmaps: images in memory that applications load, make, convert, resample and read or write
// pixel by pixel (pixels as 0xAARRGGBB).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumo::platform {

enum PixelFormat : int { PF_A8 = 1, PF_I8 = 2, PF_RGB888 = 3, PF_RGBA8888 = 5 };

// Bytes per pixel of a format; 0 for an unknown one.
int BytesPerPixel(int format);

struct Pixmap {
    int width = 0, height = 0, format = PF_RGBA8888;
    std::vector<std::uint8_t> pixels; // rows from the top, tightly packed
};
using PixmapRef = std::shared_ptr<Pixmap>;

// A pixmap of zeros; null for a size below 1, too large, or an unknown format.
PixmapRef CreatePixmap(int width, int height, int format = PF_RGBA8888);
// An image file (PNG, JPEG, BMP, TGA ...) in its own format: grey I8, RGB888 or RGBA8888 (grey with
// alpha becomes RGBA8888); null when it cannot be read.
PixmapRef LoadPixmap(const std::string& path);
PixmapRef CopyPixmap(const PixmapRef& pixmap);

int PixmapWidth(const PixmapRef& pixmap);
int PixmapHeight(const PixmapRef& pixmap);
int PixmapFormat(const PixmapRef& pixmap);
std::uint8_t* PixmapPixels(const PixmapRef& pixmap);

// The pixmap in another format; the same pixmap when it already has it.
PixmapRef ConvertPixmap(const PixmapRef& pixmap, int format);
// A new pixmap of the given size, resampled bilinearly; null for a size below 1.
PixmapRef ResizePixmap(const PixmapRef& pixmap, int width, int height);

// 0 outside the pixmap; writes outside it are ignored.
std::uint32_t ReadPixel(const PixmapRef& pixmap, int x, int y);
void WritePixel(const PixmapRef& pixmap, int x, int y, std::uint32_t argb);

} // namespace lumo::platform
