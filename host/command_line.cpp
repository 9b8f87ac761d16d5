/*
 * Turns the program's arguments into a CommandLine, builds the texts that answer them, and works
 * out which directory holds the word list. ReadCommandLine checks each argument with FaultOf,
 * which relies on SwitchNamed and its table, and then sets the field the table names. The text
 * functions only return strings, so printing and exiting are left to the caller. The directory
 * functions look at the file system but change nothing, not even the current directory.
 */
#include "host/command_line.h"

#include <string_view>
#include <system_error>
#include <utility>

#include "console/ascii.h"
#include "console/fatal_error.h"
#include "console/file_input.h"
#include "game/word_list.h"
#include "host/too_small_notice.h"

namespace host {
namespace {

constexpr std::string_view kHelpFlag = "--help";
constexpr std::string_view kVersionFlag = "--version";
constexpr std::string_view kRandomFlag = "--random";
constexpr std::string_view kRandomShortFlag = "-r";
constexpr std::string_view kTerminalColoursFlag = "--terminal-colours";
constexpr std::string_view kTerminalColorsFlag = "--terminal-colors";

// The options that set something, and what each sets.
struct Switch {
  std::string_view name;
  // A pointer to member, so several spellings can share one field and a new on/off option needs
  // only a row in the table below.
  bool CommandLine::*field;
};
constexpr Switch kSwitches[] = {
    {kRandomFlag, &CommandLine::random},
    {kRandomShortFlag, &CommandLine::random},
    {kTerminalColoursFlag, &CommandLine::terminal_colours},
    {kTerminalColorsFlag, &CommandLine::terminal_colours},
};

// The switch named `argument`, or null when it names none.
const Switch* SwitchNamed(std::string_view argument) {
  // Names must match whole: "--rand" is no short form of "--random".
  for (const Switch& option : kSwitches) {
    if (option.name == argument) return &option;
  }
  return nullptr;
}
// Ends the options; what follows would be operands, which the game has none of.
constexpr std::string_view kEndOfOptions = "--";

// An argument as it may be shown in a message: it comes from outside.
std::string Shown(std::string_view argument) { return console::ascii::Printable(argument); }

// The usage error that `argument` makes, or nothing when the game takes it.
std::string FaultOf(std::string_view argument) {
  // An empty result means SwitchNamed finds this argument, which ReadCommandLine counts on.
  if (SwitchNamed(argument) != nullptr) return {};
  // The size test comes first because front() needs a character; it also makes a lone "-" an
  // unexpected argument, not an option.
  if (argument.size() > 1 && argument.front() == '-') {
    return "unknown option \"" + Shown(argument) + "\"";
  }
  return "unexpected argument \"" + Shown(argument) + "\"";
}

std::string UsageLine(const std::string& program_name) {
  return "Usage: " + program_name + " [-r | --random] [--terminal-colours] [--help | --version]\n";
}

}  // namespace

CommandLine ReadCommandLine(int argc, const char* const* argv) {
  // This pass runs before any fault is looked for, so "--bogus --help" still gives the help, and
  // so does "-- --help".
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == kHelpFlag) return {.request = Request::kHelp, .fault = {}};
    if (argv[i] == kVersionFlag) return {.request = Request::kVersion, .fault = {}};
  }
  CommandLine line;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // Only the first "--" is skipped; a second one is reported as an unexpected argument.
    if (argument == kEndOfOptions && !options_ended) {
      options_ended = true;
      continue;
    }
    // After "--" even a known option is an operand, so "-- -r" fails on "-r".
    std::string fault =
        options_ended ? "unexpected argument \"" + Shown(argument) + "\"" : FaultOf(argument);
    // The first fault ends the reading, and the switches set so far are dropped with `line`.
    if (!fault.empty()) return {.request = Request::kUsageError, .fault = std::move(fault)};
    // The pointer is not null here, because an argument reaches this line only when FaultOf found
    // its switch.
    line.*(SwitchNamed(argument)->field) = true;
  }
  return line;
}

std::string HelpText(const std::string& program_name) {
  return UsageLine(program_name) +
         "A word game for the text console: unscramble five words a game.\n"
         "\n"
         "  -r, --random  deal each game's words from the clock, so that every\n"
         "                game deals other words; without it every start deals\n"
         "                the same first game and the games repeat in a loop\n"
         "  --terminal-colours, --terminal-colors\n"
         "                show the game in the terminal's own 16 colours, as its\n"
         "                theme sets them; without it the game shows the PC's\n"
         "                colours: exactly where the terminal has direct colour\n"
         "                (RGB in its description, or COLORTERM=truecolor), the\n"
         "                nearest fixed colours where it has 256, else its own\n"
         "  --help        print this text and exit\n"
         "  --version     print the version and exit\n"
         "\n"
         "Reads WORD.LST from the current directory, or from the installed\n"
         "word list's directory when the current one holds none.\n"
         "Needs a terminal of at least " +
         MinimumSizeInWords() + ".\nSee " + program_name +
         "(6) for the keys and the word file's form.\n";
}

std::string WordListFailureText(const std::string& program_name,
                                const std::filesystem::path& word_file, uint8_t code) {
  return program_name + ": cannot use the word list " + Shown(word_file.native()) + ": " +
         game::WordListFailureReason(code) + " (see " + program_name + "(6))\n";
}

std::string UsageErrorText(const std::string& program_name, const std::string& fault) {
  return program_name + ": " + fault + "\n" + UsageLine(program_name);
}

std::string VersionText() {
  // The version macro must expand to a string literal, since it is joined to its neighbours at
  // compile time.
  return std::string("Anagramophone II " ANAGRAMOPHONE_VERSION "\n") +
         "Copyright 2026 The Anagramophone II developers\n"
         "Released under the MIT licence: free to use, change and pass on,\n"
         "with no warranty.\n";
}

std::filesystem::path InstalledWordDirectory(const std::filesystem::path& program) {
  // Without this, an empty program path would leave only the relative part, which would be looked
  // up from the current directory.
  if (program.empty()) return {};
  // Works on the text alone and follows no links: a relative part "../share/x" would turn
  // "/usr/bin/x" into "/usr/share/x".
  return (program.parent_path() / ANAGRAMOPHONE_DATA_FROM_PROGRAM).lexically_normal();
}

bool HoldsWordList(const std::filesystem::path& directory, std::string_view file_name) {
  const std::optional<std::filesystem::path> path = console::InputFilePath(directory, file_name);
  std::error_code failure;
  // The error_code overload makes a failed lookup count as no list instead of throwing.
  return path && std::filesystem::exists(*path, failure);
}

std::optional<std::filesystem::path> ChooseWordDirectory(const std::filesystem::path& current,
                                                         const std::filesystem::path& installed,
                                                         std::string_view file_name) {
  // The current directory wins when both hold a list, and the installed one is searched only when
  // the current one has none.
  if (installed.empty() || HoldsWordList(current, file_name) ||
      !HoldsWordList(installed, file_name)) {
    return std::nullopt;
  }
  return installed;
}

}  // namespace host
