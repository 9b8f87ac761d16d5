/*
 * Feeds argument lists to host::ReadCommandLine and compares the request, flags, fault text and
 * word list options that come back, then checks the texts printed for usage, help, usage errors
 * and version. The parsing cases sit in one table, and each row runs through the same loop with an
 * argv of its own, so rows do not depend on one another. The fault wording expected there is the
 * same kind of text that host::UsageErrorText puts before the usage line in the second test.
 */
#include "host/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using host::Request;

// The rows also fix which outcome wins. --help beats an unknown option before it and is not taken
// as the file name after --words, although -r in that place is. Between --help and --version the
// first one given counts.
TEST(CommandLineTest, ReadsTheFlagsAndRefusesEverythingElse) {
  struct Case {
    const char* name;
    std::vector<const char*> arguments;
    Request request;
    // A usage error expects the defaults in the other fields, even for options read before the
    // fault: -r followed by -x expects false here, and two word lists expect no file name.
    bool random;
    bool terminal_colours;
    // Empty when the line is accepted. A byte outside printable ASCII is expected as one question
    // mark, so the two UTF-8 bytes of an accented letter give two.
    const char* fault;
    // Left out of a row, this stays null and means that no file name is expected in the result.
    const char* words = nullptr;
    const char* words_encoding = nullptr;
  } const kCases[] = {
      // clang-format off
      {"no arguments", {}, Request::kPlay, false, false, ""},
      {"help", {"--help"}, Request::kHelp, false, false, ""},
      {"version", {"--version"}, Request::kVersion, false, false, ""},
      {"the first of both", {"--version", "--help"}, Request::kVersion, false, false, ""},
      {"help wins over unknown ones", {"-x", "WORD.LST", "--help"}, Request::kHelp, false, false,
       ""},
      {"random, short", {"-r"}, Request::kPlay, true, false, ""},
      {"random, long and twice", {"--random", "-r"}, Request::kPlay, true, false, ""},
      {"the terminal's own colours", {"--terminal-colours"}, Request::kPlay, false, true, ""},
      {"the terminal's own colors, with random", {"--terminal-colors", "-r"}, Request::kPlay, true,
       true, ""},
      {"the end of options alone", {"--"}, Request::kPlay, false, false, ""},
      {"an unknown option", {"-r", "-x"}, Request::kUsageError, false, false,
       "unknown option \"-x\""},
      {"options are not combined", {"-rr"}, Request::kUsageError, false, false,
       "unknown option \"-rr\""},
      {"options differ in case", {"--HELP"}, Request::kUsageError, false, false,
       "unknown option \"--HELP\""},
      {"an extra argument", {"WORD.LST"}, Request::kUsageError, false, false,
       "unexpected argument \"WORD.LST\""},
      {"a lone dash", {"-"}, Request::kUsageError, false, false, "unexpected argument \"-\""},
      {"an option after the end of options", {"--", "-r"}, Request::kUsageError, false, false,
       "unexpected argument \"-r\""},
      {"control bytes are not shown", {"-\x1b]0;x\x07\xc3\xa9"}, Request::kUsageError, false, false,
       "unknown option \"-?]0;x???\""},
      {"a word list to play", {"--words", "my list.txt", "-r"}, Request::kPlay, true, false, "",
       "my list.txt"},
      {"a word list after an equals sign", {"--words=a=b.csv"}, Request::kPlay, false, false, "",
       "a=b.csv"},
      {"a word list that starts with a dash", {"--words", "-r"}, Request::kPlay, false, false, "",
       "-r"},
      {"a word list to check", {"--check-words", "list.txt"}, Request::kCheckWords, false, false,
       "", "list.txt"},
      {"no file after the option", {"--words"}, Request::kUsageError, false, false,
       "option \"--words\" needs a FILE"},
      {"an empty file name", {"--check-words="}, Request::kUsageError, false, false,
       "option \"--check-words\" needs a FILE"},
      {"two word lists", {"--words", "a", "--check-words", "b"}, Request::kUsageError, false,
       false, "only one word list can be given"},
      {"a value for a switch", {"--random=yes"}, Request::kUsageError, false, false,
       "unknown option \"--random=yes\""},
      {"a name that only starts like the option", {"--wordsmith"}, Request::kUsageError, false,
       false, "unknown option \"--wordsmith\""},
      {"help wins over a missing file", {"--words", "--help"}, Request::kHelp, false, false, ""},
      {"a word list's encoding", {"--words-encoding=MACINTOSH", "--check-words", "a"},
       Request::kCheckWords, false, false, "", "a", "MACINTOSH"},
      {"an encoding without a word list", {"--words-encoding", "EUC-JP"}, Request::kUsageError,
       false, false, "option \"--words-encoding\" needs --words or --check-words"},
      {"two encodings", {"--words", "a", "--words-encoding", "X", "--words-encoding", "Y"},
       Request::kUsageError, false, false, "option \"--words-encoding\" is given twice"},
  };
  // clang-format on
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    // The program's name takes index 0, so a row with one argument gives a count of 2. No null
    // pointer follows the last argument here, so the reader has to stop by the count.
    std::vector<const char*> argv = {"anagramophone"};
    argv.insert(argv.end(), test.arguments.begin(), test.arguments.end());
    const host::CommandLine line =
        host::ReadCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.request, test.request);
    EXPECT_EQ(line.random, test.random);
    EXPECT_EQ(line.terminal_colours, test.terminal_colours);
    EXPECT_EQ(line.fault, test.fault);
    // Null becomes an empty optional, which keeps "not given" apart from a given string.
    EXPECT_EQ(line.words, test.words ? std::optional<std::string>(test.words) : std::nullopt);
    EXPECT_EQ(line.words_encoding,
              test.words_encoding ? std::optional<std::string>(test.words_encoding) : std::nullopt);
  }
}

// The usage line and the help come from the one table of options; the
// other tests take the usage line from here.
TEST(CommandLineTest, HelpNamesTheFlagsAndTheManualPage) {
  EXPECT_EQ(host::UsageLine("anagramophone"),
            "Usage: anagramophone [-r | --random] [--terminal-colours] "
            "[--words FILE | --check-words FILE] [--words-encoding NAME] [--help | --version]\n");
  const std::string help = host::HelpText("anagramophone");
  // The rest of the help is checked by fragments, so this ties its opening to the exact usage line
  // above.
  EXPECT_TRUE(help.starts_with(host::UsageLine("anagramophone"))) << help;
  for (const char* names : {"\n  -r, --random  deal each game's words from the clock",
                            "\n  --terminal-colours, --terminal-colors\n                show",
                            "\n  --words FILE  play the words of FILE",
                            "\n  --check-words FILE\n                say what the game makes",
                            "\n  --help        print this text and exit\n"}) {
    // The fragments begin with a newline and two spaces, so a match also proves that the option
    // starts its own indented line.
    EXPECT_NE(help.find(names), std::string::npos) << names << " in\n" << help;
  }
  // Below the usage line, the help fits a terminal's 80 columns.
  for (size_t start = help.find('\n') + 1, end; (end = help.find('\n', start)) != std::string::npos;
       start = end + 1) {
    // The length leaves out the newline: a line from offset 100 to a newline at 178 is 78 long and
    // passes, one more fails. The usage line is skipped because it is longer than that by itself.
    EXPECT_LE(end - start, 78u) << help.substr(start, end - start);
  }
  EXPECT_NE(help.find("anagramophone(6)"), std::string::npos);
  // The program's name and the fault take one line, and the whole usage line follows with its own
  // newline.
  EXPECT_EQ(host::UsageErrorText("anagramophone", "unknown option \"-x\""),
            "anagramophone: unknown option \"-x\"\n" + host::UsageLine("anagramophone"));
  const std::string version = host::VersionText();
  // Only the first line is compared exactly; the licence may stand anywhere in the text.
  EXPECT_EQ(version.substr(0, version.find('\n')), "Anagramophone II 1.0.0");
  EXPECT_NE(version.find("MIT licence"), std::string::npos);
}

}  // namespace
