#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/game_steps.h"
#include "e2e/run_without_terminal.h"
#include "e2e/screen_landmarks.h"
#include "e2e/terminal_session.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ExitedWith;
using testing_support::Outcome;
using testing_support::TempDir;
using testing_support::TerminalSession;
using namespace testing_support::landmark;

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs the game with `arguments` in `directory`, without a terminal, in the
// locale `locale`.
Outcome RunIn(const fs::path& directory, const std::string& arguments,
              const std::string& locale = "C.UTF-8") {
  return testing_support::RunWithoutTerminal(
      arguments, "cd '" + directory.string() + "' && LC_ALL= LC_CTYPE= LANG=" + locale + " ");
}

// A player's list as most editors on Linux write it: UTF-8, LF ends, small
// letters and accents; one word, so that it is the game's first.
constexpr char kAccentedList[] = "café\n";

// The game plays a UTF-8 list with LF ends, prepared: its word comes with
// its accent in the PC set, and no WORD.LST is needed.
TEST(WordListE2eTest, PlaysAPlayersUtf8ListWithAccents) {
  TerminalSession::Launch launch;
  launch.command.insert(launch.command.end(), {"--words", "my words.txt"});
  launch.prepare = [](const fs::path& directory) {
    WriteFile(directory / "my words.txt", kAccentedList);
  };
  TerminalSession session(launch);
  testing_support::ConfirmName(session);
  ASSERT_TRUE(session.WaitFor(kAnswerPrompt));
  session.Send("x\r");
  ASSERT_TRUE(session.WaitFor("THE CORRECT ANSWER IS: CAFÉ"));
  // Each game's start reads the file afresh.
  WriteFile(session.directory() / "my words.txt", "thé\n");
  session.Send("q");
  ASSERT_TRUE(session.WaitFor(kGameOver));
  session.Send(" ");
  ASSERT_TRUE(session.WaitFor(kMenu));
  session.Send("1");
  ASSERT_TRUE(session.WaitFor(kInstructions));
  session.Send(" ");
  ASSERT_TRUE(session.WaitFor(kNameEntry));
  ASSERT_NO_FATAL_FAILURE(testing_support::EnterName(session));
  ASSERT_TRUE(session.WaitFor(kAnswerPrompt));
  session.Send("x\r");
  ASSERT_TRUE(session.WaitFor("THE CORRECT ANSWER IS: THÉ"));
}

// --check-words prints the account the page shows and exits 0 when the
// game can play the list; a list it cannot play, or no such file, says so
// on standard error with status 1, before any terminal is needed.
TEST(WordListE2eTest, CheckWordsPrintsTheAccountOrWhyNot) {
  TempDir directory;
  WriteFile(directory.path() / "accents.txt", std::string(kAccentedList) + "ŁÓDŹ\n");
  WriteFile(directory.path() / "none.txt", "€€€\n");
  // A picture renamed: its NULs and other control codes are no text's.
  constexpr char kPicture[] = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0";
  WriteFile(directory.path() / "picture.txt", std::string(kPicture, sizeof kPicture - 1));
  struct Case {
    const char* arguments;
    int status;
    std::string output;  // how what it prints starts
  } const kCases[] = {
      {"--check-words accents.txt", 0,
       "Your list: 2 words; the game plays 1 of them.\n"
       "It is written in UTF-8, where the game reads one byte a letter in the PC character set: "
       "its letters are written in the PC set.\n"},
      {"--check-words none.txt 2>&1", 1,
       "Your list: 1 word; the game can play none of them.\nIt is written in UTF-8"},
      {"--check-words picture.txt 2>&1", 1,
       "Your list holds no words.\nIt is not a text file (it holds bytes no text holds, such as "
       "NUL): the game cannot use it.\n"},
      {"--words picture.txt 2>&1", 1,
       "anagramophone: cannot use the word list picture.txt: Your list holds no words. It is not "
       "a text file (it holds bytes no text holds, such as NUL): the game cannot use it.\n"},
      {"--check-words missing.txt 2>&1", 1,
       "anagramophone: cannot use the word list missing.txt: there is no such file\n"},
      {"--words missing.txt 2>&1", 1,
       "anagramophone: cannot use the word list missing.txt: there is no such file\n"},
      {"--words none.txt 2>&1", 1,
       "anagramophone: cannot use the word list none.txt: Your list: 1 word; the game can play "
       "none of them."},
      {"--check-words . 2>&1", 1,
       "anagramophone: cannot use the word list .: it cannot be read as a file\n"},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.arguments);
    const Outcome run = RunIn(directory.path(), test.arguments);
    EXPECT_EQ(run.status, test.status);
    EXPECT_TRUE(run.output.starts_with(test.output)) << run.output;
  }
}

// Where the terminal does not read UTF-8, the account's other characters
// come as question marks, and its lines stay lines.
TEST(WordListE2eTest, TheAccountIsWrittenInTheTerminalsCharacterSet) {
  TempDir directory;
  WriteFile(directory.path() / "list.txt", "ŁÓDŹ\nCAT\n");
  const Outcome run = RunIn(directory.path(), "--check-words list.txt", "C");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("\n1 word is left out, which no answer could match: ??D?, ? has no PC "
                            "letter.\n"),
            std::string::npos)
      << run.output;
}

// A word file with LF ends in the current directory is explained by its
// line ends, not by too few words, and the way to play it is named.
TEST(WordListE2eTest, AWordFileWithLfEndsIsExplainedByItsLineEnds) {
  TerminalSession::Launch launch;
  launch.prepare = [](const fs::path& directory) {
    std::string words;
    for (int i = 0; i < 400; ++i) words += "WORD" + std::to_string(i) + "\n";
    WriteFile(directory / "WORD.LST", words);
  };
  TerminalSession session(launch);
  testing_support::ConfirmName(session);
  EXPECT_EQ(session.WaitForExit(), ExitedWith(1));
  std::string shown;
  for (int row = 7; row <= 11; ++row) shown += session.screen().RowText(row);
  // A terminal's line wrap may leave spaces out of a row's text.
  std::erase(shown, ' ');
  EXPECT_NE(shown.find("itslinesendinLFalone"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\"anagramophone--wordsFILE\"playsanytextfile"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("fewerthan"), std::string::npos) << shown;
}

}  // namespace
