#pragma once

#include <cstdint>
#include <string>

namespace glyphs {

// How one code page 437 character is shown on a terminal.
struct Glyph {
  char32_t unicode;  // the character of the same shape
  char ascii;        // a plain ASCII stand-in for terminals without UTF-8
  char acs;          // the terminal's line-drawing character, or 0 for none
};

// The glyph of a code page 437 code; codes 0, 32 and 255 show blank.
const Glyph& GlyphOf(uint8_t code);

// The glyph's character encoded as UTF-8.
std::string Utf8Of(uint8_t code);

// The code page 437 code whose glyph is `unicode`, or -1 when the code page
// has none. Printable ASCII maps to itself.
int CodeOfUnicode(char32_t unicode);

}  // namespace glyphs
