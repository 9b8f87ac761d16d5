#include "console/keyboard.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "console/ascii.h"
#include "console/pc_letter_case.h"
#include "console/program_end.h"

namespace console {
namespace {

constexpr std::string_view kBreakMessage = "*Break*";
constexpr std::string_view kRedoMessage = "?Redo from start";
using ascii::kBell;
using ascii::kBlank;
using ascii::kComma;
using ascii::kQuote;
// What Ctrl+PgDn types: the smiling face.
constexpr uint8_t kSmiley = 1;

std::string KeyText(uint8_t code) { return std::string(1, static_cast<char>(code)); }

// ---------------------------------------------------------------------------
// Taking the one field from a typed line.

// The blanks skipped before a field and allowed after a closing quote.
bool IsFieldBlank(char c) { return c == kBlank || c == ascii::kTab || c == ascii::kLineFeed; }

// `rest` is the line after its opening quote.
std::optional<std::string> TakeQuotedField(std::string_view rest) {
  const size_t close = rest.find(kQuote);
  if (close == std::string_view::npos) return std::string(rest);
  const std::string_view after = rest.substr(close + 1);
  if (!std::all_of(after.begin(), after.end(), IsFieldBlank)) return std::nullopt;
  return std::string(rest.substr(0, close));
}

// The field runs to the end of the line; only one is asked for, so a comma
// makes the line invalid.
std::optional<std::string> TakePlainField(std::string_view text) {
  if (text.find(kComma) != std::string_view::npos) return std::nullopt;
  const size_t last = text.find_last_not_of(kBlank);
  if (last == std::string_view::npos) return std::string();
  return std::string(text.substr(0, last + 1));
}

// ---------------------------------------------------------------------------
// The line editor's keys.

// The typed codes that the editor knows, each named by the key it does the
// same as; Left and Right are the writer's own cursor moves.
namespace typed {
constexpr uint8_t kCtrlLeft = 2;
constexpr uint8_t kCtrlEnd = 5;
constexpr uint8_t kCtrlRight = 6;
constexpr uint8_t kCtrlEnter = ascii::kLineFeed;
constexpr uint8_t kHome = 11;
constexpr uint8_t kCtrlHome = 12;
constexpr uint8_t kEnd = 14;
constexpr uint8_t kInsert = 18;
constexpr uint8_t kRight = kCursorRight;
constexpr uint8_t kLeft = kCursorLeft;
constexpr uint8_t kUp = 30;
constexpr uint8_t kDown = 31;
}  // namespace typed

// ---------------------------------------------------------------------------
// Screen cells that keep pointing at the same text while the screen scrolls.

struct TrackedCell {
  int row;
  int column;
  uint64_t scrolls;  // the screen's scroll count when the cell was taken
};

TrackedCell CursorCell(const TextScreen& screen) {
  return {screen.cursor_row(), screen.cursor_column(), screen.scroll_count()};
}

// Puts the cursor on `cell` as it stands now: every scroll since it was
// taken moves it up one row, while it is below row 1.
void ReturnTo(TextScreen& screen, const TrackedCell& cell) {
  const uint64_t scrolls = screen.scroll_count() - cell.scrolls;
  const int row =
      scrolls >= static_cast<uint64_t>(cell.row) ? 1 : cell.row - static_cast<int>(scrolls);
  screen.Locate(row, cell.column);
}

// The screen cells a stored character takes: the beep writes nothing, so it
// takes none, and the cursor never steps over an empty cell for it.
int CellsOf(char c) { return static_cast<uint8_t>(c) == kBell ? 0 : 1; }

int CellsOf(std::string_view text) {
  return static_cast<int>(
      std::count_if(text.begin(), text.end(), [](char c) { return CellsOf(c) == 1; }));
}

}  // namespace

std::string ExtendedKey(uint8_t scan_code) { return KeyTextOf(Scan(scan_code)); }

std::optional<std::string> TakeField(std::string_view line) {
  const auto first = std::find_if_not(line.begin(), line.end(), IsFieldBlank);
  line.remove_prefix(static_cast<size_t>(first - line.begin()));
  if (!line.empty() && line.front() == kQuote) return TakeQuotedField(line.substr(1));
  return TakePlainField(line);
}

// ---------------------------------------------------------------------------
// The editing of one line: the screen's cursor is the editor's cursor, and
// every stored character stands in its cell on the screen.

class Keyboard::LineEditor {
  // Tells the host that a line is typed while it lives, however the line
  // entry ends.
  class TypingNotice {
   public:
    explicit TypingNotice(Host& host) : host_(host) { host_.NoteLineEntry(true); }
    ~TypingNotice() { host_.NoteLineEntry(false); }
    TypingNotice(const TypingNotice&) = delete;
    TypingNotice& operator=(const TypingNotice&) = delete;

   private:
    Host& host_;
  };

 public:
  explicit LineEditor(Keyboard& keyboard)
      : keyboard_(keyboard), screen_(keyboard.screen_), start_(CursorCell(screen_)) {}

  // Whether the editor types `code` as a character, as Act does.
  static bool Types(uint8_t code);

  // Lets the player edit until Enter and returns the line.
  std::string Run() {
    keyboard_.insert_mode_ = false;
    const TypingNotice typing(keyboard_.host_);
    while (!entered_) {
      Act(WaitForEditKey());
      CheckInvariants();
    }
    return line_;
  }

 private:
  // One key the editor acts on, what it does, and whether it switches insert
  // mode off first.
  struct EditKey {
    KeyProduct key;
    void (LineEditor::*act)();
    bool ends_insert;
  };
  static const EditKey kEditKeys[];

  // Acts on the key text `key` by the table; a key it does not list is
  // refused when it has no character, and typed otherwise.
  void Act(std::string_view key);

  // Shows the cursor in the shape of the mode while waiting, hides it after.
  std::string WaitForEditKey() {
    screen_.SetCursorShape(keyboard_.insert_mode_ ? CursorShape::kHalfBlock
                                                  : CursorShape::kUnderline);
    std::string key = keyboard_.WaitForKeyText();
    screen_.SetCursorShape(CursorShape::kHidden);
    return key;
  }

  bool at_end() const { return cursor_ == line_.size(); }
  bool full() const { return line_.size() >= static_cast<size_t>(kMaxLineLength); }

  void Enter() { entered_ = true; }
  void Break() { keyboard_.Break(); }
  void Refuse() { keyboard_.StartTone(Tone::kRefusal); }
  void ToggleInsert() { keyboard_.insert_mode_ = !keyboard_.insert_mode_; }
  void TypeSmiley() { Type(kSmiley); }

  // Overwrites the character at the cursor, appends, or inserts in insert
  // mode; a line already at its limit takes no more characters.
  void Type(uint8_t code) {
    const char c = static_cast<char>(code);
    if ((at_end() || keyboard_.insert_mode_) && full()) return Refuse();
    if (at_end()) {
      line_.push_back(c);
      ++cursor_;
      screen_.WriteChar(code);
    } else if (keyboard_.insert_mode_) {
      line_.insert(cursor_, 1, c);
      ++cursor_;
      screen_.WriteChar(code);
      RedrawRest(0);
    } else {
      const char replaced = std::exchange(line_[cursor_], c);
      ++cursor_;
      screen_.WriteChar(code);
      if (CellsOf(replaced) != CellsOf(c)) RedrawRest(CellsOf(replaced));
    }
  }

  // Writes the line from the cursor on, blanks `stale_cells` cells after it
  // that the line no longer covers, and puts the cursor back.
  void RedrawRest(int stale_cells) {
    const TrackedCell back = CursorCell(screen_);
    screen_.WriteText(std::string_view(line_).substr(cursor_));
    WriteBlanks(stale_cells);
    ReturnTo(screen_, back);
  }

  void WriteBlanks(int count) {
    for (int i = 0; i < count; ++i) screen_.WriteChar(kBlank);
  }

  void MoveLeft() {
    if (cursor_ == 0) return;
    --cursor_;
    if (CellsOf(line_[cursor_]) != 0) screen_.WriteChar(kCursorLeft);
  }

  void MoveRight() {
    if (at_end()) return;
    if (CellsOf(line_[cursor_]) != 0) screen_.WriteChar(kCursorRight);
    ++cursor_;
  }

  void MoveToEnd() {
    while (!at_end()) MoveRight();
  }

  void CutToEnd() {
    const TrackedCell back = CursorCell(screen_);
    WriteBlanks(CellsOf(std::string_view(line_).substr(cursor_)));
    ReturnTo(screen_, back);
    line_.resize(cursor_);
  }

  void Clear() {
    ReturnTo(screen_, start_);
    WriteBlanks(CellsOf(line_));
    ReturnTo(screen_, start_);
    line_.clear();
    cursor_ = 0;
  }

  void Backspace() {
    if (cursor_ == 0) return;
    MoveLeft();
    Delete();
  }

  void Delete() {
    if (at_end()) return;
    const char removed = line_[cursor_];
    line_.erase(cursor_, 1);
    RedrawRest(CellsOf(removed));
  }

  // Types blanks up to the next screen column that is a multiple of the tab
  // width (8, 16, ...; eight blanks from such a column); refused when they
  // would bring the line to its limit. Printed text stops one column
  // further on, at 9, 17, ... (TextScreen::PrintText): typed and printed
  // tabs are separate rules, and a typed line's tabs do not line up with
  // printed columns.
  void Tab() {
    const int blanks = kTabWidth - screen_.cursor_column() % kTabWidth;
    if (line_.size() + static_cast<size_t>(blanks) >= static_cast<size_t>(kMaxLineLength)) {
      return Refuse();
    }
    for (int i = 0; i < blanks; ++i) Type(kBlank);
  }

  // In builds made to hunt faults, stops the program at once when the
  // editor's state is not whole: the cursor outside the line, the line over
  // its limit, or the screen not showing the line where it stands.
  void CheckInvariants() const {
#ifdef ANAGRAMOPHONE_CHECK_INVARIANTS
    if (cursor_ > line_.size() || line_.size() > static_cast<size_t>(kMaxLineLength)) std::abort();
    // A line that began on the last row, or whose start has scrolled off the
    // top, no longer stands whole on the screen.
    const uint64_t scrolls = screen_.scroll_count() - start_.scrolls;
    if (start_.row >= kRows || scrolls >= static_cast<uint64_t>(start_.row)) return;
    const int first_cell =
        (start_.row - static_cast<int>(scrolls) - 1) * kColumns + start_.column - 1;
    int cell = first_cell;
    for (size_t i = 0; i < line_.size(); ++i) {
      if (i == cursor_ &&
          (screen_.cursor_row() - 1) * kColumns + screen_.cursor_column() - 1 != cell) {
        std::abort();
      }
      if (CellsOf(line_[i]) == 0) continue;
      if (screen_.CellAt(cell / kColumns + 1, cell % kColumns + 1).code !=
          static_cast<uint8_t>(line_[i])) {
        std::abort();
      }
      ++cell;
    }
    if (at_end() && (screen_.cursor_row() - 1) * kColumns + screen_.cursor_column() - 1 != cell) {
      std::abort();
    }
#endif
  }

  Keyboard& keyboard_;
  TextScreen& screen_;
  // Where the line's first character goes.
  const TrackedCell start_;
  std::string line_;
  size_t cursor_ = 0;  // index into line_, 0 to its length
  bool entered_ = false;
};

// Keys not listed here: every other key without a character is refused,
// every other typed code from 1 to 255 is stored.
const Keyboard::LineEditor::EditKey Keyboard::LineEditor::kEditKeys[] = {
    {Character(keycode::kEnter), &LineEditor::Enter, true},
    {Character(keycode::kBreak), &LineEditor::Break, true},
    {Scan(scan::kLeft), &LineEditor::MoveLeft, true},
    {Character(typed::kLeft), &LineEditor::MoveLeft, true},
    {Scan(scan::kRight), &LineEditor::MoveRight, true},
    {Character(typed::kRight), &LineEditor::MoveRight, true},
    {Scan(scan::kEnd), &LineEditor::MoveToEnd, true},
    {Character(typed::kEnd), &LineEditor::MoveToEnd, true},
    {Scan(scan::kCtrlEnd), &LineEditor::CutToEnd, true},
    {Character(typed::kCtrlEnd), &LineEditor::CutToEnd, true},
    {Character(keycode::kEscape), &LineEditor::Clear, true},
    {Scan(scan::kInsert), &LineEditor::ToggleInsert, false},
    {Character(typed::kInsert), &LineEditor::ToggleInsert, false},
    {Character(keycode::kBackspace), &LineEditor::Backspace, false},
    {Scan(scan::kDelete), &LineEditor::Delete, false},
    {Character(keycode::kDelete), &LineEditor::Delete, false},
    {Character(keycode::kTab), &LineEditor::Tab, false},
    {Scan(scan::kCtrlPageDown), &LineEditor::TypeSmiley, false},
    {Character(typed::kCtrlLeft), &LineEditor::Refuse, false},
    {Character(typed::kCtrlRight), &LineEditor::Refuse, false},
    {Character(typed::kCtrlEnter), &LineEditor::Refuse, false},
    {Character(typed::kHome), &LineEditor::Refuse, false},
    {Character(typed::kCtrlHome), &LineEditor::Refuse, false},
    {Character(typed::kUp), &LineEditor::Refuse, false},
    {Character(typed::kDown), &LineEditor::Refuse, false},
};

bool Keyboard::LineEditor::Types(uint8_t code) {
  if (code == 0) return false;
  return std::none_of(std::begin(kEditKeys), std::end(kEditKeys),
                      [code](const EditKey& entry) { return entry.key == Character(code); });
}

void Keyboard::LineEditor::Act(std::string_view key) {
  const std::optional<KeyProduct> editor_key = KeyProductOf(key);
  if (!editor_key) return Refuse();
  for (const EditKey& entry : kEditKeys) {
    if (entry.key != *editor_key) continue;
    if (entry.ends_insert) keyboard_.insert_mode_ = false;
    return (this->*entry.act)();
  }
  // Code 0 alone is no character.
  if (editor_key->scan || editor_key->code == 0) return Refuse();
  Type(editor_key->code);
}

// ---------------------------------------------------------------------------
// The keyboard.

Keyboard::Keyboard(Host& host, TextScreen& screen) : host_(host), screen_(screen) {}

std::string Keyboard::NextQueuedKey() {
  std::string key = std::move(queue_.front());
  queue_.pop_front();
  if (letter_case_inverted_ && key.size() == 1) {
    key[0] = static_cast<char>(SwapPcLetterCase(static_cast<uint8_t>(key[0])));
  }
  return key;
}

std::string Keyboard::WaitForKeyText() {
  for (;;) {
    // Keys already collected are taken without asking the terminal again,
    // so a key's answer goes out as soon as it is drawn.
    if (break_.Take()) return KeyText(keycode::kBreak);
    if (!queue_.empty()) return NextQueuedKey();
    host_.Show(screen_);
    host_.CollectKeys(queue_, true);
  }
}

std::string Keyboard::WaitForKey(std::initializer_list<std::string_view> accepted) {
  for (;;) {
    std::string key = WaitForKeyText();
    if (std::find(accepted.begin(), accepted.end(), key) != accepted.end()) return key;
  }
}

std::string Keyboard::WaitForAnyKey() { return WaitForKeyText(); }

std::string Keyboard::ReadField(std::string_view prompt) {
  for (;;) {
    WritePrompt(prompt);
    const std::string line = LineEditor(*this).Run();
    screen_.LineEnd();
    if (std::optional<std::string> field = TakeField(line)) return *std::move(field);
    screen_.WriteText(kRedoMessage);
    screen_.LineEnd();
  }
}

void Keyboard::WritePrompt(std::string_view prompt) {
  // Printed one character at a time, the prompt never moves to a new row to
  // fit, while its tabs still run to the next tab stop.
  for (size_t i = 0; i < prompt.size(); ++i) screen_.PrintText(prompt.substr(i, 1));
}

void Keyboard::SetKeyboardLocks() { letter_case_inverted_ = true; }

bool Keyboard::TypesAsGlyph(uint8_t code) {
  // The bell is typed into the line, but its echo rings instead of showing.
  return code != ascii::kBell && LineEditor::Types(code);
}

void Keyboard::AttendWhileBusy() {
  host_.AttendWhileBusy(queue_);
  const bool typed_break =
      std::find(queue_.begin(), queue_.end(), KeyText(keycode::kBreak)) != queue_.end();
  if (break_.Take() || typed_break) Break();
}

void Keyboard::StartTone(Tone tone) {
  if (break_.Take()) Break();
  host_.Sound(tone);
}

void Keyboard::Break() {
  screen_.LineEnd();
  screen_.WriteText(kBreakMessage);
  screen_.CloseForExit();
  throw ProgramEnd{0, 0};
}

}  // namespace console
