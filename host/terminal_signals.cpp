#include "host/terminal_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string>
#include <system_error>

namespace host {
namespace {

// Signals whose default action does not end the process (or that cannot be
// caught); every other one ends the program with the terminal restored.
constexpr std::array kSignalsNotEnding = {SIGKILL, SIGSTOP, SIGCHLD, SIGCONT, SIGTSTP,
                                          SIGTTIN, SIGTTOU, SIGURG,  SIGWINCH};
// Signals the host acts on besides the ending ones.
constexpr std::array kAttendedSignals = {SIGINT, SIGWINCH, SIGTSTP, SIGCONT, SIGTTIN, SIGTTOU};
// The stops a terminal sends a process in the background that reads it or
// changes it; ignored at the start, they stay ignored, which lets such a
// process go on.
constexpr std::array kBackgroundStops = {SIGTTIN, SIGTTOU};
// Signals that end the process at once: a fault of the program or of a
// library, or the same signals sent from outside. Their handler gives the
// terminal back before the process dies by them.
constexpr std::array kFatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};
// The fatal signals' handler runs on a stack of its own, so that it runs
// even when the fault is a stack overflow.
constexpr size_t kFatalStackSize = 64 * 1024;

// What the signal handlers share with the host. The handlers touch only
// these flags and descriptors and call only async-signal-safe functions.
struct SignalState {
  volatile sig_atomic_t interrupted = 0;
  volatile sig_atomic_t ending_signal = 0;
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t stop_requested = 0;
  // The signal that asked for the stop, by which the process then stops.
  volatile sig_atomic_t stop_signal = SIGTSTP;
  // Set while the terminal is handed back for a stop: an ending signal
  // then ends the process at once, with nothing to give back.
  volatile sig_atomic_t terminal_lent = 0;
  volatile sig_atomic_t continued = 0;
  // Set after any of the above, so the wake pipe is drained only when a
  // signal wrote to it.
  volatile sig_atomic_t woken = 0;
  int wake_read = -1;
  int wake_write = -1;
  // For a second ending signal while the first still waits to be acted on,
  // and for the fatal signals: what gives the terminal back.
  int terminal_fd = -1;
  int output_fd = -1;
  int shared_output_flags = -1;
  termios saved{};
  // Built before the handlers are installed and left alone while they are,
  // so that a handler only reads it: whatever its length, no byte is cut.
  std::string release;
  // Each handled signal's action before the host's, by signal number.
  struct sigaction previous[NSIG] = {};
  bool installed[NSIG] = {};
  bool ignored_at_start[NSIG] = {};
  stack_t previous_stack{};
  alignas(16) char fatal_stack[kFatalStackSize] = {};
};
SignalState signal_state;

template <size_t size>
bool IsAmong(int signal, const std::array<int, size>& signals) {
  return std::find(signals.begin(), signals.end(), signal) != signals.end();
}

bool EndsByDefault(int signal) { return !IsAmong(signal, kSignalsNotEnding); }

// Restores the terminal from inside a signal handler and dies by `signal`.
void RestoreAndDie(int signal) {
  tcsetattr(signal_state.terminal_fd, TCSANOW, &signal_state.saved);
  // The output never blocks: a terminal that takes nothing more has its
  // unread output dropped to make room.
  if (!TerminalSignals::SendRelease(false)) TerminalSignals::SendRelease(true);
  if (signal_state.shared_output_flags >= 0) {
    fcntl(signal_state.output_fd, F_SETFL, signal_state.shared_output_flags);
  }
  ::signal(signal, SIG_DFL);
  raise(signal);
}

void OnFatalSignal(int signal) { RestoreAndDie(signal); }

// Dies by `signal` from inside its handler, leaving the terminal alone.
void Die(int signal) {
  ::signal(signal, SIG_DFL);
  raise(signal);
}

// Stops the process by `signal`'s default action from inside its handler;
// returns once the process is continued.
void StopFromHandler(int signal) {
  struct sigaction stop_action {};
  stop_action.sa_handler = SIG_DFL;
  struct sigaction own_action {};
  sigaction(signal, &stop_action, &own_action);
  raise(signal);
  sigset_t only{};
  sigemptyset(&only);
  sigaddset(&only, signal);
  // The handler blocks the signal; let it through to stop the process here.
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  sigprocmask(SIG_BLOCK, &only, nullptr);
  sigaction(signal, &own_action, nullptr);
}

// Tells whether the program's process group has the terminal (or the
// terminal is not the one that controls it): a stop signal then comes from
// outside, and the terminal is handed back first. In the background the
// terminal is the shell's, and the terminal itself sends the stop when the
// program reads or changes it.
bool HoldsTerminal() {
  const pid_t owner = tcgetpgrp(signal_state.terminal_fd);
  return owner < 0 || owner == getpgrp();
}

void OnSignal(int signal) {
  const int saved_errno = errno;
  switch (signal) {
    case SIGINT: signal_state.interrupted = 1; break;
    case SIGWINCH: signal_state.resized = 1; break;
    case SIGTTIN:
    case SIGTTOU:
      if (!HoldsTerminal()) {
        // The program touched the terminal from the background. It stops,
        // as it would without a handler; with an ending signal noted, it
        // ends by that instead, as it cannot act on it from the background,
        // and a stop would hold it at every continue.
        if (signal_state.ending_signal != 0) Die(signal_state.ending_signal);
        else StopFromHandler(signal);
        errno = saved_errno;
        return;
      }
      [[fallthrough]];
    case SIGTSTP:
      signal_state.stop_signal = signal;
      signal_state.stop_requested = 1;
      break;
    case SIGCONT: signal_state.continued = 1; break;
    default:
      if (signal_state.terminal_lent != 0) Die(signal);
      else if (signal_state.ending_signal != 0) RestoreAndDie(signal);
      signal_state.ending_signal = signal;
      break;
  }
  signal_state.woken = 1;
  const char wake = 1;
  if (write(signal_state.wake_write, &wake, 1) < 0) {
    // The pipe is full: the host is woken already.
  }
  errno = saved_errno;
}

void DrainWakePipe() {
  char bytes[64];
  while (read(signal_state.wake_read, bytes, sizeof bytes) > 0) {
  }
}

// Sets the action of every handled signal, the ending ones and the attended
// ones, to `handler`; a signal ignored from the start stays ignored.
void InstallOrdinaryHandlers(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigfillset(&action.sa_mask);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (IsAmong(signal, kFatalSignals)) continue;
    if (!IsAmong(signal, kAttendedSignals) && !EndsByDefault(signal)) continue;
    struct sigaction previous {};
    // Signals the system keeps for itself refuse a new action.
    if (sigaction(signal, nullptr, &previous) != 0) continue;
    signal_state.ignored_at_start[signal] = previous.sa_handler == SIG_IGN;
    if (previous.sa_handler == SIG_IGN &&
        (!IsAmong(signal, kAttendedSignals) || IsAmong(signal, kBackgroundStops))) {
      continue;
    }
    if (sigaction(signal, &action, &signal_state.previous[signal]) == 0) {
      signal_state.installed[signal] = true;
    }
  }
}

// The fatal signals' handler runs on a stack of its own; its default action
// comes back at once, so a fault inside the handler itself ends the process
// instead of looping.
void InstallFatalHandlers(void (*handler)(int)) {
  stack_t fatal_stack{};
  fatal_stack.ss_sp = signal_state.fatal_stack;
  fatal_stack.ss_size = sizeof signal_state.fatal_stack;
  sigaltstack(&fatal_stack, &signal_state.previous_stack);
  struct sigaction fatal {};
  fatal.sa_handler = handler;
  fatal.sa_flags = SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&fatal.sa_mask);
  for (int signal : kFatalSignals) {
    if (sigaction(signal, &fatal, &signal_state.previous[signal]) == 0) {
      signal_state.installed[signal] = true;
    }
  }
}

void RemoveHandlers() {
  for (int signal = 1; signal < NSIG; ++signal) {
    if (signal_state.installed[signal]) sigaction(signal, &signal_state.previous[signal], nullptr);
    signal_state.installed[signal] = false;
  }
  sigaltstack(&signal_state.previous_stack, nullptr);
}

void OpenWakePipe() {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    throw std::system_error(errno, std::generic_category(), "cannot create a pipe for signals");
  }
  signal_state.wake_read = pipe_fds[0];
  signal_state.wake_write = pipe_fds[1];
}

// Hands the handlers what they need to give the terminal back from where
// the program stands when a signal comes.
void ShareRelease(const TerminalRelease& release) {
  signal_state.interrupted = 0;
  signal_state.ending_signal = 0;
  signal_state.resized = 0;
  signal_state.stop_requested = 0;
  signal_state.stop_signal = SIGTSTP;
  signal_state.terminal_lent = 0;
  signal_state.continued = 0;
  signal_state.terminal_fd = release.terminal_fd;
  signal_state.output_fd = release.output_fd;
  signal_state.shared_output_flags = release.shared_output_flags;
  signal_state.saved = release.saved;
  signal_state.release = release.bytes;
}

}  // namespace

TerminalSignals::TerminalSignals(const TerminalRelease& release) {
  OpenWakePipe();
  ShareRelease(release);
  InstallOrdinaryHandlers(OnSignal);
  InstallFatalHandlers(OnFatalSignal);
}

TerminalSignals::~TerminalSignals() {
  RemoveHandlers();
  close(signal_state.wake_read);
  close(signal_state.wake_write);
  signal_state.wake_read = signal_state.wake_write = -1;
}

int TerminalSignals::wake_fd() const { return signal_state.wake_read; }

SignalNews TerminalSignals::TakeNews() {
  // The flags are read after the drain: a signal that comes later leaves
  // its byte in the pipe and wakes the next wait.
  SignalNews news;
  if (signal_state.woken != 0) {
    signal_state.woken = 0;
    news.woken = true;
    DrainWakePipe();
  }
  news.interrupted = signal_state.interrupted != 0;
  news.ending_signal = signal_state.ending_signal;
  news.stop = signal_state.stop_requested != 0;
  news.continued = signal_state.continued != 0;
  news.resized = signal_state.resized != 0;
  signal_state.interrupted = 0;
  signal_state.stop_requested = 0;
  signal_state.continued = 0;
  signal_state.resized = 0;
  return news;
}

bool TerminalSignals::TakeResize() {
  const bool resized = signal_state.resized != 0;
  signal_state.resized = 0;
  return resized;
}

bool TerminalSignals::IgnoredAtStart(int signal) const {
  return signal > 0 && signal < NSIG && signal_state.ignored_at_start[signal];
}

int TerminalSignals::StopProcess() {
  signal_state.terminal_lent = 1;
  // An ending signal that came before the terminal was lent is acted on by
  // the host; one that comes later ends the process from its handler.
  if (const int ending = signal_state.ending_signal; ending != 0) {
    signal_state.terminal_lent = 0;
    return ending;
  }
  // Stop for real, by the default action of the signal that asked; execution
  // goes on here after a continue.
  const int stop = signal_state.stop_signal;
  struct sigaction stop_action {};
  stop_action.sa_handler = SIG_DFL;
  struct sigaction own_action {};
  sigaction(stop, &stop_action, &own_action);
  raise(stop);
  sigaction(stop, &own_action, nullptr);
  signal_state.terminal_lent = 0;
  return 0;
}

bool TerminalSignals::SendRelease(bool cut) {
  // Output stopped by flow control (XOFF, Scroll Lock) takes nothing, and
  // dropping what it holds makes no room; it is restarted first.
  tcflow(signal_state.output_fd, TCOON);
  if (cut) tcflush(signal_state.output_fd, TCOFLUSH);
  const std::string& release = signal_state.release;
  size_t sent = 0;
  while (sent < release.size()) {
    const ssize_t count =
        write(signal_state.output_fd, release.data() + sent, release.size() - sent);
    if (count > 0) sent += static_cast<size_t>(count);
    else if (count < 0 && errno == EINTR) continue;
    else break;
  }
  return sent == release.size();
}

}  // namespace host
