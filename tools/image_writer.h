// Image encoders for generated media: 24-bit BMP and 8-bit RGB PNG, byte for byte reproducible.
// The PNG is written with stored (uncompressed) deflate blocks, so no compressor version can
// change its bytes. Header only, like the other writers here.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace image_writer {

// RGB pixels, rows from the top.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb; // width * height * 3

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w) * h * 3) {}
    void Set(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        p[0] = r, p[1] = g, p[2] = b;
    }
};

namespace detail {

inline void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
inline void Put32BigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

inline std::uint32_t Crc32(const std::uint8_t* data, std::size_t n) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

inline std::uint32_t Adler32(const std::vector<std::uint8_t>& data) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// One chunk: length, type, data, and the CRC of type and data.
inline void PngChunk(std::vector<std::uint8_t>& out, const char* type,
                     const std::vector<std::uint8_t>& data) {
    Put32BigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t from = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32BigEndian(out, Crc32(&out[from], out.size() - from));
}

} // namespace detail

// BITMAPINFOHEADER, 24 bits, rows from the bottom, each padded to four bytes, pixels as B, G, R.
inline std::vector<std::uint8_t> EncodeBmp(const Image& image) {
    const std::uint32_t row = (static_cast<std::uint32_t>(image.width) * 3 + 3) & ~3u;
    const std::uint32_t pixels = row * static_cast<std::uint32_t>(image.height);
    std::vector<std::uint8_t> out = {'B', 'M'};
    detail::Put32(out, 54 + pixels); // file size
    detail::Put32(out, 0);           // reserved
    detail::Put32(out, 54);          // offset of the pixels
    detail::Put32(out, 40);          // info header size
    detail::Put32(out, static_cast<std::uint32_t>(image.width));
    detail::Put32(out, static_cast<std::uint32_t>(image.height));
    detail::Put16(out, 1);  // planes
    detail::Put16(out, 24); // bits per pixel
    detail::Put32(out, 0);  // no compression
    detail::Put32(out, pixels);
    detail::Put32(out, 2835); // 72 dpi
    detail::Put32(out, 2835);
    detail::Put32(out, 0); // palette colours
    detail::Put32(out, 0);
    for (int y = image.height - 1; y >= 0; --y) {
        const std::uint8_t* p = &image.rgb[static_cast<std::size_t>(y) * image.width * 3];
        for (int x = 0; x < image.width; ++x, p += 3) out.insert(out.end(), {p[2], p[1], p[0]});
        for (std::uint32_t pad = static_cast<std::uint32_t>(image.width) * 3; pad < row; ++pad)
            out.push_back(0);
    }
    return out;
}

// 8-bit RGB, no interlace, filter 0 on every row, one zlib stream of stored blocks.
inline std::vector<std::uint8_t> EncodePng(const Image& image) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    detail::Put32BigEndian(header, static_cast<std::uint32_t>(image.width));
    detail::Put32BigEndian(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // depth, colour type RGB, deflate, filter, no interlace
    detail::PngChunk(out, "IHDR", header);

    std::vector<std::uint8_t> raw;
    const std::size_t stride = static_cast<std::size_t>(image.width) * 3;
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), image.rgb.begin() + static_cast<std::ptrdiff_t>(y * stride),
                   image.rgb.begin() + static_cast<std::ptrdiff_t>((y + 1) * stride));
    }
    std::vector<std::uint8_t> z = {0x78, 0x01};
    std::size_t at = 0;
    do {
        const std::size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        detail::Put16(z, static_cast<std::uint32_t>(n));
        detail::Put16(z, static_cast<std::uint32_t>(~n & 0xFFFF));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    detail::Put32BigEndian(z, detail::Adler32(raw));
    detail::PngChunk(out, "IDAT", z);
    detail::PngChunk(out, "IEND", {});
    return out;
}

} // namespace image_writer
