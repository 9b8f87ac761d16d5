#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// What the command line asks for: to play, one of the two texts, or
// nothing it can do (an unknown option or an argument the game takes none of).
enum class Request { kPlay, kHelp, kVersion, kUsageError };

struct CommandLine {
  Request request = Request::kPlay;
  // -r or --random: every game's deal starts from the clock.
  bool random = false;
  // --terminal-colours: colours by the terminal's own palette numbers, so
  // that its colour theme decides them, instead of the PC's colours.
  bool terminal_colours = false;
  // For kUsageError, what is wrong, in one line fit to show on a terminal.
  std::string fault;
};

// Reads the arguments. The first of --help and --version wins over anything
// else; otherwise any argument but the options that set something is a
// usage error.
CommandLine ReadCommandLine(int argc, const char* const* argv);

// The text printed for --help or --version.
std::string HelpText(const std::string& program_name);
std::string VersionText();
// The line printed once the terminal is restored after the run-time error
// `code` ended the game while it used the word list `word_file`: the file,
// what went wrong in plain words, and what a word list needs.
std::string WordListFailureText(const std::string& program_name,
                                const std::filesystem::path& word_file, uint8_t code);

// What a usage error prints: what is wrong, then the usage line.
std::string UsageErrorText(const std::string& program_name, const std::string& fault);

// The installed word list's directory for the program file `program`:
// found from where the program stands, so that an install under any prefix
// finds its own list, and a program in its build tree finds none.
std::filesystem::path InstalledWordDirectory(const std::filesystem::path& program);

// Tells whether `directory` holds the word list `file_name`, by the name the
// game opens: that name, or a single entry that differs from it only in
// letter case.
bool HoldsWordList(const std::filesystem::path& directory, std::string_view file_name);

// The directory the game should start in instead of `current`: the
// installed word list's directory when it holds a list and `current` does
// not; nothing when the game stays where it was started.
std::optional<std::filesystem::path> ChooseWordDirectory(const std::filesystem::path& current,
                                                         const std::filesystem::path& installed,
                                                         std::string_view file_name);

}  // namespace host
