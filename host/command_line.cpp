#include "host/command_line.h"

#include <string_view>

#include "console/file_input.h"

namespace host {
namespace {

constexpr std::string_view kHelpFlag = "--help";
constexpr std::string_view kVersionFlag = "--version";

}  // namespace

Request ReadRequest(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == kHelpFlag) return Request::kHelp;
    if (argv[i] == kVersionFlag) return Request::kVersion;
  }
  return Request::kPlay;
}

std::string HelpText(const std::string& program_name) {
  return "Usage: " + program_name + " [--help | --version]\n"
         "A word game for the text console: unscramble five words a game.\n"
         "Reads WORD.LST from the current directory, or from the installed\n"
         "word list's directory when the current one holds none.\n"
         "Needs a terminal of at least 80 columns and 24 rows.\n"
         "See " + program_name + "(6) for the keys and the word file's form.\n";
}

std::string VersionText() {
  return "Anagramophone II " ANAGRAMOPHONE_VERSION "\n"
         "Copyright 2026 The Anagramophone II developers\n"
         "Released under the MIT licence: free to use, change and pass on,\n"
         "with no warranty.\n";
}

std::filesystem::path InstalledWordDirectory(const std::filesystem::path& program) {
  if (program.empty()) return {};
  return (program.parent_path() / ANAGRAMOPHONE_DATA_FROM_PROGRAM).lexically_normal();
}

bool HoldsWordList(const std::filesystem::path& directory, std::string_view file_name) {
  return console::FindInputFile(directory, file_name).has_value();
}

std::optional<std::filesystem::path> ChooseWordDirectory(const std::filesystem::path& current,
                                                         const std::filesystem::path& installed,
                                                         std::string_view file_name) {
  if (installed.empty() || HoldsWordList(current, file_name) || !HoldsWordList(installed, file_name)) {
    return std::nullopt;
  }
  return installed;
}

}  // namespace host
