/*
 * Checks how a colour mode is chosen for a terminal and how PC colours then become sequences or
 * fixed palette entries. The first test goes from a terminal's abilities and environment to a
 * mode. The next two concern the palette mode: whether a sequence really names the number asked
 * for, and whether entries that pass keep their own bytes. The last one maps palette indexes to
 * colours and back, using the same functions for two palettes of different shape. The tests share
 * no state, and all but the third work from tables written here, while that one needs the system's
 * terminfo entries.
 */
#include "host/terminal_colours.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "host/terminfo.h"

namespace {

using host::ColourAbilities;
using host::ColourMode;

// The rows also fix which rule wins. A terminal without colours gets kNone even when its palette
// is asked for; that request in turn beats NO_COLOR, and a non-empty NO_COLOR beats every sign of
// direct colour. XTERM_VERSION counts from 331 up, so 330 gives only the cube, and under a screen
// TERM it is ignored.
TEST(TerminalColoursTest, ChoosesTheClosestWayToThePcColoursThatTheTerminalShows) {
  constexpr ColourAbilities kEight{8, false, false};
  constexpr ColourAbilities kSixteen{16, false, false};
  constexpr ColourAbilities k256{256, false, false};
  // 0x1000000 is 2 to the 24th, one colour for each value of three 8-bit channels.
  constexpr ColourAbilities kRgbFlag{0x1000000, true, false};
  // Only 256 colours and no flag, so the pair of direct-colour capabilities alone must lead to
  // kDirect.
  constexpr ColourAbilities kRgbCapabilities{256, false, true};
  constexpr ColourAbilities kNone{0, false, false};
  struct Case {
    const char* name;
    ColourAbilities abilities;
    // A name left out is an unset variable, which differs from one set to an empty string.
    std::map<std::string, std::string> environment;
    bool keep_palette;
    ColourMode mode;
  } const kCases[] = {
      // clang-format off
      {"the description's RGB flag", kRgbFlag, {{"TERM", "xterm-direct"}}, false,
       ColourMode::kDirect},
      {"the description's setrgbf and setrgbb", kRgbCapabilities, {{"TERM", "xterm-kitty"}}, false,
       ColourMode::kDirect},
      {"COLORTERM=truecolor", k256, {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}},
       false, ColourMode::kDirect},
      {"COLORTERM=24bit over 8 colours", kEight, {{"TERM", "xterm"}, {"COLORTERM", "24bit"}},
       false, ColourMode::kDirect},
      {"another COLORTERM", k256, {{"TERM", "rxvt-unicode-256color"}, {"COLORTERM", "rxvt-xpm"}},
       false, ColourMode::kCube},
      {"COLORTERM kept under screen, which passes no direct colour", k256,
       {{"TERM", "screen-256color"}, {"COLORTERM", "truecolor"}}, false, ColourMode::kCube},
      {"256 colours", k256, {{"TERM", "xterm-256color"}}, false, ColourMode::kCube},
      {"16 colours", kSixteen, {{"TERM", "xterm-16color"}}, false, ColourMode::kPalette},
      {"8 colours", kEight, {{"TERM", "linux"}}, false, ColourMode::kPalette},
      {"no colours at all, whatever COLORTERM says", kNone,
       {{"TERM", "vt100"}, {"COLORTERM", "truecolor"}}, false, ColourMode::kNone},
      {"no colours at all, even with the terminal's palette asked for", kNone,
       {{"TERM", "vt100"}}, true, ColourMode::kNone},
      {"NO_COLOR", k256, {{"TERM", "xterm-256color"}, {"NO_COLOR", "1"}}, false, ColourMode::kNone},
      {"NO_COLOR over direct colour", kRgbFlag,
       {{"TERM", "xterm-direct"}, {"COLORTERM", "truecolor"}, {"NO_COLOR", "yes"}}, false,
       ColourMode::kNone},
      {"an empty NO_COLOR, which asks for nothing", k256,
       {{"TERM", "xterm-256color"}, {"NO_COLOR", ""}}, false, ColourMode::kCube},
      {"the terminal's palette asked for on the command line over NO_COLOR", k256,
       {{"TERM", "xterm-256color"}, {"NO_COLOR", "1"}}, true, ColourMode::kPalette},
      {"xterm with direct colour, under its 8-colour TERM", kEight,
       {{"TERM", "xterm"}, {"XTERM_VERSION", "XTerm(379)"}}, false, ColourMode::kDirect},
      {"xterm from before direct colour", kEight,
       {{"TERM", "xterm"}, {"XTERM_VERSION", "XTerm(330)"}}, false, ColourMode::kCube},
      {"xterm from the first patch with direct colour", kEight,
       {{"TERM", "xterm"}, {"XTERM_VERSION", "XTerm(331)"}}, false, ColourMode::kDirect},
      {"xterm with a version number longer than any int", kEight,
       {{"TERM", "xterm"}, {"XTERM_VERSION", "XTerm(99999999999999999999)"}}, false,
       ColourMode::kDirect},
      {"xterm's variable inherited by a multiplexer", kEight,
       {{"TERM", "screen"}, {"XTERM_VERSION", "XTerm(379)"}}, false, ColourMode::kPalette},
      {"mlterm under its 8-colour TERM", kEight, {{"TERM", "mlterm"}, {"MLTERM", "3.9.0"}}, false,
       ColourMode::kCube},
      {"the terminal's own palette, asked for", kRgbFlag,
       {{"TERM", "xterm-direct"}, {"COLORTERM", "truecolor"}}, true, ColourMode::kPalette},
      {"the terminal's own palette on 256 colours", k256, {{"TERM", "xterm-256color"}}, true,
       ColourMode::kPalette},
  };
  // clang-format on
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    // Plays the part of getenv, null for an unset name, so that the real environment of the test
    // run cannot change the outcome. The pointer it returns belongs to the map in the table and
    // stays valid through the call.
    const auto lookup = [&](const char* name) -> const char* {
      const auto found = test.environment.find(name);
      return found == test.environment.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(host::ChooseColourMode(test.abilities, lookup, test.keep_palette), test.mode);
  }
}

// A select-graphic-rendition sequence that sets another foreground than
// the number asked for is told from one that sets it, however written; a
// sequence of another form is the terminal's own.
TEST(TerminalColoursTest, TellsASequenceThatNamesAnotherForeground) {
  struct Case {
    const char* sequence;
    // The palette number in the terminal's order, 0 to 15. Codes 30 to 37 give 0 to 7, and bold
    // adds 8, so 31 with bold is 9 and no longer 1; 90 to 97 give 8 to 15 directly.
    int number;
    // True also when a graphic-rendition sequence names no palette colour at all. An entry that
    // writes the number after a 3 turns 9 into 39, the default colour, and 11 into 311.
    bool another;
  } const kCases[] = {
      // clang-format off
      {"\x1b[91m", 9, false},
      {"\x1b[31m", 1, false},
      {"\x1b[38;5;9m", 9, false},
      {"\x1b[38:5:15m", 15, false},
      {"\x1b[31;1m", 9, false},       // bold shows the first 8 bright
      {"\x1b[1;37m", 15, false},
      {"\x1b[31;22m", 1, false},
      {"\x1b[31;1m", 1, true},
      {"\x1b[38:2::0:0:9m", 9, true},  // red, green and blue
      {"\x1b[38;2;0;0;15m", 15, true},
      {"\x1b[311m", 11, true},         // no room for two digits
      {"\x1b[39m", 9, true},           // the default colour
      {"\x1b[38m", 8, true},           // unfinished
      {"\x1b[59m", 9, true},
      {"\x1b[m", 9, true},
      {"\x1b[99999999999999999999m", 9, true},
      {"\x1b[<4m", 12, false},         // another form: the terminal's own
      {"\x1b" "b9", 9, false},
      {"", 9, false},
      // clang-format on
  };
  for (const Case& test : kCases) {
    // PrintToString writes the escape bytes in readable form, so a failure message does not act on
    // the terminal it is printed to. The std::string makes it print the text without the pointer's
    // address.
    SCOPED_TRACE(testing::PrintToString(std::string(test.sequence)) + " for " +
                 std::to_string(test.number));
    EXPECT_EQ(host::NamesAnotherForeground(test.sequence, test.number), test.another);
  }
}

// Entries whose setaf names each palette number as itself, in whatever
// form, keep their own bytes for the terminal's palette.
TEST(TerminalColoursTest, KeepsTheEntrysOwnFormWhereItNamesThePalette) {
  for (const char* term :
       {"xterm-16color", "xterm-256color", "linux-16color", "rxvt-unicode-256color",
        "xterm-direct16", "xterm-direct256", "d470", "tw52"}) {
    SCOPED_TRACE(term);
    std::optional<host::TerminalCapabilities> caps = host::TerminalCapabilities::Load(term);
    // Has to stop the test here, since caps is dereferenced next; a system without one of these
    // entries fails at that name and does not try the rest.
    ASSERT_TRUE(caps);
    const host::ColourWriter writer(*caps, ColourMode::kPalette);
    for (int pc = 0; pc < host::kPcColours; ++pc) {
      SCOPED_TRACE("PC colour " + std::to_string(pc));
      std::string out;
      writer.Append(pc, 0, out);
      // PC colours count blue as 1 and red as 4, terminals the other way round, so PC colour 1
      // must give the entry's foreground string filled with 4. Only the start is compared because
      // the same call also takes a background.
      EXPECT_TRUE(out.starts_with(host::FillCapability(caps->foreground, host::AnsiOfPc(pc))))
          << testing::PrintToString(out);
    }
  }
}

// A fixed palette is a row of data that one function reads: the 256-colour
// terminal's, and an 88-colour terminal's (a 4 x 4 x 4 cube and 8 greys)
// with nothing but its own row.
TEST(TerminalColoursTest, ReadsEachFixedPaletteFromItsRow) {
  constexpr uint8_t k88Levels[] = {0, 139, 205, 255};
  constexpr uint8_t k88Greys[] = {46, 92, 115, 139, 162, 185, 208, 231};
  // The cube starts at 16 and has 4 levels per channel, 64 entries up to 79; the 8 greys follow as
  // 80 to 87. Blue moves the index by 1, green by 4 and red by 16, hence 17, 20 and 32 below. With
  // 6 levels the steps are 1, 6 and 36, so full red is 16 + 5 * 36 = 196.
  const host::FixedPalette k88ColourPalette{16, k88Levels, k88Greys};
  struct Case {
    const char* name;
    // A reference, so the 88-colour palette has to be declared before the table and outlive it.
    const host::FixedPalette& palette;
    int index;
    host::Rgb colour;
  } const kCases[] = {
      {"256: the cube's first", host::k256ColourPalette, 16, {0, 0, 0}},
      {"256: blue's first step", host::k256ColourPalette, 17, {0, 0, 95}},
      {"256: green's first step", host::k256ColourPalette, 22, {0, 95, 0}},
      {"256: red in full", host::k256ColourPalette, 196, {255, 0, 0}},
      {"256: the cube's last", host::k256ColourPalette, 231, {255, 255, 255}},
      {"256: the first grey", host::k256ColourPalette, 232, {8, 8, 8}},
      {"256: the last grey", host::k256ColourPalette, 255, {238, 238, 238}},
      {"88: blue's first step", k88ColourPalette, 17, {0, 0, 139}},
      {"88: green's first step", k88ColourPalette, 20, {0, 139, 0}},
      {"88: red's first step", k88ColourPalette, 32, {139, 0, 0}},
      {"88: the cube's last", k88ColourPalette, 79, {255, 255, 255}},
      {"88: the first grey", k88ColourPalette, 80, {46, 46, 46}},
      {"88: the last grey", k88ColourPalette, 87, {231, 231, 231}},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    const host::Rgb colour = host::FixedEntryColour(test.palette, test.index);
    EXPECT_EQ(std::make_tuple(colour.red, colour.green, colour.blue),
              std::make_tuple(test.colour.red, test.colour.green, test.colour.blue));
    // Every entry is the nearest to its own colour, and nothing past the
    // last entry is ever chosen.
    EXPECT_EQ(host::NearestFixedEntry(test.palette, colour), test.index);
  }
  // end() is one past the last index: 16 + 216 cube entries + 24 greys.
  EXPECT_EQ(host::k256ColourPalette.end(), 256);
  EXPECT_EQ(k88ColourPalette.end(), 88);
  // White at 79 is 5 away on each channel and the last grey, 231, is 19 away, so a near-white
  // colour goes to the cube although the greys come later.
  EXPECT_EQ(host::NearestFixedEntry(k88ColourPalette, {250, 250, 250}), 79);
}

}  // namespace
