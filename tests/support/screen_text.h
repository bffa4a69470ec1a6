// Reads back text that the platform's 8x16 font drew into a frame (a screenshot PNG or pixels read
// from the window), so that demo tests can check what a program printed where it printed it.
//
//   ScreenText shot = ScreenText::Load("frame_25.png");
//   EXPECT_EQ(shot.Read(0, 20, 24), "Balls can see each other");
//   EXPECT_EQ(shot.ReadLine(0, 0), "Use cursor keys to move about the terrain130 -130");
//
// Text writes only its glyphs' pixels, so a cell holds the glyph's pixels in the ink colour and
// whatever the scene left elsewhere. A cell reads as the glyph whose lit pixels are all ink and
// that lights the most of them: a glyph that is part of another ('-' of '+') loses to the larger
// one, and stray ink in the scene around a glyph does not change the answer unless it completes
// a larger glyph. A cell with ink that no glyph explains, or all ink (where any glyph would fit),
// reads as kUnreadable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pixmap.h"
#include "platform/text2d.h"

namespace lumo::test {

class ScreenText {
  public:
    static constexpr char kUnreadable = '\x7f';

    // RGBA rows from the top, as platform::hooks::ReadFramebuffer gives them.
    ScreenText(int width, int height, const std::vector<std::uint8_t>& rgba)
        : width_(width), height_(height) {
        rgb_.reserve(static_cast<std::size_t>(width) * height);
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
            rgb_.push_back(static_cast<std::uint32_t>(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]));
    }
    // An image file (a screenshot); empty (0 x 0) when it cannot be read.
    static ScreenText Load(const std::string& path) {
        ScreenText s;
        const platform::PixmapRef p = platform::LoadPixmap(path);
        if (!p) return s;
        s.width_ = p->width, s.height_ = p->height;
        for (int y = 0; y < p->height; ++y)
            for (int x = 0; x < p->width; ++x) s.rgb_.push_back(platform::ReadPixel(p, x, y) & 0xFFFFFF);
        return s;
    }

    int Width() const { return width_; }
    int Height() const { return height_; }

    // The ink colour (white, as Text draws) and how far each channel may stray from it.
    void SetInk(std::uint8_t r, std::uint8_t g, std::uint8_t b, int tolerance = 0) {
        ink_ = static_cast<std::uint32_t>(r << 16 | g << 8 | b);
        tolerance_ = tolerance;
    }

    // The character of the cell with its top left at (x, y); pixels outside the image are not ink.
    char ReadCell(int x, int y) const {
        bool ink[platform::kGlyphHeight][platform::kGlyphWidth];
        int inked = 0;
        for (int r = 0; r < platform::kGlyphHeight; ++r)
            for (int c = 0; c < platform::kGlyphWidth; ++c) inked += ink[r][c] = IsInk(x + c, y + r);
        if (inked == 0) return ' ';
        if (inked == platform::kGlyphWidth * platform::kGlyphHeight) return kUnreadable; // any glyph fits
        int best = 0, best_lit = 0;
        for (int code = 33; code <= 126; ++code) {
            const std::uint8_t* rows = platform::GlyphRows(code);
            int lit = 0;
            bool all_ink = true;
            for (int r = 0; r < platform::kGlyphHeight && all_ink; ++r)
                for (int c = 0; c < platform::kGlyphWidth; ++c)
                    if (rows[r] & (0x80 >> c)) {
                        ++lit;
                        if (!ink[r][c]) {
                            all_ink = false;
                            break;
                        }
                    }
            if (all_ink && lit > best_lit) best = code, best_lit = lit;
        }
        return best ? static_cast<char>(best) : kUnreadable;
    }

    // `cells` characters from (x, y), one cell every 8 pixels.
    std::string Read(int x, int y, int cells) const {
        std::string s;
        for (int i = 0; i < cells; ++i) s += ReadCell(x + i * platform::kGlyphWidth, y);
        return s;
    }

    // From (x, y) to the right edge of the image, without the blank cells at the end.
    std::string ReadLine(int x, int y) const {
        std::string s = Read(x, y, (width_ - x + platform::kGlyphWidth - 1) / platform::kGlyphWidth);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }

  private:
    ScreenText() = default;

    bool IsInk(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
        const std::uint32_t p = rgb_[static_cast<std::size_t>(y) * width_ + x];
        for (int shift = 0; shift <= 16; shift += 8) {
            const int d = static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((ink_ >> shift) & 0xFF);
            if (d > tolerance_ || d < -tolerance_) return false;
        }
        return true;
    }

    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> rgb_; // 0xRRGGBB, rows from the top
    std::uint32_t ink_ = 0xFFFFFF;
    int tolerance_ = 0;
};

} // namespace lumo::test
