#include <signal.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <exception>

#include "console/console.h"
#include "game/program_flow.h"
#include "host/curses_host.h"

namespace {

constexpr const char* kProgramName = "anagramophone";
// The exit status when the game cannot start at all.
constexpr int kStatusCannotStart = 2;
// The exit status when something unforeseen ends the program.
constexpr int kStatusFailure = 1;

// Runs the game on the terminal and returns how it ended; the terminal is
// restored when this returns or throws.
console::ProgramEnd PlayOnTerminal() {
  host::CursesHost host(STDIN_FILENO, STDOUT_FILENO);
  console::Console console(host);
  const console::ProgramEnd end = console.Run(game::RunProgram);
  host.Restore();
  return end;
}

// Ends the process by `signal` as if the program had not caught it.
int DieBySignal(int signal) {
  ::signal(signal, SIG_DFL);
  raise(signal);
  return 128 + signal;  // only when the signal does not end the process
}

}  // namespace

int main(int argc, char** argv) {
  // Command-line arguments are not taken yet; this is where they would be.
  (void)argc;
  (void)argv;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%s: standard input and output must be a terminal to play\n", kProgramName);
    return kStatusCannotStart;
  }
  std::setlocale(LC_ALL, "");
  console::ProgramEnd end;
  try {
    end = PlayOnTerminal();
  } catch (const host::TerminalUnusable& error) {
    std::fprintf(stderr, "%s: %s\n", kProgramName, error.what());
    return kStatusCannotStart;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", kProgramName, error.what());
    return kStatusFailure;
  }
  if (end.signal != 0) return DieBySignal(end.signal);
  return end.status;
}
