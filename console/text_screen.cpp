/*
 * Keeps the screen's cells, cursor and colours in memory and applies the print rules to them.
 * Printed text passes through PrintText, which decides on a new row and expands tabs, then through
 * WriteChar, which stores a cell or acts on a control code. Advance and LineEnd then move the
 * cursor and scroll when the rows run out. Colours are read when a cell is written or blanked, so
 * they must be set beforehand. Each change of cells also renews the revisions of the rows it
 * touches, which a host compares to decide what to redraw.
 */
#include "console/text_screen.h"

#include <atomic>
#include <utility>

#include "console/ascii.h"
#include "console/fatal_error.h"
#include "console/program_end.h"

namespace console {
namespace {

using ascii::kBell;
using ascii::kBlank;
using ascii::kCarriageReturn;
using ascii::kFormFeed;
using ascii::kLineFeed;
using ascii::kTab;

constexpr int kMaxForeground = 31;
constexpr int kMaxBackground = 15;
constexpr int kMaxBorder = 15;
// Foregrounds from 16 on are the colour 16 lower, blinking.
constexpr int kBlinkOffset = 16;

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

void RequireColours(int foreground, int background, int border) {
  if (!InRange(foreground, 0, kMaxForeground) || !InRange(background, 0, kMaxBackground) ||
      !InRange(border, 0, kMaxBorder)) {
    FatalError(error::kIllegalFunctionCall, CallSite::kSetColor);
  }
}

// Every row revision ever given out is new, so that equal revisions mean
// equal cells across all screens.
uint64_t NewRowRevision() {
  static std::atomic<uint64_t> last_revision{0};
  // Numbers start at 1, so none equals the 0 that row_revisions_ is initialised with. Relaxed
  // order is enough because just the uniqueness of the number matters, not its order against other
  // memory.
  return last_revision.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

TextScreen::TextScreen() {
  for (auto& row : cells_) row.fill(CurrentCell(kBlank));
  AllRowsChanged();
}

void TextScreen::RowChanged(int row_index) { row_revisions_[row_index] = NewRowRevision(); }

void TextScreen::AllRowsChanged() {
  for (int row_index = 0; row_index < kRows; ++row_index) RowChanged(row_index);
}

void TextScreen::SetBellHandler(std::function<void()> handler) { bell_ = std::move(handler); }

Cell TextScreen::CurrentCell(uint8_t code) const {
  // Foreground 20 on background 9 is stored as foreground 4, background 1, blinking.
  return Cell{code, static_cast<uint8_t>(foreground_ % kBlinkOffset),
              static_cast<uint8_t>(background_ % 8), foreground_ >= kBlinkOffset};
}

void TextScreen::ClearScreen() {
  for (auto& row : cells_) row.fill(CurrentCell(kBlank));
  AllRowsChanged();
  cursor_row_ = 1;
  cursor_column_ = 1;
}

void TextScreen::Locate(int row, int column) {
  if (!InRange(row, 1, kRows) || !InRange(column, 1, kColumns)) {
    FatalError(error::kIllegalFunctionCall, CallSite::kLocate);
  }
  cursor_row_ = row;
  cursor_column_ = column;
}

void TextScreen::SetColor(int foreground) { SetColor(foreground, background_, border_); }

void TextScreen::SetColor(int foreground, int background, int border) {
  // Checked before the first assignment, so a refused value leaves all three colours unchanged.
  RequireColours(foreground, background, border);
  foreground_ = foreground;
  background_ = background;
  border_ = border;
}

void TextScreen::PrintText(std::string_view text) {
  // Counts the cursor's own cell: from column 75 there are 6 left, so 6 characters stay on the row
  // and 7 start a new one. A tab counts as one character here, whatever its width on the screen.
  const int left = kColumns + 1 - cursor_column_;
  // A text that does not fit on the rest of the row starts on a new one,
  // unless the row is still empty of this output anyway.
  if (static_cast<int>(text.size()) > left && cursor_column_ != 1) LineEnd();
  for (char c : text) {
    const auto code = static_cast<uint8_t>(c);
    if (code != kTab) {
      WriteChar(code);
      continue;
    }
    // Writes at least one blank, so a tab at column 9 goes on to 17. From column 73 the eighth
    // blank wraps the cursor to column 1, which also ends the loop.
    do {
      WriteChar(kBlank);
    } while ((cursor_column_ - 1) % kTabWidth != 0);
  }
}

void TextScreen::PrintLine(std::string_view text) {
  PrintText(text);
  LineEnd();
}

void TextScreen::PrintSpaces(int count) {
  const int spaces = count < 0 ? 0 : count % kColumns;
  for (int i = 0; i < spaces; ++i) WriteChar(kBlank);
}

void TextScreen::TabTo(int column) {
  // Column 81 becomes 1 and 80 stays 80. The target never exceeds the row, so the blanks below
  // reach it before the cursor can wrap.
  const int target = column >= 1 ? (column - 1) % kColumns + 1 : 1;
  if (cursor_column_ > target) {
    LineEnd();
  }
  while (cursor_column_ < target) WriteChar(kBlank);
}

void TextScreen::WriteChar(uint8_t code) {
  switch (code) {
    case kBell:
      if (bell_) bell_();
      return;
    case kLineFeed:
    case kCarriageReturn: LineEnd(); return;
    case kFormFeed: ClearScreen(); return;
    case kCursorRight: Advance(); return;
    case kCursorLeft:
      // Steps back over the row's start to column 80 of the row above; at row 1, column 1 the
      // cursor stays put.
      if (cursor_column_ > 1) {
        --cursor_column_;
      } else if (cursor_row_ > 1) {
        --cursor_row_;
        cursor_column_ = kColumns;
      }
      return;
    default:
      // The cell and its revision come before Advance, which may scroll the row away and change
      // the cursor position that indexes them.
      cells_[cursor_row_ - 1][cursor_column_ - 1] = CurrentCell(code);
      RowChanged(cursor_row_ - 1);
      Advance();
      return;
  }
}

void TextScreen::WriteText(std::string_view text) {
  for (char c : text) WriteChar(static_cast<uint8_t>(c));
}

void TextScreen::Advance() {
  // Writing in column 80 moves to the next row at once, so the cursor always
  // stands on a cell.
  if (cursor_column_ == kColumns) {
    LineEnd();
    return;
  }
  ++cursor_column_;
}

void TextScreen::LineEnd() {
  cursor_column_ = 1;
  if (cursor_row_ < kScrollRows) {
    ++cursor_row_;
  } else {
    // A line end on row 24 or 25 scrolls rows 1 to 24; row 25 never moves.
    Scroll();
    cursor_row_ = kScrollRows;
  }
}

void TextScreen::Scroll() {
  // Copies from the top down, so each row is read before it is overwritten.
  for (int row = 0; row + 1 < kScrollRows; ++row) cells_[row] = cells_[row + 1];
  cells_[kScrollRows - 1].fill(CurrentCell(kBlank));
  for (int row_index = 0; row_index < kScrollRows; ++row_index) RowChanged(row_index);
  ++scroll_count_;
}

void TextScreen::CloseForExit() {
  LineEnd();
  cursor_shape_ = CursorShape::kUnderline;
}

void TextScreen::EndProgram() {
  // Must precede the throw, which leaves this function at once.
  CloseForExit();
  throw ProgramEnd{0, 0};
}

std::string CharText(int code) {
  if (!InRange(code, 0, 255)) FatalError(error::kIllegalFunctionCall, CallSite::kCharText);
  return std::string(1, static_cast<char>(code));
}

std::string RepeatChar(int count, int code) {
  if (count < 0) FatalError(error::kIllegalFunctionCall, CallSite::kRepeatChar);
  // The mask keeps the low 8 bits, so 301 gives character 45 and -1 gives 255.
  return std::string(static_cast<size_t>(count), static_cast<char>(code & 0xFF));
}

}  // namespace console
