#pragma once

#include <optional>
#include <string>

namespace host {

// What the command line asks for: to play, to check a word list, one of the
// two texts, or nothing it can do (an unknown option, an option without its
// value, or an argument the game takes none of).
enum class Request { kPlay, kCheckWords, kHelp, kVersion, kUsageError };

struct CommandLine {
  Request request = Request::kPlay;
  // -r or --random: every game's deal starts from the clock.
  bool random = false;
  // --terminal-colours: colours by the terminal's own palette numbers, so
  // that its colour theme decides them, instead of the PC's colours.
  bool terminal_colours = false;
  // --words FILE or --check-words FILE: the player's word list, any text
  // file, prepared for the game.
  std::optional<std::string> words;
  // --words-encoding NAME: the encoding that list is read in, where the
  // game's own guess from its bytes is wrong.
  std::optional<std::string> words_encoding;
  // For kUsageError, what is wrong, in one line fit to show on a terminal.
  std::string fault;
};

// Reads the arguments by the table of options. The first of --help and
// --version wins over anything else; otherwise any argument but the
// options is a usage error, and so is an option that takes a value
// (`--words FILE` or `--words=FILE`) without one, or a second word list.
CommandLine ReadCommandLine(int argc, const char* const* argv);

// The usage line, from the table of options.
std::string UsageLine(const std::string& program_name);
// The text printed for --help (the usage line, then each option's help, from
// the table) or --version.
std::string HelpText(const std::string& program_name);
std::string VersionText();

// What a usage error prints: what is wrong, then the usage line.
std::string UsageErrorText(const std::string& program_name, const std::string& fault);

}  // namespace host
