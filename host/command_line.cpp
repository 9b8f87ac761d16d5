#include "host/command_line.h"

#include <string_view>
#include <system_error>

namespace host {
namespace {

constexpr std::string_view kWordListName = "WORD.LST";
constexpr std::string_view kHelpFlag = "--help";
constexpr std::string_view kVersionFlag = "--version";

char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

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

std::string VersionText() { return "Anagramophone II " ANAGRAMOPHONE_VERSION "\n"; }

std::filesystem::path InstalledWordDirectory(const std::filesystem::path& program) {
  if (program.empty()) return {};
  return (program.parent_path() / ANAGRAMOPHONE_DATA_FROM_PROGRAM).lexically_normal();
}

bool HoldsWordList(const std::filesystem::path& directory) {
  std::error_code failure;
  if (std::filesystem::exists(directory / kWordListName, failure)) return true;
  int matches = 0;
  for (std::filesystem::directory_iterator it(directory, failure), end; !failure && it != end;
       it.increment(failure)) {
    if (EqualIgnoringCase(it->path().filename().native(), kWordListName)) ++matches;
  }
  // The game opens a case-insensitive match only when it is the only one.
  return matches == 1;
}

std::optional<std::filesystem::path> ChooseWordDirectory(const std::filesystem::path& current,
                                                         const std::filesystem::path& installed) {
  if (installed.empty() || HoldsWordList(current) || !HoldsWordList(installed)) return std::nullopt;
  return installed;
}

}  // namespace host
