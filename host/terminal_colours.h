#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "console/palette.h"

namespace host {

// How the renderer names a colour to the terminal.
enum class ColourMode {
  // No colours: the terminal's own foreground and background, the bright
  // foregrounds in bold.
  kNone,
  // The terminal's own palette numbers 0-15 (or 0-7 and bold): its colour
  // theme decides what the player sees.
  kPalette,
  // The fixed colour cube and grey ramp of a 256-colour terminal (16-255),
  // which themes leave alone: the nearest entries to the PC's colours.
  kCube,
  // The PC's colours exactly, as red, green and blue.
  kDirect,
};

using console::Rgb;

constexpr int kPcColours = console::kPaletteColours;
// The colours of the PC's text palette, by their numbers.
inline constexpr const auto& kPcPalette = console::kPalette;

// A terminal's fixed colours beyond the palette's 16, which themes leave
// alone: a cube of red, green and blue from entry `first`, each side taking
// the levels `levels`, then the greys `greys`, one entry each.
struct FixedPalette {
  int first;
  std::span<const uint8_t> levels;
  std::span<const uint8_t> greys;

  int side() const { return static_cast<int>(levels.size()); }
  // The entry after the last.
  int end() const { return first + side() * side() * side() + static_cast<int>(greys.size()); }
};

// The fixed part of a 256-colour terminal (16-255): the 6 x 6 x 6 cube,
// then 24 greys.
extern const FixedPalette k256ColourPalette;

// The colour that entry `index` of `palette`'s fixed part shows.
Rgb FixedEntryColour(const FixedPalette& palette, int index);

// The entry of `palette`'s fixed part nearest to `colour`.
int NearestFixedEntry(const FixedPalette& palette, Rgb colour);

// The entry of the 256-colour fixed part nearest to PC colour `pc` (0-15).
int CubeEntryOfPc(int pc);

// The ANSI palette number (0-15) that stands for PC colour `pc` (0-15).
int AnsiOfPc(int pc);

// Looks up an environment variable; null when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// What the terminal tells of its colours: from its description and from
// the environment it set up.
struct ColourAbilities {
  int colours = 0;                // colors
  bool direct_flag = false;       // RGB (or Tc): setaf and setab take red, green, blue
  bool rgb_capabilities = false;  // setrgbf and setrgbb
};

// Chooses how colours are named to a terminal: none where it shows none,
// or where NO_COLOR is set and not empty unless `keep_terminal_palette`
// asks for colours; the terminal's own palette when `keep_terminal_palette`;
// else the PC's colours exactly where the terminal shows direct colour,
// the nearest cube entries where it has 256 colours, the palette otherwise.
ColourMode ChooseColourMode(const ColourAbilities& abilities, const EnvironmentLookup& environment,
                            bool keep_terminal_palette);

// Tells whether `sequence`, a plain select-graphic-rendition sequence
// ("ESC [ 3 1 ; 1 m"), sets a foreground other than palette number
// `number`: an RGB colour, another number, or no colour at all. A sequence
// of any other form is the terminal's own and taken on trust.
bool NamesAnotherForeground(std::string_view sequence, int number);

struct TerminalCapabilities;

// What the description `caps` tells of the terminal's colours.
ColourAbilities ColourAbilitiesOf(const TerminalCapabilities& caps);

// Names the PC's colours to a terminal in the mode chosen for it, with
// what its description has for them.
class ColourWriter {
 public:
  ColourWriter(const TerminalCapabilities& caps, ColourMode mode);

  // Appends what sets PC colour `foreground` (0-15) on PC colour
  // `background` (0-7), over plain attributes.
  void Append(int foreground, int background, std::string& out) const;

 private:
  void AppendNone(int foreground, std::string& out) const;
  void AppendPalette(int foreground, int background, std::string& out) const;
  void AppendCube(int foreground, int background, std::string& out) const;
  void AppendDirect(int foreground, int background, std::string& out) const;

  ColourMode mode_;
  int colours_;
  std::string foreground_;  // setaf
  std::string background_;  // setab
  std::string foreground_rgb_;
  std::string background_rgb_;
  std::string bold_;
  // Each PC colour as the terminal's palette number: by setaf, or in the
  // standard form where setaf would name something else for it.
  std::array<std::string, kPcColours> palette_foregrounds_;
};

}  // namespace host
