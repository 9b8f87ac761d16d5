#include "glyphs/cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cwctype>
#include <string>
#include <string_view>

#include "console/ascii.h"
#include "console/pc_letter_case.h"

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

// The one character that `utf8` holds, or -1 when it holds anything else.
int32_t DecodeOne(const std::string& utf8) {
  if (utf8.empty()) return -1;
  const auto lead = static_cast<uint8_t>(utf8[0]);
  const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (utf8.size() != length) return -1;
  int32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) value = (value << 6) | (utf8[i] & 0x3F);
  return value;
}

// Every code comes back from its Unicode form, and its UTF-8 text is that
// form; the blank codes 0 and 255 come back as 32, the blank that is typed,
// and the no-break space types 255.
TEST(Cp437Test, EveryCodeRoundTripsThroughItsUnicodeFormBarTheBlanks) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    const char32_t unicode = glyphs::GlyphOf(static_cast<uint8_t>(code)).unicode;
    EXPECT_EQ(DecodeOne(glyphs::Utf8Of(static_cast<uint8_t>(code))), static_cast<int32_t>(unicode));
    const bool blank = code == 0 || code == 0xFF;
    EXPECT_EQ(glyphs::CodeOfUnicode(unicode), blank ? ' ' : code);
  }
  EXPECT_EQ(glyphs::CodeOfUnicode(U'\u00A0'), 0xFF);
  EXPECT_EQ(glyphs::CodeOfUnicode(U'\u20AC'), -1);  // the euro sign is not in the set
}

// The other case of each letter, as the C library's Unicode tables have it:
// a letter swaps with the letter of the code page that is its other case,
// where the code page has both; every other code stays.
TEST(Cp437Test, LetterCaseSwapsWithTheOtherCaseWhereTheCodePageHasBoth) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  for (int code = 0; code < 256; ++code) {
    const auto unicode = static_cast<wint_t>(glyphs::GlyphOf(static_cast<uint8_t>(code)).unicode);
    const wint_t upper = std::towupper(unicode);
    const wint_t other = upper != unicode ? upper : std::towlower(unicode);
    const int other_code =
        other == unicode ? -1 : glyphs::CodeOfUnicode(static_cast<char32_t>(other));
    SCOPED_TRACE("code " + std::to_string(code));
    EXPECT_EQ(console::SwapPcLetterCase(static_cast<uint8_t>(code)),
              other_code < 0 ? code : other_code);
  }
  std::setlocale(LC_CTYPE, "C");
}

}  // namespace
