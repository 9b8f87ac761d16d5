#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "console/ascii.h"
#include "console/console.h"
#include "console/fatal_error.h"
#include "game/pc_letters.h"
#include "game/program_flow.h"
#include "game/word_list.h"
#include "game/word_list_preparation.h"
#include "host/command_line.h"
#include "host/locale_charset.h"
#include "host/terminal_colours.h"
#include "host/terminal_host.h"
#include "host/word_source.h"

namespace {

constexpr const char* kProgramName = "anagramophone";
// The exit status when the game cannot start at all.
constexpr int kStatusCannotStart = 2;
// The exit status for a command line the game cannot follow.
constexpr int kStatusUsage = 2;
// The exit status when something unforeseen ends the program.
constexpr int kStatusFailure = 1;

// A start for a game's deal taken from the clock: its nanoseconds, so that
// even two games within a second deal differently.
std::optional<uint32_t> DealStartFromClock() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return console::RandomSource::StateFromClock(
      static_cast<uint64_t>(std::chrono::nanoseconds(now).count()));
}

// Runs the game on the terminal described by `caps` and returns how it
// ended; the terminal is restored when this returns or throws. Colours are
// named to the terminal its own palette's way when the command line asks
// for it, else as nearly the PC's as it shows them. With `random`, every
// game's deal starts from the clock instead of the fixed deal. The word
// list comes from `words`.
console::ProgramEnd PlayOnTerminal(host::TerminalCapabilities caps, const host::CommandLine& line,
                                   const host::WordSource& words) {
  const host::ColourMode colours =
      host::ChooseColourMode(host::ColourAbilitiesOf(caps), std::getenv, line.terminal_colours);
  host::TerminalHost host(STDIN_FILENO, STDOUT_FILENO, std::move(caps), colours);
  console::Console console(host, words.Opener());
  if (line.random) console.random.set_deal_start(DealStartFromClock);
  const console::ProgramEnd end = console.Run(game::RunProgram);
  host.Restore();
  return end;
}

// Where the game's word list comes from: the file --words names, or the
// current directory's word file, or the installed one.
host::WordSource ChooseWordSource(const host::CommandLine& line) {
  std::error_code failure;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failure);
  std::filesystem::path current = std::filesystem::current_path(failure);
  if (failure) current = ".";
  return host::WordSource(line.words, current,
                          program.empty() ? program : host::InstalledWordDirectory(program),
                          line.words_encoding);
}

// The UTF-8 text `text` (lines of sentences whose words were made safe to
// show) as it may go to the user's terminal: as it is where the locale says
// the terminal reads UTF-8, else in ASCII with '?' for each other character.
std::string ForTerminal(const std::string& text) {
  if (host::EnvironmentUsesUtf8()) return text;
  std::string shown;
  for (size_t at = 0; at < text.size();) {
    const char32_t c = game::NextCharacter(text, at);
    shown +=
        c == '\n' || console::ascii::IsPrintable(static_cast<int>(c)) ? static_cast<char>(c) : '?';
  }
  return shown;
}

// Writes `text`, what the command line asked for, to standard output and
// returns the exit status; output that cannot be written (a full disk, a
// closed pipe) is a failure, said on standard error.
int WriteAnswer(const std::string& text, const char* what) {
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  const int error = errno;
  std::fprintf(stderr, "%s: cannot write %s: %s\n", kProgramName, what, std::strerror(error));
  return kStatusFailure;
}

// Prints the text asked for by --help or --version, or what is wrong with
// the command line; returns the exit status then, or nothing when the
// command line asks to play.
std::optional<int> AnswerRequest(const host::CommandLine& line) {
  switch (line.request) {
    case host::Request::kHelp: return WriteAnswer(host::HelpText(kProgramName), "the help");
    case host::Request::kVersion: return WriteAnswer(host::VersionText(), "the version");
    case host::Request::kUsageError:
      std::fputs(host::UsageErrorText(kProgramName, line.fault).c_str(), stderr);
      return kStatusUsage;
    case host::Request::kPlay:
    case host::Request::kCheckWords: return std::nullopt;
  }
  return std::nullopt;
}

// Reads the player's word list of `source`, or says on standard error why
// it cannot be read; nothing then.
std::optional<host::PlayerList> ReadPlayerList(const host::WordSource& source) {
  try {
    return source.Read();
  } catch (const console::RunTimeError& error) {
    std::fputs(ForTerminal(source.FailureText(kProgramName, error.code)).c_str(), stderr);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", kProgramName, error.what());
  }
  return std::nullopt;
}

// Prints what the game makes of the player's word list of `source`, one
// sentence a line, and returns the exit status: 0 when the game can play
// it.
int CheckWords(const host::WordSource& source) {
  const std::optional<host::PlayerList> list = ReadPlayerList(source);
  if (!list) return kStatusFailure;
  std::string account;
  for (const std::string& sentence : game::AccountOf(list->prepared)) account += sentence + "\n";
  const int status = WriteAnswer(ForTerminal(account), "the account");
  return status != 0 || list->prepared.usable_count == 0 ? kStatusFailure : 0;
}

// Whether the player's word list of `source`, when there is one, can be
// played; says why not on standard error, before the screen is touched.
bool PlayerListPlays(const host::WordSource& source) {
  if (!source.prepared()) return true;
  const std::optional<host::PlayerList> list = ReadPlayerList(source);
  if (!list) return false;
  if (list->prepared.usable_count > 0) return true;
  std::fputs(ForTerminal(source.FailureText(kProgramName, console::error::kInputPastEnd)).c_str(),
             stderr);
  return false;
}

// Ends the process by `signal` as if the program had not caught it.
int DieBySignal(int signal) {
  ::signal(signal, SIG_DFL);
  raise(signal);
  return 128 + signal;  // only when the signal does not end the process
}

}  // namespace

int main(int argc, char** argv) {
  const host::CommandLine line = host::ReadCommandLine(argc, argv);
  if (const std::optional<int> status = AnswerRequest(line)) return *status;
  const host::WordSource words = ChooseWordSource(line);
  if (line.request == host::Request::kCheckWords) return CheckWords(words);
  if (!PlayerListPlays(words)) return kStatusFailure;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%s: standard input and output must be a terminal to play\n",
                 kProgramName);
    return kStatusCannotStart;
  }
  console::ProgramEnd end;
  try {
    // The terminal's description is read before the game's state is laid
    // out on the stack, so that the description reader's large buffer and
    // the game's state take turns with the same stack pages.
    end = PlayOnTerminal(host::LoadDrawableTerminal(), line, words);
  } catch (const host::TerminalUnusable& error) {
    std::fprintf(stderr, "%s: %s\n", kProgramName, error.what());
    return kStatusCannotStart;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", kProgramName, error.what());
    return kStatusFailure;
  }
  if (end.signal != 0) return DieBySignal(end.signal);
  if (end.error != 0)
    std::fputs(ForTerminal(words.FailureText(kProgramName, end.error)).c_str(), stderr);
  return end.status;
}
