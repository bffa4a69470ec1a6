// 2D text drawn with GL over whatever is on the screen: a built-in font of 8x16 pixel cells for
// ASCII 32-126, embedded in the binary.
#pragma once

#include <cstdint>
#include <string_view>

namespace lumo::platform {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

// The 16 rows of a character's cell, top row first, bit 7 the leftmost pixel. Codes outside
// 32-126 give the blank cell.
const std::uint8_t* GlyphRows(int code);

int TextWidth(std::string_view text);
int TextHeight(std::string_view text);

// Draws the text with its top left at (x, y) pixels of the current viewport (origin top left),
// one cell per character, in the current GL colour. Only the glyphs' pixels are written; the
// caller's GL state (enables, matrices, polygon mode, client arrays, texture units, program) is
// as it was afterwards. Needs a current GL context; does nothing without one.
void GLDrawText(std::string_view text, int x, int y);

// 2D drawing of text in the 2D state (after Begin2D), in the current colour.
void DrawText(std::string_view text, int x, int y);

} // namespace lumo::platform
