#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "e2e/game_steps.h"
#include "e2e/screen_landmarks.h"
#include "e2e/terminal_session.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ExitedWith;
using testing_support::GoToNameEntry;
using testing_support::KilledBy;
using testing_support::TerminalSession;
using Look = testing_support::VtermScreen::Look;

using namespace testing_support::landmark;

std::string Repeat(int count, const std::string& text) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

TEST(TerminalE2eTest, ShowsTheTitleBoxAtTheTopLeft) {
  for (int rows : {25, 24, 30}) {
    SCOPED_TRACE(std::to_string(rows) + " rows");
    TerminalSession session(rows, 80);
    ASSERT_TRUE(session.WaitFor("PRESS ANY KEY TO CONTINUE"));
    const std::string indent(18, ' ');
    EXPECT_EQ(session.screen().RowText(6), indent + "╒" + Repeat(42, "═") + "╕");
    EXPECT_EQ(session.screen().RowText(8),
              indent + "│" + std::string(13, ' ') + kTitle + std::string(13, ' ') + "│");
    EXPECT_EQ(session.screen().RowText(17), indent + "╘" + Repeat(42, "═") + "╛");
    EXPECT_EQ(session.screen().LookAt(6, 19), (Look{7, 0, false, false}));
    EXPECT_FALSE(session.screen().cursor_visible());
    EXPECT_FALSE(session.screen().used_alternate_screen());

    // The game's own colours: bright white on blue over the whole screen.
    session.Send("x");
    ASSERT_TRUE(session.WaitFor(kInstructions));
    EXPECT_EQ(session.screen().LookAt(1, 1), (Look{15, 4, false, false}));
    EXPECT_EQ(session.screen().LookAt(24, 80), (Look{15, 4, false, false}));
  }
}

TEST(TerminalE2eTest, EveryKindOfTerminalShowsAReadableTitleAndTakesKeys) {
  struct Case {
    const char* name;
    std::vector<std::string> environment;
    const char* top_row;
  } const kCases[] = {
      {"xterm, C locale", {"TERM=xterm", "LANG=C"}, "┌──"},
      {"vt100, C locale", {"TERM=vt100", "LANG=C"}, "┌──"},
      {"linux console, C locale", {"TERM=linux", "LANG=C"}, "┌──"},
      {"screen, UTF-8", {"TERM=screen"}, "╒══"},
      {"linux console, UTF-8", {"TERM=linux"}, "╒══"},
      // The terminal decodes what the locale's name says, even when that
      // locale is not installed on this machine.
      {"xterm, UTF-8 locale not installed", {"TERM=xterm", "LANG=xx_XX.UTF-8"}, "╒══"},
      {"xterm, LC_ALL=C over a UTF-8 LANG", {"TERM=xterm", "LC_ALL=C"}, "┌──"},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    TerminalSession session(25, 80, test.environment);
    ASSERT_TRUE(session.WaitFor(kTitle));
    EXPECT_EQ(session.screen().RowText(6).substr(18, std::string(test.top_row).size()),
              test.top_row);
    session.Send("x");
    EXPECT_TRUE(session.WaitFor(kInstructions));
    session.Signal(SIGTERM);
    EXPECT_EQ(session.WaitForExit(1000ms), KilledBy(SIGTERM));
    EXPECT_TRUE(session.SettingsRestored());
  }
}

TEST(TerminalE2eTest, PlaysAWholeGameAndEndsByTheMenu) {
  TerminalSession session;
  GoToNameEntry(session);
  session.Send("ann\r");
  ASSERT_TRUE(session.WaitFor(kConfirm));
  // Letters come out as capitals, as with Caps Lock on.
  EXPECT_TRUE(session.screen().Shows(" ANN"));
  session.Send("y");
  for (int turn = 1; turn <= 5; ++turn) {
    SCOPED_TRACE("turn " + std::to_string(turn));
    ASSERT_TRUE(session.WaitFor(kAnswerPrompt));
    EXPECT_TRUE(session.screen().cursor_visible());
    session.Send("word\r");
    ASSERT_TRUE(session.WaitFor(kNextWord));
    session.Send(" ");
  }
  ASSERT_TRUE(session.WaitFor(kGameOver));
  session.Send(" ");
  ASSERT_TRUE(session.WaitFor(kMenu));
  session.Send("2");
  EXPECT_EQ(session.WaitForExit(), ExitedWith(0));
  EXPECT_TRUE(session.SettingsRestored());
  // The game leaves a blank screen in white on black, the cursor visible in
  // column 1 of row 2, where the shell's prompt follows.
  EXPECT_EQ(session.screen().Text(), std::string(24, '\n'));
  EXPECT_EQ(session.screen().LookAt(1, 1), (Look{7, 0, false, false}));
  EXPECT_TRUE(session.screen().cursor_visible());
  EXPECT_EQ(session.screen().cursor_row(), 2);
  EXPECT_EQ(session.screen().cursor_column(), 1);
  EXPECT_FALSE(session.screen().used_alternate_screen());
}

// The scrambled first word of a run started with `arguments`.
std::string FirstScrambledWord(const std::vector<std::string>& arguments) {
  TerminalSession::Launch launch;
  launch.command.insert(launch.command.end(), arguments.begin(), arguments.end());
  TerminalSession session(launch);
  testing_support::ConfirmName(session);
  if (!session.WaitFor(kAnswerPrompt)) return "no answer prompt";
  return session.screen().RowText(14);
}

TEST(TerminalE2eTest, EveryStartDealsTheSameFirstWordUnlessAskedForRandomWords) {
  const std::string fixed = FirstScrambledWord({});
  EXPECT_NE(fixed.find("INILCGE"), std::string::npos) << fixed;
  EXPECT_EQ(FirstScrambledWord({}), fixed);
  // Started from the clock, a run deals the fixed first game by chance only
  // (one start in 256): two such runs both dealing it would be a fault.
  const std::string first = FirstScrambledWord({"-r"});
  const std::string second = FirstScrambledWord({"--random"});
  EXPECT_TRUE(first != fixed || second != fixed) << first << "\n" << second;
}

// The scrambled first word of each of `games` games played one after the
// other in a run started with `arguments`, each quit after its first turn.
std::vector<std::string> FirstScrambledWordOfEachGame(const std::vector<std::string>& arguments,
                                                      int games) {
  TerminalSession::Launch launch;
  launch.command.insert(launch.command.end(), arguments.begin(), arguments.end());
  TerminalSession session(launch);
  testing_support::ConfirmName(session);
  std::vector<std::string> words;
  for (int game = 1; game <= games; ++game) {
    if (game > 1) {
      session.Send("1");
      if (!session.WaitFor(kInstructions)) break;
      session.Send(" ");
      if (!session.WaitFor(kNameEntry)) break;
      session.Send("ann\r");
      if (!session.WaitFor(kConfirm)) break;
      session.Send("y");
    }
    if (!session.WaitFor(kAnswerPrompt)) break;
    words.push_back(session.screen().RowText(14));
    session.Send("x\rq");
    if (!session.WaitFor(kGameOver)) break;
    session.Send(" ");
    if (!session.WaitFor(kMenu)) break;
  }
  return words;
}

// Tells whether the last of `words` came before it too.
bool LastComesAgain(const std::vector<std::string>& words) {
  return std::find(words.begin(), words.end() - 1, words.back()) != words.end() - 1;
}

TEST(TerminalE2eTest, TheFixedDealComesRoundInALoopAndTheRandomDealDoesNot) {
  constexpr int kGames = 30;
  const std::vector<std::string> fixed = FirstScrambledWordOfEachGame({}, kGames);
  ASSERT_EQ(fixed.size(), size_t{kGames});
  // The fixed deal carries only the generator's low byte from game to game,
  // so its games soon come round in a loop (of 15 games, played so).
  EXPECT_TRUE(LastComesAgain(fixed)) << testing::PrintToString(fixed);
  // The random deal starts every game from the clock: a game dealing an
  // earlier game's scrambled word again is chance, seldom more than once in
  // thirty games and for the last one once in a thousand runs.
  std::vector<std::string> random = FirstScrambledWordOfEachGame({"-r"}, kGames);
  ASSERT_EQ(random.size(), size_t{kGames});
  EXPECT_FALSE(LastComesAgain(random)) << testing::PrintToString(random);
  std::sort(random.begin(), random.end());
  const auto distinct = std::unique(random.begin(), random.end()) - random.begin();
  EXPECT_GE(distinct, kGames - 2) << testing::PrintToString(random);
}

TEST(TerminalE2eTest, TellsAKeySequenceSplitAcrossWritesFromALoneEscape) {
  TerminalSession session;
  GoToNameEntry(session);
  session.Send("ab\x1b[");
  session.Settle(10ms);
  session.Send("Dx");  // the rest of Left, then x over the B
  ASSERT_TRUE(session.WaitFor(" AX"));
  session.Send("\x1b");  // a lone Escape empties the line after the pause
  session.Settle(150ms);
  EXPECT_FALSE(session.screen().Shows("AX"));
  session.Send("c\r");
  ASSERT_TRUE(session.WaitFor(kConfirm));
  EXPECT_FALSE(session.screen().Shows("AX"));
}

// Over a slow link a key's sequence may arrive split after its Escape;
// ESCDELAY (in milliseconds) sets how long the program waits for the rest.
TEST(TerminalE2eTest, EscdelaySetsThePauseThatTellsALoneEscape) {
  TerminalSession session(25, 80, {"ESCDELAY=400"});
  GoToNameEntry(session);
  session.Send("ab\x1b");
  session.Settle(150ms);
  session.Send("[Dx");  // the rest of Left, then x over the B
  ASSERT_TRUE(session.WaitFor(" AX"));
  session.Send("\x1b");
  session.Settle(700ms);
  session.Send("c\r");
  ASSERT_TRUE(session.WaitFor(kConfirm));
  EXPECT_FALSE(session.screen().Shows("AX"));
}

// Once the last column of a row is written, a terminal's cursor stands
// where only the terminal knows (xterm-like ones hold it on that column
// until the next character). The name line wraps there: Backspace must take
// the cursor back to the last column and the next letter must land on it.
TEST(TerminalE2eTest, ANameLineThatWrapsIsEditedWhereTheModelHasIt) {
  TerminalSession session;
  GoToNameEntry(session);
  // The prompt's blank takes column 1 of row 3; 79 letters fill the row.
  session.Send(std::string(79, 'a'));
  ASSERT_TRUE(session.WaitFor(" " + std::string(79, 'A')));
  session.Settle(100ms);
  EXPECT_EQ(std::make_pair(session.screen().cursor_row(), session.screen().cursor_column()),
            std::make_pair(4, 1));
  session.Send("\x7f");
  session.Settle(300ms);
  EXPECT_EQ(session.screen().RowText(3), " " + std::string(78, 'A'));
  EXPECT_EQ(std::make_pair(session.screen().cursor_row(), session.screen().cursor_column()),
            std::make_pair(3, 80));
  session.Send("z");
  ASSERT_TRUE(session.WaitFor(" " + std::string(78, 'A') + "Z"));
  session.Settle(100ms);
  EXPECT_EQ(session.screen().RowText(4), "");
  EXPECT_EQ(std::make_pair(session.screen().cursor_row(), session.screen().cursor_column()),
            std::make_pair(4, 1));
}

// Line entry shows overwrite as an underline and insert as a block where
// the terminal takes the cursor-shape sequence: by its entry's Ss, or, for
// terminals known to take it whose entries lack Ss, by the standard
// sequence. Any other terminal is sent no shape at all and keeps its own.
TEST(TerminalE2eTest, LineEntryShowsInsertByTheCursorsShapeWhereTheTerminalTakesIt) {
  struct Case {
    const char* term;
    bool takes_shapes;
  } const kCases[] = {
      {"xterm-256color", true}, {"rxvt-unicode-256color", true},
      {"rxvt-unicode", true},   {"konsole-256color", true},
      {"putty", true},          {"mlterm", true},
      {"gnome-256color", true}, {"screen", false},
      {"linux", false},         {"rxvt", false},
  };
  constexpr const char* kInsert = "\x1b[2~";
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.term);
    TerminalSession session(25, 80, {std::string("TERM=") + test.term});
    GoToNameEntry(session);
    session.Send("ab");
    ASSERT_TRUE(session.WaitFor(" AB"));
    const int overwrite = session.screen().cursor_shape();
    session.Send(kInsert);
    session.Send("c");
    ASSERT_TRUE(session.WaitFor(" ABC"));
    const int insert = session.screen().cursor_shape();
    if (test.takes_shapes) {
      EXPECT_EQ(overwrite, VTERM_PROP_CURSORSHAPE_UNDERLINE);
      EXPECT_EQ(insert, VTERM_PROP_CURSORSHAPE_BLOCK);
    } else {
      EXPECT_EQ(overwrite, VTERM_PROP_CURSORSHAPE_BLOCK);
      EXPECT_EQ(insert, VTERM_PROP_CURSORSHAPE_BLOCK);
    }
    session.Send("\x03");
    EXPECT_EQ(session.WaitForExit(), ExitedWith(0));
  }
}

TEST(TerminalE2eTest, CtrlCInLineEntryEndsWithBreak) {
  TerminalSession session;
  GoToNameEntry(session);
  session.Send("AB\x03");
  EXPECT_EQ(session.WaitForExit(), ExitedWith(0));
  EXPECT_TRUE(session.WaitFor("*Break*", 100ms));
  EXPECT_TRUE(session.SettingsRestored());
  EXPECT_TRUE(session.screen().cursor_visible());
}

// Ctrl+Z stops the game with the terminal handed back, as other full-screen
// programs do, and so does a stop signal sent from outside; going on redraws
// the screen and the line being typed.
TEST(TerminalE2eTest, CtrlZSuspendsAndGoingOnRedrawsTheLineBeingTyped) {
  struct Case {
    const char* name;
    void (*act)(TerminalSession& session);
  } const kCases[] = {
      {"Ctrl+Z", [](TerminalSession& s) { s.Send("\x1a"); }},
      {"SIGTSTP", [](TerminalSession& s) { s.Signal(SIGTSTP); }},
      {"SIGTTIN", [](TerminalSession& s) { s.Signal(SIGTTIN); }},
      {"SIGTTOU", [](TerminalSession& s) { s.Signal(SIGTTOU); }},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    TerminalSession::Launch launch;
    launch.job_control = true;
    TerminalSession session(launch);
    GoToNameEntry(session);
    session.Send("ab");
    ASSERT_TRUE(session.WaitFor(" AB"));
    const std::string before = session.screen().Text();
    test.act(session);
    ASSERT_TRUE(session.WaitForStop());
    EXPECT_TRUE(session.SettingsRestored());
    EXPECT_TRUE(session.screen().cursor_visible());
    // The shell writes in the terminal's own colours.
    session.WriteAsAnotherProgram("\x1b[H\x1b[2J$ fg\r\n");
    EXPECT_EQ(session.screen().LookAt(1, 1), Look{});

    session.Signal(SIGCONT);
    EXPECT_TRUE(session.WaitForScreen(before)) << session.screen().Text();
    session.Send("c\r");
    ASSERT_TRUE(session.WaitFor(kConfirm));
    EXPECT_TRUE(session.screen().Shows(" ABC"));
  }
}

// Where the terminal cannot be opened again (its device hidden, as in a
// container without /dev/pts), the game writes through the descriptor it
// shares with the shell, switched not to block; a stop gives the shell that
// descriptor back blocking, and going on takes it again. The device is
// hidden in a mount namespace of the game's own, which needs root or user
// namespaces; without them the test is skipped.
TEST(TerminalE2eTest, ASuspendGivesTheShellItsDescriptorBackWhereTheTerminalCannotBeReopened) {
  constexpr const char* kHideDevices = "mount -t tmpfs none /dev/pts";
  std::vector<std::string> hidden = {"/usr/bin/unshare", "--mount"};
  if (geteuid() != 0) hidden.insert(hidden.end(), {"--user", "--map-root-user"});
  std::string check;
  for (const std::string& word : hidden) check += word + " ";
  check += std::string("/bin/sh -c '") + kHideDevices + "' >/dev/null 2>&1";
  if (std::system(check.c_str()) != 0) {
    GTEST_SKIP() << "no mount namespace here to hide the terminal's device in";
  }
  TerminalSession::Launch launch;
  launch.job_control = true;
  launch.command = hidden;
  launch.command.insert(
      launch.command.end(),
      {"/bin/sh", "-c", std::string(kHideDevices) + " && exec " + ANAGRAMOPHONE_BINARY});
  TerminalSession session(launch);
  GoToNameEntry(session);
  // The shared descriptor does not block while the game runs: it writes
  // through it.
  ASSERT_FALSE(session.SharedDescriptorBlocks());
  session.Send("ab");
  ASSERT_TRUE(session.WaitFor(" AB"));
  session.Send("\x1a");
  ASSERT_TRUE(session.WaitForStop());
  EXPECT_TRUE(session.SettingsRestored());
  session.Signal(SIGCONT);
  session.Send("c\r");
  ASSERT_TRUE(session.WaitFor(kConfirm));
  EXPECT_TRUE(session.screen().Shows(" ABC"));
  EXPECT_FALSE(session.SharedDescriptorBlocks());
  session.Signal(SIGTERM);
  EXPECT_EQ(session.WaitForExit(), KilledBy(SIGTERM));
  EXPECT_TRUE(session.SettingsRestored());
}

// Went on in the background (as a shell's bg does), the game stops again as
// soon as it would take the terminal, without spinning, and a shell's kill
// then ends it.
TEST(TerminalE2eTest, AGameGoneOnInTheBackgroundStopsUntilItIsBroughtBackOrKilled) {
  TerminalSession::Launch launch;
  launch.job_control = true;
  launch.leader_takes_terminal_on_stop = true;
  TerminalSession session(launch);
  GoToNameEntry(session);
  session.Send("\x1a");
  ASSERT_TRUE(session.WaitForStop());
  session.WriteAsAnotherProgram("$ bg\r\n");
  const std::string shell_screen = session.screen().Text();
  session.Signal(SIGCONT);
  session.Settle(200ms);
  ASSERT_TRUE(session.WaitForStop());
  const double before = session.CpuSeconds();
  session.Settle(300ms);
  EXPECT_LT(session.CpuSeconds() - before, 0.1);
  EXPECT_EQ(session.screen().Text(), shell_screen);
  session.Signal(SIGTERM);
  session.Signal(SIGCONT);
  EXPECT_EQ(session.WaitForExit(), KilledBy(SIGTERM));
  EXPECT_TRUE(session.SettingsRestored());
  EXPECT_EQ(session.screen().Text(), shell_screen);
}

// A suspended game is ended as a shell's kill ends a job: SIGTERM, then
// SIGCONT to let it act, with the terminal the shell's. The game ends by the
// signal, touching nothing of the terminal from the background, where a
// change to its modes would stop it again.
TEST(TerminalE2eTest, ASuspendedGameKilledFromTheShellEndsByTheSignal) {
  TerminalSession::Launch launch;
  launch.job_control = true;
  launch.leader_takes_terminal_on_stop = true;
  TerminalSession session(launch);
  GoToNameEntry(session);
  session.Send("ab");
  ASSERT_TRUE(session.WaitFor(" AB"));
  session.Send("\x1a");
  ASSERT_TRUE(session.WaitForStop());
  session.WriteAsAnotherProgram("$ kill %1\r\n");
  const std::string shell_screen = session.screen().Text();
  session.Signal(SIGTERM);
  session.Signal(SIGCONT);
  EXPECT_EQ(session.WaitForExit(), KilledBy(SIGTERM));
  EXPECT_TRUE(session.SettingsRestored());
  EXPECT_EQ(session.screen().Text(), shell_screen);
}

TEST(TerminalE2eTest, InterruptFromOutsideIsTheBreak) {
  TerminalSession session;
  GoToNameEntry(session);
  session.Signal(SIGINT);
  EXPECT_EQ(session.WaitForExit(), ExitedWith(0));
  EXPECT_TRUE(session.WaitFor("*Break*", 100ms));
  EXPECT_TRUE(session.SettingsRestored());
}

TEST(TerminalE2eTest, EndingSignalsRestoreTheTerminalAndEndByTheSignal) {
  struct Case {
    const char* name;
    int signal;
    bool in_line_entry;
    int rows;
  } const kCases[] = {
      {"SIGTERM at the title", SIGTERM, false, 25},
      {"SIGTERM in line entry", SIGTERM, true, 25},
      {"SIGHUP in line entry", SIGHUP, true, 25},
      {"SIGQUIT in line entry", SIGQUIT, true, 25},
      {"SIGTERM on a taller terminal", SIGTERM, true, 30},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    TerminalSession session(test.rows, 80);
    if (test.in_line_entry) GoToNameEntry(session);
    else ASSERT_TRUE(session.WaitFor(kTitleReady));
    const std::string below_top_row = session.screen().Rows(2, test.rows);
    session.Signal(test.signal);
    EXPECT_EQ(session.WaitForExit(1000ms), KilledBy(test.signal));
    EXPECT_TRUE(session.SettingsRestored());
    EXPECT_TRUE(session.screen().cursor_visible());
    // The cursor stands on a fresh line below the last row drawn, in the
    // terminal's own colours; the screen moved up a row to make room.
    EXPECT_EQ(session.screen().cursor_row(), test.rows);
    EXPECT_EQ(session.screen().cursor_column(), 1);
    EXPECT_EQ(session.screen().RowText(test.rows), "");
    EXPECT_EQ(session.screen().LookAt(test.rows, 1), Look{});
    EXPECT_EQ(session.screen().Rows(1, test.rows - 1), below_top_row);
  }
}

TEST(TerminalE2eTest, AClosedTerminalEndsTheProgramWithinASecond) {
  TerminalSession session;
  GoToNameEntry(session);
  session.CloseMaster();
  EXPECT_TRUE(session.WaitForExit(1000ms).has_value());
}

TEST(TerminalE2eTest, WaitingUsesNoProcessorTime) {
  TerminalSession session;
  ASSERT_TRUE(session.WaitFor(kTitle));
  session.Settle(200ms);
  const double before = session.CpuSeconds();
  session.Settle(2000ms);
  const double used = session.CpuSeconds() - before;
  std::cout << "processor time while waiting 2 s: " << used << " s\n";
  // A spinning wait would use nearly all of the 2 s.
  EXPECT_LT(used, 0.2);
}

TEST(TerminalE2eTest, ASmallTerminalAsksToBeEnlargedAndTheScreenComesBack) {
  TerminalSession session;
  ASSERT_TRUE(session.WaitFor(kTitle));
  session.Resize(20, 60);
  session.Signal(SIGWINCH);
  ASSERT_TRUE(session.WaitFor("Please enlarge this terminal", 1000ms));
  session.Resize(25, 80);
  session.Signal(SIGWINCH);
  ASSERT_TRUE(session.WaitFor(kTitle, 1000ms));
  EXPECT_EQ(session.screen().RowText(17), std::string(18, ' ') + "╘" + Repeat(42, "═") + "╛");
  session.Send("x");
  EXPECT_TRUE(session.WaitFor(kInstructions));
}

TEST(TerminalE2eTest, ATerminalThatCannotPlaceTheCursorGetsAClearMessage) {
  TerminalSession session(25, 80, {"TERM=dumb"});
  EXPECT_EQ(session.WaitForExit(), ExitedWith(2));
  EXPECT_TRUE(session.WaitFor("cannot place the cursor", 100ms));
  EXPECT_TRUE(session.SettingsRestored());
}

TEST(TerminalE2eTest, AnUnknownTerminalTypeIsNamedWithoutActingOnTheTerminal) {
  TerminalSession session(25, 80, {"TERM=x\x1b]0;PWNED\x07"});
  EXPECT_EQ(session.WaitForExit(), ExitedWith(2));
  EXPECT_TRUE(session.WaitFor("unknown terminal type \"x?]0;PWNED?\"", 100ms));
  EXPECT_TRUE(session.screen().titles_set().empty());
}

TEST(TerminalE2eTest, WithoutATerminalTypeTheMessageSaysTermIsNotSet) {
  struct Case {
    const char* name;
    const char* environment;
  } const kCases[] = {
      {"unset", "TERM"},  // an entry without '=' removes the variable
      {"empty", "TERM="},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    TerminalSession session(25, 80, {test.environment});
    EXPECT_EQ(session.WaitForExit(), ExitedWith(2));
    EXPECT_TRUE(session.WaitFor("anagramophone: TERM is not set;", 100ms))
        << session.screen().Text();
    EXPECT_TRUE(session.SettingsRestored());
  }
}

TEST(TerminalE2eTest, WithoutATerminalTheGameDoesNotStart) {
  const std::string command = std::string(ANAGRAMOPHONE_BINARY) + " </dev/null >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
