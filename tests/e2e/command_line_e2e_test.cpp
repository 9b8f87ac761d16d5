/*
 * Runs the program with options that end it without a terminal, and checks its exit status and
 * text: 0 for help or version, 2 for a usage error, 1 when the output cannot be written.
 * Redirections appended to the arguments choose which stream is captured.
 */
#include <gtest/gtest.h>

#include <string>

#include "e2e/run_without_terminal.h"
#include "host/command_line.h"

namespace {

using testing_support::Outcome;
using testing_support::RunWithoutTerminal;

TEST(CommandLineE2eTest, HelpAndVersionPrintAndSucceedWithoutATerminal) {
  // The last two rows pin precedence: --version wins over a stray argument before it and over
  // --help or an unknown option after it.
  struct Case {
    const char* arguments;
    std::string first_line;
  } const kCases[] = {
      {"--help", host::UsageLine("anagramophone")},
      {"--version", "Anagramophone II 1.0.0\n"},
      {"extra --version --help", "Anagramophone II 1.0.0\n"},
      {"--version --bogus", "Anagramophone II 1.0.0\n"},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.arguments);
    const Outcome run = RunWithoutTerminal(test.arguments);
    EXPECT_EQ(run.status, 0);
    // The + 1 keeps the newline; without one, npos + 1 wraps to 0 and the compared text is empty.
    EXPECT_EQ(run.output.substr(0, run.output.find('\n') + 1), test.first_line);
  }
}

TEST(CommandLineE2eTest, AnUnknownOptionOrAnExtraArgumentPrintsTheUsageAndExits2) {
  struct Case {
    const char* arguments;
    const char* fault;
  } const kCases[] = {
      {"-x", "anagramophone: unknown option \"-x\""},
      {"-r WORD.LST", "anagramophone: unexpected argument \"WORD.LST\""},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.arguments);
    // Standard error only; the usage goes there, nothing to standard output.
    const Outcome run = RunWithoutTerminal(std::string(test.arguments) + " 2>&1 >/dev/null");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, std::string(test.fault) + "\n" + host::UsageLine("anagramophone"));
  }
}

// Help or the version asked for where they cannot be written (a full disk)
// fails, and says so on standard error.
TEST(CommandLineE2eTest, HelpOrVersionThatCannotBeWrittenSaysSoAndExits1) {
  struct Case {
    const char* arguments;
    const char* message;
  } const kCases[] = {
      {"--help", "anagramophone: cannot write the help: No space left on device\n"},
      {"--version", "anagramophone: cannot write the version: No space left on device\n"},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.arguments);
    // Order matters: standard error first joins the captured output, then standard output alone
    // moves to /dev/full, where writes fail with ENOSPC. Swapped, the message would be lost too.
    const Outcome run = RunWithoutTerminal(std::string(test.arguments) + " 2>&1 >/dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, test.message);
  }
}

}  // namespace
