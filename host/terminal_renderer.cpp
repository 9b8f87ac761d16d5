#include "host/terminal_renderer.h"

#include <curses.h>
#include <fcntl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "console/ascii.h"
#include "glyphs/cp437.h"

namespace host {
namespace {

// The smallest terminal that shows the game: the last row of the model is
// never written by the game, so 24 rows suffice.
constexpr int kMinimumRows = console::kScrollRows;
constexpr int kBrightColours = 8;
constexpr int kColoursWithBright = 16;
constexpr int kCubeColours = 256;
// The standard forms of a colour beyond the palette's 16, for terminals
// whose description has no capability for them: "38;5;N" or "38;2;R;G;B"
// for the foreground, 48 for the background, both in one sequence.
constexpr std::string_view kForegroundLayer = "38";
constexpr std::string_view kBackgroundLayer = "48";
constexpr std::string_view kIndexedForm = ";5;";
constexpr std::string_view kDirectForm = ";2;";
// Blanks around the screen need some foreground; only their background shows.
constexpr uint8_t kBorderForeground = 7;
// A terminal that cannot erase in a colour has the border drawn cell by cell,
// as far as this around the screen, so that a frame never grows with the
// terminal beyond a bound.
constexpr int kMaxBorderRows = 120;
constexpr int kMaxBorderColumns = 320;
// A row beyond any terminal's last: terminals keep the cursor on the
// screen, so addressing it reaches the last row whatever the size.
constexpr int kFarRow = 999;
// Cursor shapes by number: the terminal's own, block, underline.
constexpr int kStyleDefault = 0;
constexpr int kStyleBlock = 2;
constexpr int kStyleUnderline = 4;

// tputs hands its bytes to a plain function; this is where they go.
thread_local std::string* tputs_sink = nullptr;

int PutToSink(int byte) {
  tputs_sink->push_back(static_cast<char>(byte));
  return byte;
}

// Appends a capability with its padding handled by the terminfo layer.
void Put(std::string& out, const std::string& capability) {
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

// A parameterised capability filled in with `a` (and `b`, `c`).
std::string Fill(const std::string& capability, int a, int b = 0, int c = 0) {
  if (capability.empty()) return {};
  const char* text = tiparm(capability.c_str(), a, b, c);
  return text != nullptr ? std::string(text) : std::string();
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

// Tells whether the description says the terminal shows direct colour: RGB
// (a flag, or the bits of each colour as a number or a text) or Tc.
bool DescribesDirectColour() {
  return tigetflag("RGB") > 0 || tigetnum("RGB") > 0 || !StringCapability("RGB").empty() ||
         tigetflag("Tc") > 0;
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

// Breaks each paragraph into wrapped of at most `width` characters at its
// blanks; '~' joins words that stay on one line and shows as a blank. A
// word wider than a line makes it nothing, unless `drop_wide` drops it.
std::optional<std::vector<std::string>> WrapWords(const std::vector<std::string>& paragraphs,
                                                  size_t width, bool drop_wide) {
  std::vector<std::string> wrapped;
  for (const std::string& paragraph : paragraphs) {
    std::string line;
    size_t start = 0;
    while (start < paragraph.size()) {
      size_t end = paragraph.find(' ', start);
      if (end == std::string::npos) end = paragraph.size();
      std::string word = paragraph.substr(start, end - start);
      start = end + 1;
      std::replace(word.begin(), word.end(), '~', ' ');
      if (word.size() > width) {
        if (!drop_wide) return std::nullopt;
        continue;
      }
      if (!line.empty() && line.size() + 1 + word.size() > width) {
        wrapped.push_back(std::move(line));
        line.clear();
      }
      line += line.empty() ? word : " " + word;
    }
    if (!line.empty()) wrapped.push_back(std::move(line));
  }
  return wrapped;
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

}  // namespace

std::vector<std::string> NoticeLines(int terminal_rows, int terminal_columns) {
  const std::string size = std::to_string(terminal_columns) + "~x~" + std::to_string(terminal_rows);
  // From the fullest wording to the shortest: the first that fits in whole
  // words is shown.
  const std::vector<std::vector<std::string>> wordings = {
      {"Please enlarge this terminal", "to at least 80 columns and 24 rows.",
       "It is now " + size + "."},
      {"Please enlarge this terminal to 80~x~24.", "It is now " + size + "."},
      {"Enlarge to 80~x~24.", "Now " + size + "."},
      {"Enlarge to 80~x~24."},
  };
  // The last column stays free: writing it may wrap or scroll.
  const size_t width = static_cast<size_t>(std::max(1, terminal_columns - 1));
  const size_t height = static_cast<size_t>(std::max(1, terminal_rows));
  for (const std::vector<std::string>& wording : wordings) {
    std::optional<std::vector<std::string>> wrapped = WrapWords(wording, width, false);
    if (wrapped && wrapped->size() <= height) return *std::move(wrapped);
  }
  // Smaller still: the whole words of the shortest wording that fit.
  std::vector<std::string> wrapped = *WrapWords(wordings.back(), width, true);
  if (wrapped.size() > height) wrapped.resize(height);
  return wrapped;
}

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
  // Everything needed is copied out, so the loaded entry can go.
  del_curterm(cur_term);
  return caps;
}

TerminalRenderer::TerminalRenderer(TerminalCapabilities capabilities, bool utf8, int height,
                                   int width)
    : caps_(std::move(capabilities)), utf8_(utf8), rows_(height), columns_(width) {}

void TerminalRenderer::Resize(int height, int width) {
  rows_ = height;
  columns_ = width;
  Invalidate();
}

bool TerminalRenderer::too_small() const {
  return rows_ < kMinimumRows || columns_ < console::kColumns;
}

void TerminalRenderer::Invalidate() {
  sent_valid_ = false;
  showing_notice_ = false;
  pen_.reset();
  at_row_ = -1;
  cursor_visible_.reset();
  cursor_style_ = -1;
}

void TerminalRenderer::Start(std::string& out) {
  ResetAttributes(out);
  Put(out, caps_.clear_all);
  ShowCursor(false, out);
  at_row_ = -1;
}

void TerminalRenderer::Render(const console::TextScreen& screen, std::string& out) {
  if (too_small()) {
    RenderNotice(out);
    return;
  }
  if (!sent_valid_) BeginFullRedraw(out);
  for (int row = 1; row <= visible_rows(); ++row) {
    // Rows the screen has not changed since they were sent are not even
    // looked at: after the game sleeps they are no longer in the processor's
    // caches, and reading 2000 cells at every key would cost more than all
    // else the key does.
    const uint64_t revision = screen.RowRevision(row);
    if (sent_valid_ && sent_revisions_[row - 1] == revision) continue;
    sent_revisions_[row - 1] = revision;
    const console::CellRow& cells = screen.RowAt(row);
    console::CellRow& sent_row = sent_[row - 1];
    for (int column = 1; column <= console::kColumns; ++column) {
      const console::Cell& cell = cells[column - 1];
      console::Cell& sent = sent_row[column - 1];
      if (sent_valid_ && cell == sent) continue;
      DrawCell(row, column, cell, out);
      sent = cell;
    }
  }
  sent_valid_ = true;
  // The parentheses keep the curses macro of the same name away.
  PaintBorder((screen.border)(), out);
  PlaceCursor(screen, out);
}

// A terminal larger than the screen shows the border colour around it, as
// the frame around the cell area of a console.
void TerminalRenderer::PaintBorder(int border, std::string& out) {
  if (border == border_sent_) return;
  border_sent_ = border;
  const console::Cell blank{' ', kBorderForeground, static_cast<uint8_t>(border % 8), false};
  if (caps_.erases_in_colour && !caps_.erase_line_end.empty() && !caps_.erase_screen_end.empty()) {
    EraseBorder(blank, out);
    return;
  }
  const int last_row = std::min(rows_, kMaxBorderRows);
  const int last_column = std::min(columns_, kMaxBorderColumns);
  for (int row = 1; row <= last_row; ++row) {
    const int first = row <= console::kRows ? console::kColumns + 1 : 1;
    for (int column = first; column <= last_column; ++column) DrawCell(row, column, blank, out);
  }
}

// Erases right of the screen's rows and below them in the border's colour:
// a few bytes, whatever the terminal's size.
void TerminalRenderer::EraseBorder(const console::Cell& blank, std::string& out) {
  const Pen pen{blank.foreground, blank.background, blank.blink};
  for (int row = 1; row <= visible_rows() && columns_ > console::kColumns; ++row) {
    MoveTo(row, console::kColumns + 1, out);
    SetPen(pen, out);
    Put(out, caps_.erase_line_end);
  }
  if (rows_ <= console::kRows) return;
  MoveTo(console::kRows + 1, 1, out);
  SetPen(pen, out);
  Put(out, caps_.erase_screen_end);
}

void TerminalRenderer::Ring(std::string& out) const { Put(out, caps_.ring); }

void TerminalRenderer::Finish(std::string& out) {
  if (showing_notice_) {
    MoveTo(rows_, 1, out);
  } else {
    MoveTo(std::min(model_row_, visible_rows()), model_column_, out);
  }
  AppendRelease(out);
  ForgetTerminalState();
}

void TerminalRenderer::FinishBelow(std::string& out) {
  // The game's screen, or the border around it, reaches the terminal's
  // last row; a line end there scrolls up a fresh line in plain colours.
  MoveTo(rows_, 1, out);
  AppendRelease(out);
  out += "\r\n";
  ForgetTerminalState();
}

void TerminalRenderer::ForgetTerminalState() {
  line_drawing_ = false;
  pen_.reset();
  at_row_ = -1;
  cursor_visible_ = true;
  cursor_style_ = -1;
}

void TerminalRenderer::AppendEmergencyRelease(std::string& out) const {
  AppendRelease(out);
  out += Fill(caps_.move_cursor, kFarRow - 1, 0);
  out += "\r\n";
}

void TerminalRenderer::AppendRelease(std::string& out) const {
  if (!caps_.line_drawing_off.empty() && !utf8_) Put(out, caps_.line_drawing_off);
  Put(out, caps_.plain);
  // The user's own cursor shape cannot be asked for; the terminal's default
  // is the best guess.
  Put(out, Fill(caps_.cursor_style, kStyleDefault));
  Put(out, caps_.show_cursor);
}

// A terminal too small for the screen shows what to do instead; the game
// goes on waiting for keys and is drawn again once the terminal is larger.
void TerminalRenderer::RenderNotice(std::string& out) {
  if (showing_notice_) return;
  const std::vector<std::string> notice = NoticeLines(rows_, columns_);
  ResetAttributes(out);
  Put(out, caps_.clear_all);
  ShowCursor(false, out);
  const int count = static_cast<int>(notice.size());
  const int top = std::max(1, (rows_ - count) / 2 + 1);
  for (int i = 0; i < count; ++i) {
    const std::string& line = notice[i];
    MoveTo(top + i, std::max(1, (columns_ - static_cast<int>(line.size())) / 2 + 1), out);
    out += line;
  }
  at_row_ = -1;
  showing_notice_ = true;
  sent_valid_ = false;
}

void TerminalRenderer::BeginFullRedraw(std::string& out) {
  if (!utf8_) Put(out, caps_.line_drawing_enable);
  ResetAttributes(out);
  Put(out, caps_.clear_all);
  border_sent_ = -1;
  at_row_ = -1;
  showing_notice_ = false;
}

void TerminalRenderer::DrawCell(int row, int column, const console::Cell& cell, std::string& out) {
  const bool bottom_right = row == rows_ && column == columns_;
  // Writing the terminal's last cell with auto-margins scrolls it on some
  // terminals; margins go off around it, or the cell is left out.
  const bool needs_margins_off = bottom_right && caps_.auto_margins && !caps_.delays_wrap;
  if (needs_margins_off && (caps_.margins_off.empty() || caps_.margins_on.empty())) return;
  MoveTo(row, column, out);
  SetPen(Pen{cell.foreground, cell.background, cell.blink}, out);
  if (needs_margins_off) Put(out, caps_.margins_off);
  PutGlyph(cell.code, out);
  if (needs_margins_off) Put(out, caps_.margins_on);
  // After the last column the terminal's cursor position is uncertain.
  if (column == columns_) at_row_ = -1;
  else ++at_column_;
}

void TerminalRenderer::PutGlyph(uint8_t code, std::string& out) {
  if (utf8_) {
    out += glyphs::Utf8Of(code);
    return;
  }
  const glyphs::Glyph& glyph = glyphs::GlyphOf(code);
  const char drawn = glyph.acs != 0 ? LineDrawingByte(glyph.acs) : 0;
  SetLineDrawing(drawn != 0, out);
  if (drawn != 0) out += drawn;
  else out += console::ascii::IsPrintable(glyph.ascii) ? glyph.ascii : '?';
}

// The byte that draws line-drawing `letter` on this terminal, or 0 when the
// terminal has none.
char TerminalRenderer::LineDrawingByte(char letter) const {
  if (caps_.line_drawing_on.empty() || caps_.line_drawing_off.empty()) return 0;
  const std::string& map = caps_.line_drawing_map;
  for (size_t i = 0; i + 1 < map.size(); i += 2) {
    if (map[i] == letter) return console::ascii::IsPrintable(map[i + 1]) ? map[i + 1] : 0;
  }
  return 0;
}

void TerminalRenderer::MoveTo(int row, int column, std::string& out) {
  if (row == at_row_ && column == at_column_) return;
  // One step back, as after each key erased in line entry, is the
  // terminal's short backspace rather than a full cursor address.
  if (row == at_row_ && column == at_column_ - 1 && !caps_.step_left.empty()) {
    Put(out, caps_.step_left);
  } else {
    Put(out, Fill(caps_.move_cursor, row - 1, column - 1));
  }
  at_row_ = row;
  at_column_ = column;
}

void TerminalRenderer::SetPen(const Pen& pen, std::string& out) {
  if (pen_ == pen) return;
  ResetAttributes(out);
  switch (caps_.colour_mode) {
    case ColourMode::kPalette: SetPaletteColours(pen, out); break;
    case ColourMode::kCube: SetCubeColours(pen, out); break;
    case ColourMode::kDirect: SetDirectColours(pen, out); break;
  }
  if (pen.blink) Put(out, caps_.blink);
  pen_ = pen;
}

// The terminal's palette numbers; bright foregrounds are bold where the
// terminal has only 8 colours.
void TerminalRenderer::SetPaletteColours(const Pen& pen, std::string& out) const {
  const bool bright = pen.foreground >= kBrightColours;
  if (caps_.colours >= kColoursWithBright && !caps_.foreground.empty()) {
    Put(out, Fill(caps_.foreground, AnsiOfPc(pen.foreground)));
  } else {
    if (bright) Put(out, caps_.bold);
    if (caps_.colours >= 8) Put(out, Fill(caps_.foreground, AnsiOfPc(pen.foreground & 7)));
  }
  if (caps_.colours >= 8) Put(out, Fill(caps_.background, AnsiOfPc(pen.background)));
}

void TerminalRenderer::SetCubeColours(const Pen& pen, std::string& out) const {
  const int foreground = CubeEntryOfPc(pen.foreground);
  const int background = CubeEntryOfPc(pen.background);
  if (caps_.colours >= kCubeColours && !caps_.foreground.empty() && !caps_.background.empty()) {
    Put(out, Fill(caps_.foreground, foreground));
    Put(out, Fill(caps_.background, background));
    return;
  }
  out += ExtendedColours(ExtendedColour(kForegroundLayer, kIndexedForm, {foreground}),
                         ExtendedColour(kBackgroundLayer, kIndexedForm, {background}));
}

void TerminalRenderer::SetDirectColours(const Pen& pen, std::string& out) const {
  const Rgb foreground = kPcPalette[pen.foreground];
  const Rgb background = kPcPalette[pen.background];
  if (!caps_.foreground_rgb.empty() && !caps_.background_rgb.empty()) {
    Put(out, Fill(caps_.foreground_rgb, foreground.red, foreground.green, foreground.blue));
    Put(out, Fill(caps_.background_rgb, background.red, background.green, background.blue));
    return;
  }
  out += ExtendedColours(ExtendedColour(kForegroundLayer, kDirectForm,
                                        {foreground.red, foreground.green, foreground.blue}),
                         ExtendedColour(kBackgroundLayer, kDirectForm,
                                        {background.red, background.green, background.blue}));
}

void TerminalRenderer::SetLineDrawing(bool on, std::string& out) {
  if (on == line_drawing_) return;
  Put(out, on ? caps_.line_drawing_on : caps_.line_drawing_off);
  line_drawing_ = on;
}

// Plain attributes; the line-drawing set goes off first, as the plain
// attributes do not switch it off on every terminal.
void TerminalRenderer::ResetAttributes(std::string& out) {
  SetLineDrawing(false, out);
  Put(out, caps_.plain);
  pen_.reset();
}

void TerminalRenderer::PlaceCursor(const console::TextScreen& screen, std::string& out) {
  model_row_ = screen.cursor_row();
  model_column_ = screen.cursor_column();
  const console::CursorShape shape = screen.cursor_shape();
  if (shape == console::CursorShape::kHidden || model_row_ > visible_rows()) {
    ShowCursor(false, out);
    return;
  }
  MoveTo(model_row_, model_column_, out);
  // A terminal has no half block; the full block stands for it.
  SetCursorStyle(shape == console::CursorShape::kUnderline ? kStyleUnderline : kStyleBlock, out);
  ShowCursor(true, out);
}

void TerminalRenderer::ShowCursor(bool visible, std::string& out) {
  if (cursor_visible_ == visible) return;
  Put(out, visible ? caps_.show_cursor : caps_.hide_cursor);
  cursor_visible_ = visible;
}

void TerminalRenderer::SetCursorStyle(int style, std::string& out) {
  if (style == cursor_style_ || caps_.cursor_style.empty()) return;
  Put(out, Fill(caps_.cursor_style, style));
  cursor_style_ = style;
}

int TerminalRenderer::visible_rows() const { return std::min(console::kRows, rows_); }

}  // namespace host
