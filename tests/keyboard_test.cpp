/*
 * Drives the keyboard's waits, line editor and break handling from scripted events, then checks
 * the field, screen rows, cursor and tones that result. A test first queues events on the host;
 * the keyboard collects them as it waits and echoes to the same screen the test reads back.
 * Ctrl+Break travels apart from the keys, through a flag that the host raises and the keyboard
 * takes. A wait that finds the script used up ends in ScriptExhausted, so a read needs its Enter
 * scripted too. Table tests reuse one fixture, so screen, tones and leftover keys carry over
 * unless a case deals with them.
 */
#include "console/keyboard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/program_end.h"
#include "console/text_screen.h"
#include "headless_host.h"
#include "screen_dump.h"

namespace {

using console::CursorShape;
using console::ExtendedKey;
using console::Tone;
using testing_support::Rows;
using testing_support::RowText;

namespace scan = console::scan;

// These keys are strings that begin with a zero byte, which is how Script tells them from typed
// text. They must stay std::string: as a C string each would end at that first byte.
const std::string kLeft = ExtendedKey(scan::kLeft);
const std::string kRight = ExtendedKey(scan::kRight);
const std::string kEnd = ExtendedKey(scan::kEnd);
const std::string kCtrlEnd = ExtendedKey(scan::kCtrlEnd);
const std::string kIns = ExtendedKey(scan::kInsert);
const std::string kDel = ExtendedKey(scan::kDelete);
const std::string kHome = ExtendedKey(scan::kHome);
const std::string kUp = ExtendedKey(scan::kUp);
const std::string kF1 = ExtendedKey(scan::kF1);
const std::string kCtrlPgDn = ExtendedKey(scan::kCtrlPageDown);
// Stands for a Ctrl+Break in a script.
const std::string kCtrlBreak = "<break>";

constexpr Tone kR = Tone::kRefusal;  // short, for the tables of tones

// The scripted host, which also notes the cursor shape whenever the keyboard
// asks for keys or shows the screen.
class RecordingHost : public testing_support::HeadlessHost {
 public:
  // Keeps a reference, so the screen must outlive the host.
  explicit RecordingHost(const console::TextScreen& screen) : screen_(screen) {}

  void Show(const console::TextScreen& screen) override {
    // Noted before the base call, so the entry is made even when that call throws.
    shown_shapes.push_back(screen_.cursor_shape());
    HeadlessHost::Show(screen);
  }
  void CollectKeys(std::deque<std::string>& queue, bool wait) override {
    collect_shapes.push_back(screen_.cursor_shape());
    // The first collection honours `wait`. With deliver_all set, the loop then drains the rest of
    // the script without waiting, so breaks and keys are all in place before the keyboard looks at
    // either.
    HeadlessHost::CollectKeys(queue, wait);
    while (deliver_all && !script_empty()) HeadlessHost::CollectKeys(queue, false);
  }

  // While the program is busy, the script's next event arrives, if any.
  void AttendWhileBusy(std::deque<std::string>& queue) override {
    // The check lets a busy program go on when the script has run out, where a wait would throw
    // ScriptExhausted.
    if (!script_empty()) HeadlessHost::CollectKeys(queue, false);
  }

  // Every scripted event arrives at the first collection, as keys typed
  // ahead reach a terminal's program together.
  bool deliver_all = false;
  std::vector<CursorShape> collect_shapes;
  std::vector<CursorShape> shown_shapes;

 private:
  const console::TextScreen& screen_;
};

class KeyboardTest : public ::testing::Test {
 protected:
  KeyboardTest() {
    // Without this link a scripted Ctrl+Break would not reach the flag that the keyboard under
    // test reads.
    host_.ConnectBreak(keyboard_.break_flag());
    // Wired as the console wires them: code 7 starts the beep. A test can
    // have a Ctrl+Break arrive just as the beep is due.
    screen_.SetBellHandler([this] {
      // Raised before StartTone, which looks for a pending break first and ends the program
      // instead of sounding the tone.
      if (break_at_beep_) keyboard_.break_flag().Raise();
      keyboard_.StartTone(Tone::kBeep);
    });
  }

  // Scripts the parts in order: an extended key or kCtrlBreak as one event,
  // any other part as its characters typed one by one.
  void Script(const std::vector<std::string>& parts) {
    for (const std::string& part : parts) {
      if (part == kCtrlBreak) {
        host_.Break();
      } else if (!part.empty() && part[0] == '\0') {
        // part[0] of an empty string reads as a zero byte, so without the empty() test above an
        // empty part would be pressed as an extended key.
        host_.Press(part);
      } else {
        host_.Type(part);
      }
    }
  }

  // Reads one field with the game's prompt after scripting `parts`.
  std::string Read(const std::vector<std::string>& parts, std::string_view prompt = " ") {
    Script(parts);
    // Events the read does not consume stay behind for the next wait or read of the same test.
    return keyboard_.ReadField(prompt);
  }

  // Reads with the scripted `parts` and expects the break to end the program.
  void ExpectBreak(const std::vector<std::string>& parts) {
    Script(parts);
    try {
      keyboard_.ReadField(" ");
      // Reached only if ReadField returns. Exceptions other than ProgramEnd are not caught here,
      // so a script that runs out fails the test as an unexpected exception.
      ADD_FAILURE() << "line entry returned instead of ending the program";
    } catch (const console::ProgramEnd& end) {
      EXPECT_EQ(end.status, 0);
      EXPECT_EQ(end.signal, 0);
    }
  }

  std::pair<int, int> Cursor() const { return {screen_.cursor_row(), screen_.cursor_column()}; }

  // Declaration order matters: host_ is built from screen_, and keyboard_ from both, so each must
  // come after what it refers to. Destruction runs the other way round.
  console::TextScreen screen_;
  bool break_at_beep_ = false;
  RecordingHost host_{screen_};
  console::Keyboard keyboard_{host_, screen_};
};

// ---------------------------------------------------------------------------
// Taking the field from a line.

TEST(TakeFieldTest, TakesOneFieldOrRefusesTheLine) {
  struct Case {
    const char* name;
    std::string line;
    // nullopt means the line is refused, while "" is a valid empty field; the comparison below
    // keeps the two apart.
    std::optional<std::string> field;
  } kCases[] = {
      {"empty line", "", ""},
      {"blanks only", "   ", ""},
      {"leading tab and line feed skipped", "\t\n Ann", "Ann"},
      {"blanks around a word", "  Ann  ", "Ann"},
      {"two words are one field", "Mary Ann", "Mary Ann"},
      {"trailing tab is kept", "Ann\t", "Ann\t"},
      {"case stays", "mIxEd", "mIxEd"},
      {"comma refuses the line", "Smith, John", std::nullopt},
      {"lone comma refuses the line", ",", std::nullopt},
      {"quoted comma and blank kept", "\"Smith, John\"", "Smith, John"},
      {"unclosed quote runs to the end", "\" Ann", " Ann"},
      {"blanks after closing quote", "  \"Ann\"  \t", "Ann"},
      {"empty quotes", "\"\"", ""},
      {"lone quote", "\"", ""},
      {"text after closing quote", "\"Ann\" x", std::nullopt},
      {"comma after closing quote", "\"Ann\",", std::nullopt},
      {"quote inside a plain field", "O\"Neil", "O\"Neil"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(console::TakeField(c.line), c.field);
  }
}

// ---------------------------------------------------------------------------
// The waits for a key.

// Keys typed, then a Ctrl+Break, all before the wait looks: the break comes
// first.
TEST_F(KeyboardTest, WaitTakesAPendingBreakAheadOfQueuedKeys) {
  // Without this the first collection would bring just "a", and the break would not yet be pending
  // when the wait returns.
  host_.deliver_all = true;
  Script({"a", "b", kCtrlBreak});
  // A Ctrl+Break comes back as code 3, the same code a typed Ctrl+C has. Taking it lowers the flag
  // and leaves the queued keys in order.
  EXPECT_EQ(keyboard_.WaitForAnyKey(), "\x03");
  EXPECT_FALSE(keyboard_.break_flag().pending());
  EXPECT_EQ(keyboard_.WaitForAnyKey(), "a");
  EXPECT_EQ(keyboard_.WaitForAnyKey(), "b");
}

TEST_F(KeyboardTest, WaitsForKeysNeverShowTheCursor) {
  Script({"a", kF1, "x", "q"});
  EXPECT_EQ(keyboard_.WaitForAnyKey(), "a");
  EXPECT_EQ(keyboard_.WaitForAnyKey(), kF1);
  // Also covers the skipped key: "x" is dropped, so the wait collects twice and both collections
  // must find the cursor hidden.
  EXPECT_EQ(keyboard_.WaitForKey({"q"}), "q");
  EXPECT_THAT(host_.collect_shapes, ::testing::Each(CursorShape::kHidden));
  EXPECT_THAT(host_.shown_shapes, ::testing::Each(CursorShape::kHidden));
}

TEST_F(KeyboardTest, LocksInvertTheCaseOfLettersOnly) {
  // s m I t h 1 ! é É à ñ σ, as PC codes: à has no capital in the set.
  const std::string typed = "smIth1!\x82\x90\x85\xA4\xE5";
  Script({typed, kHome});
  EXPECT_FALSE(keyboard_.letter_case_inverted());
  keyboard_.SetKeyboardLocks();
  std::string keys;
  // Each wait returns one character, so twelve waits use up the twelve typed bytes and leave Home
  // for the last check.
  for (size_t i = 0; i < typed.size(); ++i) keys += keyboard_.WaitForAnyKey();
  EXPECT_EQ(keys, "SMiTH1!\x90\x82\x85\xA5\xE4");
  EXPECT_EQ(keyboard_.WaitForAnyKey(), kHome);
}

TEST_F(KeyboardTest, LocksApplyToLineEntry) {
  keyboard_.SetKeyboardLocks();
  EXPECT_EQ(Read({"smith\r"}), "SMITH");
  // The locks outlast the first read, so they are not set again here.
  EXPECT_EQ(Read({"caf\x82\r"}), "CAF\x90");
}

TEST_F(KeyboardTest, WaitForKeyDropsOtherKeys) {
  Script({"xQ", kF1, "q"});
  // The first wait drops "x" and stops at "Q", leaving F1 and "q" for the second, which drops F1.
  // The empty script then shows that nothing past the accepted key was taken.
  EXPECT_EQ(keyboard_.WaitForKey({"Q", "q"}), "Q");
  EXPECT_EQ(keyboard_.WaitForKey({" ", "q"}), "q");
  EXPECT_TRUE(host_.script_empty());
}

TEST_F(KeyboardTest, WaitForAnyKeyTakesAKeyWithoutCharacter) {
  Script({kF1});
  EXPECT_EQ(keyboard_.WaitForAnyKey(), kF1);
}

TEST_F(KeyboardTest, WaitShowsTheScreenBeforeSleeping) {
  // With nothing scripted the wait throws as soon as it needs a key, so the one show counted below
  // must have come before it.
  EXPECT_THROW(keyboard_.WaitForAnyKey(), testing_support::ScriptExhausted);
  EXPECT_EQ(host_.shows(), 1);
}

// ---------------------------------------------------------------------------
// The line editor.

TEST_F(KeyboardTest, EditorKeys) {
  struct Case {
    const char* name;
    // Editing keys also have typed forms as control codes, such as 1D for Left, 1C for Right and
    // 12 for Ins (hex). In "abc\x1d\x1d\x1d\x1cX" three Lefts reach a, one Right reaches b, and X
    // replaces it: "aXc".
    std::vector<std::string> keys;  // Enter included
    // May differ from the row. A beep is a character of the field without a cell, and Left steps
    // over it as over any character: from the end of a, beep, b, three Lefts reach a. The Tab key
    // stores blanks up to screen column 8 or 16: after the prompt and "a" the cursor is in column
    // 3, so five blanks put X in column 8.
    std::string field;
    std::string row;  // row 1, the prompt's row
    // One refusal for each refused key, eleven in the "refused keys" case, and one beep for each
    // code 7 typed. Redrawing or stepping over a stored beep must not sound it again.
    std::vector<Tone> tones;
  } kCases[] = {
      // clang-format off
      {"typed text", {"Ann\r"}, "Ann", " Ann", {}},
      {"Enter takes the whole line", {"abc", kLeft, kLeft, "\r"}, "abc", " abc", {}},
      {"overwrite after Left", {"abc", kLeft, kLeft, "X\r"}, "aXc", " aXc", {}},
      {"typed Left and Right", {"abc\x1d\x1d\x1d\x1cX\r"}, "aXc", " aXc", {}},
      {"Right", {"abc", kLeft, kLeft, kLeft, kRight, "X\r"}, "aXc", " aXc", {}},
      {"Left at the start", {"a", kLeft, kLeft, "X\r"}, "X", " X", {}},
      {"Right at the end", {"ab", kRight, "c\r"}, "abc", " abc", {}},
      {"insert", {"abc", kLeft, kLeft, kIns, "XY\r"}, "aXYbc", " aXYbc", {}},
      {"typed Ins", {"abc\x1d\x1d\x12X\r"}, "aXbc", " aXbc", {}},
      {"insert at the end", {"ab", kIns, "c\r"}, "abc", " abc", {}},
      {"Ins twice is overwrite", {"abc", kLeft, kLeft, kIns, kIns, "X\r"}, "aXc", " aXc", {}},
      {"Left ends insert mode", {"abc", kLeft, kIns, kLeft, "X\r"}, "aXc", " aXc", {}},
      {"Backspace keeps insert mode", {"abc", kLeft, kIns, "\b", "X\r"}, "aXc", " aXc", {}},
      {"End", {"abc", kLeft, kLeft, kEnd, "d\r"}, "abcd", " abcd", {}},
      {"typed End", {"abc\x1d\x1d\x0e" "d\r"}, "abcd", " abcd", {}},
      {"Ctrl+End", {"abcdef", kLeft, kLeft, kLeft, kCtrlEnd, "X\r"}, "abcX", " abcX", {}},
      {"typed Ctrl+End", {"abcdef\x1d\x1d\x05\r"}, "abcd", " abcd", {}},
      {"Escape", {"abc\x1b\r"}, "", "", {}},
      {"Escape from mid-line, then typing", {"abcdef", kLeft, kLeft, "\x1bX\r"}, "X", " X", {}},
      {"Backspace", {"abc\b\r"}, "ab", " ab", {}},
      {"Backspace mid-line", {"abc", kLeft, "\b\r"}, "ac", " ac", {}},
      {"Backspace at the start", {"\bab\r"}, "ab", " ab", {}},
      {"Del", {"abc", kLeft, kLeft, kDel, "\r"}, "ac", " ac", {}},
      {"typed Del", {"abc\x1d\x1d\x7f\r"}, "ac", " ac", {}},
      {"Del at the end", {"abc", kDel, "\r"}, "abc", " abc", {}},
      {"Ctrl+PgDn types code 1", {"a", kCtrlPgDn, "\r"}, "a\x01", " a☺", {}},
      {"other control codes are stored", {"a\x04\x1a\r"}, "a\x04\x1a", " a♦→", {}},
      {"refused keys",
       {"a", kHome, kUp, kF1, ExtendedKey(scan::kCtrlLeft), "\x02\x06\n\x0b\x0c\x1e\x1f", "b\r"},
       "ab",
       " ab",
       {kR, kR, kR, kR, kR, kR, kR, kR, kR, kR, kR}},
      {"beep is stored and takes no cell", {"a\x07" "b\r"}, "a\x07" "b", " ab", {Tone::kBeep}},
      {"overwriting the beep", {"a\x07" "b", kLeft, kLeft, "X\r"}, "aXb", " aXb", {Tone::kBeep}},
      {"overwriting with the beep", {"abc", kLeft, kLeft, "\x07\r"}, "a\x07" "c", " ac",
       {Tone::kBeep}},
      {"Left over the beep", {"a\x07" "b", kLeft, kLeft, kLeft, "X\r"}, "X\x07" "b", " Xb",
       {Tone::kBeep}},
      {"Tab to column 8", {"a\tX\r"}, "a     X", " a     X", {}},
      {"Tab on column 8", {"abcdef\tX\r"}, "abcdef        X", " abcdef        X", {}},
      {"Tab inserting", {"ab", kLeft, kIns, "\t\r"}, "a     b", " a     b", {}},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Puts the prompt back at row 1, column 1, on which the expected rows and tab stops depend.
    screen_.ClearScreen();
    // The host's list of tones grows over the whole test, so each case compares only what was
    // added after this point.
    const size_t tones_before = host_.tones().size();
    EXPECT_EQ(Read(c.keys), c.field);
    EXPECT_EQ(RowText(screen_, 1), c.row);
    // Enter moves to the start of the row below the line, wherever in the line it was pressed.
    EXPECT_EQ(Cursor(), std::make_pair(2, 1));
    EXPECT_EQ(std::vector<Tone>(host_.tones().begin() + static_cast<long>(tones_before),
                                host_.tones().end()),
              c.tones);
  }
}

TEST_F(KeyboardTest, PromptNeverMovesToANewRowToFit) {
  // Three columns remain on the row, so "123" fills columns 78 to 80 and "45" goes on to row 2,
  // followed by the entry.
  screen_.Locate(1, 78);
  EXPECT_EQ(Read({"ab\r"}, "12345"), "ab");
  EXPECT_EQ(Rows(screen_, 1, 2), std::string(77, ' ') + "123\n45ab");
}

TEST_F(KeyboardTest, PromptTabRunsToTheNextTabStop) {
  // A tab in the prompt stops at column 9, eight past column 1, so x lands there. The Tab key in
  // the editor uses other stops, columns 8 and 16.
  EXPECT_EQ(Read({"x\r"}, "a\t"), "x");
  EXPECT_EQ(RowText(screen_, 1), "a       x");
}

// A line longer than its row wraps, and every edit that redraws it keeps
// the rows, the cursor and the field in step, on the top rows and on the
// bottom scrolling row, where a wrap scrolls the line up.
TEST_F(KeyboardTest, EditsOfAWrappedOrScrolledLineKeepRowsAndCursorInStep) {
  const std::string a70(70, 'a');
  const std::string a79(79, 'a');
  // The prompt and 85 characters leave the cursor at row 2, column 7. Ten Lefts bring it back to
  // row 1, column 77, so Enter goes to row 2 although the line itself reaches into row 2.
  std::vector<std::string> enter_after_ten_lefts = {std::string(85, 'a')};
  for (int i = 0; i < 10; ++i) enter_after_ten_lefts.push_back(kLeft);
  enter_after_ten_lefts.push_back("\r");
  struct Case {
    const char* name;
    // Row 24 is the bottom row that scrolls, so a wrap from it moves the start of the line up to
    // row 23.
    int start_row;
    std::vector<std::string> keys;
    std::string field;
    int first_row;  // the rows shown from first_row on, when `rows` is given
    // A missing value skips the check of the rows, and a missing cursor below skips that of the
    // cursor.
    std::optional<std::string> rows;
    std::optional<std::pair<int, int>> cursor;
  } const kCases[] = {
      // The prompt takes column 1, so the 80th character starts row 2.
      {"typing wraps at column 80 and Left goes back",
       1,
       {std::string(80, 'a'), kLeft, kLeft, "X\r"},
       std::string(78, 'a') + "Xa",
       1,
       " " + std::string(78, 'a') + "X\na\n",
       std::make_pair(3, 1)},
      {"Right wraps to the next row",
       1,
       {std::string(80, 'a'), kLeft, kLeft, kRight, "X\r"},
       std::string(79, 'a') + "X",
       1,
       " " + std::string(79, 'a') + "\nX\n",
       std::nullopt},
      {"Enter on an earlier row ends the line from that row", 1, enter_after_ten_lefts,
       std::string(85, 'a'), 1, std::nullopt, std::make_pair(2, 1)},
      {"an insert's redraw carries the line over to the next row",
       1,
       {a70 + std::string(15, 'b'), std::string(15, '\x1d'), kIns, "XY", "Z\r"},
       a70 + "XYZ" + std::string(15, 'b'),
       1,
       " " + a70 + "XYZ" + std::string(6, 'b') + "\n" + std::string(9, 'b') + "\n",
       std::nullopt},
      {"a delete's redraw over two rows blanks the last cell",
       1,
       {a79 + "bcdefg", std::string(6, '\x1d'), "\bX\r"},
       a79.substr(1) + "Xcdefg",
       1,
       " " + a79.substr(1) + "X\ncdefg\n",
       std::nullopt},
      // The 79th character fills row 24 and scrolls; the line now starts on row 23.
      {"Escape after a scroll clears the whole line",
       24,
       {std::string(85, 'a'), "\x1bX\r"},
       "X",
       23,
       " X\n\n",
       std::make_pair(24, 1)},
      // 78 characters end at column 79; the redraw of the last two reaches
      // column 80 and scrolls.
      {"an insert's redraw that scrolls returns after the inserted character",
       24,
       {std::string(78, 'a'), kLeft, kLeft, kIns, "XY\r"},
       std::string(76, 'a') + "XYaa",
       23,
       " " + std::string(76, 'a') + "XYa\na\n",
       std::make_pair(24, 1)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    screen_.ClearScreen();
    screen_.Locate(c.start_row, 1);
    EXPECT_EQ(Read(c.keys), c.field);
    if (c.rows) {
      // Each expected text has two line ends and so covers three rows. For a start on row 24 these
      // are rows 23 to 25, which also shows that row 25 stays blank.
      EXPECT_EQ(Rows(screen_, c.first_row, c.first_row + 2), *c.rows);
    }
    if (c.cursor) {
      EXPECT_EQ(Cursor(), *c.cursor);
    }
  }
}

TEST_F(KeyboardTest, LineIsLimitedTo255Characters) {
  // The limit counts the characters of the line and not the prompt's. Overwriting keeps the length
  // at 255 and is allowed; typing at the end, inserting, or adding code 1 with Ctrl+PgDn would
  // make 256 and is refused.
  const std::string full(255, 'a');
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::string field;
    std::vector<Tone> tones;
  } kCases[] = {
      {"the 256th character", {full, "b\r"}, full, {kR}},
      {"insert into a full line", {full, kLeft, kIns, "b\r"}, full, {kR}},
      {"overwrite in a full line", {full, kLeft, "b\r"}, full.substr(1) + "b", {}},
      {"Ctrl+PgDn on a full line", {full, kCtrlPgDn, "\r"}, full, {kR}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    screen_.ClearScreen();
    const size_t tones_before = host_.tones().size();
    // A refused character costs a tone but does not end the entry: the Enter after it still
    // returns the full line.
    EXPECT_EQ(Read(c.keys), c.field);
    EXPECT_EQ(std::vector<Tone>(host_.tones().begin() + static_cast<long>(tones_before),
                                host_.tones().end()),
              c.tones);
  }
}

TEST_F(KeyboardTest, TabIsRefusedWhenTheLineWouldReach255) {
  struct Case {
    const char* name;
    std::string prompt;
    size_t typed;
    // The stop depends on the screen column, so the prompt counts towards it. With a one-cell
    // prompt, 253 characters leave the cursor in column 15 and one blank reaches 16, for 254 in
    // all. With 254 the cursor is in column 16 and eight blanks would make 262. Without a prompt,
    // 248 characters stand at column 9 and seven blanks would make exactly 255, already too many.
    size_t blanks;  // the tab's blanks, 0 when it is refused
  } kCases[] = {
      {"tab to 254 characters", " ", 253, 1},
      {"tab to 262 characters refused", " ", 254, 0},
      {"tab to exactly 255 refused", "", 248, 0},
      {"tab to 247 from column 1", "", 240, 7},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    screen_.ClearScreen();
    const size_t tones_before = host_.tones().size();
    const std::string typed(c.typed, 'a');
    // The X must be taken in either case. After the refused tab at 254 characters it is the 255th,
    // which shows that the tab left the line as it was.
    EXPECT_EQ(Read({typed, "\tX\r"}, c.prompt), typed + std::string(c.blanks, ' ') + "X");
    EXPECT_EQ(host_.tones().size() - tones_before, c.blanks == 0 ? 1U : 0U);
  }
}

TEST_F(KeyboardTest, InvalidLineIsRefusedAndThePromptComesAgain) {
  // One call reads all three lines. The comma refuses the first and the text after the closing
  // quote the second; each time the message and the prompt are printed again before reading goes
  // on.
  EXPECT_EQ(Read({"Smith, John\r", "\"Ann\" x\r", "Ann\r"}), "Ann");
  EXPECT_EQ(Rows(screen_, 1, 6),
            " Smith, John\n"
            "?Redo from start\n"
            " \"Ann\" x\n"
            "?Redo from start\n"
            " Ann\n");
  EXPECT_EQ(Cursor(), std::make_pair(6, 1));
}

TEST_F(KeyboardTest, EscapeThenEnterGivesTheEmptyField) {
  // Escape just empties the line, and Enter is still needed. An empty line is a valid field, so no
  // "?Redo from start" follows.
  EXPECT_EQ(Read({"Ann\x1b\r"}), "");
  EXPECT_EQ(RowText(screen_, 1), "");
}

TEST_F(KeyboardTest, BreakEndsTheProgram) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    // Raises the flag from the bell handler, between storing the beep and sounding it, a moment
    // that a scripted event cannot hit.
    bool break_at_beep;
    std::string rows;  // rows 1 to 3
  } kCases[] = {
      // clang-format off
      {"typed Ctrl+C", {"ab\x03"}, false, " ab\n*Break*\n"},
      {"pending before typing", {kCtrlBreak, "ab\r"}, false, "\n*Break*\n"},
      {"Ctrl+Break while typing", {"a", kCtrlBreak, "b\r"}, false, " a\n*Break*\n"},
      {"Ctrl+C mid-line", {"abc", kLeft, kLeft, "\x03"}, false, " abc\n*Break*\n"},
      {"pending when the beep is echoed", {"a\x07" "b\r"}, true, " a\n*Break*\n"},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    screen_.ClearScreen();
    break_at_beep_ = c.break_at_beep;
    const size_t tones_before = host_.tones().size();
    // The break can leave events unread, such as "ab\r" in the second case. The loop after the
    // checks takes them, or they would run into the next case's keys.
    ExpectBreak(c.keys);
    EXPECT_EQ(Rows(screen_, 1, 3), c.rows);
    EXPECT_EQ(Cursor(), std::make_pair(3, 1));
    // Ending by a break leaves the cursor visible, unlike a read that returns, which hides it.
    EXPECT_EQ(screen_.cursor_shape(), CursorShape::kUnderline);
    EXPECT_EQ(host_.tones().size(), tones_before);
    // Taking the break must lower the flag, or the next case would end before its first key.
    EXPECT_FALSE(keyboard_.break_flag().pending());
    while (!host_.script_empty()) keyboard_.WaitForAnyKey();
  }
}

// While the program is busy (reading the word file), a break, pressed or
// typed, ends the program as in line entry; other keys wait in the queue.
TEST_F(KeyboardTest, ABreakWhileBusyEndsTheProgram) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    bool ends;
  } const kCases[] = {
      // The keys of a case that ends stay queued: it comes last.
      {"keys alone", {"ab", kF1}, false},
      {"Ctrl+Break", {kCtrlBreak}, true},
      {"Ctrl+C typed after keys", {"ab\x03"}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    screen_.ClearScreen();
    // Leaves the cursor at the start of row 2. The break still ends that row before it prints,
    // which is why the rows below expect an empty row 2 and *Break* on row 3.
    screen_.PrintLine("PLEASE WAIT.");
    Script(c.keys);
    // Each call brings in one event, so "ab\x03" needs three. The third finds Ctrl+C behind two
    // waiting keys and ends the program without anyone reading those keys first.
    bool ended = false;
    try {
      while (!host_.script_empty()) keyboard_.AttendWhileBusy();
    } catch (const console::ProgramEnd& end) {
      ended = true;
      EXPECT_EQ(end.status, 0);
      EXPECT_EQ(Rows(screen_, 1, 3), "PLEASE WAIT.\n\n*Break*");
    }
    EXPECT_EQ(ended, c.ends);
    if (!c.ends) {
      // The keys that arrived while busy come out complete and in the order typed.
      EXPECT_EQ(keyboard_.WaitForAnyKey(), "a");
      EXPECT_EQ(keyboard_.WaitForAnyKey(), "b");
      EXPECT_EQ(keyboard_.WaitForAnyKey(), kF1);
    }
  }
}

TEST_F(KeyboardTest, ToneWithABreakPendingEndsTheProgramInstead) {
  for (Tone tone : {Tone::kBeep, Tone::kRefusal}) {
    SCOPED_TRACE(tone == Tone::kBeep ? "beep" : "refusal");
    screen_.ClearScreen();
    screen_.PrintText("text");
    keyboard_.break_flag().Raise();
    // The tone is given up for the break, so the host's list stays empty through both rounds.
    EXPECT_THROW(keyboard_.StartTone(tone), console::ProgramEnd);
    EXPECT_EQ(Rows(screen_, 1, 3), "text\n*Break*\n");
    EXPECT_EQ(Cursor(), std::make_pair(3, 1));
    EXPECT_TRUE(host_.tones().empty());
  }
  // This would throw if the break before it had left the flag raised.
  keyboard_.StartTone(Tone::kRefusal);
  EXPECT_EQ(host_.tones(), std::vector<Tone>{Tone::kRefusal});
}

TEST_F(KeyboardTest, BreakKeepsTheScreenAndLeavesRowsBelowTheCursor) {
  screen_.Locate(24, 1);
  ExpectBreak({"x\x03"});
  // Two line ends happen on row 24, one after "x" and one after *Break*. Each scrolls, so the line
  // ends up on row 22 and the message on row 23.
  EXPECT_EQ(Rows(screen_, 22, 25), " x\n*Break*\n\n");
  EXPECT_EQ(Cursor(), std::make_pair(24, 1));
}

TEST_F(KeyboardTest, CursorShowsOnlyWhileTheEditorWaits) {
  EXPECT_EQ(Read({"ab", kIns, "c\r"}), "abc");
  // One shape for each of the five events a, b, Ins, c and Enter, noted as the editor waits for
  // it. The half block first appears in the wait after Ins and stays until Enter.
  EXPECT_EQ(host_.collect_shapes,
            (std::vector<CursorShape>{CursorShape::kUnderline, CursorShape::kUnderline,
                                      CursorShape::kUnderline, CursorShape::kHalfBlock,
                                      CursorShape::kHalfBlock}));
  // The screen is brought up to date, cursor included, before every wait.
  EXPECT_EQ(host_.shown_shapes, host_.collect_shapes);
  EXPECT_EQ(screen_.cursor_shape(), CursorShape::kHidden);
  // Enter switched insert mode off: the next entry starts in overwrite mode.
  host_.shown_shapes.clear();
  // Without an Enter the editor waits again after "d" and runs out of script, which leaves the
  // shapes of an unfinished entry to look at.
  Script({"d"});
  EXPECT_THROW(keyboard_.ReadField(" "), testing_support::ScriptExhausted);
  EXPECT_THAT(host_.shown_shapes, ::testing::Each(CursorShape::kUnderline));
}

}  // namespace
