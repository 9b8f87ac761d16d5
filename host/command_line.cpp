#include "host/command_line.h"

#include <string_view>
#include <utility>

#include "console/ascii.h"
#include "host/too_small_notice.h"

namespace host {
namespace {

// One option of the command line: its names (the second, when there is
// one, another spelling the usage line leaves out when `alias`), the name
// of its value when it takes one, what it asks for, what it sets (a switch,
// or the field its value goes to), its group in the usage line (options of
// one group exclude each other), and its help.
struct Option {
  std::string_view name;
  std::string_view other_name;
  bool alias;
  std::string_view value;                          // empty when it takes none
  Request request;                                 // kPlay for an option that sets something
  bool CommandLine::*flag;                         // what it sets, or null
  std::optional<std::string> CommandLine::*field;  // where its value goes, or null
  int group;
  std::string_view help;
};

constexpr Option kOptions[] = {
    {"-r", "--random", false, "", Request::kPlay, &CommandLine::random, nullptr, 1,
     "deal each game's words from the clock, so that every game deals other words; without it "
     "every start deals the same first game and the games repeat in a loop"},
    {"--terminal-colours", "--terminal-colors", true, "", Request::kPlay,
     &CommandLine::terminal_colours, nullptr, 2,
     "show the game in the terminal's own 16 colours, as its theme sets them; without it the "
     "game shows the PC's colours: exactly where the terminal has direct colour (RGB in its "
     "description, or COLORTERM=truecolor), the nearest fixed colours where it has 256, else its "
     "own"},
    {"--words", "", false, "FILE", Request::kPlay, nullptr, &CommandLine::words, 3,
     "play the words of FILE, any text file (one word a line, or a table's first column), "
     "prepared for the game and read afresh at each game's start"},
    {"--check-words", "", false, "FILE", Request::kCheckWords, nullptr, &CommandLine::words, 3,
     "say what the game makes of FILE as a word list and exit: 0 when the game can play it"},
    {"--words-encoding", "", false, "NAME", Request::kPlay, nullptr, &CommandLine::words_encoding,
     5,
     "read the FILE of --words or --check-words in the encoding NAME (ISO-8859-15, MACINTOSH, "
     "EUC-JP, ..., as iconv -l lists them) where the game's own guess is wrong"},
    {"--help", "", false, "", Request::kHelp, nullptr, nullptr, 4, "print this text and exit"},
    {"--version", "", false, "", Request::kVersion, nullptr, nullptr, 4,
     "print the version and exit"},
};

// Ends the options; what follows would be operands, which the game has none of.
constexpr std::string_view kEndOfOptions = "--";
constexpr char kValueMark = '=';
// The help's layout: the options' names, then their help from this column,
// in lines no wider than kHelpWidth.
constexpr size_t kHelpColumn = 16;
constexpr size_t kHelpWidth = 78;

// An argument as it may be shown in a message: it comes from outside.
std::string Shown(std::string_view argument) { return console::ascii::Printable(argument); }

// The option named `argument` (its value after '=' for one that takes a
// value), or null; `value` then holds what follows the '=', if anything.
const Option* OptionNamed(std::string_view argument, std::optional<std::string_view>& value) {
  value.reset();
  for (const Option& option : kOptions) {
    for (const std::string_view name : {option.name, option.other_name}) {
      if (name.empty()) continue;
      if (argument == name) return &option;
      if (!option.value.empty() && argument.starts_with(name) && argument.size() > name.size() &&
          argument[name.size()] == kValueMark) {
        value = argument.substr(name.size() + 1);
        return &option;
      }
    }
  }
  return nullptr;
}

std::string UsageOf(const Option& option) {
  std::string usage(option.name);
  if (!option.value.empty()) usage += " " + std::string(option.value);
  if (!option.other_name.empty() && !option.alias) usage += " | " + std::string(option.other_name);
  return usage;
}

// `text` in lines that start at kHelpColumn and end before kHelpWidth.
std::string Wrapped(std::string_view text) {
  std::string lines;
  size_t line = 0;
  while (!text.empty()) {
    const size_t end = text.find(' ');
    const std::string_view word = text.substr(0, end);
    if (line > 0 && kHelpColumn + line + 1 + word.size() > kHelpWidth) {
      lines += "\n" + std::string(kHelpColumn, ' ');
      line = 0;
    }
    if (line > 0) lines += ' ', ++line;
    lines += word;
    line += word.size();
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines + "\n";
}

std::string HelpOf(const Option& option) {
  std::string names = "  " + std::string(option.name);
  if (!option.other_name.empty()) names += ", " + std::string(option.other_name);
  if (!option.value.empty()) names += " " + std::string(option.value);
  if (names.size() + 2 > kHelpColumn) names += "\n" + std::string(kHelpColumn, ' ');
  else names.resize(kHelpColumn, ' ');
  return names + Wrapped(option.help);
}

CommandLine UsageError(std::string fault) {
  CommandLine line;
  line.request = Request::kUsageError;
  line.fault = std::move(fault);
  return line;
}

}  // namespace

CommandLine ReadCommandLine(int argc, const char* const* argv) {
  std::optional<std::string_view> value;
  for (int i = 1; i < argc; ++i) {
    const Option* option = OptionNamed(argv[i], value);
    if (option && (option->request == Request::kHelp || option->request == Request::kVersion))
      return {.request = option->request, .words = {}, .words_encoding = {}, .fault = {}};
  }
  CommandLine line;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == kEndOfOptions && !options_ended) {
      options_ended = true;
      continue;
    }
    const Option* option = options_ended ? nullptr : OptionNamed(argument, value);
    if (option == nullptr) {
      if (!options_ended && argument.size() > 1 && argument.front() == '-')
        return UsageError("unknown option \"" + Shown(argument) + "\"");
      return UsageError("unexpected argument \"" + Shown(argument) + "\"");
    }
    if (option->flag != nullptr) {
      line.*(option->flag) = true;
      continue;
    }
    if (!value) {
      if (i + 1 >= argc)
        return UsageError("option \"" + std::string(option->name) + "\" needs a " +
                          std::string(option->value));
      value = argv[++i];
    }
    if (value->empty())
      return UsageError("option \"" + std::string(option->name) + "\" needs a " +
                        std::string(option->value));
    std::optional<std::string>& field = line.*(option->field);
    if (field && option->field == &CommandLine::words)
      return UsageError("only one word list can be given");
    if (field) return UsageError("option \"" + std::string(option->name) + "\" is given twice");
    field = std::string(*value);
    if (option->request != Request::kPlay) line.request = option->request;
  }
  if (line.words_encoding && !line.words)
    return UsageError("option \"--words-encoding\" needs --words or --check-words");
  return line;
}

std::string UsageLine(const std::string& program_name) {
  std::string usage = "Usage: " + program_name;
  int group = 0;
  for (const Option& option : kOptions) {
    usage += option.group == group ? " | " : (group == 0 ? " [" : "] [");
    usage += UsageOf(option);
    group = option.group;
  }
  return usage + "]\n";
}

std::string HelpText(const std::string& program_name) {
  std::string help = UsageLine(program_name) +
                     "A word game for the text console: unscramble five words a game.\n\n";
  for (const Option& option : kOptions) help += HelpOf(option);
  return help +
         "\n"
         "Without --words, reads WORD.LST from the current directory, or from the\n"
         "installed word list's directory when the current one holds none.\n"
         "Needs a terminal of at least " +
         MinimumSizeInWords() + ".\nSee " + program_name +
         "(6) for the keys and the word file's form.\n";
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

}  // namespace host
