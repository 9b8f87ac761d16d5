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
// Four bytes, least significant first: bit r - 1 is set for each row r
// whose cells differ from the frame written before, so that the page's
// work for a key is the row it changed, not the whole screen.
constexpr int kChangedRows = kCursorRow + 4;
constexpr int kChangedRowsBytes = 4;
constexpr int kSize = kChangedRows + kChangedRowsBytes;
constexpr uint32_t kAllRows = (uint32_t{1} << console::kRows) - 1;
// A cell's attribute byte.
constexpr uint8_t kForegroundMask = 0x0F;
constexpr int kBackgroundShift = 4;
constexpr uint8_t kBackgroundMask = 0x07;  // after the shift
constexpr uint8_t kBlinkBit = 0x80;
}  // namespace frame

using Frame = std::array<uint8_t, frame::kSize>;

// The revision of each row (console::TextScreen::RowRevision) that a frame
// holds; 0, which no row ever has, for a row it does not hold yet.
using RowRevisions = std::array<uint64_t, console::kRows>;

// Brings `out` up to date with the screen's cells, cursor and border, and
// marks the rows whose cells differ from what `out` held. Only the rows
// whose revision differs from `held` are read, so a typed key costs a row;
// `held` is brought up to date.
void WriteFrame(const console::TextScreen& screen, Frame& out, RowRevisions& held);

// Marks every row of `out` as changed: for a frame that follows no other.
void MarkAllRowsChanged(Frame& out);

}  // namespace web
