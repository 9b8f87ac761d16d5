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

#include "console/console.h"
#include "game/program_flow.h"
#include "game/word_list.h"
#include "host/command_line.h"
#include "host/terminal_colours.h"
#include "host/terminal_host.h"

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
// game's deal starts from the clock instead of the fixed deal.
console::ProgramEnd PlayOnTerminal(host::TerminalCapabilities caps, const host::CommandLine& line) {
  const host::ColourMode colours =
      host::ChooseColourMode(host::ColourAbilitiesOf(caps), std::getenv, line.terminal_colours);
  host::TerminalHost host(STDIN_FILENO, STDOUT_FILENO, std::move(caps), colours);
  console::Console console(host);
  if (line.random) console.random.set_deal_start(DealStartFromClock);
  const console::ProgramEnd end = console.Run(game::RunProgram);
  host.Restore();
  return end;
}

// Moves to the installed word list's directory when the current one holds
// no list of its own; the game then reads WORD.LST from there.
void EnterWordDirectory() {
  std::error_code failure;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failure);
  if (failure) return;
  const std::filesystem::path current = std::filesystem::current_path(failure);
  if (failure) return;
  if (const auto directory = host::ChooseWordDirectory(
          current, host::InstalledWordDirectory(program), game::kWordFileName)) {
    // When the move fails the game stays here and reports the missing file.
    std::filesystem::current_path(*directory, failure);
  }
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
    case host::Request::kPlay: return std::nullopt;
  }
  return std::nullopt;
}

// Says on standard error, below the report the screen keeps, which word
// list failed, how, and what a word list needs.
void ExplainWordListFailure(uint8_t code) {
  std::error_code failure;
  const std::filesystem::path directory = std::filesystem::current_path(failure);
  const std::filesystem::path word_file = console::InputFilePath(directory, game::kWordFileName)
                                              .value_or(directory / game::kWordFileName);
  std::fputs(host::WordListFailureText(kProgramName, word_file, code).c_str(), stderr);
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
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%s: standard input and output must be a terminal to play\n",
                 kProgramName);
    return kStatusCannotStart;
  }
  EnterWordDirectory();
  console::ProgramEnd end;
  try {
    // The terminal's description is read before the game's state is laid
    // out on the stack, so that the description reader's large buffer and
    // the game's state take turns with the same stack pages.
    end = PlayOnTerminal(host::LoadDrawableTerminal(), line);
  } catch (const host::TerminalUnusable& error) {
    std::fprintf(stderr, "%s: %s\n", kProgramName, error.what());
    return kStatusCannotStart;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", kProgramName, error.what());
    return kStatusFailure;
  }
  if (end.signal != 0) return DieBySignal(end.signal);
  if (end.error != 0) ExplainWordListFailure(end.error);
  return end.status;
}
