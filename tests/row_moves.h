#pragma once

#include <functional>
#include <string>

#include "console/text_screen.h"

namespace testing_support {

// The screen operations that move rows or change many at once, each from a
// screen whose rows all hold their own text, with the cursor on the bottom
// row that scrolls. A host draws the screen, the operation runs, the host
// draws again: what it shows must be the model's cells, so a row whose
// revision an operation forgot to renew shows up as a stale row.
struct RowMove {
  const char* name;
  std::function<void(console::TextScreen&)> apply;
};

inline const RowMove kRowMoves[] = {
    {"a line end on the bottom scrolling row", [](console::TextScreen& s) { s.LineEnd(); }},
    {"a line end on the last row",
     [](console::TextScreen& s) {
       s.Locate(console::kRows, 1);
       s.LineEnd();
     }},
    {"a character in the last column wraps and scrolls",
     [](console::TextScreen& s) {
       s.Locate(console::kScrollRows, console::kColumns);
       s.WriteChar('W');
     }},
    {"text too long for the rest of the row",
     [](console::TextScreen& s) { s.PrintText(std::string(79, 'L')); }},
    {"a tab stop left of the cursor", [](console::TextScreen& s) { s.TabTo(2); }},
    {"several scrolls at once", [](console::TextScreen& s) { s.PrintText("1\n2\n3\n"); }},
    {"a form feed clears", [](console::TextScreen& s) { s.WriteChar('\f'); }},
    {"clearing in other colours",
     [](console::TextScreen& s) {
       s.SetColor(14, 1, 0);
       s.ClearScreen();
     }},
};

// A screen whose every row holds text of its own, in colours of its own, the
// cursor after the text of the bottom scrolling row.
inline console::TextScreen ScreenOfDistinctRows() {
  console::TextScreen screen;
  for (int row = 1; row <= console::kRows; ++row) {
    screen.SetColor(row % 16, row % 8, 0);
    screen.Locate(row, 1 + row % 7);
    screen.WriteText("row " + std::to_string(row));
  }
  screen.Locate(console::kScrollRows, 20);
  return screen;
}

}  // namespace testing_support
