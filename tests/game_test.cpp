// Whole games played headless from scripted keys, with the screens a player
// sees at the key moments compared as whole texts.
//
// The word file holds a coded filler word at every entry and known words at
// the entries that the first game of a run picks (59, 63, 191, 156, 66). Once
// a game has started, typed letters arrive in the other case, so the scripts
// type small letters to answer in capitals.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "game/program_flow.h"
#include "headless_host.h"
#include "screen_dump.h"
#include "temp_dir.h"

namespace {

using testing_support::HeadlessHost;
using testing_support::RowColours;
using testing_support::Rows;
using testing_support::ScreenText;

// Entries count from 1 up to this number. A known word placed at an entry beyond it would silently
// be left out of the file.
constexpr int kEntries = 350;

// The words of the first game's five slots, in slot order.
const std::map<int, std::string> kFirstGameWords = {
    {59, "HOUSE"}, {63, "GARDEN"}, {191, "WINDOW"}, {156, "BASKET"}, {66, "MARBLE"}};

// A filler word that tells its entry: `prefix`, then the entry's three
// digits as the letters A to J.
std::string CodedWord(char prefix, int entry) {
  // For example, prefix N and entry 71 give the digits 0, 7 and 1, hence "NAHB". Reading such a
  // word off a screen tells which entry the game picked.
  std::string word(1, prefix);
  // Three digits are enough for 350 entries, and the leading zeros keep the words equally long.
  for (int divisor : {100, 10, 1}) word += static_cast<char>('A' + entry / divisor % 10);
  return word;
}

// A word file of 350 CR LF lines: coded fillers, with `words` at their entries.
std::string WordFile(char prefix, const std::map<int, std::string>& words) {
  std::string file;
  for (int entry = 1; entry <= kEntries; ++entry) {
    auto known = words.find(entry);
    // An empty known word still counts as found and leaves a bare line end, so the entries after
    // it keep their places.
    file += known != words.end() ? known->second : CodedWord(prefix, entry);
    // The CR is needed: the field reader drops lone line feeds, and the words would run together.
    file += "\r\n";
  }
  return file;
}

// `rows` (after the leading line feed of a raw literal) padded to the full
// 25 rows of a screen.
std::string Screen(std::string_view rows) {
  // Only one line feed is removed, so a blank first row can still be written as a second one. An
  // empty text is accepted too.
  std::string text(rows.substr(rows.starts_with('\n') ? 1 : 0));
  // A text with n line feeds has n + 1 rows. Screen("") therefore becomes 24 line feeds, which is
  // 25 blank rows.
  for (int row = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
       row < console::kRows; ++row) {
    text += '\n';
  }
  return text;
}

// `pair` repeated for the cells of columns `first` to `last`, as RowColours
// writes them.
std::string Colours(std::string_view pair, int first, int last) {
  // There is no blank after the last pair, so callers that join two ranges add it themselves.
  // Colours("70", 1, 3) gives "70 70 70".
  std::string text;
  for (int column = first; column <= last; ++column) {
    text += pair;
    if (column < last) text += ' ';
  }
  return text;
}

// One run of the program over a scripted headless host.
struct Session {
  explicit Session(const std::filesystem::path& directory) : console(host, directory) {}

  // Runs the program until it ends, or until it waits for a key beyond the
  // script; returns how it ended, nothing in the second case.
  std::optional<console::ProgramEnd> Play() {
    try {
      return console.Run(game::RunProgram);
    } catch (const testing_support::ScriptExhausted&) {
      // The screen stays as it was when the program asked for the missing key, and that is what
      // the tests compare. EXPECT_FALSE on the result thus demands that the program is still
      // waiting.
      return std::nullopt;
    }
  }

  std::string Text() const { return ScreenText(console.screen); }

  // Keys from the title to the first turn: any key, the space bar, the
  // name with Enter, and the confirmation.
  void StartFirstGame(std::string_view typed_name) {
    // Leaves the title, which is shown only before the first game of a run; later games start with
    // EnterName.
    host.Type("x");
    EnterName(typed_name);
  }
  // Keys from the instructions of a game to its first turn.
  void EnterName(std::string_view typed_name) {
    host.Type(" ");
    host.Type(typed_name);
    // Enter closes the name, and the y answers the question whether it is correct.
    host.Type("\ry");
  }

  // Declared before the console, because members are built in this order and the console is
  // constructed with the host.
  HeadlessHost host;
  console::Console console;
};

// Gives each test a directory of its own with the known words in place. A test that needs other
// words writes the file again before the game reads it.
class GameTest : public ::testing::Test {
 protected:
  GameTest() { WriteWords('W', kFirstGameWords); }

  void WriteWords(char prefix, const std::map<int, std::string>& words) const {
    dir_.Write("WORD.LST", WordFile(prefix, words));
  }

  testing_support::TempDir dir_;
};

// Shown before the first game and again before a further one, so two tests compare with it.
const std::string kInstructionsScreen = Screen(R"(
              ANAGRAMOPHONE


This program will select certain words from its built-in
lists and will scramble the letters.

You should try to type in the correct word.


       Press the <SPACE BAR> to start.)");

// Has no leading line feed, because it is compared with rows 12 to 16 alone and does not pass
// through Screen.
const std::string kFirstTurnFrame = R"(             ╔══════════════════════╗
             ║                      ║
             ║  OESUH               ║
             ║                      ║
             ╚══════════════════════╝)";

// OESUH is what the first game's random state makes of HOUSE; the letters change if anything draws
// a random number earlier.
const std::string kFirstTurnScreen = Screen(R"(
PAT, type the word that is scrambled below.
Be sure to press the <ENTER> key after you've typed it.









             ╔══════════════════════╗
             ║                      ║
             ║  OESUH               ║
             ║                      ║
             ╚══════════════════════╝



TYPE THE WORD THAT IS SCRAMBLED ABOVE:)");

// With an empty script the program stops at its first wait for a key, which is the title.
TEST_F(GameTest, TitleShowsTheBoxInWhiteOnBlackAndWaits) {
  Session session(dir_.path());
  EXPECT_FALSE(session.Play());

  EXPECT_EQ(session.Text(), Screen(R"(





                  ╒══════════════════════════════════════════╕
                  │                                          │
                  │             ANAGRAMOPHONE II             │
                  │                                          │
                  │                                          │
                  │        Revised and Distributed by        │
                  │                                          │
                  │        The Anagramophone II team         │
                  │                                          │
                  │       for today's terminals, 2026        │
                  │                                          │
                  ╘══════════════════════════════════════════╛

                           PRESS ANY KEY TO CONTINUE)"));
  // Checks the colours of the blank cells as well, which the text comparison cannot see.
  for (int row = 1; row <= console::kRows; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(RowColours(session.console.screen, row), Colours("70", 1, console::kColumns));
  }
  EXPECT_EQ(session.console.screen.cursor_shape(), console::CursorShape::kHidden);
}

// Ctrl+C arrives here as an ordinary key; a break is sent by a separate call of the host.
TEST_F(GameTest, AnyKeyLeavesTheTitleAndASecondKeyWaitsForTheInstructions) {
  struct Case {
    const char* name;
    std::string key;
  } const kCases[] = {
      {"letter", "a"},
      {"function key", console::ExtendedKey(console::scan::kF1)},
      {"arrow", console::ExtendedKey(console::scan::kUp)},
      {"Escape", "\x1b"},
      {"Enter", "\r"},
      {"Ctrl+C", "\x03"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Session session(dir_.path());
    session.host.Press(c.key);
    // The space must be left over for the instructions. If an extended key counted as two keys,
    // its second half would be taken there instead.
    session.host.Type(" ");
    EXPECT_FALSE(session.Play());
    // Rows are joined by line feeds, so the blank second row appears as the line feed at the end.
    EXPECT_EQ(Rows(session.console.screen, 1, 2), "Type your name and press the <ENTER> key:\n");
  }
}

TEST_F(GameTest, InstructionsWaitForTheSpaceBarOnly) {
  Session session(dir_.path());
  // The x leaves the title; the Y, Enter and q, and the F1 after them, reach the instructions and
  // must change nothing.
  session.host.Type("xY\rq");
  session.host.Press(console::ExtendedKey(console::scan::kF1));
  EXPECT_FALSE(session.Play());

  EXPECT_EQ(session.Text(), kInstructionsScreen);
  const console::TextScreen& screen = session.console.screen;
  EXPECT_EQ(RowColours(screen, 1), Colours("F1", 1, console::kColumns));
  // Seven blanks and the 31 characters of the prompt make 38 columns in the first colour pair; the
  // rest of the row keeps the pair of the empty screen.
  EXPECT_EQ(RowColours(screen, 10),
            Colours("71", 1, 38) + ' ' + Colours("F1", 39, console::kColumns));
  EXPECT_EQ(RowColours(screen, 25), Colours("F1", 1, console::kColumns));
  // The bright foreground, the F of the pairs above, must be back in force after the prompt.
  EXPECT_EQ(screen.foreground(), 15);
}

TEST_F(GameTest, NameIsAskedAgainAfterNoAndOtherKeysAreIgnored) {
  Session session(dir_.path());
  // Goes through title and instructions and enters a first name, PAT, which must leave no trace
  // after the refusal.
  session.host.Type("x pat\r");
  // Neither key answers the question, so the program has to keep waiting for Y or N.
  session.host.Type("x\r");
  session.host.Press(console::ExtendedKey(console::scan::kF1));
  session.host.Type("n");
  // The script ends after this name, so the program stops at the question with ANN on the screen.
  session.host.Type("ann\r");
  EXPECT_FALSE(session.Play());

  EXPECT_EQ(session.Text(), Screen(R"(
Type your name and press the <ENTER> key:

 ANN
--------------------------------------------------

Did you type your name correctly?
Press Y for YES or N for NO.)"));
}

// The confirmation takes Y and N of either case: with the game's Caps Lock
// on, a small y typed arrives as Y and Shift+Y as y.
TEST_F(GameTest, TheNameIsConfirmedOrRefusedWithALetterOfEitherCase) {
  struct Case {
    const char* reply;
    bool confirmed;
  } const kCases[] = {{"y", true}, {"Y", true}, {"n", false}, {"N", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.reply);
    Session session(dir_.path());
    session.host.Type("x pat\r");
    // A small letter arrives as a capital and the other way round, so the four cases cover both
    // letters in both forms.
    session.host.Type(c.reply);
    EXPECT_FALSE(session.Play());
    if (c.confirmed) {
      EXPECT_EQ(session.Text(), kFirstTurnScreen);
    } else {
      // After a refusal the screen is cleared, and the name is asked for with the old one gone.
      EXPECT_EQ(session.Text(), Screen("\nType your name and press the <ENTER> key:"));
    }
  }
}

TEST_F(GameTest, TurnShowsTheScrambledLettersInTheFrameAndWaitsForTheAnswer) {
  Session session(dir_.path());
  session.StartFirstGame("pat");
  EXPECT_FALSE(session.Play());

  EXPECT_EQ(session.Text(), kFirstTurnScreen);
  EXPECT_EQ(session.console.screen.cursor_row(), 20);
  // The prompt fills 38 columns and the cursor stands two blank cells behind it.
  EXPECT_EQ(session.console.screen.cursor_column(), 41);
}

// A break that comes once the word list is read waits for the next key
// read, which is the first answer's line entry: the program ends there.
TEST_F(GameTest, BreakDuringTheWordListLoadEndsTheProgramAtTheFirstAnswer) {
  Session session(dir_.path());
  session.StartFirstGame("pat");
  // Queued after the confirmation, so it comes while the game is being set up and not at a key
  // read.
  session.host.Break();
  session.host.Type("house\r");
  const std::optional<console::ProgramEnd> end = session.Play();
  ASSERT_TRUE(end);
  EXPECT_EQ(end->status, 0);
  // The message goes to the row below the prompt, and nothing of the answer is echoed.
  EXPECT_EQ(testing_support::Rows(session.console.screen, 20, 23),
            "TYPE THE WORD THAT IS SCRAMBLED ABOVE:\n*Break*\n\n");
  EXPECT_EQ(session.console.screen.cursor_row(), 22);
  EXPECT_EQ(session.console.screen.cursor_column(), 1);
  EXPECT_FALSE(session.host.script_empty());  // the answer was never typed
}

TEST_F(GameTest, VerdictShowsRightOrTheCorrection) {
  // first_word replaces the word of the first slot. typed_answer is what the keyboard sends, so
  // "HOUSE" reaches the game as "house" and is wrong.
  struct Case {
    const char* name;
    std::string first_word;
    std::string typed_answer;
    std::string expected;
  } const kCases[] = {
      {"right", "HOUSE", "house", Screen(R"(













              THAT'S RIGHT!





Press <SPACE BAR> for the next word.
Press <Q> to quit)")},
      {"small letters are wrong", "HOUSE", "HOUSE", Screen(R"(










              OESUH


              PAT, THE CORRECT ANSWER IS: HOUSE





Press <SPACE BAR> for the next word.
Press <Q> to quit)")},
      {"empty answer is wrong", "HOUSE", "", Screen(R"(










              OESUH


              PAT, THE CORRECT ANSWER IS: HOUSE





Press <SPACE BAR> for the next word.
Press <Q> to quit)")},
      {"empty word and empty answer", "", "", Screen(R"(













              THAT'S RIGHT!





Press <SPACE BAR> for the next word.
Press <Q> to quit)")},
      {"empty word and an answer", "", "x", Screen(R"(













              PAT, THE CORRECT ANSWER IS:





Press <SPACE BAR> for the next word.
Press <Q> to quit)")},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto words = kFirstGameWords;
    // Entry 59 is the one the first turn picks; the copy leaves the shared map unchanged for the
    // other cases.
    words[59] = c.first_word;
    WriteWords('W', words);
    Session session(dir_.path());
    session.StartFirstGame("pat");
    session.host.Type(c.typed_answer + "\r");
    // Keys other than the space bar and Q do nothing here.
    session.host.Type("\rn");
    session.host.Press(console::ExtendedKey(console::scan::kF1));
    EXPECT_FALSE(session.Play());
    EXPECT_EQ(session.Text(), c.expected);
  }
}

TEST_F(GameTest, EmptyWordShowsAnEmptyFrame) {
  // The other three picks of the game fall on W fillers, which do not matter because only the
  // first turn is shown.
  WriteWords('W', {{59, ""}, {63, "GARDEN"}});
  Session session(dir_.path());
  session.StartFirstGame("pat");
  EXPECT_FALSE(session.Play());
  EXPECT_EQ(Rows(session.console.screen, 12, 16), R"(             ╔══════════════════════╗
             ║                      ║
             ║                      ║
             ║                      ║
             ╚══════════════════════╝)");
}

// The scramble tells shown positions apart from letters, so a word made of
// any letters, digits included, is shown whole and the answer is asked for.
TEST_F(GameTest, AWordOfAnyLettersIsScrambledWhole) {
  WriteWords('W', {{59, "B00K0"}, {63, "GARDEN"}});
  Session session(dir_.path());
  session.StartFirstGame("pat");
  EXPECT_FALSE(session.Play());
  std::string letters;
  // The frame's left side is in column 14 and two blanks follow, so a word of five letters takes
  // columns 17 to 21.
  for (int column = 17; column <= 21; ++column) {
    letters += static_cast<char>(session.console.screen.CellAt(14, column).code);
  }
  // Sorting makes the check independent of the scramble. Digits sort before letters, and the three
  // zeros must all still be there.
  std::sort(letters.begin(), letters.end());
  EXPECT_EQ(letters, "000BK");
  EXPECT_EQ(Rows(session.console.screen, 20, 20), "TYPE THE WORD THAT IS SCRAMBLED ABOVE:");
}

TEST_F(GameTest, SummaryListsAllWordsWithTheMissStarred) {
  Session session(dir_.path());
  session.StartFirstGame("pat");
  // "widown" is the deliberate miss, the one answer that the summary has to mark with a star.
  for (const char* answer : {"house", "garden", "widown", "basket", "marble"}) {
    session.host.Type(answer);
    // Enter gives the answer and the space leaves the verdict. After the fifth word the same space
    // leads to the summary.
    session.host.Type("\r ");
  }
  EXPECT_FALSE(session.Play());

  EXPECT_EQ(session.Text(), Screen(R"(
THE GAME IS OVER.

PAT,  YOU DID THE FOLLOWING WORDS:

MIXED WORD         RIGHT WORD          YOUR WORD

    OESUH               HOUSE               HOUSE
    REDNAG              GARDEN              GARDEN
    NDOWWI              * WINDOW            WIDOWN
    SBEKTA              BASKET              BASKET
    ARBLME              MARBLE              MARBLE

THE WORDS MARKED WITH STARS (*) WERE NOT CORRECT.






Press the <SPACE BAR> to go on.)"));
  const console::TextScreen& screen = session.console.screen;
  EXPECT_EQ(RowColours(screen, 13), Colours("F1", 1, console::kColumns));
  // The prompt is 31 characters long, and only those cells carry its colours.
  EXPECT_EQ(RowColours(screen, 20),
            Colours("71", 1, 31) + ' ' + Colours("F1", 32, console::kColumns));
  EXPECT_EQ(screen.cursor_row(), 21);
  EXPECT_EQ(screen.cursor_column(), 1);
}

// Words that were never reached appear without a scrambled form, an answer or a star. The two
// cases also quit with q and with Q, which arrive in the opposite case.
TEST_F(GameTest, QuitInTheFirstTurnListsTheUnplayedWords) {
  struct Case {
    const char* name;
    std::string typed_name;
    std::string typed_answer;
    std::string quit_key;
    std::string expected_rows;
  } const kCases[] = {
      {"answer in small letters", "pat", "HOUSE", "q", R"(THE GAME IS OVER.

PAT,  YOU DID THE FOLLOWING WORDS:

MIXED WORD         RIGHT WORD          YOUR WORD

    OESUH               * HOUSE             house
                        GARDEN
                        WINDOW
                        BASKET
                        MARBLE

THE WORDS MARKED WITH STARS (*) WERE NOT CORRECT.)"},
      {"empty name and answer", "", "", "Q", R"(THE GAME IS OVER.

,  YOU DID THE FOLLOWING WORDS:

MIXED WORD         RIGHT WORD          YOUR WORD

    OESUH               * HOUSE
                        GARDEN
                        WINDOW
                        BASKET
                        MARBLE

THE WORDS MARKED WITH STARS (*) WERE NOT CORRECT.)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Session session(dir_.path());
    session.StartFirstGame(c.typed_name);
    session.host.Type(c.typed_answer + "\r");
    session.host.Type(c.quit_key);
    EXPECT_FALSE(session.Play());
    // Stops at row 13, where the expected rows end, so they need no padding by Screen.
    EXPECT_EQ(Rows(session.console.screen, 1, 13), c.expected_rows);
    EXPECT_EQ(Rows(session.console.screen, 20, 20), "Press the <SPACE BAR> to go on.");
  }
}

TEST_F(GameTest, SummaryWaitsForTheSpaceBarThenTheMenuIgnoresOtherKeys) {
  Session session(dir_.path());
  session.StartFirstGame("pat");
  session.host.Type("house\rq");
  // The 1 is a valid menu choice typed too early. If it were kept for the menu, another game would
  // start and the menu would be gone.
  session.host.Type("\rq1");
  session.host.Press(console::ExtendedKey(console::scan::kF1));
  session.host.Type(" ");
  // Keys that are not on the menu, Enter included, must neither choose nor redraw anything.
  session.host.Type("3\x1b\r");
  session.host.Press(console::ExtendedKey(console::scan::kDown));
  EXPECT_FALSE(session.Play());

  EXPECT_EQ(session.Text(), Screen(R"(
What would you like to do now?

    1) UNSCRAMBLE MORE WORDS
    2) STOP

Press the number for your choice.)"));
  EXPECT_EQ(RowColours(session.console.screen, 1), Colours("71", 1, console::kColumns));
}

TEST_F(GameTest, StopLeavesABlankWhiteOnBlackScreen) {
  Session session(dir_.path());
  session.StartFirstGame("pat");
  // Answers, quits the turn, leaves the summary with the space and chooses 2.
  session.host.Type("house\rq 2");
  const std::optional<console::ProgramEnd> end = session.Play();

  ASSERT_TRUE(end);
  EXPECT_EQ(end->status, 0);
  EXPECT_EQ(end->signal, 0);
  const console::TextScreen& screen = session.console.screen;
  EXPECT_EQ(session.Text(), Screen(""));
  for (int row = 1; row <= console::kRows; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(RowColours(screen, row), Colours("70", 1, console::kColumns));
  }
  // The cursor is left visible at the start of the second row, where whatever follows the program
  // can go on writing.
  EXPECT_EQ(screen.cursor_row(), 2);
  EXPECT_EQ(screen.cursor_column(), 1);
  EXPECT_NE(screen.cursor_shape(), console::CursorShape::kHidden);
  EXPECT_EQ(screen.border(), 0);
}

TEST_F(GameTest, AnotherGameShowsTheInstructionsNotTheTitle) {
  Session session(dir_.path());
  session.StartFirstGame("pat");
  // The same route to the menu, this time choosing 1. The script ends there, so the program stops
  // at the first screen of the new game.
  session.host.Type("house\rq 1");
  EXPECT_FALSE(session.Play());
  EXPECT_EQ(session.Text(), kInstructionsScreen);
}

TEST_F(GameTest, AnotherGameReadsTheFileAgainAndReseeds) {
  Session session(dir_.path());
  session.StartFirstGame("pat");
  // Five draws for the words and six for the scramble of HOUSE leave state
  // 398422; the reseed keeps its low byte, 86, whose first five indexes are
  // 71, 15, 308, 80 and 275.
  session.host.Type("house\rq 1");
  // Queued behind the menu choice, so the file changes between the two games. With no known words
  // the new file holds only N fillers, and a W filler or HOUSE in the summary would betray the old
  // list.
  session.host.Then([this] { WriteWords('N', {}); });
  session.EnterName("pat");
  // An empty answer, then quit: enough to reach the summary, which lists the five words.
  session.host.Type("\rq");
  EXPECT_FALSE(session.Play());

  // The fillers spell out the picks: NAHB is 071, NABF 015, NDAI 308, NAIA 080 and NCHF 275, in
  // the order drawn.
  EXPECT_EQ(Rows(session.console.screen, 7, 11), R"(    BHNA                * NAHB
                        NABF
                        NDAI
                        NAIA
                        NCHF)");
}

TEST_F(GameTest, TheRandomDealStartsEveryGameFromTheDealStart) {
  Session session(dir_.path());
  // A clock that stands still: every game starts from the first game's state.
  int deals = 0;
  // The function is asked for a state at the start of each game; the state it returns replaces the
  // one left over from the game before.
  session.console.random.set_deal_start([&deals] {
    ++deals;
    return std::optional<uint32_t>(console::RandomSource::kStartState);
  });
  session.StartFirstGame("pat");
  session.host.Type("house\rq 1");
  session.EnterName("pat");
  session.host.Type("\rq");
  EXPECT_FALSE(session.Play());

  // One call for each of the two games.
  EXPECT_EQ(deals, 2);
  const std::string summary = Rows(session.console.screen, 7, 11);
  // Without the fresh start the second game would pick other entries. The words are searched for
  // separately, so the scrambled form and the stars play no part.
  for (const auto& [entry, word] : kFirstGameWords) {
    EXPECT_NE(summary.find(word), std::string::npos) << word << " missing from\n" << summary;
  }
}

TEST_F(GameTest, LongWordRunsOverTheFrameAndPushesSummaryRows) {
  auto words = kFirstGameWords;
  // These 25 letters start in column 17 and reach column 41, past the right side of the frame,
  // which is overwritten in that row only.
  words[59] = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  WriteWords('W', words);
  {
    Session session(dir_.path());
    session.StartFirstGame("pat");
    EXPECT_FALSE(session.Play());
    EXPECT_EQ(Rows(session.console.screen, 12, 16), R"(             ╔══════════════════════╗
             ║                      ║
             ║  HUQLAJKOWMTFYVCPNXBIDSRGE
             ║                      ║
             ╚══════════════════════╝)");
  }
  Session session(dir_.path());
  session.StartFirstGame("pat");
  session.host.Type("x\rq");
  EXPECT_FALSE(session.Play());
  // The columns start at 5, 25 and 45. The scrambled word ends in column 29, so the right word
  // moves to the next row; with its star it ends in column 51, so the answer moves down once more.
  // The two extra rows push the table down, but the prompt stays in row 20.
  EXPECT_EQ(Rows(session.console.screen, 5, 21), R"(MIXED WORD         RIGHT WORD          YOUR WORD

    HUQLAJKOWMTFYVCPNXBIDSRGE
                        * ABCDEFGHIJKLMNOPQRSTUVWXY
                                            X
                        GARDEN
                        WINDOW
                        BASKET
                        MARBLE

THE WORDS MARKED WITH STARS (*) WERE NOT CORRECT.




Press the <SPACE BAR> to go on.
)");
}

TEST_F(GameTest, LongNameMovesTheMessagesButNotTheFrame) {
  // 50 letters, typed small and shown as capitals. A text that no longer fits behind the name
  // moves to the next row as a whole.
  const std::string typed_name = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwx";
  const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWX";
  {
    Session session(dir_.path());
    session.StartFirstGame(typed_name);
    EXPECT_FALSE(session.Play());
    EXPECT_EQ(Rows(session.console.screen, 1, 4),
              name + std::string("\n, type the word that is scrambled below.\n") +
                  "Be sure to press the <ENTER> key after you've typed it.\n");
    // The messages above now take three rows instead of two, yet the frame keeps its place.
    EXPECT_EQ(Rows(session.console.screen, 12, 16), kFirstTurnFrame);
  }
  Session session(dir_.path());
  session.StartFirstGame(typed_name);
  session.host.Type("house\rq");
  EXPECT_FALSE(session.Play());
  // In the summary 50 letters and the 31 characters of the message make 81, too many for one row.
  // Screen removes only the very first line feed, so the one after the name stands for this move
  // to a new row.
  EXPECT_EQ(session.Text(), Screen(R"(
THE GAME IS OVER.

)" + name + R"(
,  YOU DID THE FOLLOWING WORDS:

MIXED WORD         RIGHT WORD          YOUR WORD

    OESUH               HOUSE               HOUSE
                        GARDEN
                        WINDOW
                        BASKET
                        MARBLE

THE WORDS MARKED WITH STARS (*) WERE NOT CORRECT.





Press the <SPACE BAR> to go on.)"));
}

}  // namespace
