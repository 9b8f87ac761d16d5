#include "web/frame.h"

namespace web {

static_assert(static_cast<int>(console::CursorShape::kHidden) == 0 &&
                  static_cast<int>(console::CursorShape::kUnderline) == 1 &&
                  static_cast<int>(console::CursorShape::kHalfBlock) == 2,
              "the frame's cursor shapes are the page's");

void WriteFrame(const console::TextScreen& screen, Frame& out) {
  size_t at = 0;
  for (int row = 1; row <= console::kRows; ++row) {
    for (const console::Cell& cell : screen.RowAt(row)) {
      out[at++] = cell.code;
      out[at++] = static_cast<uint8_t>((cell.foreground & 0x0F) |
                                       ((cell.background & 0x07) << frame::kBackgroundShift) |
                                       (cell.blink ? frame::kBlinkBit : 0));
    }
  }
  out[frame::kCursorRow] = static_cast<uint8_t>(screen.cursor_row());
  out[frame::kCursorColumn] = static_cast<uint8_t>(screen.cursor_column());
  out[frame::kCursorShape] = static_cast<uint8_t>(screen.cursor_shape());
  out[frame::kBorder] = static_cast<uint8_t>(screen.border());
}

}  // namespace web
