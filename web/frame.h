#pragma once

#include <array>
#include <cstdint>

#include "console/text_screen.h"

namespace web {

// The frame the page draws: what Show hands over, one byte each.
namespace frame {
// Each cell takes two bytes, row by row: its code, then its attribute
// (foreground in the low four bits, background in the next three, blink in
// the top bit).
constexpr int kCellBytes = 2;
constexpr int kCursorRow = console::kRows * console::kColumns * kCellBytes;
constexpr int kCursorColumn = kCursorRow + 1;
constexpr int kCursorShape = kCursorRow + 2;  // 0 hidden, 1 underline, 2 half block
constexpr int kBorder = kCursorRow + 3;
constexpr int kSize = kCursorRow + 4;
constexpr int kBackgroundShift = 4;
constexpr uint8_t kBlinkBit = 0x80;
}  // namespace frame

using Frame = std::array<uint8_t, frame::kSize>;

// Fills `out` with the screen's cells, cursor and border.
void WriteFrame(const console::TextScreen& screen, Frame& out);

}  // namespace web
