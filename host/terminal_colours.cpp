#include "host/terminal_colours.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "host/terminfo.h"

namespace host {
namespace {

// The ANSI palette number of each PC colour 0-7; 8-15 are these plus 8.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// The first bright colour; a terminal with fewer colours than this shows
// none, and one with this many shows the bright ones in bold.
constexpr int kBrightColours = 8;

// The levels of the 256-colour cube (0, then 95 to 255 in steps of 40)
// and its greys (8 to 238 in steps of 10).
constexpr uint8_t k256ColourLevels[] = {0, 95, 135, 175, 215, 255};
constexpr uint8_t k256ColourGreys[] = {8,   18,  28,  38,  48,  58,  68,  78,  88,  98,  108, 118,
                                       128, 138, 148, 158, 168, 178, 188, 198, 208, 218, 228, 238};
// The standard forms of a colour beyond the palette's 16, for terminals
// whose description has no capability for them: "38;5;N" or "38;2;R;G;B"
// for the foreground, 48 for the background, both in one sequence.
constexpr std::string_view kForegroundLayer = "38";
constexpr std::string_view kBackgroundLayer = "48";
constexpr std::string_view kIndexedForm = ";5;";
constexpr std::string_view kDirectForm = ";2;";
// The numbers of select graphic rendition that set the foreground: bold,
// which shows the palette's first 8 bright, the first 8, the bright 8, and
// the extended forms with their kinds (an index, or red, green and blue).
constexpr int kSgrBold = 1;
constexpr int kSgrNotBold = 22;
constexpr int kSgrForeground = 30;
constexpr int kSgrBrightForeground = 90;
constexpr int kSgrExtendedForeground = 38;
constexpr int kSgrIndexed = 5;
constexpr std::string_view kSgrOpening = "\033[";
constexpr char kSgrEnd = 'm';
// The values of COLORTERM by which terminals announce direct colour.
constexpr std::string_view kDirectColourNames[] = {"truecolor", "24bit"};
// Under a multiplexer that passes no direct colour, COLORTERM still tells
// of the terminal it was started in.
constexpr std::string_view kMultiplexerWithoutDirectColour = "screen";

// A terminal whose usual TERM describes fewer colours than it shows,
// known by a variable it sets for its programs. The TERM it sets must
// still stand, so that a program started inside it with a TERM of its own
// (a multiplexer) is not taken for it.
struct SelfNamedTerminal {
  const char* variable;
  std::string_view term_prefix;
  ColourMode mode;
};
constexpr SelfNamedTerminal kSelfNamedTerminals[] = {
    {"XTERM_VERSION", "xterm", ColourMode::kCube},
    {"MLTERM", "mlterm", ColourMode::kCube},
};
// XTERM_VERSION reads "XTerm(379)"; from this patch on xterm shows direct
// colour exactly.
constexpr int kXtermDirectColourPatch = 331;
constexpr const char* kXtermVersion = "XTERM_VERSION";
// Set and not empty, the user asks programs for no colours.
constexpr const char* kNoColour = "NO_COLOR";

int SquaredDistance(Rgb a, Rgb b) {
  const int red = a.red - b.red;
  const int green = a.green - b.green;
  const int blue = a.blue - b.blue;
  return red * red + green * green + blue * blue;
}

std::string_view Variable(const EnvironmentLookup& environment, const char* name) {
  const char* value = environment(name);
  return value != nullptr ? std::string_view(value) : std::string_view();
}

bool AnnouncesDirectColour(const EnvironmentLookup& environment) {
  if (Variable(environment, "TERM").starts_with(kMultiplexerWithoutDirectColour)) return false;
  const std::string_view colorterm = Variable(environment, "COLORTERM");
  for (std::string_view name : kDirectColourNames) {
    if (colorterm == name) return true;
  }
  return false;
}

// The patch number in XTERM_VERSION's "XTerm(379)"; 0 when there is none.
int XtermPatch(std::string_view version) {
  const size_t open = version.find('(');
  if (open == std::string_view::npos) return 0;
  int patch = 0;
  for (size_t at = open + 1; at < version.size() && version[at] >= '0' && version[at] <= '9';
       ++at) {
    if (patch > kXtermDirectColourPatch) break;  // large enough; no overflow
    patch = patch * 10 + (version[at] - '0');
  }
  return patch;
}

// The mode a terminal known by its variable shows, or nothing when none
// of them is here.
std::optional<ColourMode> SelfNamedMode(const EnvironmentLookup& environment) {
  const std::string_view term = Variable(environment, "TERM");
  for (const SelfNamedTerminal& terminal : kSelfNamedTerminals) {
    if (environment(terminal.variable) == nullptr || !term.starts_with(terminal.term_prefix)) {
      continue;
    }
    if (std::string_view(terminal.variable) == kXtermVersion &&
        XtermPatch(Variable(environment, kXtermVersion)) >= kXtermDirectColourPatch) {
      return ColourMode::kDirect;
    }
    return terminal.mode;
  }
  return std::nullopt;
}

// The standard form of the colour `values` (an index, or red, green and
// blue) in the layer `layer`, without the sequence's opening and end.
std::string ExtendedColour(std::string_view layer, std::string_view form,
                           std::initializer_list<int> values) {
  std::string text(layer);
  text += form;
  for (int value : values) {
    if (text.back() != ';') text += ';';
    text += std::to_string(value);
  }
  return text;
}

// One sequence that sets both colours in their standard forms.
std::string ExtendedColours(const std::string& foreground, const std::string& background) {
  return "\033[" + foreground + ";" + background + "m";
}

// The numbers of a plain select-graphic-rendition sequence, its
// separators (';' and ':') alike; nothing for a sequence of another form.
std::optional<std::vector<int>> SgrNumbers(std::string_view sequence) {
  if (!sequence.starts_with(kSgrOpening) || !sequence.ends_with(kSgrEnd)) return std::nullopt;
  const std::string_view body =
      sequence.substr(kSgrOpening.size(), sequence.size() - kSgrOpening.size() - 1);
  constexpr int kLargest = 1 << 24;  // beyond any colour, so no overflow
  std::vector<int> numbers{0};
  for (char byte : body) {
    if (byte == ';' || byte == ':') {
      numbers.push_back(0);
    } else if (byte >= '0' && byte <= '9') {
      numbers.back() = std::min(kLargest, numbers.back() * 10 + (byte - '0'));
    } else {
      return std::nullopt;
    }
  }
  return numbers;
}

// The palette number the numbers of a sequence set the foreground to;
// nothing when they set none, or set something else besides.
std::optional<int> ForegroundOf(const std::vector<int>& numbers) {
  std::optional<int> colour;
  bool bold = false;
  for (size_t at = 0; at < numbers.size(); ++at) {
    const int number = numbers[at];
    if (number == kSgrBold || number == kSgrNotBold) {
      bold = number == kSgrBold;
    } else if (number >= kSgrForeground && number < kSgrForeground + kBrightColours) {
      colour = number - kSgrForeground;
    } else if (number >= kSgrBrightForeground && number < kSgrBrightForeground + kBrightColours) {
      colour = number - kSgrBrightForeground + kBrightColours;
    } else if (number == kSgrExtendedForeground && at + 2 < numbers.size() &&
               numbers[at + 1] == kSgrIndexed) {
      colour = numbers[at + 2];
      at += 2;
    } else {
      return std::nullopt;
    }
  }
  if (colour && bold && *colour < kBrightColours) *colour += kBrightColours;
  return colour;
}

}  // namespace

bool NamesAnotherForeground(std::string_view sequence, int number) {
  const std::optional<std::vector<int>> numbers = SgrNumbers(sequence);
  return numbers && ForegroundOf(*numbers) != number;
}

constexpr FixedPalette k256ColourPalette{16, k256ColourLevels, k256ColourGreys};

Rgb FixedEntryColour(const FixedPalette& palette, int index) {
  const int side = palette.side();
  const int cube = index - palette.first;
  if (cube >= side * side * side) {
    const uint8_t level = palette.greys[cube - side * side * side];
    return {level, level, level};
  }
  return {palette.levels[cube / (side * side)], palette.levels[cube / side % side],
          palette.levels[cube % side]};
}

int NearestFixedEntry(const FixedPalette& palette, Rgb colour) {
  int nearest = palette.first;
  for (int index = palette.first + 1; index < palette.end(); ++index) {
    if (SquaredDistance(FixedEntryColour(palette, index), colour) <
        SquaredDistance(FixedEntryColour(palette, nearest), colour)) {
      nearest = index;
    }
  }
  return nearest;
}

int CubeEntryOfPc(int pc) {
  static const std::array<int, kPcColours> kEntries = [] {
    std::array<int, kPcColours> entries{};
    for (int colour = 0; colour < kPcColours; ++colour) {
      entries[colour] = NearestFixedEntry(k256ColourPalette, kPcPalette[colour]);
    }
    return entries;
  }();
  return kEntries[pc];
}

int AnsiOfPc(int pc) { return kAnsiOfPc[pc % kBrightColours] + (pc & kBrightColours); }

ColourMode ChooseColourMode(const ColourAbilities& abilities, const EnvironmentLookup& environment,
                            bool keep_terminal_palette) {
  // A terminal without colours shows none, whatever the environment says.
  if (abilities.colours < kBrightColours) return ColourMode::kNone;
  if (keep_terminal_palette) return ColourMode::kPalette;
  if (!Variable(environment, kNoColour).empty()) return ColourMode::kNone;
  if (abilities.direct_flag || abilities.rgb_capabilities || AnnouncesDirectColour(environment)) {
    return ColourMode::kDirect;
  }
  if (const std::optional<ColourMode> mode = SelfNamedMode(environment)) return *mode;
  return abilities.colours >= k256ColourPalette.end() ? ColourMode::kCube : ColourMode::kPalette;
}

ColourAbilities ColourAbilitiesOf(const TerminalCapabilities& caps) {
  return {caps.colours, caps.direct_flag,
          !caps.foreground_rgb.empty() && !caps.background_rgb.empty()};
}

ColourWriter::ColourWriter(const TerminalCapabilities& caps, ColourMode mode)
    : mode_(mode),
      colours_(caps.colours),
      foreground_(caps.foreground),
      background_(caps.background),
      foreground_rgb_(caps.foreground_rgb),
      background_rgb_(caps.background_rgb),
      bold_(caps.bold) {
  if (mode_ != ColourMode::kPalette || colours_ < kPcColours) return;
  for (int pc = 0; pc < kPcColours; ++pc) {
    const int number = AnsiOfPc(pc);
    std::string& sequence = palette_foregrounds_[pc];
    sequence = FillCapability(foreground_, number);
    // From 8 up, setaf may take the number for red, green and blue, or have
    // no room for it; the standard form names the bright colours instead.
    if (number >= kBrightColours && NamesAnotherForeground(sequence, number)) {
      sequence = std::string(kSgrOpening) +
                 std::to_string(kSgrBrightForeground + number - kBrightColours) + kSgrEnd;
    }
  }
}

void ColourWriter::Append(int foreground, int background, std::string& out) const {
  switch (mode_) {
    case ColourMode::kNone: AppendNone(foreground, out); break;
    case ColourMode::kPalette: AppendPalette(foreground, background, out); break;
    case ColourMode::kCube: AppendCube(foreground, background, out); break;
    case ColourMode::kDirect: AppendDirect(foreground, background, out); break;
  }
}

void ColourWriter::AppendNone(int foreground, std::string& out) const {
  if (foreground >= kBrightColours) PutCapability(out, bold_);
}

// The terminal's palette numbers; bright foregrounds are bold where the
// terminal has only 8 colours.
void ColourWriter::AppendPalette(int foreground, int background, std::string& out) const {
  if (colours_ < kBrightColours) {
    AppendNone(foreground, out);
    return;
  }
  if (colours_ >= kPcColours && !foreground_.empty()) {
    PutCapability(out, palette_foregrounds_[foreground]);
  } else {
    AppendNone(foreground, out);
    PutCapability(out, FillCapability(foreground_, AnsiOfPc(foreground % kBrightColours)));
  }
  PutCapability(out, FillCapability(background_, AnsiOfPc(background)));
}

void ColourWriter::AppendCube(int foreground, int background, std::string& out) const {
  const int foreground_entry = CubeEntryOfPc(foreground);
  const int background_entry = CubeEntryOfPc(background);
  if (colours_ >= k256ColourPalette.end() && !foreground_.empty() && !background_.empty()) {
    PutCapability(out, FillCapability(foreground_, foreground_entry));
    PutCapability(out, FillCapability(background_, background_entry));
    return;
  }
  out += ExtendedColours(ExtendedColour(kForegroundLayer, kIndexedForm, {foreground_entry}),
                         ExtendedColour(kBackgroundLayer, kIndexedForm, {background_entry}));
}

void ColourWriter::AppendDirect(int foreground, int background, std::string& out) const {
  const Rgb front = kPcPalette[foreground];
  const Rgb back = kPcPalette[background];
  if (!foreground_rgb_.empty() && !background_rgb_.empty()) {
    PutCapability(out, FillCapability(foreground_rgb_, front.red, front.green, front.blue));
    PutCapability(out, FillCapability(background_rgb_, back.red, back.green, back.blue));
    return;
  }
  out += ExtendedColours(
      ExtendedColour(kForegroundLayer, kDirectForm, {front.red, front.green, front.blue}),
      ExtendedColour(kBackgroundLayer, kDirectForm, {back.red, back.green, back.blue}));
}

}  // namespace host
