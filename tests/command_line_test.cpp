/*
 * Checks the command-line and start-up functions through their results alone: arguments go in as
 * plain arrays and come back as a request with flags, messages as whole strings, directories as
 * paths. Most tests walk a table of named rows, so a new rule is usually a new row. Parsing,
 * message texts and the path rule touch no files, while the last two tests build temporary
 * directories per row. The final one also opens the same name through the console's file layer,
 * which ties the start-up check to what the game can open.
 */
#include "host/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "console/fatal_error.h"
#include "console/file_input.h"
#include "temp_dir.h"

namespace {

using host::Request;
using testing_support::TempDir;

TEST(CommandLineTest, ReadsTheFlagsAndRefusesEverythingElse) {
  struct Case {
    const char* name;
    std::vector<const char*> arguments;
    Request request;
    // Expected false on a usage error even where -r came first, as in the row "-r -x": a refused
    // line reports no flags.
    bool random;
    bool terminal_colours;
    // The message without program name or line end, which UsageErrorText adds. Bytes that are not
    // shown become one '?' each: the escape, the bell and the two bytes of the accented letter
    // give four in the last row.
    const char* fault;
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
  };
  // clang-format on
  for (const Case& test : kCases) {
    // Names the row in a failure; the EXPECT checks carry on, so one bad row does not hide the
    // next.
    SCOPED_TRACE(test.name);
    // The program name takes the first place, as in main, and counts towards the size. No null
    // pointer follows the last argument here, so the reader must go by the count.
    std::vector<const char*> argv = {"anagramophone"};
    argv.insert(argv.end(), test.arguments.begin(), test.arguments.end());
    const host::CommandLine line =
        host::ReadCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.request, test.request);
    EXPECT_EQ(line.random, test.random);
    EXPECT_EQ(line.terminal_colours, test.terminal_colours);
    EXPECT_EQ(line.fault, test.fault);
  }
}

TEST(CommandLineTest, HelpNamesTheFlagsAndTheManualPage) {
  const std::string help = host::HelpText("anagramophone");
  // Only the first line is compared exactly; the rest is searched for key phrases, so other help
  // wording may change freely. The usage line appears again in the error text below, and both must
  // be changed together.
  EXPECT_EQ(help.substr(0, help.find('\n')),
            "Usage: anagramophone [-r | --random] [--terminal-colours] [--help | --version]");
  EXPECT_NE(help.find("-r, --random"), std::string::npos);
  EXPECT_NE(help.find("--terminal-colours, --terminal-colors"), std::string::npos);
  EXPECT_NE(help.find("anagramophone(6)"), std::string::npos);
  EXPECT_EQ(host::UsageErrorText("anagramophone", "unknown option \"-x\""),
            "anagramophone: unknown option \"-x\"\n"
            "Usage: anagramophone [-r | --random] [--terminal-colours] [--help | --version]\n");
  const std::string version = host::VersionText();
  EXPECT_EQ(version.substr(0, version.find('\n')), "Anagramophone II 1.0.0");
  EXPECT_NE(version.find("MIT licence"), std::string::npos);
}

TEST(CommandLineTest, ExplainsAWordListFailureInOneLine) {
  EXPECT_EQ(host::WordListFailureText("anagramophone", "/home/ann/WORD.LST",
                                      console::error::kInputPastEnd),
            "anagramophone: cannot use the word list /home/ann/WORD.LST: it holds fewer than 350 "
            "words; a word list needs at least 350 words, one a line, each line ended by CR LF "
            "(see anagramophone(6))\n");
  // A directory name comes from outside: it cannot act on the terminal.
  const std::string text = host::WordListFailureText("anagramophone", "/tmp/\x1b]0;x\x07/WORD.LST",
                                                     console::error::kFileNotFound);
  // Escape and bell each turn into '?', while the printable "]0;x" between them stays.
  EXPECT_NE(text.find("/tmp/?]0;x?/WORD.LST: there is no such file;"), std::string::npos) << text;
}

TEST(CommandLineTest, FindsTheInstalledListBesideTheGamesDirectory) {
  // The last two parts of the program's path give way to share/games/anagramophone, so
  // /usr/games/anagramophone leads to /usr. The test creates none of these paths.
  EXPECT_EQ(host::InstalledWordDirectory("/usr/games/anagramophone"),
            std::filesystem::path("/usr/share/games/anagramophone"));
  EXPECT_EQ(host::InstalledWordDirectory("/tmp/prefix/games/anagramophone"),
            std::filesystem::path("/tmp/prefix/share/games/anagramophone"));
  // Without a program path the result is empty, not a share/games path relative to the current
  // directory.
  EXPECT_EQ(host::InstalledWordDirectory(""), std::filesystem::path());
}

TEST(CommandLineTest, StartsInTheInstalledListsDirectoryOnlyWhenTheCurrentHasNoList) {
  // Two names that differ in case only count as no list, since neither is the exact name, so that
  // row moves to the installed directory. It needs a file system that tells letter case apart.
  struct Case {
    const char* name;
    std::vector<const char*> current_files;
    std::vector<const char*> installed_files;
    bool installed_exists;
    bool moves;
  } const kCases[] = {
      {"both hold a list", {"WORD.LST"}, {"WORD.LST"}, true, false},
      {"the current list in small letters", {"word.lst"}, {"WORD.LST"}, true, false},
      {"only the installed one", {"OTHER.LST"}, {"WORD.LST"}, true, true},
      {"two lists that differ in case only", {"word.lst", "Word.Lst"}, {"WORD.LST"}, true, true},
      {"neither holds a list", {}, {"README"}, true, false},
      {"no installed directory", {}, {}, false, false},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    TempDir current;
    TempDir top;
    const std::filesystem::path installed = top.path() / "share/games/anagramophone";
    // One word is far below the 350 a usable list needs: the choice goes by the file's name, not
    // by its contents.
    for (const char* file : test.current_files) current.Write(file, "WORD\r\n");
    // Comes before the files, which lie three levels down. A row without the directory must list
    // no installed files, so that the function is handed a path that does not exist.
    if (test.installed_exists) std::filesystem::create_directories(installed);
    for (const char* file : test.installed_files)
      top.Write("share/games/anagramophone/" + std::string(file), "WORD\r\n");
    const auto chosen = host::ChooseWordDirectory(current.path(), installed, "WORD.LST");
    if (test.moves) {
      EXPECT_EQ(chosen, installed);
    } else {
      EXPECT_EQ(chosen, std::nullopt);
    }
  }
}

// The start-up choice sees a word list exactly where the game would open one.
TEST(CommandLineTest, HoldsWordListByTheNameTheGameOpens) {
  struct Case {
    const char* name;
    std::vector<const char*> files;
    // Handed over as it stands. Joining "/WORD.LST" to a directory with the path operator would
    // discard the directory, yet that row expects the file to be found below it.
    const char* file_name;
    bool holds;
  } const kCases[] = {
      {"the exact name", {"WORD.LST"}, "WORD.LST", true},
      {"the one name in other letter case", {"word.lst"}, "WORD.LST", true},
      {"two names in other letter case", {"word.lst", "Word.Lst"}, "WORD.LST", false},
      {"a name below a folder", {"sub/WORD.LST"}, "sub/WORD.LST", true},
      {"no other letter case behind a slash", {"sub/word.lst"}, "sub/WORD.LST", false},
      {"a leading slash stays below the directory", {"WORD.LST"}, "/WORD.LST", true},
      {"an empty name", {"WORD.LST"}, "", false},
      {"no list", {"OTHER.LST"}, "WORD.LST", false},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    TempDir dir;
    for (const char* file : test.files) {
      // For a plain name the parent is the temporary directory itself, which already exists, and
      // creating it again is no error; for "sub/WORD.LST" it makes sub.
      std::filesystem::create_directories((dir.path() / file).parent_path());
      dir.Write(file, "WORD\r\n");
    }
    EXPECT_EQ(host::HoldsWordList(dir.path(), test.file_name), test.holds);
    console::FileInput files(dir.path());
    // Only a RunTimeError counts as a refusal to open; another exception would escape and fail the
    // test.
    bool opens = true;
    try {
      files.OpenInputFile(1, test.file_name);
    } catch (const console::RunTimeError&) {
      opens = false;
    }
    // Both answers are held against the same expected value, so a change to the name matching on
    // one side alone fails here.
    EXPECT_EQ(opens, test.holds);
  }
}

}  // namespace
