#pragma once

#include <string>

#include "console/text_screen.h"
#include "glyphs/cp437.h"

namespace testing_support {

// Row `row` as the glyphs a player sees, in UTF-8, trailing blanks dropped.
inline std::string RowText(const console::TextScreen& screen, int row) {
  std::string text;
  size_t kept = 0;
  for (int column = 1; column <= console::kColumns; ++column) {
    const uint8_t code = screen.CellAt(row, column).code;
    text += glyphs::Utf8Of(code);
    if (glyphs::GlyphOf(code).unicode != U' ') kept = text.size();
  }
  text.resize(kept);
  return text;
}

// Rows `first` to `last`, each as RowText, joined by line feeds.
inline std::string Rows(const console::TextScreen& screen, int first, int last) {
  std::string text;
  for (int row = first; row <= last; ++row) {
    if (row > first) text += '\n';
    text += RowText(screen, row);
  }
  return text;
}

// The whole screen, rows 1 to 25.
inline std::string ScreenText(const console::TextScreen& screen) {
  return Rows(screen, 1, console::kRows);
}

// The colours of row `row`'s cells from `first` to `last` column as
// "fg/bg" pairs in hex, for example "F1" for bright white on blue; a
// blinking cell gets a '*' after its pair.
inline std::string RowColours(const console::TextScreen& screen, int row, int first = 1,
                              int last = console::kColumns) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (int column = first; column <= last; ++column) {
    const console::Cell& cell = screen.CellAt(row, column);
    text += kHex[cell.foreground & 15];
    text += kHex[cell.background & 15];
    if (cell.blink) text += '*';
    if (column < last) text += ' ';
  }
  return text;
}

}  // namespace testing_support
