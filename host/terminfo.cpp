#include "host/terminfo.h"

#include <curses.h>
#include <fcntl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "console/ascii.h"

namespace host {
namespace {

// tputs hands its bytes to a plain function; this is where they go.
thread_local std::string* tputs_sink = nullptr;

int PutToSink(int byte) {
  tputs_sink->push_back(static_cast<char>(byte));
  return byte;
}

std::string StringCapability(const char* name) {
  const char* value = tigetstr(name);
  // tigetstr returns (char*)-1 for a name that is no string capability.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

// A parameterised capability that can be filled in with `parameters`
// numbers; empty, as if the terminal lacked it, when it cannot.
std::string NumberCapability(const char* name, int parameters) {
  std::string value = StringCapability(name);
  return TakesNumberParameters(value, parameters) ? value : std::string();
}

// Tells whether the description says the terminal shows direct colour: RGB
// (a flag, or the bits of each colour as a number or a text) or Tc.
bool DescribesDirectColour() {
  return tigetflag("RGB") > 0 || tigetnum("RGB") > 0 || !StringCapability("RGB").empty() ||
         tigetflag("Tc") > 0;
}

// The terminal type's name: `term`, else TERM.
std::string_view TypeName(const char* term) {
  if (term == nullptr) term = std::getenv("TERM");
  return term != nullptr ? std::string_view(term) : std::string_view();
}

bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }

// The operations of the parameter language that take no operand from the
// text and use no string: output of a character, arithmetic, logic,
// comparison, the increment and the conditional's parts.
constexpr std::string_view kNumberOperations = "%c+-*/m&|^=<>AO!~i?te;";
// Flags of a formatted number: "%:-3d", "%#x", "% d".
constexpr std::string_view kFormatFlags = "-+# ";
constexpr std::string_view kNumberConversions = "doxX";

// Skips a formatted number's flags, width and precision from `at`; returns
// the position of its conversion letter, or npos when none follows.
size_t ConversionOfFormat(std::string_view text, size_t at) {
  if (at < text.size() && text[at] == ':') ++at;
  while (at < text.size() && kFormatFlags.find(text[at]) != std::string_view::npos) ++at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && IsDigit(text[at])) ++at;
  }
  if (at < text.size() && kNumberConversions.find(text[at]) != std::string_view::npos) return at;
  return std::string_view::npos;
}

// The string capabilities copied out of a description: the field each
// fills, its terminfo name, and the number parameters it takes (0 for a
// plain string).
struct StringField {
  std::string TerminalCapabilities::*field;
  const char* name;
  int parameters;
};

constexpr StringField kStringFields[] = {
    {&TerminalCapabilities::clear_all, "clear", 0},
    {&TerminalCapabilities::move_cursor, "cup", 2},
    {&TerminalCapabilities::step_left, "cub1", 0},
    {&TerminalCapabilities::plain, "sgr0", 0},
    {&TerminalCapabilities::foreground, "setaf", 1},
    {&TerminalCapabilities::background, "setab", 1},
    {&TerminalCapabilities::foreground_rgb, "setrgbf", 3},
    {&TerminalCapabilities::background_rgb, "setrgbb", 3},
    {&TerminalCapabilities::bold, "bold", 0},
    {&TerminalCapabilities::blink, "blink", 0},
    {&TerminalCapabilities::hide_cursor, "civis", 0},
    {&TerminalCapabilities::show_cursor, "cnorm", 0},
    {&TerminalCapabilities::cursor_style, "Ss", 1},
    {&TerminalCapabilities::line_drawing_on, "smacs", 0},
    {&TerminalCapabilities::line_drawing_off, "rmacs", 0},
    {&TerminalCapabilities::line_drawing_map, "acsc", 0},
    {&TerminalCapabilities::line_drawing_enable, "enacs", 0},
    {&TerminalCapabilities::margins_off, "rmam", 0},
    {&TerminalCapabilities::margins_on, "smam", 0},
    {&TerminalCapabilities::ring, "bel", 0},
    {&TerminalCapabilities::erase_line_end, "el", 0},
    {&TerminalCapabilities::erase_screen_end, "ed", 0},
    {&TerminalCapabilities::paste_brackets_on, "BE", 0},
    {&TerminalCapabilities::paste_brackets_off, "BD", 0},
};

// The flags copied out of a description, by their terminfo names.
struct FlagField {
  bool TerminalCapabilities::*field;
  const char* name;
};

constexpr FlagField kFlagFields[] = {
    {&TerminalCapabilities::erases_in_colour, "bce"},
    {&TerminalCapabilities::auto_margins, "am"},
    {&TerminalCapabilities::delays_wrap, "xenl"},
};

// Terminals that take the standard cursor-shape sequence (DECSCUSR) though
// their entries have no Ss, by their type's name: the name itself, or the
// name followed by a variant ("rxvt-unicode-256color"). Any other terminal
// without Ss keeps its cursor's shape.
constexpr std::string_view kCursorShapeTerminals[] = {
    "xterm-kitty", "rxvt-unicode", "mlterm", "konsole", "putty", "foot", "gnome",
};
constexpr const char* kStandardCursorStyle = "\033[%p1%d q";

bool TakesStandardCursorStyle(std::string_view type) {
  for (std::string_view known : kCursorShapeTerminals) {
    if (type == known || (type.starts_with(known) && type[known.size()] == '-')) return true;
  }
  return false;
}

// The standard reset of every attribute and colour.
constexpr const char* kPlainReset = "\033[m";
// sgr takes nine parameters, one for each attribute.
constexpr int kAttributeParameters = 9;

// What turns every attribute off on a terminal whose description has no
// sgr0: its sgr with every attribute off, else the plain reset where the
// game sets attributes or colours at all; nothing where it sets none.
std::string PlainAttributes(const TerminalCapabilities& caps) {
  const std::string attributes = StringCapability("sgr");
  if (TakesNumberParameters(attributes, kAttributeParameters)) {
    const char* off = tiparm(attributes.c_str(), 0, 0, 0, 0, 0, 0, 0, 0, 0);
    if (off != nullptr && *off != '\0') return off;
  }
  const bool sets_attributes = !caps.bold.empty() || !caps.blink.empty() || caps.colours > 0 ||
                               !caps.foreground.empty() || !caps.background.empty();
  return sets_attributes ? kPlainReset : "";
}

}  // namespace

bool TakesNumberParameters(std::string_view text, int parameters) {
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '%') continue;
    if (++at == text.size()) return false;
    const char operation = text[at];
    const bool has_operand = at + 1 < text.size();
    if (operation == 'p') {
      // %p1 .. %p9 push a parameter.
      if (!has_operand || text[at + 1] < '1' || text[at + 1] > '0' + parameters) return false;
      ++at;
    } else if (operation == 'P' || operation == 'g') {
      // A variable, set or fetched: a letter names it.
      const char name = has_operand ? text[at + 1] : 0;
      if (!console::ascii::IsLetter(name)) return false;
      ++at;
    } else if (operation == '\'') {
      // A character constant: %'c'.
      if (at + 2 >= text.size() || text[at + 2] != '\'') return false;
      at += 2;
    } else if (operation == '{') {
      // A number constant: %{12}.
      const size_t close = text.find('}', at);
      if (close == std::string_view::npos || close == at + 1) return false;
      for (size_t digit = at + 1; digit < close; ++digit) {
        if (!IsDigit(text[digit])) return false;
      }
      at = close;
    } else if (kNumberOperations.find(operation) == std::string_view::npos) {
      // Anything else must be a formatted number; %s and %l, which take a
      // string, and unknown operations do not fit.
      const size_t conversion = ConversionOfFormat(text, at);
      if (conversion == std::string_view::npos) return false;
      at = conversion;
    }
  }
  return true;
}

std::optional<TerminalCapabilities> TerminalCapabilities::Load(const char* term) {
  // The descriptor only serves setupterm's size query, which is not used.
  const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  int error = 0;
  const bool loaded = setupterm(term, null_fd >= 0 ? null_fd : STDOUT_FILENO, &error) == OK;
  if (null_fd >= 0) close(null_fd);
  if (!loaded) return std::nullopt;
  TerminalCapabilities caps;
  for (const StringField& string : kStringFields) {
    caps.*string.field = string.parameters > 0 ? NumberCapability(string.name, string.parameters)
                                               : StringCapability(string.name);
  }
  for (const FlagField& flag : kFlagFields) caps.*flag.field = tigetflag(flag.name) > 0;
  caps.colours = std::max(0, tigetnum("colors"));
  caps.direct_flag = DescribesDirectColour();
  if (caps.plain.empty()) caps.plain = PlainAttributes(caps);
  if (caps.cursor_style.empty() && TakesStandardCursorStyle(TypeName(term))) {
    caps.cursor_style = kStandardCursorStyle;
  }
  // Everything needed is copied out, so the loaded entry can go.
  del_curterm(cur_term);
  return caps;
}

void PutCapability(std::string& out, const std::string& capability) {
  if (capability.empty()) return;
  // Most capabilities ask for no padding and go out as they are, which
  // keeps the terminfo layer off the path of every typed key.
  if (capability.find("$<") == std::string::npos) {
    out += capability;
    return;
  }
  tputs_sink = &out;
  tputs(capability.c_str(), 1, PutToSink);
  tputs_sink = nullptr;
}

std::string FillCapability(const std::string& capability, int a, int b, int c) {
  if (capability.empty()) return {};
  const char* text = tiparm(capability.c_str(), a, b, c);
  return text != nullptr ? std::string(text) : std::string();
}

}  // namespace host
