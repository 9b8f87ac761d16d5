#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e/crafted_terminal.h"
#include "e2e/screen_landmarks.h"
#include "e2e/terminal_session.h"

namespace {

using testing_support::TerminalSession;
using testing_support::VtermScreen;
using namespace testing_support::landmark;

// The relative luminance of a colour, by which readability guidelines
// weigh contrast.
double Luminance(host::Rgb colour) {
  const auto linear = [](uint8_t value) {
    const double v = value / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

double Contrast(host::Rgb a, host::Rgb b) {
  const double lighter = std::max(Luminance(a), Luminance(b));
  const double darker = std::min(Luminance(a), Luminance(b));
  return (lighter + 0.05) / (darker + 0.05);
}

double Distance(host::Rgb a, host::Rgb b) {
  return std::hypot(a.red - b.red, a.green - b.green, a.blue - b.blue);
}

// The colour that terminals show for a colour the game asked for: its
// red, green and blue, or for an entry of the fixed 256-colour part the
// colour that xterm, VTE, kitty and the rest share (a 6 x 6 x 6 cube of
// the levels below from entry 16, then 24 greys from 8 in steps of 10).
host::Rgb ShownColour(const VtermScreen::Colour& colour) {
  if (colour.kind != VtermScreen::Colour::Kind::kIndexed) return colour.shown;
  if (colour.index < 16) {
    ADD_FAILURE() << "entry " << colour.index << " is the theme's, not a fixed colour";
    return {};
  }
  constexpr uint8_t kLevels[6] = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};
  if (colour.index >= 232) {
    const auto grey = static_cast<uint8_t>(8 + 10 * (colour.index - 232));
    return {grey, grey, grey};
  }
  const int cube = colour.index - 16;
  return {kLevels[cube / 36], kLevels[cube / 6 % 6], kLevels[cube % 6]};
}

// Where `text` first stands on the screen, in a row of single-byte
// characters; row 0 when it stands nowhere.
struct Place {
  int row = 0;
  int column = 0;
};
Place PlaceOf(const VtermScreen& screen, const std::string& text) {
  for (int row = 1; row <= 25; ++row) {
    const size_t at = screen.RowText(row).find(text);
    if (at != std::string::npos) return {row, static_cast<int>(at) + 1};
  }
  return {};
}

// The colours of three known cells: the turn screen's blue, its bright
// white text, and the white text of the instructions' prompt on the way.
struct Sample {
  VtermScreen::Colours turn_text;
  VtermScreen::Colours turn_blank;
  VtermScreen::Colours prompt_text;
};

// Plays from the title to the first turn's answer, sampling on the way.
Sample PlayToTheTurn(TerminalSession& session) {
  Sample sample;
  EXPECT_TRUE(session.WaitFor(kTitleReady));
  session.Send("x");
  EXPECT_TRUE(session.WaitFor(kInstructions));
  const Place prompt = PlaceOf(session.screen(), kInstructions);
  EXPECT_NE(prompt.row, 0);
  sample.prompt_text = session.screen().ColoursAt(prompt.row, prompt.column);
  session.Send(" ");
  EXPECT_TRUE(session.WaitFor(kNameEntry));
  session.Send("ann\r");
  EXPECT_TRUE(session.WaitFor(kConfirm));
  session.Send("y");
  EXPECT_TRUE(session.WaitFor(kAnswerPrompt));
  const Place answer = PlaceOf(session.screen(), kAnswerPrompt);
  EXPECT_NE(answer.row, 0);
  sample.turn_text = session.screen().ColoursAt(answer.row, answer.column);
  sample.turn_blank = session.screen().ColoursAt(answer.row, 80);
  return sample;
}

TEST(ColourE2eTest, TheTurnScreenShowsThePcColoursAsNearlyAsTheTerminalCan) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    const char* blue;
    const char* bright_white;
    const char* white;
  } const kCases[] = {
      {"direct colour, told by COLORTERM",
       {},
       {"COLORTERM=truecolor"},
       "#0000AA",
       "#FFFFFF",
       "#AAAAAA"},
      {"direct colour, told by the description",
       {},
       {"TERM=xterm-direct"},
       "#0000AA",
       "#FFFFFF",
       "#AAAAAA"},
      {"256 colours: the fixed entries", {}, {}, "entry 19", "entry 231", "entry 248"},
      {"16 colours: the palette", {}, {"TERM=xterm-16color"}, "entry 4", "entry 15", "entry 7"},
      {"8 colours: the palette, bright by bold",
       {},
       {"TERM=xterm"},
       "entry 4",
       "entry 7",
       "entry 7"},
      {"the terminal's own palette, asked for",
       {"--terminal-colours"},
       {"COLORTERM=truecolor"},
       "entry 4",
       "entry 15",
       "entry 7"},
      {"no colours, asked for by NO_COLOR", {}, {"NO_COLOR=1"}, "default", "default", "default"},
      // Its setaf would take bright white for red, green and blue (0, 0, 15).
      {"the terminal's own palette on a direct-colour entry",
       {"--terminal-colours"},
       {"TERM=xterm-direct"},
       "entry 4",
       "entry 15",
       "entry 7"},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    TerminalSession::Launch launch;
    launch.command.insert(launch.command.end(), test.arguments.begin(), test.arguments.end());
    launch.environment = test.environment;
    TerminalSession session(launch);
    const Sample sample = PlayToTheTurn(session);
    EXPECT_EQ(sample.turn_blank.background.Name(), test.blue);
    EXPECT_EQ(sample.turn_text.background.Name(), test.blue);
    EXPECT_EQ(sample.turn_text.foreground.Name(), test.bright_white);
    EXPECT_EQ(sample.prompt_text.foreground.Name(), test.white);
    EXPECT_EQ(sample.prompt_text.background.Name(), test.blue);
  }
}

// Where the terminal's theme cannot change the colours, what the player
// sees is near the PC's own and as readable.
TEST(ColourE2eTest, TheFixedColoursAreNearThePcsAndAsReadable) {
  constexpr host::Rgb kBlue{0x00, 0x00, 0xAA};
  constexpr host::Rgb kWhite{0xAA, 0xAA, 0xAA};
  constexpr host::Rgb kBrightWhite{0xFF, 0xFF, 0xFF};
  // The cube's step is 40 at most, so its nearest entry is at most this far.
  constexpr double kNear = 8;
  constexpr double kReadable = 5;
  for (const char* colorterm : {"COLORTERM=truecolor", "COLORTERM="}) {
    SCOPED_TRACE(colorterm);
    TerminalSession session(25, 80, {colorterm});
    const Sample sample = PlayToTheTurn(session);
    const host::Rgb blue = ShownColour(sample.turn_blank.background);
    const host::Rgb bright_white = ShownColour(sample.turn_text.foreground);
    const host::Rgb white = ShownColour(sample.prompt_text.foreground);
    EXPECT_LE(Distance(blue, kBlue), kNear) << sample.turn_blank.background.Name();
    EXPECT_LE(Distance(bright_white, kBrightWhite), kNear);
    EXPECT_LE(Distance(white, kWhite), kNear) << sample.prompt_text.foreground.Name();
    EXPECT_GE(Contrast(white, blue), kReadable);
    EXPECT_GE(Contrast(bright_white, blue), kReadable);
  }
}

// A terminal description without sgr0, which leaves bold on unless the
// game turns it off by other means: by sgr with every attribute off, or
// by the plain reset.
std::string DescriptionWithoutSgr0(const std::string& type, bool with_sgr) {
  std::string text = type +
                     "|a terminal without sgr0,\n\tam, colors#8, cols#80, lines#24,\n"
                     "\tbel=^G, civis=\\E[?25l, clear=\\E[H\\E[2J, cnorm=\\E[?25h,\n"
                     "\tcup=\\E[%i%p1%d;%p2%dH, bold=\\E[1m, blink=\\E[5m,\n"
                     "\tsetaf=\\E[3%p1%dm, setab=\\E[4%p1%dm,\n";
  if (with_sgr) text += "\tsgr=\\E[0%?%p6%t;1%;%?%p4%t;5%;m,\n";
  return text;
}

TEST(ColourE2eTest, ATerminalWithoutSgr0ShowsBoldOnlyWhereTheScreenIsBright) {
  for (const bool with_sgr : {true, false}) {
    SCOPED_TRACE(with_sgr ? "with sgr" : "with neither sgr0 nor sgr");
    const testing_support::CraftedTerminal terminal("no-sgr0",
                                                    DescriptionWithoutSgr0("no-sgr0", with_sgr));
    ASSERT_TRUE(terminal.compiled());
    TerminalSession session(25, 80, terminal.environment());
    ASSERT_TRUE(session.WaitFor(kTitleReady));
    session.Send("x");
    ASSERT_TRUE(session.WaitFor(kInstructions));
    // The prompt is white, after the title's bright colours.
    const Place prompt = PlaceOf(session.screen(), kInstructions);
    EXPECT_FALSE(session.screen().LookAt(prompt.row, prompt.column).bold);
    session.Signal(SIGTERM);
    EXPECT_TRUE(session.WaitForExit());
    session.WriteAsAnotherProgram("$ ");
    EXPECT_EQ(session.screen().LookAt(session.screen().cursor_row(), 1), VtermScreen::Look{});
  }
}

}  // namespace
