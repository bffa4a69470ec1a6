// Pixmaps: creation limits, pixel access in every format, conversion, resampling and loading.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "platform/pixmap.h"
#include "platform/test_hooks.h"

namespace lumo::platform {
namespace {

// The last bad size has 2^32 pixels, a count that wraps to 0 in 32 bits, so it must be refused and
// not turned into an empty buffer.
TEST(Pixmap, CreateRefusesBadSizesAndFormats) {
    const struct {
        int w, h, format;
    } bad[] = {{0, 4, PF_RGBA8888}, {4, -1, PF_RGBA8888}, {4, 4, 0}, {4, 4, 99}, {65536, 65536, PF_A8}};
    for (auto c : bad)
        EXPECT_EQ(CreatePixmap(c.w, c.h, c.format), nullptr) << c.w << "x" << c.h << " " << c.format;
    PixmapRef p = CreatePixmap(3, 2, PF_RGB888);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PixmapWidth(p), 3);
    EXPECT_EQ(PixmapHeight(p), 2);
    EXPECT_EQ(PixmapFormat(p), PF_RGB888);
    // 3 x 2 pixels at 3 bytes each make 18, so rows are packed with no padding between them.
    EXPECT_EQ(p->pixels.size(), 18u);
    EXPECT_EQ(ReadPixel(p, 0, 0), 0xFF000000u); // black, opaque: RGB has no alpha
    // The getters accept a null pixmap and answer 0 or null.
    EXPECT_EQ(PixmapWidth(nullptr), 0);
    EXPECT_EQ(PixmapPixels(nullptr), nullptr);
}

TEST(Pixmap, PixelsRoundTripPerFormat) {
    // Colours are packed as alpha, red, green, blue from the high byte down. The grey case
    // averages 0x5A, 0x3C and 0x1F: (90 + 60 + 31) / 3 is 60, or 0x3C, and it reads back opaque.
    const struct {
        int format;
        std::uint32_t written, read;
    } cases[] = {
        {PF_RGBA8888, 0x805A3C1Fu, 0x805A3C1Fu},
        {PF_RGB888, 0x805A3C1Fu, 0xFF5A3C1Fu}, // alpha is dropped
        {PF_I8, 0xFF5A3C1Fu, 0xFF3C3C3Cu},     // grey is the mean of the colour
        {PF_A8, 0x805A3C1Fu, 0x80FFFFFFu},     // only alpha is kept
    };
    for (auto c : cases) {
        PixmapRef p = CreatePixmap(4, 4, c.format);
        WritePixel(p, 2, 3, c.written);
        EXPECT_EQ(ReadPixel(p, 2, 3), c.read) << "format " << c.format;
        // Outside the pixmap: reads give 0, writes change nothing.
        WritePixel(p, 4, 0, 0xFFFFFFFF);
        // Without a bounds check, x = 4 in row 0 would land on the first pixel of row 1, and x =
        // -1 in front of the buffer.
        WritePixel(p, -1, 0, 0xFFFFFFFF);
        EXPECT_EQ(ReadPixel(p, 4, 0), 0u);
        EXPECT_EQ(ReadPixel(p, 0, -1), 0u);
        // What an untouched pixel reads as depends on the format: alpha-only reads as clear white,
        // RGBA as clear black, and the formats without alpha as opaque black.
        const std::uint32_t fresh = c.format == PF_A8         ? 0x00FFFFFFu
                                    : c.format == PF_RGBA8888 ? 0u
                                                              : 0xFF000000u;
        EXPECT_EQ(ReadPixel(p, 3, 0), fresh);
    }
    WritePixel(nullptr, 0, 0, 1);
    EXPECT_EQ(ReadPixel(nullptr, 0, 0), 0u);
}

TEST(Pixmap, ConvertKeepsColoursAndReturnsTheSamePixmapWhenNothingChanges) {
    PixmapRef rgb = CreatePixmap(2, 1, PF_RGB888);
    WritePixel(rgb, 0, 0, 0xFF5A3C1F);
    WritePixel(rgb, 1, 0, 0xFF010203);
    PixmapRef rgba = ConvertPixmap(rgb, PF_RGBA8888);
    ASSERT_NE(rgba, rgb);
    EXPECT_EQ(PixmapFormat(rgba), PF_RGBA8888);
    EXPECT_EQ(ReadPixel(rgba, 0, 0), 0xFF5A3C1Fu);
    EXPECT_EQ(ReadPixel(rgba, 1, 0), 0xFF010203u);
    // Asking for the format it already has returns the same pixmap, not a copy, so writes through
    // the result change the source too. CopyPixmap is the way to get separate pixels.
    EXPECT_EQ(ConvertPixmap(rgba, PF_RGBA8888), rgba);
    EXPECT_EQ(ConvertPixmap(rgba, 77), nullptr);
}

TEST(Pixmap, ResizeResamplesAndCopiesAreIndependent) {
    PixmapRef p = CreatePixmap(2, 1, PF_RGBA8888);
    WritePixel(p, 0, 0, 0xFF000000);
    WritePixel(p, 1, 0, 0xFFFFFFFF);
    PixmapRef wide = ResizePixmap(p, 4, 2);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(PixmapWidth(wide), 4);
    EXPECT_EQ(PixmapHeight(wide), 2);
    // The ends keep their colours, the middle blends.
    EXPECT_EQ(ReadPixel(wide, 0, 1), 0xFF000000u);
    EXPECT_EQ(ReadPixel(wide, 3, 0), 0xFFFFFFFFu);
    // The blend of black and white is grey, so one channel is enough. The strict bounds below rule
    // out nearest-pixel scaling, which would give exactly 0 or 255.
    std::uint32_t mid = ReadPixel(wide, 1, 0) & 0xFF;
    EXPECT_GT(mid, 0u);
    EXPECT_LT(mid, 255u);
    EXPECT_EQ(ResizePixmap(p, 0, 2), nullptr);
    EXPECT_EQ(ResizePixmap(nullptr, 2, 2), nullptr);

    PixmapRef copy = CopyPixmap(p);
    // Writing to the copy must leave the source's black pixel as it was.
    WritePixel(copy, 0, 0, 0xFF123456);
    EXPECT_EQ(ReadPixel(p, 0, 0), 0xFF000000u);
}

TEST(Pixmap, LoadsWhatWasWrittenAndRefusesWhatIsNoImage) {
    // The process id in the name keeps test runs going on at the same time off each other's files.
    std::string dir = ::testing::TempDir() + std::to_string(::getpid()) + "_";
    const std::uint8_t rgba[2 * 4] = {10, 20, 30, 40, 250, 240, 230, 255};
    ASSERT_TRUE(hooks::WritePng(dir + "lumo_pixmap.png", 2, 1, rgba));
    PixmapRef p = LoadPixmap(dir + "lumo_pixmap.png");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PixmapFormat(p), PF_RGBA8888);
    // The bytes 10, 20, 30, 40 come back as alpha 0x28 and colour 0A141E, so the colour isn't
    // multiplied by alpha on the way through the file.
    EXPECT_EQ(ReadPixel(p, 0, 0), 0x280A141Eu);
    EXPECT_EQ(ReadPixel(p, 1, 0), 0xFFFAF0E6u);
    std::filesystem::remove(dir + "lumo_pixmap.png");

    EXPECT_EQ(LoadPixmap(dir + "lumo_no_such.png"), nullptr);
    {
        std::FILE* f = std::fopen((dir + "lumo_junk.png").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // The PNG signature is valid but no usable chunks follow, so the failure comes from
        // decoding and not from an unknown file type.
        std::fputs("\x89PNG\r\n\x1a\n truncated", f);
        // Closing flushes the bytes, so the load below sees the whole file.
        std::fclose(f);
    }
    EXPECT_EQ(LoadPixmap(dir + "lumo_junk.png"), nullptr);
    std::filesystem::remove(dir + "lumo_junk.png");
}

} // namespace
} // namespace lumo::platform
