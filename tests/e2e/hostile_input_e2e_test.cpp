// The real game fed with word files that try to break it: terminal control
// sequences and binary bytes inside words, overlong lines, a huge file, and
// names that are no readable file at all.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/game_steps.h"
#include "e2e/screen_landmarks.h"
#include "e2e/terminal_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::ConfirmName;
using testing_support::ExitedWith;
using testing_support::GoToNameEntry;
using testing_support::KilledBy;
using testing_support::StopReadingAndFlood;
using testing_support::TerminalSession;
using Look = testing_support::VtermScreen::Look;

using namespace testing_support::landmark;

// Colours as the terminal shows them: ANSI indexes.
constexpr Look kGameText{15, 4, false, false};     // bright white on blue
constexpr Look kPromptText{7, 4, false, false};    // white on blue
constexpr Look kLoadingText{11, 4, false, false};  // yellow on blue

const std::string kErrorLocation = "[0-9A-F]{4}:[0-9A-F]{4}";

// The shipped word list, one entry per line, line ends removed.
std::vector<std::string> ShippedWords() {
  std::ifstream in(ANAGRAMOPHONE_WORD_LIST, std::ios::binary);
  std::vector<std::string> words;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    words.push_back(line);
  }
  return words;
}

// `lines` as a word file: every line ended by CR LF.
std::string WordFile(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Every cell of row `row` from column `first` to `last` has the look `look`.
void ExpectLook(const TerminalSession& session, int row, int first, int last, const Look& look) {
  for (int column = first; column <= last; ++column) {
    ASSERT_EQ(session.screen().LookAt(row, column), look) << "row " << row << ", column " << column;
  }
}

// Every cell of rows `first` to `last` has the look `look`.
void ExpectRowsLook(const TerminalSession& session, int first, int last, const Look& look) {
  for (int row = first; row <= last; ++row) ExpectLook(session, row, 1, 80, look);
}

// The words that the first game picks (entries 59, 63, 191, 156 and 66, in
// slot order), made to attack the terminal: each entry's bytes, and how the
// word must show (code page 437 glyphs; code 7 only rings).
struct HostileWord {
  int entry;
  std::string bytes;
  std::string shown;
};

const std::string kLongLine(300, 'W');

// clang-format off
const HostileWord kHostileWords[] = {
    {59, "\x1b]0;PWNED\x07", "←]0;PWNED"},
    {63, "\x1b[?1049h\x1b[31m", "←[?1049h←[31m"},
    // Cut to 255 bytes as a field, then to the 25 letters of a word.
    {191, kLongLine, std::string(25, 'W')},
    {156, "\x1b" "c\x9b" "2J\x01\x08\x0b\x7f", "←c¢2J☺◘♂⌂"},
    {66, "\x80\xff\xfe\xe9\x1b[6n\x03\x04\x1bP", "Ç ■Θ←[6n♥♦←P"},
};
// clang-format on

std::string HostileWordFile() {
  std::vector<std::string> lines = ShippedWords();
  for (const HostileWord& word : kHostileWords) lines[word.entry - 1] = word.bytes;
  // More overlong lines and garbage past the picked entries: they only
  // split into more fields.
  lines[199] = std::string(256, 'X');
  lines[249] = std::string(1000, 'Y');
  lines[299] = std::string("\x1b[2J\x1b[H\x1b[?25l\x1b[5m\x07\x07", 12);
  return WordFile(lines);
}

TEST(HostileInputE2eTest, ControlBytesInWordsShowAsGlyphsAndNeverReachTheTerminal) {
  TerminalSession session;
  std::ofstream(session.directory() / "WORD.LST", std::ios::binary | std::ios::trunc)
      << HostileWordFile();
  ConfirmName(session);

  for (int slot = 1; slot <= 5; ++slot) {
    const HostileWord& word = kHostileWords[slot - 1];
    SCOPED_TRACE("slot " + std::to_string(slot));
    ASSERT_TRUE(session.WaitFor(kAnswerPrompt));
    session.Send("\r");  // an empty answer: every word is missed
    ASSERT_TRUE(session.WaitFor(kNextWord));
    EXPECT_EQ(session.screen().RowText(14),
              std::string(14, ' ') + "ANN, THE CORRECT ANSWER IS: " + word.shown);
    ExpectRowsLook(session, 1, 19, kGameText);
    session.Send(" ");
  }

  ASSERT_TRUE(session.WaitFor(kSummaryPrompt));
  // The scrambles of the first game are the same in every run.
  EXPECT_EQ(session.screen().Rows(1, 16),
            "THE GAME IS OVER.\n"
            "\n"
            "ANN,  YOU DID THE FOLLOWING WORDS:\n"
            "\n"
            "MIXED WORD         RIGHT WORD          YOUR WORD\n"
            "\n"
            "    ;DNP←WE0]           * ←]0;PWNED\n"
            "    4←39←m01?[h1[       * ←[?1049h←[31m\n"
            "    WWWWWWWWWWWWWWWWWWWWWWWWW\n"
            "                        * WWWWWWWWWWWWWWWWWWWWWWWWW\n"
            "\n"
            "    c◘☺2¢J⌂←♂           * ←c¢2J☺◘♂⌂\n"
            "    6 Θ♦■♥[ÇnP←←        * Ç ■Θ←[6n♥♦←P\n"
            "\n"
            "THE WORDS MARKED WITH STARS (*) WERE NOT CORRECT.\n");
  ExpectRowsLook(session, 1, 19, kGameText);
  EXPECT_EQ(session.screen().LookAt(20, 1), kPromptText);

  // None of the sequences acted on the terminal.
  EXPECT_THAT(session.screen().titles_set(), testing::IsEmpty());
  EXPECT_FALSE(session.screen().used_alternate_screen());
  EXPECT_FALSE(session.screen().reverse_video());

  session.Send(" ");
  ASSERT_TRUE(session.WaitFor(kMenu));
  session.Send("2");
  EXPECT_EQ(session.WaitForExit(), ExitedWith(0));
  EXPECT_TRUE(session.SettingsRestored());
}

TEST(HostileInputE2eTest, AGigabyteWordFileLoadsLikeASmallOne) {
  TerminalSession session;
  const fs::path word_file = session.directory() / "WORD.LST";
  // The shipped words, then a sparse tail: a gigabyte that costs no disk.
  constexpr off_t kGigabyte = off_t{1} << 30;
  ASSERT_EQ(truncate(word_file.c_str(), kGigabyte), 0);
  ConfirmName(session);
  ASSERT_TRUE(session.WaitFor(kAnswerPrompt));
  EXPECT_TRUE(session.screen().Shows("ANN, type the word that is scrambled below."));
  session.Signal(SIGTERM);
  EXPECT_TRUE(session.WaitForExit(1000ms).has_value());
  EXPECT_TRUE(session.SettingsRestored());
}

// Replaces the word file with a gigabyte of NULs (a sparse file that costs
// no disk), which takes seconds to read and then runs out of fields.
void MakeALongEmptyWordFile(const TerminalSession& session) {
  const fs::path word_file = session.directory() / "WORD.LST";
  std::ofstream(word_file, std::ios::binary | std::ios::trunc).close();
  constexpr off_t kGigabyte = off_t{1} << 30;
  ASSERT_EQ(truncate(word_file.c_str(), kGigabyte), 0);
}

// The read of such a file alone ends, after seconds, with its report and
// status 1; what happens meanwhile must be acted on during the read, so
// the program ends by it instead. The wait is generous, as the machine may
// be loaded; the status tells when the signal was acted on.
constexpr std::chrono::milliseconds kLongLoadEnd{60'000};

TEST(HostileInputE2eTest, EndingSignalsAndAHangUpDuringALongLoadEndTheGameByThem) {
  struct Case {
    const char* name;
    void (*act)(TerminalSession& session);
    testing_support::ExitStatus status;
    // A hung-up terminal has no settings left to look at.
    bool terminal_remains;
  } const kCases[] = {
      {"SIGTERM", [](TerminalSession& s) { s.Signal(SIGTERM); }, KilledBy(SIGTERM), true},
      {"SIGHUP", [](TerminalSession& s) { s.Signal(SIGHUP); }, KilledBy(SIGHUP), true},
      {"a closed terminal", [](TerminalSession& s) { s.CloseMaster(); }, KilledBy(SIGHUP), false},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    TerminalSession session;
    MakeALongEmptyWordFile(session);
    ConfirmName(session);
    ASSERT_TRUE(session.WaitFor("PLEASE WAIT."));
    test.act(session);
    EXPECT_EQ(session.WaitForExit(kLongLoadEnd), test.status);
    if (test.terminal_remains) {
      EXPECT_TRUE(session.SettingsRestored());
    }
  }
}

// Ctrl+C during a long load is the break, as in the line entry that follows
// the load: the game ends with "*Break*" under the loading lines, without
// waiting for the read to end; on a terminal too small to show the screen
// too, typed or sent as an interrupt.
TEST(HostileInputE2eTest, CtrlCDuringALongLoadEndsTheGameWithBreak) {
  struct Case {
    const char* name;
    bool too_small;
    void (*act)(TerminalSession& session);
  } const kCases[] = {
      {"Ctrl+C", false, [](TerminalSession& s) { s.Send("\x03"); }},
      {"Ctrl+C, too small", true, [](TerminalSession& s) { s.Send("\x03"); }},
      {"an interrupt, too small", true, [](TerminalSession& s) { s.Signal(SIGINT); }},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    TerminalSession session;
    MakeALongEmptyWordFile(session);
    ConfirmName(session);
    ASSERT_TRUE(session.WaitFor("PLEASE WAIT."));
    if (test.too_small) {
      session.Resize(24, 79);
      ASSERT_TRUE(session.WaitFor("Please enlarge this terminal"));
    }
    test.act(session);
    EXPECT_EQ(session.WaitForExit(kLongLoadEnd), ExitedWith(0));
    if (!test.too_small) {
      EXPECT_EQ(session.screen().Rows(1, 6),
                "\nMAKING THE WORD LIST READY.\nPLEASE WAIT.\n\n*Break*\n");
    }
    EXPECT_TRUE(session.screen().cursor_visible());
    EXPECT_TRUE(session.SettingsRestored());
  }
}

// A suspend during a long load stops the game with the terminal handed
// back; going on redraws the loading screen and the load goes on.
TEST(HostileInputE2eTest, ASuspendDuringALongLoadStopsTheGameAtOnce) {
  TerminalSession::Launch launch;
  launch.job_control = true;
  TerminalSession session(launch);
  MakeALongEmptyWordFile(session);
  ConfirmName(session);
  ASSERT_TRUE(session.WaitFor("PLEASE WAIT."));
  session.Signal(SIGTSTP);
  // The read alone would end the program with its report instead.
  ASSERT_TRUE(session.WaitForStop(kLongLoadEnd));
  EXPECT_TRUE(session.SettingsRestored());
  EXPECT_TRUE(session.screen().cursor_visible());

  session.WriteAsAnotherProgram("\x1b[H\x1b[2J$ fg\r\n");
  session.Signal(SIGCONT);
  EXPECT_TRUE(session.WaitFor("MAKING THE WORD LIST READY."));
  session.Signal(SIGTERM);
  EXPECT_EQ(session.WaitForExit(kLongLoadEnd), KilledBy(SIGTERM));
  EXPECT_TRUE(session.SettingsRestored());
}

// A terminal that stalls as the name is confirmed and takes output again
// while the word list is read sees the loading screen during the read, not
// only after it.
TEST(HostileInputE2eTest, ALongLoadBehindAStalledTerminalShowsItsScreenOnceTheTerminalTakesIt) {
  TerminalSession session;
  MakeALongEmptyWordFile(session);
  GoToNameEntry(session);
  session.Send("ann\r");
  ASSERT_TRUE(session.WaitFor(kConfirm));
  StopReadingAndFlood(session);
  session.Send("y");
  usleep(200'000);
  EXPECT_TRUE(session.WaitFor("PLEASE WAIT.", 5000ms));
  session.Signal(SIGTERM);
  EXPECT_EQ(session.WaitForExit(kLongLoadEnd), KilledBy(SIGTERM));
  EXPECT_TRUE(session.SettingsRestored());
}

// A limit on processor time ends a long load by SIGXCPU, which leaves the
// terminal handed back as every ending signal does.
TEST(HostileInputE2eTest, AProcessorTimeLimitDuringALongLoadRestoresTheTerminal) {
  TerminalSession::Launch launch;
  launch.command = {"/bin/sh", "-c", std::string("ulimit -S -t 1; exec ") + ANAGRAMOPHONE_BINARY};
  TerminalSession session(launch);
  MakeALongEmptyWordFile(session);
  ConfirmName(session);
  ASSERT_TRUE(session.WaitFor("PLEASE WAIT."));
  EXPECT_EQ(session.WaitForExit(kLongLoadEnd), KilledBy(SIGXCPU));
  EXPECT_TRUE(session.SettingsRestored());
  EXPECT_TRUE(session.screen().cursor_visible());
  EXPECT_EQ(session.screen().RowText(session.screen().cursor_row()), "");
}

// Without spaces, which a terminal's line wrap may leave out of a row's text.
std::string WithoutSpaces(std::string text) {
  std::erase(text, ' ');
  return text;
}

// A word file that is gone ends the game with its report under the two
// loading lines: rows 2 and 3 yellow, row 4 blank, the report on row 5, row
// 6 blank, exit status 1 and the terminal restored. Then, where the cursor
// was left (column 1 of row 7), one line on standard error names the file
// and says in `plain_words` what went wrong and what a word list needs.
void ExpectReport(TerminalSession& session, const std::string& message,
                  const std::string& plain_words) {
  EXPECT_EQ(session.WaitForExit(), ExitedWith(1));
  EXPECT_EQ(session.screen().Rows(1, 4), "\nMAKING THE WORD LIST READY.\nPLEASE WAIT.\n");
  EXPECT_THAT(session.screen().RowText(5),
              testing::MatchesRegex(message + " at address " + kErrorLocation));
  EXPECT_EQ(session.screen().RowText(6), "");
  ExpectLook(session, 2, 1, 27, kLoadingText);
  ExpectLook(session, 3, 1, 12, kLoadingText);
  EXPECT_EQ(session.screen().LookAt(5, 1), kGameText);
  const std::string explained = "anagramophone: cannot use the word list " +
                                (session.directory() / "WORD.LST").string() + ": " + plain_words +
                                "; a word list needs at least 350 words, one a line, each line "
                                "ended by CR LF (see anagramophone(6))";
  std::string shown;
  for (int row = 7; row <= 10; ++row) shown += session.screen().RowText(row);
  EXPECT_EQ(WithoutSpaces(shown), WithoutSpaces(explained));
  EXPECT_EQ(session.screen().cursor_column(), 1);
  EXPECT_TRUE(session.screen().cursor_visible());
  EXPECT_TRUE(session.SettingsRestored());
}

// The line on standard error names the word file's directory as the
// locale's character set shows it: a name beyond ASCII as it is under
// UTF-8, and only what cannot act on the terminal otherwise.
TEST(HostileInputE2eTest, TheWordListLineShowsTheDirectorysNameAsTheLocaleShowsIt) {
  struct Case {
    const char* name;
    const char* directory;
    const char* lang;
    const char* shown;
  } const kCases[] = {
      {"beyond ASCII, UTF-8", "zo\xc3\xab-caf\xc3\xa9", "C.UTF-8",
       "/zo\xc3\xab-caf\xc3\xa9/WORD.LST:"},
      {"beyond ASCII, no UTF-8", "zo\xc3\xab", "C",
       "/zo?"
       "?/WORD.LST:"},
      {"controls, UTF-8",
       "a\x1b[41mb\xc2\x9b"
       "1m",
       "C.UTF-8", "/a?[41mb?1m/WORD.LST:"},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    TerminalSession::Launch launch;
    launch.environment = {std::string("LANG=") + test.lang,
                          std::string("GAME_DIRECTORY=") + test.directory};
    launch.prepare = [&](const fs::path& directory) {
      fs::create_directory(directory / test.directory);
    };
    launch.command = {"/bin/sh", "-c",
                      std::string("cd \"$GAME_DIRECTORY\" && exec ") + ANAGRAMOPHONE_BINARY};
    TerminalSession session(launch);
    ConfirmName(session);
    EXPECT_EQ(session.WaitForExit(), ExitedWith(1));
    std::string shown;
    for (int row = 7; row <= 10; ++row) shown += session.screen().RowText(row);
    EXPECT_NE(shown.find(test.shown), std::string::npos) << shown;
    EXPECT_EQ(session.screen().LookAt(7, 1), Look{});
    EXPECT_TRUE(session.SettingsRestored());
  }
}

TEST(HostileInputE2eTest, NoWordFileEndsWithFileNotFound) {
  TerminalSession session;
  fs::remove(session.directory() / "WORD.LST");
  ConfirmName(session);
  ExpectReport(session, "File not found", "there is no such file");
}

TEST(HostileInputE2eTest, AShortWordFileEndsWithInputPastEnd) {
  TerminalSession session;
  std::ofstream(session.directory() / "WORD.LST", std::ios::binary | std::ios::trunc)
      << WordFile({"CAT", "DOG"});
  ConfirmName(session);
  ExpectReport(session, "Input past end", "it holds fewer than 350 words");
}

TEST(HostileInputE2eTest, AWordFileThatIsNoReadableFileEndsWithAReport) {
  struct Case {
    const char* name;
    void (*make)(const fs::path& word_file);
  } const kCases[] = {
      {"a directory", [](const fs::path& file) { fs::create_directory(file); }},
      {"a FIFO", [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); }},
      {"a link to /dev/zero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
      {"a link to a terminal", [](const fs::path& file) { fs::create_symlink("/dev/tty", file); }},
      {"a link that leads nowhere",
       [](const fs::path& file) { fs::create_symlink("NOWHERE.LST", file); }},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    TerminalSession session;
    const fs::path word_file = session.directory() / "WORD.LST";
    fs::remove(word_file);
    test.make(word_file);
    ConfirmName(session);
    if (fs::is_symlink(word_file) && !fs::exists(word_file)) {
      ExpectReport(session, "File not found", "there is no such file");
    } else {
      ExpectReport(session, "Disk Media Error", "it cannot be read as a file");
    }
  }
}

TEST(HostileInputE2eTest, AnUnreadableWordFileEndsWithAReport) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
  TerminalSession session;
  const fs::path word_file = session.directory() / "WORD.LST";
  fs::permissions(word_file, fs::perms::none);
  ConfirmName(session);
  ExpectReport(session, "Disk Media Error", "it cannot be read as a file");
}

// A whole game of the shipped list with one word missed, the summary read
// cell by cell, then the menu.
TEST(HostileInputE2eTest, AWholeGameWithOneMissShowsTheStarredSummary) {
  TerminalSession session;
  ConfirmName(session);
  const char* const kAnswers[] = {"ceiling", "cheddar", "movie", "jungle", "child"};
  for (const char* answer : kAnswers) {
    SCOPED_TRACE(answer);
    ASSERT_TRUE(session.WaitFor(kAnswerPrompt));
    session.Send(std::string(answer) + "\r");
    ASSERT_TRUE(session.WaitFor(kNextWord));
    session.Send(" ");
  }
  ASSERT_TRUE(session.WaitFor(kSummaryPrompt));
  EXPECT_EQ(session.screen().Text(),
            "THE GAME IS OVER.\n"
            "\n"
            "ANN,  YOU DID THE FOLLOWING WORDS:\n"
            "\n"
            "MIXED WORD         RIGHT WORD          YOUR WORD\n"
            "\n"
            "    INILCGE             CEILING             CEILING\n"
            "    ESECEH              * CHEESE            CHEDDAR\n"
            "    VOMIE               MOVIE               MOVIE\n"
            "    LNGEUJ              JUNGLE              JUNGLE\n"
            "    LHDCI               CHILD               CHILD\n"
            "\n"
            "THE WORDS MARKED WITH STARS (*) WERE NOT CORRECT.\n"
            "\n\n\n\n\n\n"
            "Press the <SPACE BAR> to go on.\n"
            "\n\n\n\n");
  ExpectRowsLook(session, 1, 13, kGameText);
  ExpectLook(session, 20, 1, 31, kPromptText);
  EXPECT_FALSE(session.screen().cursor_visible());

  session.Send(" ");
  ASSERT_TRUE(session.WaitFor(kMenu));
  EXPECT_EQ(session.screen().Rows(1, 7),
            "What would you like to do now?\n"
            "\n"
            "    1) UNSCRAMBLE MORE WORDS\n"
            "    2) STOP\n"
            "\n"
            "Press the number for your choice.\n");
  session.Send("2");
  EXPECT_EQ(session.WaitForExit(), ExitedWith(0));
  EXPECT_TRUE(session.SettingsRestored());
}

}  // namespace
