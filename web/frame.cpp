/*
 * Turns the text screen into the byte frame the page draws, rewriting just the rows whose revision
 * has moved. The frame's old bytes serve as the comparison, so a frame and its revisions must stay
 * paired from call to call. WriteFrame replaces the changed-row mask each time, so
 * MarkAllRowsChanged has effect only after it.
 */
#include "web/frame.h"

namespace web {

static_assert(static_cast<int>(console::CursorShape::kHidden) == 0 &&
                  static_cast<int>(console::CursorShape::kUnderline) == 1 &&
                  static_cast<int>(console::CursorShape::kHalfBlock) == 2,
              "the frame's cursor shapes are the page's");

namespace {

// Splits the mask by shifts, so the byte order does not depend on the machine: 0x0104 is stored as
// 04, 01, 00, 00.
void WriteChangedRows(uint32_t rows, Frame& out) {
  for (int byte = 0; byte < frame::kChangedRowsBytes; ++byte) {
    out[frame::kChangedRows + byte] = static_cast<uint8_t>(rows >> (8 * byte));
  }
}

}  // namespace

void WriteFrame(const console::TextScreen& screen, Frame& out, RowRevisions& held) {
  uint32_t changed_rows = 0;
  for (int row = 1; row <= console::kRows; ++row) {
    const uint64_t revision = screen.RowRevision(row);
    if (held[row - 1] == revision) continue;
    held[row - 1] = revision;
    size_t at = static_cast<size_t>((row - 1) * console::kColumns * frame::kCellBytes);
    bool changed = false;
    for (const console::Cell& cell : screen.RowAt(row)) {
      // Foreground 7 on background 1 with blink gives 0x07 | 0x10 | 0x80 = 0x97.
      const uint8_t attribute = static_cast<uint8_t>(
          (cell.foreground & frame::kForegroundMask) |
          ((cell.background & frame::kBackgroundMask) << frame::kBackgroundShift) |
          (cell.blink ? frame::kBlinkBit : 0));
      // Must come before the stores below, which overwrite the old bytes. A row with a new
      // revision but equal cells stays unmarked.
      changed = changed || out[at] != cell.code || out[at + 1] != attribute;
      out[at++] = cell.code;
      out[at++] = attribute;
    }
    if (changed) changed_rows |= uint32_t{1} << (row - 1);
  }
  WriteChangedRows(changed_rows, out);
  out[frame::kCursorRow] = static_cast<uint8_t>(screen.cursor_row());
  out[frame::kCursorColumn] = static_cast<uint8_t>(screen.cursor_column());
  out[frame::kCursorShape] = static_cast<uint8_t>(screen.cursor_shape());
  out[frame::kBorder] = static_cast<uint8_t>(screen.border());
}

void MarkAllRowsChanged(Frame& out) { WriteChangedRows(frame::kAllRows, out); }

}  // namespace web
