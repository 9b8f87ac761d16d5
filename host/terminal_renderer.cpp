#include "host/terminal_renderer.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "console/ascii.h"
#include "glyphs/cp437.h"
#include "host/too_small_notice.h"

namespace host {
namespace {

// Blanks around the screen need some foreground; only their background shows.
constexpr uint8_t kBorderForeground = 7;
// A terminal that cannot erase in a colour has the border drawn cell by cell,
// as far as this around the screen, so that a frame never grows with the
// terminal beyond a bound.
constexpr int kMaxBorderRows = 120;
constexpr int kMaxBorderColumns = 320;
// A row beyond any terminal's last: terminals keep the cursor on the
// screen, so addressing it reaches the last row whatever the size.
constexpr int kFarRow = 999;
// Cursor shapes by number: the terminal's own, block, underline.
constexpr int kStyleDefault = 0;
constexpr int kStyleBlock = 2;
constexpr int kStyleUnderline = 4;

}  // namespace

TerminalRenderer::TerminalRenderer(TerminalCapabilities capabilities, ColourMode colours, bool utf8,
                                   int height, int width)
    : caps_(std::move(capabilities)),
      colours_(caps_, colours),
      utf8_(utf8),
      rows_(height),
      columns_(width) {}

void TerminalRenderer::Resize(int height, int width) {
  rows_ = height;
  columns_ = width;
  Invalidate();
}

bool TerminalRenderer::too_small() const { return TooSmallForTheGame(rows_, columns_); }

void TerminalRenderer::Invalidate() {
  sent_valid_ = false;
  showing_notice_ = false;
  pen_.reset();
  at_row_ = -1;
  cursor_visible_.reset();
  cursor_style_ = -1;
}

void TerminalRenderer::Start(std::string& out) {
  ResetAttributes(out);
  PutCapability(out, caps_.clear_all);
  ShowCursor(false, out);
  at_row_ = -1;
}

void TerminalRenderer::Render(const console::TextScreen& screen, std::string& out) {
  // A paste comes between brackets, so that the keys can tell it from
  // typing; the terminal's own setting comes back with the release.
  if (!paste_brackets_on_) {
    PutCapability(out, caps_.paste_brackets_on);
    paste_brackets_on_ = true;
  }
  if (too_small()) {
    RenderNotice(out);
    return;
  }
  if (!sent_valid_) BeginFullRedraw(out);
  for (int row = 1; row <= visible_rows(); ++row) {
    // Rows the screen has not changed since they were sent are not even
    // looked at: after the game sleeps they are no longer in the processor's
    // caches, and reading 2000 cells at every key would cost more than all
    // else the key does.
    const uint64_t revision = screen.RowRevision(row);
    if (sent_valid_ && sent_revisions_[row - 1] == revision) continue;
    sent_revisions_[row - 1] = revision;
    const console::CellRow& cells = screen.RowAt(row);
    console::CellRow& sent_row = sent_[row - 1];
    for (int column = 1; column <= console::kColumns; ++column) {
      const console::Cell& cell = cells[column - 1];
      console::Cell& sent = sent_row[column - 1];
      if (sent_valid_ && cell == sent) continue;
      DrawCell(row, column, cell, out);
      sent = cell;
    }
  }
  sent_valid_ = true;
  // The parentheses keep the curses macro of the same name away.
  PaintBorder((screen.border)(), out);
  PlaceCursor(screen, out);
}

// A terminal larger than the screen shows the border colour around it, as
// the frame around the cell area of a console.
void TerminalRenderer::PaintBorder(int border, std::string& out) {
  if (border == border_sent_) return;
  border_sent_ = border;
  const console::Cell blank{' ', kBorderForeground, static_cast<uint8_t>(border % 8), false};
  if (caps_.erases_in_colour && !caps_.erase_line_end.empty() && !caps_.erase_screen_end.empty()) {
    EraseBorder(blank, out);
    return;
  }
  const int last_row = std::min(rows_, kMaxBorderRows);
  const int last_column = std::min(columns_, kMaxBorderColumns);
  for (int row = 1; row <= last_row; ++row) {
    const int first = row <= console::kRows ? console::kColumns + 1 : 1;
    for (int column = first; column <= last_column; ++column) DrawCell(row, column, blank, out);
  }
}

// Erases right of the screen's rows and below them in the border's colour:
// a few bytes, whatever the terminal's size.
void TerminalRenderer::EraseBorder(const console::Cell& blank, std::string& out) {
  const Pen pen{blank.foreground, blank.background, blank.blink};
  for (int row = 1; row <= visible_rows() && columns_ > console::kColumns; ++row) {
    MoveTo(row, console::kColumns + 1, out);
    SetPen(pen, out);
    PutCapability(out, caps_.erase_line_end);
  }
  if (rows_ <= console::kRows) return;
  MoveTo(console::kRows + 1, 1, out);
  SetPen(pen, out);
  PutCapability(out, caps_.erase_screen_end);
}

void TerminalRenderer::Ring(std::string& out) const { PutCapability(out, caps_.ring); }

void TerminalRenderer::Finish(std::string& out) {
  if (showing_notice_) {
    MoveTo(rows_, 1, out);
  } else {
    MoveTo(std::min(model_row_, visible_rows()), model_column_, out);
  }
  AppendRelease(out);
  ForgetTerminalState();
}

void TerminalRenderer::FinishBelow(std::string& out) {
  // The game's screen, or the border around it, reaches the terminal's
  // last row; a line end there scrolls up a fresh line in plain colours.
  MoveTo(rows_, 1, out);
  AppendRelease(out);
  out += "\r\n";
  ForgetTerminalState();
}

void TerminalRenderer::ForgetTerminalState() {
  paste_brackets_on_ = false;
  line_drawing_ = false;
  pen_.reset();
  at_row_ = -1;
  cursor_visible_ = true;
  cursor_style_ = -1;
}

void TerminalRenderer::AppendEmergencyRelease(std::string& out) const {
  AppendRelease(out);
  out += FillCapability(caps_.move_cursor, kFarRow - 1, 0);
  out += "\r\n";
}

void TerminalRenderer::AppendRelease(std::string& out) const {
  if (!caps_.line_drawing_off.empty() && !utf8_) PutCapability(out, caps_.line_drawing_off);
  PutCapability(out, caps_.plain);
  // The user's own cursor shape cannot be asked for; the terminal's default
  // is the best guess.
  PutCapability(out, FillCapability(caps_.cursor_style, kStyleDefault));
  PutCapability(out, caps_.show_cursor);
  PutCapability(out, caps_.paste_brackets_off);
}

// A terminal too small for the screen shows what to do instead; the game
// goes on waiting for keys and is drawn again once the terminal is larger.
void TerminalRenderer::RenderNotice(std::string& out) {
  if (showing_notice_) return;
  const std::vector<std::string> notice = NoticeLines(rows_, columns_);
  ResetAttributes(out);
  PutCapability(out, caps_.clear_all);
  ShowCursor(false, out);
  const int count = static_cast<int>(notice.size());
  const int top = std::max(1, (rows_ - count) / 2 + 1);
  for (int i = 0; i < count; ++i) {
    const std::string& line = notice[i];
    MoveTo(top + i, std::max(1, (columns_ - static_cast<int>(line.size())) / 2 + 1), out);
    out += line;
  }
  at_row_ = -1;
  showing_notice_ = true;
  sent_valid_ = false;
}

void TerminalRenderer::BeginFullRedraw(std::string& out) {
  if (!utf8_) PutCapability(out, caps_.line_drawing_enable);
  ResetAttributes(out);
  PutCapability(out, caps_.clear_all);
  border_sent_ = -1;
  at_row_ = -1;
  showing_notice_ = false;
}

void TerminalRenderer::DrawCell(int row, int column, const console::Cell& cell, std::string& out) {
  const bool bottom_right = row == rows_ && column == columns_;
  // Writing the terminal's last cell with auto-margins scrolls it on some
  // terminals; margins go off around it, or the cell is left out.
  const bool needs_margins_off = bottom_right && caps_.auto_margins && !caps_.delays_wrap;
  if (needs_margins_off && (caps_.margins_off.empty() || caps_.margins_on.empty())) return;
  MoveTo(row, column, out);
  SetPen(Pen{cell.foreground, cell.background, cell.blink}, out);
  if (needs_margins_off) PutCapability(out, caps_.margins_off);
  PutGlyph(cell.code, out);
  if (needs_margins_off) PutCapability(out, caps_.margins_on);
  // After the last column the terminal's cursor position is uncertain.
  if (column == columns_) at_row_ = -1;
  else ++at_column_;
}

void TerminalRenderer::PutGlyph(uint8_t code, std::string& out) {
  if (utf8_) {
    out += glyphs::Utf8Of(code);
    return;
  }
  const glyphs::Glyph& glyph = glyphs::GlyphOf(code);
  const char drawn = glyph.acs != 0 ? LineDrawingByte(glyph.acs) : 0;
  SetLineDrawing(drawn != 0, out);
  if (drawn != 0) out += drawn;
  else out += console::ascii::IsPrintable(glyph.ascii) ? glyph.ascii : '?';
}

// The byte that draws line-drawing `letter` on this terminal, or 0 when the
// terminal has none.
char TerminalRenderer::LineDrawingByte(char letter) const {
  if (caps_.line_drawing_on.empty() || caps_.line_drawing_off.empty()) return 0;
  const std::string& map = caps_.line_drawing_map;
  for (size_t i = 0; i + 1 < map.size(); i += 2) {
    if (map[i] == letter) return console::ascii::IsPrintable(map[i + 1]) ? map[i + 1] : 0;
  }
  return 0;
}

void TerminalRenderer::MoveTo(int row, int column, std::string& out) {
  if (row == at_row_ && column == at_column_) return;
  // One step back, as after each key erased in line entry, is the
  // terminal's short backspace rather than a full cursor address.
  if (row == at_row_ && column == at_column_ - 1 && !caps_.step_left.empty()) {
    PutCapability(out, caps_.step_left);
  } else {
    PutCapability(out, FillCapability(caps_.move_cursor, row - 1, column - 1));
  }
  at_row_ = row;
  at_column_ = column;
}

void TerminalRenderer::SetPen(const Pen& pen, std::string& out) {
  if (pen_ == pen) return;
  ResetAttributes(out);
  colours_.Append(pen.foreground, pen.background, out);
  if (pen.blink) PutCapability(out, caps_.blink);
  pen_ = pen;
}

void TerminalRenderer::SetLineDrawing(bool on, std::string& out) {
  if (on == line_drawing_) return;
  PutCapability(out, on ? caps_.line_drawing_on : caps_.line_drawing_off);
  line_drawing_ = on;
}

// Plain attributes; the line-drawing set goes off first, as the plain
// attributes do not switch it off on every terminal.
void TerminalRenderer::ResetAttributes(std::string& out) {
  SetLineDrawing(false, out);
  PutCapability(out, caps_.plain);
  pen_.reset();
}

void TerminalRenderer::PlaceCursor(const console::TextScreen& screen, std::string& out) {
  model_row_ = screen.cursor_row();
  model_column_ = screen.cursor_column();
  const console::CursorShape shape = screen.cursor_shape();
  if (shape == console::CursorShape::kHidden || model_row_ > visible_rows()) {
    ShowCursor(false, out);
    return;
  }
  MoveTo(model_row_, model_column_, out);
  // A terminal has no half block; the full block stands for it.
  SetCursorStyle(shape == console::CursorShape::kUnderline ? kStyleUnderline : kStyleBlock, out);
  ShowCursor(true, out);
}

void TerminalRenderer::ShowCursor(bool visible, std::string& out) {
  if (cursor_visible_ == visible) return;
  PutCapability(out, visible ? caps_.show_cursor : caps_.hide_cursor);
  cursor_visible_ = visible;
}

void TerminalRenderer::SetCursorStyle(int style, std::string& out) {
  if (style == cursor_style_ || caps_.cursor_style.empty()) return;
  PutCapability(out, FillCapability(caps_.cursor_style, style));
  cursor_style_ = style;
}

int TerminalRenderer::visible_rows() const { return std::min(console::kRows, rows_); }

}  // namespace host
