/*
 * Drives a TextScreen through printing, scrolling, colours, range errors, the bell and the
 * program's end, then compares its rows, colours and cursor with expected values. Each test builds
 * its own screen, so no state passes between tests. The printing rules run from one table, while
 * the other tests spell out their steps. The last tests cover the error report, both as written to
 * a screen and as plain text.
 */
#include "console/text_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "console/fatal_error.h"
#include "console/program_end.h"
#include "screen_dump.h"

namespace {

using console::CursorShape;
using console::TextScreen;
using testing_support::RowColours;
using testing_support::Rows;
using testing_support::RowText;

// Row and column count from 1. The defaulted comparison lets one EXPECT_EQ check both.
struct Cursor {
  int row;
  int column;
  bool operator==(const Cursor&) const = default;
};

Cursor CursorOf(const TextScreen& screen) { return {screen.cursor_row(), screen.cursor_column()}; }

// `count` must not be negative: the cast would turn -1 into the largest size_t, which std::string
// refuses with an exception.
std::string Repeat(int count, char c) { return std::string(static_cast<size_t>(count), c); }

// Each case starts on a blank screen, does its steps and compares the rows
// it names and the cursor.
struct PrintCase {
  const char* name;
  std::function<void(TextScreen&)> steps;
  // Only the first row is given; the line feeds in `rows` decide how many more are compared.
  int first_row;
  // Expected rows joined by line feeds, without trailing blanks. An empty row is an empty piece,
  // so "\nABCDE" from row 1 means that row 1 is blank and row 2 holds the text.
  std::string rows;
  Cursor cursor;
};

// clang-format off
const PrintCase kPrintCases[] = {
    {"80 characters fill the row and the line end leaves an empty row",
     [](TextScreen& s) { s.PrintLine(Repeat(80, 'A')); s.PrintText("B"); },
     1, Repeat(80, 'A') + "\n\nB", {3, 2}},
    {"4 characters fit from column 77 and the cursor moves on at once",
     [](TextScreen& s) { s.Locate(1, 77); s.PrintText("ABCD"); },
     1, Repeat(76, ' ') + "ABCD\n", {2, 1}},
    {"5 characters from column 77 start on the next row",
     [](TextScreen& s) { s.Locate(1, 77); s.PrintText("ABCDE"); },
     1, "\nABCDE", {2, 6}},
    {"100 characters from column 1 wrap after column 80",
     [](TextScreen& s) { s.PrintText(Repeat(100, 'X')); },
     1, Repeat(80, 'X') + "\n" + Repeat(20, 'X'), {2, 21}},
    {"100 characters from column 10 first move to a new row",
     [](TextScreen& s) { s.Locate(1, 10); s.PrintText(Repeat(100, 'X')); },
     1, "\n" + Repeat(80, 'X') + "\n" + Repeat(20, 'X'), {3, 21}},
    {"the empty text never moves the cursor, even in column 80",
     [](TextScreen& s) { s.Locate(3, 80); s.PrintText(""); },
     3, "", {3, 80}},
    {"PrintLine of the empty text is one line end",
     [](TextScreen& s) { s.Locate(3, 40); s.PrintLine(""); },
     3, "", {4, 1}},
    {"TabTo the cursor's own column writes nothing",
     [](TextScreen& s) { s.Locate(1, 20); s.TabTo(20); },
     1, "", {1, 20}},
    {"TabTo a column left of the cursor ends the row",
     [](TextScreen& s) { s.PrintText(Repeat(24, 'A')); s.TabTo(20); s.PrintText("B"); },
     1, Repeat(24, 'A') + "\n" + Repeat(19, ' ') + "B", {2, 21}},
    {"TabTo 0, 1 and 81 target column 1",
     [](TextScreen& s) { s.TabTo(0); s.TabTo(1); s.TabTo(81); s.PrintText("A"); },
     1, "A", {1, 2}},
    {"TabTo 100 targets column 20",
     [](TextScreen& s) { s.TabTo(100); },
     1, "", {1, 20}},
    {"TabTo 1 away from column 1 starts a new row",
     [](TextScreen& s) { s.PrintText("A"); s.TabTo(1); },
     1, "A", {2, 1}},
    {"PrintSpaces takes the count modulo 80 and ignores negatives",
     [](TextScreen& s) { s.PrintSpaces(80); s.PrintSpaces(-3); s.PrintSpaces(85); },
     1, "", {1, 6}},
    {"a tab at column 1 writes 8 spaces",
     [](TextScreen& s) { s.PrintText("\tA"); },
     1, "        A", {1, 10}},
    {"a tab at column 73 runs to the end of the row",
     [](TextScreen& s) { s.Locate(1, 73); s.PrintText("\t"); s.PrintText("A"); },
     1, "\nA", {2, 2}},
    {"line feed and carriage return end the row",
     [](TextScreen& s) { s.PrintText("A\nB\rC"); },
     1, "A\nB\nC", {3, 2}},
    {"form feed clears the screen",
     [](TextScreen& s) { s.PrintText("A\x0c" "B"); },
     1, "B", {1, 2}},
    {"codes 28 and 29 move the cursor without writing",
     [](TextScreen& s) { s.PrintText("AB\x1d\x1d\x1c" "C"); },
     1, "AC", {1, 3}},
    {"cursor left from column 1 goes to column 80 of the row above",
     [](TextScreen& s) { s.Locate(2, 1); s.WriteChar(29); s.WriteChar('Z'); },
     1, Repeat(79, ' ') + "Z\n", {2, 1}},
    {"cursor left at row 1 column 1 stays",
     [](TextScreen& s) { s.WriteChar(29); },
     1, "", {1, 1}},
    {"other control codes show their symbol and advance",
     [](TextScreen& s) { s.PrintText("\x01\x08\x1b"); },
     1, "☺◘←", {1, 4}},
    {"line ends on rows 20 and 21 never scroll",
     [](TextScreen& s) { s.Locate(1, 1); s.PrintText("TOP"); s.Locate(20, 1); s.PrintLine("X"); s.PrintLine("Y"); },
     1, "TOP", {22, 1}},
};
// clang-format on

TEST(TextScreenPrint, FollowsTheLineBreakingRules) {
  for (const PrintCase& c : kPrintCases) {
    SCOPED_TRACE(c.name);
    TextScreen screen;
    c.steps(screen);
    // One line feed fewer than rows: "A\nB\nC" has 2, so with first_row 1 the rows 1 to 3 are
    // compared. Rows outside that range go unchecked.
    const int lines = static_cast<int>(std::count(c.rows.begin(), c.rows.end(), '\n'));
    EXPECT_EQ(Rows(screen, c.first_row, c.first_row + lines), c.rows);
    EXPECT_EQ(CursorOf(screen), c.cursor);
  }
}

TEST(TextScreenScroll, LineEndOnRow24Or25ScrollsRows1To24Only) {
  // Row 25 stays in place during a scroll, yet a line end there scrolls the rows above it just as
  // one on row 24 does.
  for (int from_row : {24, 25}) {
    SCOPED_TRACE(from_row);
    TextScreen screen;
    for (int row = 1; row <= 25; ++row) {
      // Locate places each label because line ends would start to scroll at row 24 and shift the
      // labels already written.
      screen.Locate(row, 1);
      screen.PrintText("R" + std::to_string(row));
    }
    // Set after the labels are written, so that only the row opened by the scroll can show these
    // colours: F1 is foreground 15 on background 1.
    screen.SetColor(15, 1, 1);
    screen.Locate(from_row, 5);
    screen.LineEnd();
    EXPECT_EQ(RowText(screen, 1), "R2");
    EXPECT_EQ(RowText(screen, 23), "R24");
    EXPECT_EQ(RowText(screen, 24), "");
    EXPECT_EQ(RowColours(screen, 24, 1, 2), "F1 F1");
    EXPECT_EQ(RowText(screen, 25), "R25");
    EXPECT_EQ(CursorOf(screen), (Cursor{24, 1}));
    EXPECT_EQ(screen.scroll_count(), 1u);
  }
}

TEST(TextScreenScroll, WritingInTheLastCellOfRow24ScrollsAtOnce) {
  TextScreen screen;
  // The wrap does not wait for another character: the write in column 80 scrolls at once, which
  // lifts the Z to row 23 and leaves the cursor at the start of the fresh row 24.
  screen.Locate(24, 80);
  screen.WriteChar('Z');
  EXPECT_EQ(RowText(screen, 23), Repeat(79, ' ') + "Z");
  EXPECT_EQ(CursorOf(screen), (Cursor{24, 1}));
}

TEST(TextScreenColour, NewOutputTakesTheCurrentColoursOldOutputKeepsItsOwn) {
  TextScreen screen;
  // Each cell reads as two hex digits, foreground first, so a new screen has foreground 7 on
  // background 0.
  EXPECT_EQ(RowColours(screen, 1, 1, 1), "70");
  screen.SetColor(15, 1, 1);
  screen.PrintText("A");
  // With one argument only the foreground changes; background and border keep the 1 set before.
  screen.SetColor(7);
  EXPECT_EQ(screen.background(), 1);
  EXPECT_EQ(screen.border(), 1);
  screen.PrintText("B");
  // 31 is 15 + 16: the digit is F as for 15, and the star marks the added 16.
  screen.SetColor(31);
  screen.PrintText("C");
  EXPECT_EQ(RowColours(screen, 1, 1, 3), "F1 71 F1*");
  // Background 9 is accepted but shows as 1, which is 9 - 8. The last cell of row 25 is read to
  // show that clearing reaches the bottom corner and fills it with the current colours.
  screen.SetColor(7, 9, 0);
  screen.ClearScreen();
  EXPECT_EQ(RowColours(screen, 25, 80, 80), "71");
}

// An argument out of range raises "Illegal function call" and changes
// nothing.
TEST(TextScreenRange, OutOfRangeArgumentsRaiseIllegalFunctionCall) {
  // Each value lies just outside what is accepted, such as row 0 or column 81. CharText and
  // RepeatChar take no screen, so for them the checks on the screen hold trivially.
  const struct {
    const char* name;
    std::function<void(TextScreen&)> call;
  } kCases[] = {
      {"Locate row 0", [](TextScreen& s) { s.Locate(0, 1); }},
      {"Locate row 26", [](TextScreen& s) { s.Locate(26, 1); }},
      {"Locate column 0", [](TextScreen& s) { s.Locate(1, 0); }},
      {"Locate column 81", [](TextScreen& s) { s.Locate(1, 81); }},
      {"SetColor 32", [](TextScreen& s) { s.SetColor(32); }},
      {"SetColor background 16", [](TextScreen& s) { s.SetColor(15, 16, 0); }},
      {"SetColor border -1", [](TextScreen& s) { s.SetColor(15, 1, -1); }},
      {"CharText 256", [](TextScreen&) { console::CharText(256); }},
      {"RepeatChar -1", [](TextScreen&) { console::RepeatChar(-1, 32); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TextScreen screen;
    // These values differ from a new screen's cursor at 1, 1 and foreground 7, so a call that
    // reset the state would be noticed too. For SetColor(15, 16, 0) the foreground must stay 14,
    // although 15 alone is valid.
    screen.Locate(3, 4);
    screen.SetColor(14, 1, 1);
    try {
      c.call(screen);
      // ADD_FAILURE records the failure and goes on, so the state checks below and the remaining
      // cases still run.
      ADD_FAILURE() << "no error raised";
    } catch (const console::RunTimeError& error) {
      EXPECT_EQ(error.code, console::error::kIllegalFunctionCall);
    }
    EXPECT_EQ(CursorOf(screen), (Cursor{3, 4}));
    EXPECT_EQ(screen.foreground(), 14);
  }
  // The far corner is still in range, and moving there neither wraps nor scrolls.
  TextScreen screen;
  screen.Locate(25, 80);
  EXPECT_EQ(CursorOf(screen), (Cursor{25, 80}));
}

TEST(TextScreenTexts, CharTextAndRepeatCharBuildTexts) {
  EXPECT_EQ(console::RepeatChar(0, 205), "");
  EXPECT_EQ(console::RepeatChar(42, 205), std::string(42, '\xCD'));
  // RepeatChar takes the code modulo 256, so 321 gives 65, an "A", whereas CharText raises an
  // error for 256.
  EXPECT_EQ(console::RepeatChar(2, 256 + 65), "AA");
  // Built with an explicit length, since a plain "\0" literal would convert to an empty string.
  EXPECT_EQ(console::CharText(0), std::string(1, '\0'));
  EXPECT_EQ(console::CharText(201), "\xC9");
}

TEST(TextScreenBell, CodeSevenRingsAndWritesNothing) {
  TextScreen screen;
  int bells = 0;
  screen.SetBellHandler([&] { ++bells; });
  // A and B end up side by side, so the bell takes up no column.
  screen.PrintText("A\aB");
  EXPECT_EQ(bells, 1);
  EXPECT_EQ(RowText(screen, 1), "AB");
}

TEST(TextScreenEnd, EndProgramLeavesTheCursorVisibleOnTheNextRow) {
  TextScreen screen;
  screen.ClearScreen();
  try {
    screen.EndProgram();
    // EndProgram leaves by throwing ProgramEnd, so reaching this line is an error. FAIL also
    // returns from the test, which skips the checks below.
    FAIL() << "EndProgram returned";
  } catch (const console::ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
  // From row 1, column 1 the end of the program moves the cursor down one row and writes no text
  // in row 1.
  EXPECT_EQ(CursorOf(screen), (Cursor{2, 1}));
  EXPECT_EQ(screen.cursor_shape(), CursorShape::kUnderline);
  EXPECT_EQ(RowText(screen, 1), "");
}

TEST(ErrorReport, StandsBelowAnEmptyRowAndEndsTwoRowsLower) {
  TextScreen screen;
  screen.PrintLine("one");
  screen.PrintLine("two");
  screen.PrintLine("three");
  // The three lines leave the cursor at row 4, column 1. Row 4 then stays empty and the report
  // stands in row 5, with 0x2000 and 0x0010 printed as 2000:0010.
  console::WriteErrorReport(screen, {console::error::kFileNotFound, {0x2000, 0x0010}});
  screen.CloseForExit();
  // Five rows joined by four line feeds; the last two, rows 6 and 7, are empty.
  EXPECT_EQ(Rows(screen, 3, 7), "three\n\nFile not found at address 2000:0010\n\n");
  EXPECT_EQ(CursorOf(screen), (Cursor{7, 1}));
}

TEST(ErrorReport, UsesTheMessageOfItsCode) {
  // Both address parts are padded to four upper-case hex digits, so 0x00AB reads 00AB.
  EXPECT_EQ(console::ReportText({62, {0x00AB, 0x0C0D}}), "Input past end at address 00AB:0C0D");
  // Code 200 has no message of its own and gets the general text, still followed by the address.
  EXPECT_EQ(console::ReportText({200, {0, 0}}), "Unprintable error at address 0000:0000");
  EXPECT_EQ(console::ErrorMessage(71), "Disk not Ready");
}

}  // namespace
