#include "web/frame.h"

#include <gtest/gtest.h>

#include "console/text_screen.h"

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
  web::WriteFrame(screen, out);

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

}  // namespace
