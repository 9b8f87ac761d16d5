#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace console {

constexpr int kRows = 25;
constexpr int kColumns = 80;
// Rows 1 to 24 scroll; row 25 never moves.
constexpr int kScrollRows = 24;
// Tab stops come every 8 columns: printed text's at 9, 17, ..., 73 (the
// column after each multiple of 8), line entry's at 8, 16, ... (Keyboard).
constexpr int kTabWidth = 8;
// The codes that WriteChar takes as cursor moves: they change no cell.
constexpr uint8_t kCursorRight = 28;
constexpr uint8_t kCursorLeft = 29;

// One character cell: the code page 437 code and the colours it was written in.
struct Cell {
  uint8_t code = ' ';
  uint8_t foreground = 7;  // 0..15
  uint8_t background = 0;  // 0..7
  bool blink = false;
  bool operator==(const Cell&) const = default;
};

// One row of the screen, columns 1 to 80.
using CellRow = std::array<Cell, kColumns>;

// How the cursor shows: hidden except while line entry waits for a key.
enum class CursorShape { kHidden, kUnderline, kHalfBlock };

// The 80 x 25 colour character console: cells, cursor, current colours, and
// the writer and print rules that all output passes through. It does no I/O;
// the host draws it.
class TextScreen {
 public:
  TextScreen();

  // Called whenever the writer meets code 7; the console routes it to the
  // break check and the host's bell.
  void SetBellHandler(std::function<void()> handler);

  // Rows and columns count from 1.
  const Cell& CellAt(int row, int column) const { return cells_[row - 1][column - 1]; }
  const CellRow& RowAt(int row) const { return cells_[row - 1]; }
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  int border() const { return border_; }
  CursorShape cursor_shape() const { return cursor_shape_; }
  void SetCursorShape(CursorShape shape) { cursor_shape_ = shape; }
  // Counts every scroll of rows 1 to 24 since start; line entry follows it.
  uint64_t scroll_count() const { return scroll_count_; }
  // Names the cells a row holds: it changes whenever the row's cells do,
  // and no other content, on this screen or another, ever gets the same
  // number. A host that drew a row at one revision need not look at the row
  // again while the revision stays.
  uint64_t RowRevision(int row) const { return row_revisions_[row - 1]; }

  void ClearScreen();
  void Locate(int row, int column);
  // Sets the foreground of cells written or blanked from now on (0..15 a
  // colour, 16..31 the colour 16 lower, blinking), leaving background and
  // border; a value out of range is "Illegal function call" and changes none.
  void SetColor(int foreground);
  // Sets all three colours as SetColor(foreground) does, the background
  // 0..15 reaching the cells mod 8 and the border 0..15 showing at once.
  void SetColor(int foreground, int background, int border);
  // Writes `text` at the cursor, first moving to a new row when the whole
  // text is longer than the rest of the row and the cursor is not in column
  // 1; a tab writes blanks up to the next column 9, 17, ..., 73 or the end
  // of the row, and every other code goes to WriteChar.
  void PrintText(std::string_view text);
  void PrintLine(std::string_view text);
  // Writes `count` mod 80 blanks (none for a negative count) with no fit
  // test: they wrap like any character.
  void PrintSpaces(int count);
  // Writes blanks up to `column`, taken as ((column - 1) mod 80) + 1 and as
  // 1 when below 1; when the cursor already stands right of it, ends the row
  // first and writes the blanks on the new one.
  void TabTo(int column);
  void WriteChar(uint8_t code);
  // Writes each code of `text` with WriteChar: no fit move, no tab expansion.
  void WriteText(std::string_view text);
  void LineEnd();

  // The closing steps shared by every end of the program: a line end, then
  // the cursor shown again in its normal shape.
  void CloseForExit();
  // Ends the program normally (status 0); never returns.
  [[noreturn]] void EndProgram();

 private:
  void Advance();
  void Scroll();
  void RowChanged(int row_index);
  void AllRowsChanged();
  Cell CurrentCell(uint8_t code) const;

  std::array<CellRow, kRows> cells_{};
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  int foreground_ = 7;
  int background_ = 0;
  int border_ = 0;
  CursorShape cursor_shape_ = CursorShape::kHidden;
  uint64_t scroll_count_ = 0;
  std::array<uint64_t, kRows> row_revisions_{};
  std::function<void()> bell_;
};

// The one-character text of `code` (0..255).
std::string CharText(int code);
// `count` copies of the character `code` mod 256; count must not be negative.
std::string RepeatChar(int count, int code);

}  // namespace console
