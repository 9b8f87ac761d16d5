// The real game on a terminal that misbehaves: ending signals and a hang-up
// in every kind of wait, a storm of resizes, many terminal types and
// locales, and a paste far longer than a line.

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "e2e/crafted_terminal.h"
#include "e2e/game_steps.h"
#include "e2e/screen_landmarks.h"
#include "e2e/terminal_session.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ExitedWith;
using testing_support::ExitStatus;
using testing_support::KilledBy;
using testing_support::StopReadingAndFlood;
using testing_support::TerminalSession;
using Look = testing_support::VtermScreen::Look;

using namespace testing_support::landmark;
constexpr const char* kLeft = "\x1b[D";

// The longest line that line entry keeps.
constexpr size_t kMaxLine = 255;

// The address sanitizer reserves terabytes of address space; a limit on it
// would stop the program from starting.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kUnderAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

// How the program must end once it is told to: within a second.
constexpr std::chrono::milliseconds kEndingTime{1000};

// One step of a game: the keys to send, then the text that shows the wait
// they lead to.
struct Step {
  const char* wait;
  const char* keys;
  const char* shows;
};

// Every kind of wait of a game, in the order a game reaches them.
constexpr Step kWaits[] = {
    {"title, any key", "", kTitle},
    {"instructions, space bar", "x", kInstructions},
    {"name, line entry", " ", kNameEntry},
    {"name confirmation, Y/N", "ann\r", kConfirm},
    {"answer, line entry", "y", kAnswerPrompt},
    {"after the turn, space bar or Q", "word\r", kNextWord},
    {"summary, space bar", "q", kSummaryPrompt},
    {"menu, 1 or 2", " ", kMenu},
};

// Plays the steps up to and including wait number `last`.
void ReachWait(TerminalSession& session, size_t last) {
  for (size_t i = 0; i <= last; ++i) {
    session.Send(kWaits[i].keys);
    ASSERT_TRUE(session.WaitFor(kWaits[i].shows)) << "no " << kWaits[i].shows;
  }
}

struct Ending {
  const char* name;
  void (*act)(TerminalSession& session);
  ExitStatus status;
  // A hung-up terminal has no settings left to look at.
  bool terminal_remains;
};

void RunEveryWaitEndedBy(const Ending& ending) {
  for (size_t wait = 0; wait < std::size(kWaits); ++wait) {
    SCOPED_TRACE(std::string(ending.name) + " at the " + kWaits[wait].wait);
    TerminalSession session;
    ReachWait(session, wait);
    ending.act(session);
    EXPECT_EQ(session.WaitForExit(kEndingTime), ending.status);
    if (ending.terminal_remains) {
      EXPECT_TRUE(session.SettingsRestored());
      EXPECT_TRUE(session.screen().cursor_visible());
    }
  }
}

TEST(HostileTerminalE2eTest, SigtermInEveryWaitEndsAndRestoresTheTerminal) {
  RunEveryWaitEndedBy(
      {"SIGTERM", [](TerminalSession& s) { s.Signal(SIGTERM); }, KilledBy(SIGTERM), true});
}

TEST(HostileTerminalE2eTest, SighupInEveryWaitEndsAndRestoresTheTerminal) {
  RunEveryWaitEndedBy(
      {"SIGHUP", [](TerminalSession& s) { s.Signal(SIGHUP); }, KilledBy(SIGHUP), true});
}

TEST(HostileTerminalE2eTest, AClosedTerminalInEveryWaitEndsTheProgram) {
  RunEveryWaitEndedBy(
      {"closed terminal", [](TerminalSession& s) { s.CloseMaster(); }, KilledBy(SIGHUP), false});
}

TEST(HostileTerminalE2eTest, AStormOfResizesInLineEntryLeavesTheScreenWhole) {
  TerminalSession session;
  ReachWait(session, 2);
  session.Send("abc");
  ASSERT_TRUE(session.WaitFor(" ABC"));
  const std::string before = session.screen().Text();

  struct Size {
    int rows;
    int columns;
  } const kSizes[] = {{20, 60}, {25, 80}, {24, 80}, {10, 40}, {40, 132}, {25, 79}, {23, 80}};
  constexpr int kResizes = 50;
  for (int i = 0; i < kResizes; ++i) {
    const Size& size = kSizes[i % std::size(kSizes)];
    session.Resize(size.rows, size.columns);
    // Let the program draw now and then, so resizes also meet it mid-frame.
    if (i % 5 == 0) session.Settle(2ms);
  }
  session.Resize(25, 80);
  ASSERT_TRUE(session.WaitForScreen(before)) << session.screen().Text();
  EXPECT_TRUE(session.screen().cursor_visible());

  // Typing goes on where it stood.
  session.Send("d\r");
  ASSERT_TRUE(session.WaitFor(kConfirm));
  EXPECT_TRUE(session.screen().Shows(" ABCD"));
}

TEST(HostileTerminalE2eTest, ShrunkBelowTheGameAndGrownBackInLineEntry) {
  TerminalSession session;
  ReachWait(session, 4);
  session.Send("ceil");
  ASSERT_TRUE(session.WaitFor("ABOVE:  CEIL"));
  const std::string frame_and_header = session.screen().Rows(1, 19);
  session.Resize(24, 79);
  ASSERT_TRUE(session.WaitFor("Please enlarge this terminal"));
  // Keys typed meanwhile would act on a screen the player cannot see: they
  // are refused with the refusal sound.
  const int bells = session.screen().bells();
  session.Send("xyz\r");
  session.Settle(100ms);
  EXPECT_GT(session.screen().bells(), bells);
  session.Resize(25, 80);
  ASSERT_TRUE(session.WaitFor("ABOVE:  CEIL"));
  EXPECT_EQ(session.screen().Rows(1, 19), frame_and_header);
  EXPECT_EQ(session.screen().RowText(20), "TYPE THE WORD THAT IS SCRAMBLED ABOVE:  CEIL");
  session.Send("ing\r");
  ASSERT_TRUE(session.WaitFor(kNextWord));
  EXPECT_TRUE(session.screen().Shows("THAT'S RIGHT!"));
}

// Ctrl+C, typed or sent as an interrupt, keeps its effect in line entry
// while the terminal is too small.
TEST(HostileTerminalE2eTest, CtrlCEndsLineEntryEvenOnATooSmallTerminal) {
  struct Case {
    const char* name;
    void (*act)(TerminalSession& session);
  } const kCases[] = {
      {"Ctrl+C", [](TerminalSession& s) { s.Send("\x03"); }},
      {"an interrupt from outside", [](TerminalSession& s) { s.Signal(SIGINT); }},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    TerminalSession session;
    ReachWait(session, 2);
    session.Resize(3, 20);
    ASSERT_TRUE(session.WaitFor("Enlarge to 80 x 24."));
    test.act(session);
    EXPECT_EQ(session.WaitForExit(), ExitedWith(0));
    EXPECT_TRUE(session.SettingsRestored());
  }
}

// Anywhere else, Ctrl+C and an interrupt from outside are refused on a
// terminal too small to show the screen, as every other key is there: the
// wait goes on, unseen keys count as nothing, and the game is where it was
// once the terminal is large enough again.
TEST(HostileTerminalE2eTest, TheBreakIsRefusedAtTheOtherWaitsOnATooSmallTerminal) {
  struct Case {
    const char* name;
    size_t wait;
    void (*act)(TerminalSession& session);
  } const kCases[] = {
      {"Ctrl+C at the title", 0, [](TerminalSession& s) { s.Send("\x03"); }},
      {"an interrupt at the title", 0, [](TerminalSession& s) { s.Signal(SIGINT); }},
      {"Ctrl+C at the instructions", 1, [](TerminalSession& s) { s.Send("\x03"); }},
      {"an interrupt at the summary", 6, [](TerminalSession& s) { s.Signal(SIGINT); }},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    TerminalSession session;
    ReachWait(session, test.wait);
    const std::string before = session.screen().Text();
    session.Resize(24, 79);
    ASSERT_TRUE(session.WaitFor("Please enlarge this terminal"));
    const int bells = session.screen().bells();
    test.act(session);
    session.Settle(150ms);
    EXPECT_GT(session.screen().bells(), bells);
    session.Resize(25, 80);
    EXPECT_TRUE(session.WaitForScreen(before)) << session.screen().Text();
    session.Send(kWaits[test.wait + 1].keys);
    EXPECT_TRUE(session.WaitFor(kWaits[test.wait + 1].shows));
  }
}

// A terminal that takes no more output (a stopped terminal window, a pager
// that does not read, a stalled link) must not hold the program: an ending
// signal still ends it with the terminal's settings back.
TEST(HostileTerminalE2eTest, ATerminalThatTakesNoOutputCannotHoldTheProgram) {
  struct Case {
    const char* name;
    std::vector<int> signals;
    ExitStatus status;
  } const kCases[] = {
      {"SIGTERM", {SIGTERM}, KilledBy(SIGTERM)},
      {"SIGHUP", {SIGHUP}, KilledBy(SIGHUP)},
      {"SIGQUIT", {SIGQUIT}, KilledBy(SIGQUIT)},
      {"the break", {SIGINT}, ExitedWith(0)},
      {"a second SIGTERM at once", {SIGTERM, SIGTERM}, KilledBy(SIGTERM)},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    TerminalSession session;
    ReachWait(session, 2);
    StopReadingAndFlood(session);
    ASSERT_GT(session.UnreadOutput(), 0u);
    for (int signal : test.signals) session.Signal(signal);
    // Generous, as the machine may be loaded; a program that waits for the
    // terminal to take output never ends at all.
    EXPECT_EQ(session.WaitForExitUnread(5000ms), test.status);
    EXPECT_TRUE(session.SettingsRestored());
  }
}

// A suspend on a terminal that takes no output waits up to half a second
// to hand it back; an ending signal that comes meanwhile ends the program
// instead of the stop, rather than once it is brought back. (The suspend is
// sent as a signal: the key itself makes the terminal drop its unread
// output.)
TEST(HostileTerminalE2eTest, AnEndingSignalWhileASuspendHandsBackAStalledTerminalEndsIt) {
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    TerminalSession::Launch launch;
    launch.job_control = true;
    TerminalSession session(launch);
    ReachWait(session, 2);
    StopReadingAndFlood(session);
    ASSERT_GT(session.UnreadOutput(), 0u);
    session.Signal(SIGTSTP);
    usleep(100'000);
    session.Signal(signal);
    EXPECT_EQ(session.WaitForExitUnread(5000ms), KilledBy(signal));
    EXPECT_TRUE(session.SettingsRestored());
  }
}

// Writes a prompt as a shell would after the program, and tells whether it
// stands on a fresh line in the terminal's own colours and character set
// with the cursor shown: "lqx" would show as box lines if the line-drawing
// set were still on.
void ExpectTheTerminalHandedBack(TerminalSession& session) {
  session.Settle(100ms);
  EXPECT_TRUE(session.screen().cursor_visible());
  EXPECT_EQ(session.screen().cursor_column(), 1);
  const int row = session.screen().cursor_row();
  EXPECT_EQ(session.screen().RowText(row), "");
  session.WriteAsAnotherProgram("$ lqx");
  EXPECT_EQ(session.screen().RowText(row), "$ lqx");
  for (int column = 1; column <= 5; ++column) {
    EXPECT_EQ(session.screen().LookAt(row, column), Look{}) << "column " << column;
  }
}

// However the program ends while the terminal takes no output, the bytes
// that give the terminal back reach it: a terminal that stopped reading has
// what it has not read dropped; output that flow control stopped (XOFF,
// Scroll Lock) is restarted, by the host's own end or by a fault's handler,
// so that what the shell writes next shows, and then an end that writes a
// last line shows it.
TEST(HostileTerminalE2eTest, TheEndWhileTheTerminalTakesNoOutputHandsItBackWhole) {
  enum How { kFlooded, kStoppedByFlowControl };
  struct Case {
    const char* name;
    How how;
    size_t wait;
    void (*act)(TerminalSession& session);
    ExitStatus status;
    const char* lang;
    const char* last_line;
  } const kCases[] = {
      {"SIGTERM", kFlooded, 4, [](TerminalSession& s) { s.Signal(SIGTERM); }, KilledBy(SIGTERM),
       "C", ""},
      {"SIGTERM, UTF-8", kFlooded, 4, [](TerminalSession& s) { s.Signal(SIGTERM); },
       KilledBy(SIGTERM), "C.UTF-8", ""},
      {"Ctrl+C", kFlooded, 2, [](TerminalSession& s) { s.Send("\x03"); }, ExitedWith(0), "C", ""},
      {"the menu's 2", kFlooded, 7, [](TerminalSession& s) { s.Send("2"); }, ExitedWith(0), "C",
       ""},
      {"SIGTERM, flow control", kStoppedByFlowControl, 4,
       [](TerminalSession& s) { s.Signal(SIGTERM); }, KilledBy(SIGTERM), "C", ""},
      {"SIGHUP, flow control", kStoppedByFlowControl, 2,
       [](TerminalSession& s) { s.Signal(SIGHUP); }, KilledBy(SIGHUP), "C", ""},
      {"Ctrl+C, flow control", kStoppedByFlowControl, 2, [](TerminalSession& s) { s.Send("\x03"); },
       ExitedWith(0), "C", "*Break*"},
      {"the menu's 2, flow control", kStoppedByFlowControl, 7,
       [](TerminalSession& s) { s.Send("2"); }, ExitedWith(0), "C", ""},
      {"a fault, flow control", kStoppedByFlowControl, 4,
       [](TerminalSession& s) { s.Signal(SIGSEGV); }, KilledBy(SIGSEGV), "C", ""},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    TerminalSession session(25, 80, {std::string("LANG=") + test.lang});
    ReachWait(session, test.wait);
    if (test.how == kFlooded) StopReadingAndFlood(session);
    else session.StopOutput();
    test.act(session);
    const std::optional<ExitStatus> status = session.WaitForExitUnread(5000ms);
    EXPECT_EQ(status, test.status);
    EXPECT_TRUE(session.SettingsRestored());
    // Output left stopped would hold back all the shell writes.
    if (test.how == kStoppedByFlowControl) {
      EXPECT_TRUE(session.OutputReaches("$ date", 1000ms));
      session.WriteAsAnotherProgram("\r\n");
    }
    ExpectTheTerminalHandedBack(session);
    if (*test.last_line != '\0') {
      EXPECT_TRUE(session.screen().Shows(test.last_line));
    }
  }
}

// A second ending signal while the program is stuck on the first still ends
// it, by the second, from the signal's handler, with the terminal given
// back: stopped outright, the two come together once it runs again;
// handing back a terminal that takes no output, the second comes during the
// half second it waits for the terminal.
TEST(HostileTerminalE2eTest, ASecondEndingSignalWhileTheProgramIsStuckStillEndsIt) {
  struct Case {
    const char* name;
    void (*act)(TerminalSession& session);
    ExitStatus status;
  } const kCases[] = {
      {"stopped outright",
       [](TerminalSession& s) {
         s.Signal(SIGSTOP);
         // Handled in the order of their numbers: SIGHUP first.
         s.Signal(SIGTERM);
         s.Signal(SIGHUP);
         s.Signal(SIGCONT);
       },
       KilledBy(SIGTERM)},
      {"stopped outright with its output stopped by flow control",
       [](TerminalSession& s) {
         s.StopOutput();
         s.Signal(SIGSTOP);
         s.Signal(SIGTERM);
         s.Signal(SIGHUP);
         s.Signal(SIGCONT);
       },
       KilledBy(SIGTERM)},
      {"handing back a terminal that takes no output",
       [](TerminalSession& s) {
         StopReadingAndFlood(s);
         s.Signal(SIGTERM);
         usleep(100'000);
         s.Signal(SIGHUP);
       },
       KilledBy(SIGHUP)},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    TerminalSession session(25, 80, {"LANG=C"});
    ReachWait(session, 2);
    test.act(session);
    EXPECT_EQ(session.WaitForExitUnread(5000ms), test.status);
    EXPECT_TRUE(session.SettingsRestored());
    EXPECT_TRUE(session.OutputReaches("$ date", 1000ms));
    session.WriteAsAnotherProgram("\r\n");
    ExpectTheTerminalHandedBack(session);
  }
}

// Started with hang-ups ignored (as nohup starts a program), the game keeps
// them ignored: a hang-up sent to it does nothing, and a terminal that goes
// away ends it on its own, with the status of a hang-up, not by the signal.
TEST(HostileTerminalE2eTest, WithHangUpsIgnoredAGoneTerminalEndsTheGameOnItsOwn) {
  TerminalSession::Launch launch;
  launch.command = {"/bin/sh", "-c", std::string("trap '' HUP; exec ") + ANAGRAMOPHONE_BINARY};
  TerminalSession session(launch);
  ReachWait(session, 2);
  session.Signal(SIGHUP);
  session.Send("ab");
  ASSERT_TRUE(session.WaitFor(" AB"));
  session.CloseMaster();
  EXPECT_EQ(session.WaitForExit(kEndingTime), ExitedWith(128 + SIGHUP));
}

// Started with the terminal's stops for the background ignored, the game
// keeps them ignored, which lets it go on where it would be stopped: one
// sent from outside does nothing.
TEST(HostileTerminalE2eTest, WithTheBackgroundStopsIgnoredTheGameKeepsThemIgnored) {
  for (int signal : {SIGTTIN, SIGTTOU}) {
    SCOPED_TRACE(strsignal(signal));
    TerminalSession::Launch launch;
    launch.job_control = true;
    launch.command = {"/bin/sh", "-c",
                      std::string("trap '' TTIN TTOU; exec ") + ANAGRAMOPHONE_BINARY};
    TerminalSession session(launch);
    ReachWait(session, 2);
    session.Signal(signal);
    EXPECT_FALSE(session.WaitForStop(200ms));
    session.Send("ab");
    EXPECT_TRUE(session.WaitFor(" AB"));
    session.Signal(SIGTERM);
    EXPECT_EQ(session.WaitForExit(kEndingTime), KilledBy(SIGTERM));
  }
}

// Keys typed while the terminal takes nothing are still taken, and once it
// reads again the screen comes back whole, as it stands now.
TEST(HostileTerminalE2eTest, AfterATerminalTakesOutputAgainItShowsTheLatestScreen) {
  TerminalSession session;
  ReachWait(session, 2);
  const std::string before = session.screen().Text();
  StopReadingAndFlood(session);
  ASSERT_GT(session.UnreadOutput(), 0u);
  session.Send("abc");
  usleep(100'000);
  session.Resize(25, 80);
  std::string expected = before;
  expected.replace(expected.find("\n\n\n") + 2, 0, " ABC");
  EXPECT_TRUE(session.WaitForScreen(expected, 10'000ms)) << session.screen().Text();
  session.Send("\r");
  EXPECT_TRUE(session.WaitFor(kConfirm));
}

// Terminal types and locales not covered by the title checks elsewhere: each
// shows the title and takes keys, line editing included, or, when it cannot
// place the cursor, says so and ends at once.
TEST(HostileTerminalE2eTest, EveryTerminalTypeAndLocaleShowsTheGameOrAClearMessage) {
  struct Case {
    const char* term;
    const char* lang;
    bool playable;
  } const kCases[] = {
      // clang-format off
      {"xterm-256color", "C", true},  {"xterm", "C.UTF-8", true},
      {"screen", "C", true},          {"tmux-256color", "C.UTF-8", true},
      {"tmux-256color", "C", true},   {"vt100", "C.UTF-8", true},
      {"linux", "C.UTF-8", true},     {"dumb", "C", false},
  };
  // clang-format on
  for (const Case& test : kCases) {
    SCOPED_TRACE(std::string(test.term) + ", LANG=" + test.lang);
    TerminalSession session(25, 80,
                            {std::string("TERM=") + test.term, std::string("LANG=") + test.lang});
    if (!test.playable) {
      EXPECT_EQ(session.WaitForExit(), ExitedWith(2));
      EXPECT_TRUE(session.WaitFor("cannot place the cursor", 100ms));
      EXPECT_TRUE(session.SettingsRestored());
      continue;
    }
    ReachWait(session, 2);
    session.Send(std::string("ab") + kLeft + "x\r");
    ASSERT_TRUE(session.WaitFor(kConfirm));
    EXPECT_TRUE(session.screen().Shows(" AX"));
    session.Send("y");
    ASSERT_TRUE(session.WaitFor(kAnswerPrompt));
    session.Signal(SIGTERM);
    EXPECT_EQ(session.WaitForExit(kEndingTime), KilledBy(SIGTERM));
    EXPECT_TRUE(session.SettingsRestored());
    ExpectTheTerminalHandedBack(session);
  }
}

// A terminal description whose capability `name` takes its first parameter
// as a string, as a crafted entry may; the others are those of a plain
// 256-colour terminal.
std::string CraftedDescription(const std::string& type, const std::string& name) {
  struct Capability {
    const char* name;
    const char* sound;
    const char* crafted;
  } const kCapabilities[] = {
      {"cup", "\\E[%i%p1%d;%p2%dH", "\\E[%p1%s;%p2%dH"},
      {"setaf", "\\E[38;5;%p1%dm", "\\E[38;5;%p1%sm"},
      {"setab", "\\E[48;5;%p1%dm", "\\E[48;5;%p1%:-3sm"},
      {"Ss", "\\E[%p1%d q", "\\E[%p1%s q"},
  };
  std::string text = type;
  text +=
      "|a crafted terminal,\n\tam, colors#256, cols#80, lines#24,\n"
      "\tbel=^G, civis=\\E[?25l, clear=\\E[H\\E[2J, cnorm=\\E[?25h, sgr0=\\E[m,\n";
  for (const Capability& capability : kCapabilities) {
    text += std::string("\t") + capability.name + "=" +
            (name == capability.name ? capability.crafted : capability.sound) + ",\n";
  }
  return text;
}

// A capability that takes a string where the game passes numbers is taken
// as absent: the game plays without it, or, without a usable cursor address,
// refuses the terminal as one that cannot place the cursor.
TEST(HostileTerminalE2eTest, ACraftedDescriptionWithStringParametersCannotCrashTheGame) {
  struct Case {
    const char* capability;
    bool playable;
  } const kCases[] = {{"cup", false}, {"setaf", true}, {"setab", true}, {"Ss", true}};
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.capability);
    const std::string type = std::string("crafted-") + test.capability;
    const testing_support::CraftedTerminal terminal(type,
                                                    CraftedDescription(type, test.capability));
    ASSERT_TRUE(terminal.compiled());
    TerminalSession session(25, 80, terminal.environment());
    if (!test.playable) {
      EXPECT_EQ(session.WaitForExit(), ExitedWith(2));
      EXPECT_TRUE(session.WaitFor("cannot place the cursor", 100ms));
      EXPECT_TRUE(session.SettingsRestored());
      continue;
    }
    ReachWait(session, 4);
    session.Signal(SIGTERM);
    EXPECT_EQ(session.WaitForExit(kEndingTime), KilledBy(SIGTERM));
    EXPECT_TRUE(session.SettingsRestored());
    ExpectTheTerminalHandedBack(session);
  }
}

// Sends `signal` in line entry: the program ends by it with the terminal
// restored, the cursor on a fresh line below the screen, where the shell
// goes on, in the terminal's own colours and character set.
void ExpectEndedBySignalAndRestored(int signal) {
  SCOPED_TRACE(strsignal(signal));
  TerminalSession session(25, 80, {"LANG=C"});
  ReachWait(session, 2);
  session.Signal(signal);
  EXPECT_EQ(session.WaitForExit(kEndingTime), KilledBy(signal));
  EXPECT_TRUE(session.SettingsRestored());
  EXPECT_TRUE(session.screen().cursor_visible());
  EXPECT_EQ(session.screen().cursor_row(), 25);
  EXPECT_EQ(session.screen().RowText(25), "");
  ExpectTheTerminalHandedBack(session);
}

// However the program faults, its own code or a library's, the terminal
// gets its settings back before the process dies by the signal.
TEST(HostileTerminalE2eTest, EveryFatalSignalRestoresTheTerminalAndEndsByIt) {
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP}) {
    ExpectEndedBySignalAndRestored(signal);
  }
}

// What the signal handlers send to give the terminal back is built whole
// beforehand, however long the entry's capabilities make it: on a terminal
// whose sgr0 takes 300 bytes, the cursor's shape and visibility that follow
// it still come back, after a fault and after a second ending signal.
TEST(HostileTerminalE2eTest, TheHandlersGiveTheTerminalBackWholeHoweverLongTheEntrysReset) {
  std::string source =
      "longreset|a terminal with a long sgr0,\n\tam, colors#256, cols#80, lines#24,\n"
      "\tbel=^G, civis=\\E[?25l, clear=\\E[H\\E[2J, cnorm=\\E[?25h,\n"
      "\tcup=\\E[%i%p1%d;%p2%dH, setaf=\\E[38;5;%p1%dm, setab=\\E[48;5;%p1%dm,\n"
      "\tSs=\\E[%p1%d q, sgr0=";
  for (int i = 0; i < 100; ++i) source += "\\E[m";
  source += ",\n";
  const testing_support::CraftedTerminal terminal("longreset", source);
  ASSERT_TRUE(terminal.compiled());
  struct Case {
    const char* name;
    void (*act)(TerminalSession& session);
    ExitStatus status;
  } const kCases[] = {
      {"a fault", [](TerminalSession& s) { s.Signal(SIGSEGV); }, KilledBy(SIGSEGV)},
      {"a second ending signal",
       [](TerminalSession& s) {
         s.Signal(SIGSTOP);
         s.Signal(SIGTERM);
         s.Signal(SIGHUP);
         s.Signal(SIGCONT);
       },
       KilledBy(SIGTERM)},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    TerminalSession session(25, 80, terminal.environment());
    // After line entry the cursor is hidden, its shape the underline.
    ReachWait(session, 3);
    ASSERT_FALSE(session.screen().cursor_visible());
    ASSERT_EQ(session.screen().cursor_shape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
    test.act(session);
    EXPECT_EQ(session.WaitForExit(kEndingTime), test.status);
    EXPECT_TRUE(session.SettingsRestored());
    EXPECT_TRUE(session.screen().cursor_visible());
    EXPECT_EQ(session.screen().cursor_shape(), VTERM_PROP_CURSORSHAPE_BLOCK);
  }
}

// Every other signal whose default action ends a process (timers, limits,
// a broken pipe, the user's and the real-time signals) ends the program by
// it only after the terminal is handed back.
TEST(HostileTerminalE2eTest, EverySignalThatEndsByDefaultRestoresTheTerminalFirst) {
  for (int signal : {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPIPE,
                     SIGIO, SIGPWR, SIGSTKFLT, SIGRTMIN, SIGRTMIN + 7, SIGRTMAX}) {
    ExpectEndedBySignalAndRestored(signal);
  }
}

// The game shows 80 x 25 cells; a terminal of any size, up to the largest a
// terminal can tell, costs a frame of bounded size, and an ending signal
// acts at once. The program runs with a gigabyte of address space, unless
// the address sanitizer, which reserves far more, watches it.
TEST(HostileTerminalE2eTest, AHugeTerminalCostsAFrameOfBoundedSize) {
  constexpr size_t kMaxFrame = 64 * 1024;
  struct Case {
    const char* term;
    int rows;
    int columns;
  } const kCases[] = {
      {"xterm-256color", 10000, 10000},  // the border erased in its colour
      {"xterm-256color", 65535, 65535},
      {"tmux-256color", 10000, 10000},  // the border drawn cell by cell
      {"tmux-256color", 65535, 65535},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(std::string(test.term) + " " + std::to_string(test.rows));
    TerminalSession::Launch launch;
    launch.environment = {std::string("TERM=") + test.term};
    if (!kUnderAddressSanitizer) {
      launch.command = {"/bin/sh", "-c",
                        std::string("ulimit -v 1048576; exec ") + ANAGRAMOPHONE_BINARY};
    }
    TerminalSession session(launch);
    ReachWait(session, 2);
    const size_t before = session.bytes_received();
    session.ResizeBeyondTheEmulator(test.rows, test.columns);
    session.Send("abc");
    ASSERT_TRUE(session.WaitFor(" ABC"));
    EXPECT_LT(session.bytes_received() - before, kMaxFrame);
    session.Signal(SIGTERM);
    EXPECT_EQ(session.WaitForExit(kEndingTime), KilledBy(SIGTERM));
    EXPECT_TRUE(session.SettingsRestored());
    ExpectTheTerminalHandedBack(session);
  }
}

// What a terminal sends besides keys (mouse and cursor reports, focus
// events, the paste brackets, reports in 8-bit form, a lone C1 byte) never
// reaches the line.
TEST(HostileTerminalE2eTest, TerminalReportsInLineEntryAreNotTyped) {
  TerminalSession session;
  ReachWait(session, 2);
  session.Send(
      "\x1b[<0;10;5M\x1b[<0;10;5m\x1b[200~ok\x1b[201~\x1b[I\x1b[O\x1b[12;40R\x9b"
      "24;80R\xc2\x9b"
      "24;80R\x85z\r");
  ASSERT_TRUE(session.WaitFor(kConfirm));
  EXPECT_EQ(session.screen().RowText(3), " OKZ");
}

// Replies a terminal sends when someone asks it (a colour, its version, a
// mode, the cursor's place), in 7-bit, 8-bit and UTF-8 forms, at the waits
// where a stray key would act: each is dropped whole, and the next key acts.
TEST(HostileTerminalE2eTest, TerminalRepliesNeverActAsKeys) {
  struct Case {
    size_t wait;
    const char* reply;
  } const kCases[] = {
      {0, "\x1b[12;5R"},
      {2,
       "\x9d"
       "11;rgb:0/0/0\x9c\xc2\x90>|XTERM(379)\xc2\x9c\x9f"
       "x\x9c\x8f"
       "5n\x1b[12;5R"},
      {3, "\x1b[?2004;2$y\x1b[4;1$y"},
      {7,
       "\x9d"
       "11;rgb:0000/0000/0000\x9c\xc2\x9d"
       "11;rgb:1/1/1\xc2\x9c"},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(kWaits[test.wait].wait);
    TerminalSession session;
    ReachWait(session, test.wait);
    const std::string before = session.screen().Text();
    const int bells = session.screen().bells();
    session.Send(test.reply);
    session.Settle(150ms);
    EXPECT_EQ(session.screen().Text(), before);
    EXPECT_EQ(session.screen().bells(), bells);
    if (test.wait + 1 < std::size(kWaits)) {
      session.Send(kWaits[test.wait + 1].keys);
      EXPECT_TRUE(session.WaitFor(kWaits[test.wait + 1].shows));
    } else {
      session.Send("2");
      EXPECT_EQ(session.WaitForExit(), ExitedWith(0));
    }
  }
}

// A paste of 100,000 characters into the name: the refusals of all but the
// first 255 come faster than a bell sounds, so the bell rings no more often
// than it can sound, never once a character.
TEST(HostileTerminalE2eTest, AFloodOfRefusalsRingsTheBellOnlyAsOftenAsItSounds) {
  constexpr std::chrono::milliseconds kBellLength{100};
  TerminalSession session;
  ReachWait(session, 2);
  const int bells = session.screen().bells();
  const auto start = TerminalSession::Clock::now();
  session.SendInChunks(std::string(100'000, 'q'), 4096);
  session.Send("\r");
  ASSERT_TRUE(session.WaitFor(kConfirm, 20'000ms));
  const auto took = TerminalSession::Clock::now() - start;
  EXPECT_LE(session.screen().bells() - bells, 1 + took / kBellLength);
  EXPECT_GE(session.screen().bells() - bells, 1);
}

// A paste of 10,000 characters into the answer: the line keeps its first
// 255, the rest is refused, and Enter after it is taken.
TEST(HostileTerminalE2eTest, AHugePasteKeeps255CharactersAndTheGameGoesOn) {
  TerminalSession session;
  ReachWait(session, 4);
  std::string paste;
  for (int i = 0; paste.size() < 10000; ++i) paste += static_cast<char>('a' + i % 26);
  constexpr size_t kChunk = 1000;
  session.SendInChunks(paste, kChunk);
  std::string kept;
  for (size_t i = 0; i < kMaxLine; ++i) kept += static_cast<char>('A' + i % 26);
  // The answer starts in column 41 of row 20 and wraps at column 80.
  const std::string expected_rows =
      "TYPE THE WORD THAT IS SCRAMBLED ABOVE:  " + kept.substr(0, 40) + "\n" + kept.substr(40, 80) +
      "\n" + kept.substr(120, 80) + "\n" + kept.substr(200);
  ASSERT_TRUE(session.WaitFor(kept.substr(200)));
  EXPECT_EQ(session.screen().Rows(20, 23), expected_rows);

  session.Send("\r");
  ASSERT_TRUE(session.WaitFor(kNextWord));
  EXPECT_TRUE(session.screen().Shows("ANN, THE CORRECT ANSWER IS: CEILING"));
  session.Send(" ");
  EXPECT_TRUE(session.WaitFor(kAnswerPrompt));
}

}  // namespace
