#pragma once

#include <termios.h>

#include <string>

namespace host {

// What the signals that arrived since the last look ask of the host.
struct SignalNews {
  bool woken = false;        // any signal at all came
  bool interrupted = false;  // an interrupt from outside (SIGINT)
  int ending_signal = 0;     // a signal that ends the program, or 0
  bool stop = false;         // a suspend: Ctrl+Z, or SIGTSTP from outside
  bool continued = false;    // the program went on after a stop
  bool resized = false;      // the terminal changed its size
};

// Where the handlers give the terminal back from when the program cannot:
// the descriptor whose settings `saved` are, the one the release bytes go
// to, and the file status flags to put back on that one (-1: none).
struct TerminalRelease {
  int terminal_fd;
  int output_fd;
  int shared_output_flags;
  termios saved;
  std::string bytes;
};

// The signals a program on a terminal meets, caught while an object lives.
// The handlers only note what came and wake the host's waits; the host acts
// on it. Two cases the handlers settle themselves, as the program cannot: a
// fault of the program (or the same signal sent from outside), and a
// second ending signal while the first still waits to be acted on, when the
// program is stuck. Both give the terminal back from the handler and end
// the process by the signal. Two more concern a terminal that is not the
// program's for the while: an ending signal while it is lent to the shell
// for a stop ends the process at once, and a stop the terminal sends the
// program in the background stops it there (or ends it by an ending signal
// it could not act on). A signal ignored at the start (as `nohup` leaves
// SIGHUP) stays ignored. There is one at a time.
class TerminalSignals {
 public:
  // Installs the handlers. Throws std::system_error when the pipe that
  // wakes the host cannot be made.
  explicit TerminalSignals(const TerminalRelease& release);
  // Puts back the actions the program found.
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // Readable when a signal has arrived: a wait that polls it as well wakes.
  int wake_fd() const;

  // What arrived since the last look, which then counts as seen.
  SignalNews TakeNews();
  // Whether the terminal changed its size since the last look, which then
  // counts as seen.
  bool TakeResize();

  // Whether `signal` was ignored when the program started, and so stays so.
  bool IgnoredAtStart(int signal) const;

  // Suspends the process, the terminal handed back, by the default action
  // of the signal that asked for the stop; returns 0 once it is continued.
  // What arrived meanwhile waits for TakeNews. An ending signal that came
  // before is returned at once instead, without a stop; one that comes
  // while the process is stopped ends it from its handler, with the
  // terminal left as the shell has it.
  int StopProcess();

  // Writes the release bytes, after restarting output that flow control
  // stopped; with `cut`, the output the terminal has not read is dropped
  // first, so that the bytes find room in a terminal that takes nothing
  // more. Tells whether all of them went. Safe in a signal handler.
  static bool SendRelease(bool cut);
};

}  // namespace host
