// Keys as terminals send them, on the wire to the real program: Alt as an
// Escape before a key, the keypad left in application mode, Ctrl+Backspace,
// replies that look like keys, pasted glyphs, and a keyboard that types in
// a character set other than UTF-8.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "e2e/game_steps.h"
#include "e2e/screen_landmarks.h"
#include "e2e/terminal_session.h"

namespace {

using namespace std::chrono_literals;
using testing_support::GoToNameEntry;
using testing_support::TerminalSession;
using namespace testing_support::landmark;

// Keys typed into the name, then Enter: the name the confirmation shows
// (on row 3, after the prompt's blank) and how many bells the keys rang.
TEST(KeysE2eTest, KeysInTheNameGiveWhatThePcGivesForThem) {
  struct Case {
    const char* name;
    std::string keys;
    std::string shown;
    int bells;
    std::vector<std::string> environment = {};
  } const kCases[] = {
      // Alt+Enter is Enter: the line typed so far is the name.
      {"alt+enter", "ann\x1b\r", " ANN", 0},
      // Alt+Backspace is Backspace, Alt+Tab nothing; neither empties the line.
      {"alt+backspace and alt+tab", "anne\x1b\x7f\x1b\tx\r", " ANNX", 0},
      // rxvt's Alt+Up is one key, refused, not an Escape that empties the line.
      {"rxvt's alt+up", "ann\x1b\x1b[A\r", " ANN", 1},
      // Ctrl+Alt+E is Ctrl+E: it cuts the line at the cursor.
      {"ctrl+alt+e", "anne\x1b[D\x1b\x05\r", " ANN", 0},
      // Ctrl+Alt+End cuts the line as Ctrl+End does.
      {"ctrl+alt+end", "anne\x1b[D\x1b[1;7F\r", " ANN", 0},
      // With the erase character DEL, byte 8 is Ctrl+Backspace: Del, which
      // deletes at the cursor where Backspace would delete before it.
      {"ctrl+backspace is del", "abc\x1b[D\x1b[D\x08\r", " AC", 0},
      {"backspace", "abc\x1b[D\x1b[D\x7f\r", " BC", 0},
      // The keypad left in application mode types as in numeric mode.
      {"keypad in application mode", "a\x1bOq\x1bOk\x1bOy\x1bOM", " A1+9", 0},
      // A cursor position reply, row 1 and others, is no F3: no bell.
      {"cursor reports", "a\x1b[1;5R\x1b[1;1R\x1b[1Rb\x1b[12;40R\r", " AB", 0},
      // A pasted glyph that line entry types is typed; one that shares its
      // code with a key (the arrow of Escape) is not.
      {"pasted smiley and arrow",
       "a\xe2\x98\xba\xe2\x86\x90"
       "b\r",
       " A☺B", 0},
      // A letter comes as its capital without Shift and small with it, é as
      // É; a paste comes in capitals, whatever its case.
      {"typed without shift", "caf\xc3\xa9\r", " CAFÉ", 0},
      {"typed with shift", "CAF\xc3\x89\r", " café", 0},
      {"pasted", "\x1b[200~Caf\xc3\xa9 caf\xc3\x89\x1b[201~\r", " CAFÉ CAFÉ", 0},
      // The keyboard types in the locale's character set: £ a ½ in
      // ISO-8859-1, shown as a terminal without UTF-8 shows them.
      {"iso-8859-1 keyboard",
       "\xa3"
       "a\xbd\r",
       " £A%",
       0,
       {"LANG=en_US.ISO-8859-1"}},
      {"iso-8859-1 with a raw 8-bit reply",
       "a\x9b"
       "24;80Rb\r",
       " AB",
       0,
       {"LANG=en_US.ISO-8859-1"}},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    TerminalSession session(25, 80, test.environment);
    GoToNameEntry(session);
    const int bells = session.screen().bells();
    session.Send(test.keys);
    ASSERT_TRUE(session.WaitFor(kConfirm));
    EXPECT_EQ(session.screen().RowText(3), test.shown);
    EXPECT_EQ(session.screen().bells() - bells, test.bells);
  }
}

// A cursor position reply at the title, row 1 as any other, is no key:
// the title stays until a key comes.
TEST(KeysE2eTest, ACursorReportDoesNotEndTheTitlesWait) {
  for (const char* reply : {"\x1b[1;5R", "\x1b[1;1R", "\x1b[1R", "\x1b[1;2R"}) {
    SCOPED_TRACE(reply + 1);
    TerminalSession session;
    ASSERT_TRUE(session.WaitFor(kTitleReady));
    session.Send(reply);
    session.Settle(150ms);
    EXPECT_TRUE(session.screen().Shows(kTitleReady));
    EXPECT_FALSE(session.screen().Shows(kInstructions));
    session.Send("x");
    EXPECT_TRUE(session.WaitFor(kInstructions));
  }
}

}  // namespace
