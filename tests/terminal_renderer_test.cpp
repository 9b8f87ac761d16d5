#include "host/terminal_renderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/text_screen.h"
#include "row_moves.h"
#include "screen_dump.h"
#include "vterm_screen.h"

namespace {

using testing_support::VtermScreen;

// The terminfo capabilities of terminal type `term`.
host::TerminalCapabilities CapabilitiesOf(const char* term) {
  std::optional<host::TerminalCapabilities> caps = host::TerminalCapabilities::Load(term);
  if (!caps) {
    ADD_FAILURE() << "no terminfo entry for " << term;
    return {};
  }
  return *caps;
}

// A renderer for one terminal type and size whose output goes into a
// libvterm screen of the same size.
struct Terminal {
  Terminal(const char* term, bool utf8, int rows = 25, int columns = 80)
      : Terminal(CapabilitiesOf(term), utf8, rows, columns) {}
  Terminal(host::TerminalCapabilities caps, bool utf8, int rows = 25, int columns = 80,
           host::ColourMode colours = host::ColourMode::kPalette)
      : renderer(std::move(caps), colours, utf8, rows, columns), vterm(rows, columns) {
    std::string out;
    renderer.Start(out);
    vterm.Feed(out);
  }
  // Renders `screen` and returns the bytes sent.
  std::string Show(const console::TextScreen& screen) {
    std::string out;
    renderer.Render(screen, out);
    vterm.Feed(out);
    return out;
  }
  void Resize(int rows, int columns) {
    renderer.Resize(rows, columns);
    vterm.Resize(rows, columns);
  }
  host::TerminalRenderer renderer;
  VtermScreen vterm;
};

// The double and single frames the game draws, in the game's colours.
console::TextScreen FramedScreen() {
  console::TextScreen screen;
  screen.SetColor(15, 1, 1);
  screen.ClearScreen();
  screen.Locate(2, 3);
  screen.PrintText(console::CharText(201) + console::RepeatChar(4, 205) + console::CharText(187));
  screen.Locate(3, 3);
  screen.PrintText(console::CharText(186) + "WORD" + console::CharText(186));
  screen.Locate(4, 3);
  screen.PrintText(console::CharText(200) + console::RepeatChar(4, 205) + console::CharText(188));
  screen.Locate(5, 3);
  screen.PrintText(console::CharText(213) + console::CharText(205) + console::CharText(184) +
                   console::CharText(179) + console::CharText(212) + console::CharText(190));
  return screen;
}

TEST(TerminalRendererTest, DrawsTheBoxGlyphsOnEveryKindOfTerminal) {
  struct Case {
    const char* name;
    const char* term;
    bool utf8;
    bool line_drawing;
    const char* rows;
  } const kCases[] = {
      {"utf-8 xterm", "xterm-256color", true, true, "  ╔════╗\n  ║WORD║\n  ╚════╝\n  ╒═╕│╘╛"},
      {"utf-8 linux console", "linux", true, true, "  ╔════╗\n  ║WORD║\n  ╚════╝\n  ╒═╕│╘╛"},
      // Without UTF-8 the single line-drawing set stands in for the double.
      {"line drawing xterm", "xterm", false, true, "  ┌────┐\n  │WORD│\n  └────┘\n  ┌─┐│└┘"},
      {"line drawing vt100", "vt100", false, true, "  ┌────┐\n  │WORD│\n  └────┘\n  ┌─┐│└┘"},
      {"ascii stand-ins", "xterm", false, false, "  +====+\n  |WORD|\n  +====+\n  +=+|++"},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    host::TerminalCapabilities caps = CapabilitiesOf(test.term);
    if (!test.line_drawing) caps.line_drawing_map.clear();
    host::TerminalRenderer renderer(caps, host::ColourMode::kPalette, test.utf8, 25, 80);
    std::string out;
    renderer.Render(FramedScreen(), out);
    VtermScreen vterm(25, 80);
    vterm.Feed(out);
    EXPECT_EQ(vterm.Rows(2, 5), test.rows);
    EXPECT_EQ(out.find('\0'), std::string::npos);  // no padding bytes
    if (!test.utf8) {
      for (char byte : out) ASSERT_LT(static_cast<uint8_t>(byte), 0x80);
    }
  }
}

TEST(TerminalRendererTest, RefusesATerminalThatCannotPlaceTheCursor) {
  EXPECT_FALSE(CapabilitiesOf("dumb").CanDraw());
  EXPECT_TRUE(CapabilitiesOf("vt100").CanDraw());
}

TEST(TerminalRendererTest, ShowsEveryCodeAsItsGlyphNeverAsAControlByte) {
  console::TextScreen screen;
  // Every code that a cell can hold; the writer acts on the others.
  int row = 1;
  int column = 1;
  for (int code = 0; code < 256; ++code) {
    if (code == 7 || code == 10 || code == 12 || code == 13 || code == 28 || code == 29) continue;
    screen.Locate(row, column);
    screen.WriteChar(static_cast<uint8_t>(code));
    if (++column > 64) {
      column = 1;
      ++row;
    }
  }
  Terminal terminal("xterm-256color", true);
  terminal.Show(screen);
  EXPECT_EQ(terminal.vterm.Rows(1, 5), testing_support::Rows(screen, 1, 5));
  EXPECT_EQ(terminal.vterm.bells(), 0);
  EXPECT_EQ(terminal.vterm.scrolled_off(), 0);
  EXPECT_FALSE(terminal.vterm.cursor_visible());

  Terminal plain("xterm", false);
  const std::string out = plain.Show(screen);
  for (char byte : out) ASSERT_LT(static_cast<uint8_t>(byte), 0x80);
  EXPECT_EQ(plain.vterm.bells(), 0);
  // One printable byte per cell: 64 cells, nothing moved or swallowed.
  EXPECT_EQ(plain.vterm.RowText(1).size(), 64u);
}

TEST(TerminalRendererTest, MapsThePcColoursToTheTerminalsColours) {
  console::TextScreen screen;
  screen.SetColor(15, 1, 1);
  screen.ClearScreen();
  screen.PrintText("A");
  screen.SetColor(16 + 14, 4, 0);  // blinking yellow on red
  screen.PrintText("B");
  screen.SetColor(3, 6, 0);  // cyan on brown
  screen.PrintText("C");
  using Look = VtermScreen::Look;
  struct Case {
    const char* name;
    const char* term;
    Look a, b, c;
  } const kCases[] = {
      // clang-format off
      {"16 colours and more: bright colours by index", "xterm-256color",
       {15, 4, false, false}, {11, 1, false, true}, {6, 3, false, false}},
      {"8 colours: bright colours by bold", "xterm",
       {7, 4, true, false}, {3, 1, true, true}, {6, 3, false, false}},
  };
  // clang-format on
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    Terminal terminal(test.term, true);
    terminal.Show(screen);
    EXPECT_EQ(terminal.vterm.LookAt(1, 1), test.a);
    EXPECT_EQ(terminal.vterm.LookAt(1, 2), test.b);
    EXPECT_EQ(terminal.vterm.LookAt(1, 3), test.c);
    EXPECT_EQ(terminal.vterm.LookAt(25, 80), test.a);  // blanked by the clearing
  }
}

// A terminal's description and how colours are named to it.
struct ColouredTerminal {
  host::TerminalCapabilities caps;
  host::ColourMode mode;
};

// The capabilities of terminal type `term` with colours named in `mode`.
ColouredTerminal CapabilitiesIn(const char* term, host::ColourMode mode) {
  return {CapabilitiesOf(term), mode};
}

// A 256-colour terminal whose description has direct colour's own
// capabilities, in the colon form some terminals describe them in.
ColouredTerminal WithRgbCapabilities() {
  ColouredTerminal terminal = CapabilitiesIn("xterm-256color", host::ColourMode::kDirect);
  host::TerminalCapabilities& caps = terminal.caps;
  caps.foreground_rgb = "\x1b[38:2:%p1%d:%p2%d:%p3%dm";
  caps.background_rgb = "\x1b[48:2:%p1%d:%p2%d:%p3%dm";
  return terminal;
}

// An entry whose setaf writes its one digit after a 3 whatever the number,
// so that from 8 up it names no palette colour at all.
ColouredTerminal WithSixteenColoursBySingleDigits() {
  ColouredTerminal terminal = CapabilitiesIn("xterm-256color", host::ColourMode::kPalette);
  terminal.caps.colours = 16;
  terminal.caps.foreground = "\x1b[3%p1%dm";
  return terminal;
}

// The direct-colour entries the terminfo database ships, whose setaf takes
// red, green and blue from 8 up.
constexpr const char* kDirectColourEntries[] = {
    "xterm-direct",  "xterm-direct2", "xterm-direct16", "xterm-direct256", "alacritty-direct",
    "iterm2-direct", "kitty-direct",  "konsole-direct", "mintty-direct",   "mlterm-direct",
    "nsterm-direct", "st-direct",     "tmux-direct",    "vscode-direct",   "vte-direct"};

TEST(TerminalRendererTest, NamesEveryPcColourAsTheTerminalsModeAsks) {
  // Row 1 holds each PC colour as a foreground, over each background in turn.
  console::TextScreen screen;
  for (int colour = 0; colour < 16; ++colour) {
    screen.SetColor(colour, colour % 8, 0);
    screen.PrintText("X");
  }
  const std::vector<std::string> kDirect = {
      "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
      "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};
  // The fixed 256-colour entries nearest to each: the cube, or the grey
  // ramp for the two greys.
  const std::vector<std::string> kCube = {"entry 16",  "entry 19",  "entry 34",  "entry 37",
                                          "entry 124", "entry 127", "entry 130", "entry 248",
                                          "entry 240", "entry 63",  "entry 83",  "entry 87",
                                          "entry 203", "entry 207", "entry 227", "entry 231"};
  const std::vector<std::string> kPalette = {
      "entry 0", "entry 4",  "entry 2",  "entry 6",  "entry 1", "entry 5",  "entry 3",  "entry 7",
      "entry 8", "entry 12", "entry 10", "entry 14", "entry 9", "entry 13", "entry 11", "entry 15"};
  struct Case {
    std::string name;
    ColouredTerminal terminal;
    const std::vector<std::string>& expected;
  };
  std::vector<Case> cases = {
      {"direct colour in the standard form",
       CapabilitiesIn("xterm-256color", host::ColourMode::kDirect), kDirect},
      {"direct colour by the description's setrgbf", WithRgbCapabilities(), kDirect},
      {"the cube by setaf", CapabilitiesIn("xterm-256color", host::ColourMode::kCube), kCube},
      {"the cube in the standard form, beyond an 8-colour setaf",
       CapabilitiesIn("xterm", host::ColourMode::kCube), kCube},
      {"the palette", CapabilitiesIn("xterm-256color", host::ColourMode::kPalette), kPalette},
      {"the palette beyond a setaf of single digits", WithSixteenColoursBySingleDigits(), kPalette},
  };
  // A direct-colour entry names the palette's bright colours in the
  // standard form where its setaf would take them for red, green and blue.
  for (const char* term : kDirectColourEntries) {
    cases.push_back({std::string("the palette on ") + term,
                     CapabilitiesIn(term, host::ColourMode::kPalette), kPalette});
    cases.push_back({std::string("direct colour on ") + term,
                     CapabilitiesIn(term, host::ColourMode::kDirect), kDirect});
  }
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Terminal terminal(test.terminal.caps, true, 25, 80, test.terminal.mode);
    terminal.Show(screen);
    for (int pc = 0; pc < 16; ++pc) {
      SCOPED_TRACE("PC colour " + std::to_string(pc));
      const VtermScreen::Colours shown = terminal.vterm.ColoursAt(1, pc + 1);
      EXPECT_EQ(shown.foreground.Name(), test.expected[pc]);
      EXPECT_EQ(shown.background.Name(), test.expected[pc % 8]);
      // Bright colours need no bold beyond the palette's 8.
      EXPECT_FALSE(terminal.vterm.LookAt(1, pc + 1).bold);
    }
  }
}

TEST(TerminalRendererTest, SendsOnlyWhatChanged) {
  Terminal terminal("xterm-256color", true);
  console::TextScreen screen = FramedScreen();
  terminal.Show(screen);
  EXPECT_EQ(terminal.Show(screen), "");
  screen.Locate(3, 4);
  screen.PrintText("B");
  const std::string out = terminal.Show(screen);
  EXPECT_EQ(out, "\x1b[3;4HB");
  EXPECT_EQ(terminal.vterm.RowText(3), "  ║BORD║");
}

// Rows are skipped by the screen's record of what changed; screens that
// were never drawn, and copies that went their own way, must still show
// exactly their own cells.
TEST(TerminalRendererTest, ShowsEachOfSeveralScreensAsItIs) {
  Terminal terminal("xterm-256color", true);
  console::TextScreen first;
  first.PrintText("FIRST");
  console::TextScreen second;
  second.PrintText("SECOND");
  console::TextScreen copy = first;
  copy.PrintText("!");
  terminal.Show(first);
  terminal.Show(second);
  EXPECT_EQ(terminal.vterm.RowText(1), "SECOND");
  terminal.Show(first);
  EXPECT_EQ(terminal.vterm.RowText(1), "FIRST");
  terminal.Show(copy);
  EXPECT_EQ(terminal.vterm.RowText(1), "FIRST!");
  terminal.Show(first);
  EXPECT_EQ(terminal.vterm.RowText(1), "FIRST");
}

// The renderer skips a row whose revision it has drawn: every operation
// that moves rows must renew the revisions of the rows it moved.
TEST(TerminalRendererTest, ShowsTheModelAfterEveryOperationThatMovesRows) {
  for (const testing_support::RowMove& move : testing_support::kRowMoves) {
    SCOPED_TRACE(move.name);
    Terminal terminal("xterm-256color", true);
    console::TextScreen screen = testing_support::ScreenOfDistinctRows();
    terminal.Show(screen);
    move.apply(screen);
    terminal.Show(screen);
    EXPECT_EQ(terminal.vterm.Rows(1, console::kRows), testing_support::ScreenText(screen));
  }
}

TEST(TerminalRendererTest, EchoesATypedAndAnErasedKeyInAFewBytes) {
  Terminal terminal("xterm-256color", true);
  console::TextScreen screen = FramedScreen();
  screen.SetCursorShape(console::CursorShape::kUnderline);
  screen.Locate(7, 3);
  screen.PrintText("A");
  terminal.Show(screen);
  // A typed key follows the cursor; the erased one steps back over itself.
  screen.PrintText("B");
  EXPECT_EQ(terminal.Show(screen), "B");
  screen.Locate(7, 4);
  screen.PrintText(" ");
  screen.Locate(7, 4);
  EXPECT_EQ(terminal.Show(screen), "\b \b");
  EXPECT_EQ(terminal.vterm.RowText(7), "  A");
  EXPECT_EQ(terminal.vterm.cursor_column(), 4);
}

TEST(TerminalRendererTest, FillsTheBottomRightCellWithoutScrolling) {
  for (int rows : {24, 25}) {
    for (const char* term : {"xterm-256color", "linux", "vt100"}) {
      SCOPED_TRACE(std::string(term) + " with " + std::to_string(rows) + " rows");
      console::TextScreen screen;
      screen.SetColor(15, 1, 1);
      screen.ClearScreen();
      screen.Locate(rows, 78);
      screen.PrintText("XY");
      Terminal terminal(term, true, rows, 80);
      terminal.Show(screen);
      EXPECT_EQ(terminal.vterm.scrolled_off(), 0);
      EXPECT_EQ(terminal.vterm.Rows(1, rows), testing_support::Rows(screen, 1, rows));
      const int blue = std::string(term) == "vt100" ? -1 : 4;
      EXPECT_EQ(terminal.vterm.LookAt(rows, 80).background, blue);
    }
  }
}

TEST(TerminalRendererTest, ShowsTheCursorOnlyWhereTheModelDoes) {
  struct Case {
    const char* name;
    console::CursorShape shape;
    bool visible;
    int vterm_shape;
  } const kCases[] = {
      {"hidden", console::CursorShape::kHidden, false, VTERM_PROP_CURSORSHAPE_BLOCK},
      {"underline", console::CursorShape::kUnderline, true, VTERM_PROP_CURSORSHAPE_UNDERLINE},
      {"half block as a block", console::CursorShape::kHalfBlock, true,
       VTERM_PROP_CURSORSHAPE_BLOCK},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    Terminal terminal("xterm-256color", true);
    console::TextScreen screen;
    screen.Locate(7, 12);
    screen.SetCursorShape(console::CursorShape::kUnderline);
    terminal.Show(screen);
    screen.SetCursorShape(test.shape);
    terminal.Show(screen);
    EXPECT_EQ(terminal.vterm.cursor_visible(), test.visible);
    if (test.visible) {
      EXPECT_EQ(terminal.vterm.cursor_shape(), test.vterm_shape);
      EXPECT_EQ(terminal.vterm.cursor_row(), 7);
      EXPECT_EQ(terminal.vterm.cursor_column(), 12);
    }
  }
}

TEST(TerminalRendererTest, FinishLeavesTheCursorVisibleAtTheModelsCursor) {
  Terminal terminal("xterm-256color", true);
  console::TextScreen screen = FramedScreen();
  screen.SetCursorShape(console::CursorShape::kHalfBlock);
  screen.Locate(9, 1);
  screen.PrintLine("*Break*");
  terminal.Show(screen);
  std::string out;
  terminal.renderer.Finish(out);
  terminal.vterm.Feed(out);
  EXPECT_TRUE(terminal.vterm.cursor_visible());
  EXPECT_EQ(terminal.vterm.cursor_row(), 10);
  EXPECT_EQ(terminal.vterm.cursor_column(), 1);
  EXPECT_NE(out.find("\x1b[0 q"), std::string::npos);  // the terminal's own cursor shape
  // What the shell writes next comes in the terminal's plain colours.
  terminal.vterm.Feed("$");
  EXPECT_EQ(terminal.vterm.LookAt(10, 1), VtermScreen::Look{});
  EXPECT_EQ(terminal.vterm.RowText(9), "*Break*");
  EXPECT_FALSE(terminal.vterm.used_alternate_screen());
}

// Where the entry says how, a paste comes between brackets while the game
// has the terminal, and every hand-back ends that; back from the shell, the
// brackets are asked for again.
TEST(TerminalRendererTest, AsksForPasteBracketsUntilTheTerminalIsHandedBack) {
  constexpr std::string_view kOn = "\x1b[?2004h";
  constexpr std::string_view kOff = "\x1b[?2004l";
  auto holds = [](const std::string& out, std::string_view part) {
    return out.find(part) != std::string::npos;
  };
  const console::TextScreen screen = FramedScreen();
  for (int hand_back = 0; hand_back < 3; ++hand_back) {
    SCOPED_TRACE(hand_back);
    Terminal terminal("xterm-256color", true);
    EXPECT_TRUE(holds(terminal.Show(screen), kOn));
    EXPECT_FALSE(holds(terminal.Show(screen), kOn));
    std::string release;
    if (hand_back == 0) terminal.renderer.Finish(release);
    if (hand_back == 1) terminal.renderer.FinishBelow(release);
    if (hand_back == 2) terminal.renderer.AppendEmergencyRelease(release);
    EXPECT_TRUE(holds(release, kOff));
    if (hand_back < 2) {
      terminal.renderer.Invalidate();
      EXPECT_TRUE(holds(terminal.Show(screen), kOn));
    }
  }
  // The Linux console's entry does not say how: nothing is sent.
  Terminal console("linux", false);
  std::string out = console.Show(screen);
  console.renderer.Finish(out);
  EXPECT_FALSE(holds(out, "2004"));
}

TEST(TerminalRendererTest, AsksToEnlargeASmallTerminalAndRedrawsWhenItGrows) {
  Terminal terminal("xterm-256color", true, 20, 70);
  const console::TextScreen screen = FramedScreen();
  terminal.Show(screen);
  EXPECT_EQ(terminal.vterm.Rows(9, 11),
            "                     Please enlarge this terminal\n"
            "                 to at least 80 columns and 24 rows.\n"
            "                          It is now 70 x 20.");
  EXPECT_FALSE(terminal.vterm.cursor_visible());

  terminal.Resize(30, 100);
  terminal.Show(screen);
  EXPECT_EQ(terminal.vterm.Text(), testing_support::ScreenText(screen) + "\n\n\n\n\n");
}

TEST(TerminalRendererTest, PaintsTheBorderColourAroundTheScreenOnALargerTerminal) {
  Terminal terminal("xterm-256color", true, 30, 100);
  console::TextScreen screen = FramedScreen();  // border 1, blue
  terminal.Show(screen);
  const VtermScreen::Look blue_blank{7, 4, false, false};
  EXPECT_EQ(terminal.vterm.LookAt(1, 81), blue_blank);
  EXPECT_EQ(terminal.vterm.LookAt(25, 100), blue_blank);
  EXPECT_EQ(terminal.vterm.LookAt(30, 1), blue_blank);
  EXPECT_EQ(terminal.vterm.LookAt(30, 100), blue_blank);
  EXPECT_EQ(terminal.vterm.RowText(3), "  ║WORD║");  // nothing scrolled

  // The border changes colour at once; an unchanged border sends nothing.
  screen.SetColor(7, 0, 0);
  terminal.Show(screen);
  EXPECT_EQ(terminal.vterm.LookAt(30, 1).background, 0);
  EXPECT_EQ(terminal.Show(screen), "");
}

// The game shows 80 x 25 cells: a frame costs a bounded number of bytes on
// a terminal of any size, whether it can erase in a colour or not.
TEST(TerminalRendererTest, AFrameOnAHugeTerminalStaysSmall) {
  constexpr size_t kMaxFrame = 64 * 1024;
  for (const char* term : {"xterm-256color", "tmux-256color", "vt100"}) {
    for (int size : {300, 10000, 65535}) {
      SCOPED_TRACE(std::string(term) + " " + std::to_string(size));
      host::TerminalRenderer renderer(CapabilitiesOf(term), host::ColourMode::kPalette, false, size,
                                      size);
      std::string out;
      renderer.Render(FramedScreen(), out);
      EXPECT_LT(out.size(), kMaxFrame);
    }
  }
}

}  // namespace
