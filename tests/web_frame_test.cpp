#include "web/frame.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/text_screen.h"
#include "row_moves.h"

namespace {

namespace frame = web::frame;

int CellAt(int row, int column) { return ((row - 1) * console::kColumns + column - 1) * 2; }

// The page reads every cell, the cursor and the border from the frame.
TEST(WebFrameTest, CarriesCellsCursorAndBorderAsThePageReadsThem) {
  console::TextScreen screen;
  screen.SetColor(30, 5, 12);  // bright yellow blinking on magenta, light red border
  screen.Locate(25, 80);
  screen.WriteChar(0xDB);
  screen.SetColor(1, 7, 12);
  screen.Locate(1, 1);
  screen.WriteChar('A');
  screen.Locate(13, 41);
  screen.SetCursorShape(console::CursorShape::kHalfBlock);
  web::Frame out{};
  web::RowRevisions held{};
  web::WriteFrame(screen, out, held);

  EXPECT_EQ(out[CellAt(1, 1)], 'A');
  EXPECT_EQ(out[CellAt(1, 1) + 1], 0x71);  // blue on white
  EXPECT_EQ(out[CellAt(1, 2)], ' ');
  EXPECT_EQ(out[CellAt(25, 80)], 0xDB);
  EXPECT_EQ(out[CellAt(25, 80) + 1], frame::kBlinkBit | 0x5E);
  EXPECT_EQ(out[frame::kCursorRow], 13);
  EXPECT_EQ(out[frame::kCursorColumn], 41);
  EXPECT_EQ(out[frame::kCursorShape], 2);
  EXPECT_EQ(out[frame::kBorder], 12);
}

uint32_t ChangedRows(const web::Frame& out) {
  uint32_t rows = 0;
  for (int byte = 0; byte < frame::kChangedRowsBytes; ++byte)
    rows |= uint32_t{out[frame::kChangedRows + byte]} << (8 * byte);
  return rows;
}

// The page redraws and rereads only the rows the frame marks: a change of
// code or of colour alone marks its row, and nothing else is marked. A row
// written again as it was is read but not marked; another screen's rows are
// all read again.
TEST(WebFrameTest, MarksTheRowsThatChangedSinceTheFrameBefore) {
  console::TextScreen screen;
  web::Frame out{};
  web::RowRevisions held{};
  web::WriteFrame(screen, out, held);
  web::WriteFrame(screen, out, held);
  EXPECT_EQ(ChangedRows(out), 0u);

  screen.Locate(25, 80);
  screen.WriteChar('Z');
  screen.Locate(2, 1);
  screen.SetColor(4, 0, 0);
  screen.WriteChar(' ');  // a blank as before, in another colour
  screen.Locate(3, 1);
  screen.SetColor(7, 0, 0);
  screen.WriteChar(' ');  // as it was
  screen.Locate(20, 5);   // the cursor alone marks no row
  web::WriteFrame(screen, out, held);
  EXPECT_EQ(ChangedRows(out), (1u << 24) | (1u << 1));
  EXPECT_EQ(out[CellAt(25, 80)], 'Z');

  console::TextScreen other;
  other.Locate(25, 80);
  other.WriteChar('Z');
  web::WriteFrame(other, out, held);
  EXPECT_EQ(ChangedRows(out), 1u << 1);
  EXPECT_EQ(out[CellAt(2, 1) + 1], 0x07);

  web::MarkAllRowsChanged(out);
  EXPECT_EQ(ChangedRows(out), frame::kAllRows);
  EXPECT_EQ(frame::kAllRows, 0x1FFFFFFu);
}

// A frame reads only the rows whose revision changed: after every operation
// that moves rows, it must still hold the model's every cell.
TEST(WebFrameTest, HoldsTheModelAfterEveryOperationThatMovesRows) {
  for (const testing_support::RowMove& move : testing_support::kRowMoves) {
    SCOPED_TRACE(move.name);
    console::TextScreen screen = testing_support::ScreenOfDistinctRows();
    web::Frame out{};
    web::RowRevisions held{};
    web::WriteFrame(screen, out, held);
    move.apply(screen);
    web::WriteFrame(screen, out, held);
    web::Frame expected{};
    web::RowRevisions fresh{};
    web::WriteFrame(screen, expected, fresh);
    for (int row = 1; row <= console::kRows; ++row) {
      const auto cells = [row](const web::Frame& frame) {
        return std::vector<uint8_t>(frame.begin() + CellAt(row, 1),
                                    frame.begin() + CellAt(row, console::kColumns) + 2);
      };
      EXPECT_EQ(cells(out), cells(expected)) << "row " << row;
    }
  }
}

}  // namespace
