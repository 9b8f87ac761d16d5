#include "glyphs/cp437.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/ascii.h"

namespace {

// The double lines of the box set, which stand in as '=' where they run
// across.
bool IsDoubleLine(char32_t unicode) { return unicode >= 0x2550 && unicode <= 0x256C; }

// The stand-in that a box piece's shape asks for, read from its line-drawing
// letter: a line across is '-' ('=' when double), a line down '|', and
// every corner, tee and cross '+', as terminals' own fallbacks draw them.
char StandInOfShape(const glyphs::Glyph& glyph) {
  if (glyph.acs == 'q') return IsDoubleLine(glyph.unicode) ? '=' : '-';
  if (glyph.acs == 'x') return '|';
  return '+';
}

TEST(Cp437Test, EveryBoxPieceStandsInByItsShape) {
  constexpr std::string_view kBoxLetters = "lkmjtuvwnqx";
  int pieces = 0;
  for (int code = 0; code < 256; ++code) {
    const glyphs::Glyph& glyph = glyphs::GlyphOf(static_cast<uint8_t>(code));
    if (glyph.acs == 0 || kBoxLetters.find(glyph.acs) == std::string_view::npos) continue;
    SCOPED_TRACE("code " + std::to_string(code));
    EXPECT_EQ(glyph.ascii, StandInOfShape(glyph));
    ++pieces;
  }
  // The single and double box set of the code page, codes 179 to 218.
  EXPECT_EQ(pieces, 218 - 179 + 1);
}

TEST(Cp437Test, EveryStandInIsPrintableAndAsciiStandsForItself) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    const glyphs::Glyph& glyph = glyphs::GlyphOf(static_cast<uint8_t>(code));
    EXPECT_TRUE(console::ascii::IsPrintable(glyph.ascii));
    if (code >= 0x20 && code < 0x7F) {
      EXPECT_EQ(glyph.ascii, static_cast<char>(code));
      EXPECT_EQ(glyph.unicode, static_cast<char32_t>(code));
    }
  }
}

}  // namespace
