#include "host/terminal_colours.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using host::ColourAbilities;
using host::ColourMode;

TEST(TerminalColoursTest, ChoosesTheClosestWayToThePcColoursThatTheTerminalShows) {
  constexpr ColourAbilities kEight{8, false, false};
  constexpr ColourAbilities kSixteen{16, false, false};
  constexpr ColourAbilities k256{256, false, false};
  constexpr ColourAbilities kRgbFlag{0x1000000, true, false};
  constexpr ColourAbilities kRgbCapabilities{256, false, true};
  constexpr ColourAbilities kNone{0, false, false};
  struct Case {
    const char* name;
    ColourAbilities abilities;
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
       {{"TERM", "vt100"}, {"COLORTERM", "truecolor"}}, false, ColourMode::kPalette},
      {"xterm with direct colour, under its 8-colour TERM", kEight,
       {{"TERM", "xterm"}, {"XTERM_VERSION", "XTerm(379)"}}, false, ColourMode::kDirect},
      {"xterm from before direct colour", kEight,
       {{"TERM", "xterm"}, {"XTERM_VERSION", "XTerm(330)"}}, false, ColourMode::kCube},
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
    const auto lookup = [&](const char* name) -> const char* {
      const auto found = test.environment.find(name);
      return found == test.environment.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(host::ChooseColourMode(test.abilities, lookup, test.keep_palette), test.mode);
  }
}

}  // namespace
