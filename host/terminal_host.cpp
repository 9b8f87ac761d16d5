#include "host/terminal_host.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "console/ascii.h"
#include "console/program_end.h"
#include "host/locale_charset.h"

namespace host {
namespace {

// How often a busy program looks whether the terminal is still there;
// signals it sees at once.
constexpr std::chrono::milliseconds kHangUpCheckInterval{50};
// A lone Escape is told from the start of a key's sequence by this pause,
// unless ESCDELAY names another, in milliseconds, up to the longest.
constexpr std::chrono::milliseconds kDefaultEscapeDelay{40};
constexpr std::chrono::milliseconds kLongestEscapeDelay{10'000};
constexpr const char* kEscapeDelayVariable = "ESCDELAY";
// How long a terminal's bell sounds; refusals that come faster ring once.
constexpr std::chrono::milliseconds kBellLength{100};
// Reads per collection, so that a flood of input cannot starve the game.
constexpr int kMaxReadsPerCollection = 64;
constexpr size_t kReadSize = 4096;
// The size assumed when the terminal does not tell its own.
constexpr int kDefaultRows = 24;
constexpr int kDefaultColumns = 80;
// How long the end of the program, or a stop, waits for the terminal to
// take the last output; one that does not take it by then is given up, so
// that an ending signal ends the program within a second.
constexpr std::chrono::milliseconds kFinalOutputTime{500};
constexpr size_t kMaxEmergencyBytes = 256;
// Ends an escape sequence that output cut off midway left unfinished.
constexpr char kCancel = 0x18;

// Signals whose default action does not end the process (or that cannot be
// caught); every other one ends the program with the terminal restored.
constexpr std::array kSignalsNotEnding = {SIGKILL, SIGSTOP, SIGCHLD, SIGCONT, SIGTSTP,
                                          SIGTTIN, SIGTTOU, SIGURG,  SIGWINCH};
// Signals the host acts on besides the ending ones.
constexpr std::array kAttendedSignals = {SIGINT, SIGWINCH, SIGTSTP, SIGCONT};
// Signals that end the process at once: a fault of the program or of a
// library, or the same signals sent from outside. Their handler gives the
// terminal back before the process dies by them.
constexpr std::array kFatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};
// The fatal signals' handler runs on a stack of its own, so that it runs
// even when the fault is a stack overflow.
constexpr size_t kFatalStackSize = 64 * 1024;

// What the signal handlers share with the host. The handlers touch only
// these atomics and descriptors and call only async-signal-safe functions.
struct SignalState {
  std::atomic<console::BreakFlag*> break_flag{nullptr};
  volatile sig_atomic_t ending_signal = 0;
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t stop_requested = 0;
  volatile sig_atomic_t continued = 0;
  // Set after any of the above, so the wake pipe is drained only when a
  // signal wrote to it.
  volatile sig_atomic_t woken = 0;
  int wake_read = -1;
  int wake_write = -1;
  // For a second ending signal while the first still waits to be acted on:
  // the program is stuck, so the handler restores the terminal itself.
  int terminal_fd = -1;
  int output_fd = -1;
  // The shared descriptor's file status flags to put back, or -1 when the
  // host writes through a descriptor of its own.
  int shared_output_flags = -1;
  termios saved{};
  // What gives the terminal back, built before any signal.
  char emergency[kMaxEmergencyBytes] = {};
  size_t emergency_size = 0;
  // Each handled signal's action before the host's, by signal number.
  struct sigaction previous[NSIG] = {};
  bool installed[NSIG] = {};
  stack_t previous_stack{};
  alignas(16) char fatal_stack[kFatalStackSize] = {};
};
SignalState signal_state;

template <size_t size>
bool IsAmong(int signal, const std::array<int, size>& signals) {
  return std::find(signals.begin(), signals.end(), signal) != signals.end();
}

bool EndsByDefault(int signal) { return !IsAmong(signal, kSignalsNotEnding); }

// Writes the bytes that give the terminal back, led by a cancel that ends
// any sequence an interrupted frame left unfinished; async-signal-safe. With
// `cut`, the output the terminal has not read yet is discarded first, so
// that the bytes find room even in a terminal that takes nothing more.
// Tells whether all of them went.
bool SendEmergencyRelease(bool cut) {
  if (cut) tcflush(signal_state.output_fd, TCOFLUSH);
  return write(signal_state.output_fd, signal_state.emergency, signal_state.emergency_size) ==
         static_cast<ssize_t>(signal_state.emergency_size);
}

// Restores the terminal from inside a signal handler and dies by `signal`.
void RestoreAndDie(int signal) {
  tcsetattr(signal_state.terminal_fd, TCSANOW, &signal_state.saved);
  // The output never blocks: a terminal that takes nothing more has its
  // unread output dropped to make room.
  if (!SendEmergencyRelease(false)) SendEmergencyRelease(true);
  if (signal_state.shared_output_flags >= 0) {
    fcntl(signal_state.output_fd, F_SETFL, signal_state.shared_output_flags);
  }
  ::signal(signal, SIG_DFL);
  raise(signal);
}

void OnFatalSignal(int signal) { RestoreAndDie(signal); }

void OnSignal(int signal) {
  const int saved_errno = errno;
  switch (signal) {
    case SIGINT:
      // An interrupt from outside is the break key.
      if (console::BreakFlag* flag = signal_state.break_flag.load()) flag->Raise();
      break;
    case SIGWINCH: signal_state.resized = 1; break;
    case SIGTSTP: signal_state.stop_requested = 1; break;
    case SIGCONT: signal_state.continued = 1; break;
    default:
      if (signal_state.ending_signal != 0) RestoreAndDie(signal);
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

// TERM as it may be shown in a message: it comes from outside.
std::string ShownTermName() {
  const char* term = std::getenv("TERM");
  return console::ascii::Printable(term != nullptr ? term : "");
}

[[noreturn]] void EndBySignal(int signal) { throw console::ProgramEnd{128 + signal, signal}; }

// Sets the action of every handled signal, the ending ones and those in
// `attended`, to `handler`; a signal ignored from the start stays ignored.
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
    if (previous.sa_handler == SIG_IGN && !IsAmong(signal, kAttendedSignals)) continue;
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

// A descriptor of the program's own on the terminal of `fd` that does not
// block, so that the mode of the descriptor it shares with the shell stays
// as it is; -1 when the terminal cannot be opened again.
int OpenOwnOutput(int fd) {
  char name[256];
  if (ttyname_r(fd, name, sizeof name) != 0) return -1;
  const int own = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (own < 0) return -1;
  struct stat shared {};
  struct stat reopened {};
  if (fstat(fd, &shared) != 0 || fstat(own, &reopened) != 0 || shared.st_rdev != reopened.st_rdev) {
    close(own);
    return -1;
  }
  return own;
}

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
  const auto left = deadline - std::chrono::steady_clock::now();
  return static_cast<int>(
      std::max<int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
}

}  // namespace

std::chrono::milliseconds EscapeDelayOf(const char* value) {
  if (value == nullptr || *value == '\0') return kDefaultEscapeDelay;
  int64_t milliseconds = 0;
  for (const char* digit = value; *digit != '\0'; ++digit) {
    if (*digit < '0' || *digit > '9') return kDefaultEscapeDelay;
    milliseconds =
        std::min<int64_t>(milliseconds * 10 + (*digit - '0'), kLongestEscapeDelay.count());
  }
  return std::chrono::milliseconds(milliseconds);
}

TerminalCapabilities LoadDrawableTerminal() {
  const std::string term = ShownTermName();
  if (term.empty()) {
    throw TerminalUnusable(
        "TERM is not set; set it to your terminal's type, "
        "for example xterm-256color");
  }
  std::optional<TerminalCapabilities> caps = TerminalCapabilities::Load();
  if (!caps) {
    throw TerminalUnusable("unknown terminal type \"" + term +
                           "\"; set TERM to your terminal's type, for example xterm-256color");
  }
  if (!caps->CanDraw()) {
    throw TerminalUnusable("the terminal type \"" + term +
                           "\" cannot place the cursor; set TERM to your terminal's type, "
                           "for example xterm-256color");
  }
  return std::move(*caps);
}

TerminalHost::TerminalHost(int input_fd, int output_fd, TerminalCapabilities caps)
    : input_fd_(input_fd),
      output_fd_(output_fd),
      escape_delay_(EscapeDelayOf(std::getenv(kEscapeDelayVariable))) {
  if (tcgetattr(input_fd_, &saved_) != 0) {
    throw TerminalUnusable("cannot read the terminal's settings");
  }
  MakeOutputNonBlocking();
  int rows = 0;
  int columns = 0;
  ReadSize(rows, columns);
  renderer_.emplace(std::move(caps), EnvironmentUsesUtf8(), rows, columns);
  decoder_ = KeyDecoder(saved_.c_cc[VERASE]);
  InstallSignalHandlers();
  EnterRawMode();
  // Held back and sent with the first frame, so the terminal (and whoever
  // reads it) gets the first screen in one piece.
  renderer_->Start(held_output_);
}

TerminalHost::~TerminalHost() {
  try {
    Restore();
  } catch (...) {
    // A destructor cannot report; the terminal settings are back at least.
  }
}

void TerminalHost::Restore() {
  if (restored_) return;
  restored_ = true;
  HandBack();
  RemoveSignalHandlers();
  RestoreOutputMode();
}

// Brings the terminal up to date and hands it back with the settings it had,
// waiting a bounded time for a terminal that is slow to take the output.
// Nothing escapes before the settings are back.
void TerminalHost::HandBack() {
  if (!SendFinalOutput()) ReleaseStuckTerminal();
  // Settings that apply at once: a terminal that takes no output would keep
  // a change that waits for the output to drain from ever happening.
  tcsetattr(input_fd_, TCSANOW, &saved_);
}

// Sends the latest screen, then what hands the terminal back; tells whether
// the terminal took all of it in time.
bool TerminalHost::SendFinalOutput() {
  try {
    const auto deadline = std::chrono::steady_clock::now() + kFinalOutputTime;
    DrainUntil(deadline);
    if (!AllSent()) return false;
    if (ended_by_signal_) renderer_->FinishBelow(in_flight_);
    else renderer_->Finish(in_flight_);
    DrainUntil(deadline);
    return AllSent();
  } catch (...) {
    // Building the output failed (out of memory): the terminal gets the
    // bytes built in advance instead.
    return false;
  }
}

// A terminal that did not take the last output in time (or output that
// could not be built) gets only the few bytes that give it back, in room
// made by dropping what it has not read: plain colours and character set,
// the cursor shown, on a fresh line at the bottom.
void TerminalHost::ReleaseStuckTerminal() {
  in_flight_.clear();
  flushed_ = 0;
  screen_due_ = false;
  bell_due_ = false;
  if (!output_gone_) SendEmergencyRelease(true);
  renderer_->Invalidate();
}

bool TerminalHost::AllSent() const { return in_flight_.empty() && !screen_due_ && !bell_due_; }

void TerminalHost::ConnectBreak(console::BreakFlag& flag) {
  break_ = &flag;
  signal_state.break_flag.store(&flag);
}

void TerminalHost::Show(const console::TextScreen& screen) {
  last_screen_ = &screen;
  screen_due_ = true;
  if (signal_state.resized != 0) Redraw();
  else CatchUp();
}

void TerminalHost::CollectKeys(std::deque<std::string>& queue, bool wait) {
  for (;;) {
    HandleSignals();
    // A wait asks the terminal only by sleeping on it. Any further call
    // between drawing and sleeping would hold back the kernel's delivery of
    // what was drawn, which runs on this processor once the program sleeps.
    if (!wait || input_events_ != 0) ReadAvailableBytes();
    ExpireEscape();
    if (renderer_->too_small()) RefuseKeysWhileTooSmall(queue);
    else decoder_.TakeKeys(queue);
    if (!wait || !queue.empty() || (break_ != nullptr && break_->pending())) return;
    int timeout_ms = -1;  // sleep until input or a signal
    if (decoder_.holds_partial()) {
      const auto left = escape_delay_ - (std::chrono::steady_clock::now() - last_byte_);
      timeout_ms = static_cast<int>(
          std::max<int64_t>(1, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
    }
    WaitForInput(timeout_ms);
  }
}

// Nothing should happen on a screen the player cannot see: while the
// terminal is too small, typed keys are refused with the refusal sound.
// Ctrl+C alone goes through, so that it still ends line entry.
void TerminalHost::RefuseKeysWhileTooSmall(std::deque<std::string>& queue) {
  std::deque<std::string> typed;
  decoder_.TakeKeys(typed);
  bool refused = false;
  for (std::string& key : typed) {
    if (key == std::string(1, static_cast<char>(console::keycode::kBreak))) {
      queue.push_back(std::move(key));
    } else {
      refused = true;
    }
  }
  if (refused) Sound(console::Tone::kRefusal);
}

void TerminalHost::Sound(console::Tone) {
  // The terminal has one sound; both tones ring it once, bells that come
  // while one still sounds add nothing, and bells that a terminal cannot
  // take yet ring once when it can.
  const auto now = std::chrono::steady_clock::now();
  if (now - last_bell_ < kBellLength) return;
  last_bell_ = now;
  bell_due_ = true;
  CatchUp();
}

void TerminalHost::AttendWhileBusy() {
  HandleSignals();
  const auto now = std::chrono::steady_clock::now();
  if (now - last_hang_up_check_ < kHangUpCheckInterval) return;
  last_hang_up_check_ = now;
  // Output that a stalled terminal held back goes out once it takes some
  // again, so the screen is up to date during a long read too.
  if (!AllSent()) CatchUp();
  // A terminal that is gone reports so even to a look that asks for nothing;
  // keys typed meanwhile stay where they are until the next key read.
  pollfd poll_fd{input_fd_, 0, 0};
  if (poll(&poll_fd, 1, 0) > 0 && (poll_fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    EndByHangUp();
  }
}

void TerminalHost::EnterRawMode() {
  termios raw = saved_;
  // Every key arrives as its bytes: no line editing, no echo, no flow
  // control, CR kept as CR. Of the signal keys only the suspend key (Ctrl+Z)
  // keeps its meaning, so the game stops as other full-screen programs do;
  // Ctrl+C and Ctrl+\ arrive as the typed codes 3 and 28.
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_cc[VINTR] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(input_fd_, TCSANOW, &raw);
}

void TerminalHost::InstallSignalHandlers() {
  OpenWakePipe();
  ShareTerminalWithHandlers();
  InstallOrdinaryHandlers(OnSignal);
  InstallFatalHandlers(OnFatalSignal);
}

void TerminalHost::OpenWakePipe() {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    throw TerminalUnusable("cannot create a pipe for signals");
  }
  signal_state.wake_read = pipe_fds[0];
  signal_state.wake_write = pipe_fds[1];
}

// Hands the signal handlers what they need to give the terminal back from
// where the program stands when a signal comes.
void TerminalHost::ShareTerminalWithHandlers() {
  signal_state.ending_signal = 0;
  signal_state.resized = 0;
  signal_state.stop_requested = 0;
  signal_state.continued = 0;
  signal_state.terminal_fd = input_fd_;
  signal_state.output_fd = output_fd_;
  signal_state.shared_output_flags = shared_output_flags_;
  signal_state.saved = saved_;
  std::string release(1, kCancel);
  renderer_->AppendEmergencyRelease(release);
  signal_state.emergency_size = std::min(release.size(), kMaxEmergencyBytes);
  std::memcpy(signal_state.emergency, release.data(), signal_state.emergency_size);
}

void TerminalHost::RemoveSignalHandlers() {
  RemoveHandlers();
  signal_state.break_flag.store(nullptr);
  close(signal_state.wake_read);
  close(signal_state.wake_write);
  signal_state.wake_read = signal_state.wake_write = -1;
}

// Acts on the signals that arrived since the last look; an ending signal
// ends the program from here, by exception.
void TerminalHost::HandleSignals() {
  // The flags are read after the drain: a signal that comes later leaves
  // its byte in the pipe and wakes the next wait.
  if (signal_state.woken != 0) {
    signal_state.woken = 0;
    DrainWakePipe();
    // After a stop the input seen before may have gone to another reader.
    input_events_ = 0;
  }
  if (const int signal = signal_state.ending_signal; signal != 0) {
    ended_by_signal_ = true;
    EndBySignal(signal);
  }
  if (signal_state.stop_requested != 0) Stop();
  if (signal_state.continued != 0) ResumeAfterStop();
  if (signal_state.resized != 0) Redraw();
}

// Hands the terminal back while the program is stopped (by the suspend key
// or a suspend sent from outside).
void TerminalHost::Stop() {
  signal_state.stop_requested = 0;
  HandBack();
  // The shell gets its descriptor back in the mode it had.
  if (shared_output_flags_ >= 0) fcntl(output_fd_, F_SETFL, shared_output_flags_);
  // Stop for real, by the default action; execution goes on here after a
  // continue.
  struct sigaction stop_action {};
  stop_action.sa_handler = SIG_DFL;
  struct sigaction own_action {};
  sigaction(SIGTSTP, &stop_action, &own_action);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &own_action, nullptr);
  signal_state.continued = 1;
}

// After a stop the terminal may hold other settings and other contents.
void TerminalHost::ResumeAfterStop() {
  signal_state.continued = 0;
  if (shared_output_flags_ >= 0) fcntl(output_fd_, F_SETFL, shared_output_flags_ | O_NONBLOCK);
  EnterRawMode();
  signal_state.resized = 1;
  Redraw();
}

void TerminalHost::Redraw() {
  signal_state.resized = 0;
  int rows = 0;
  int columns = 0;
  ReadSize(rows, columns);
  renderer_->Resize(rows, columns);
  screen_due_ = true;
  CatchUp();
}

// Reads whatever the terminal holds into the decoder, without waiting. A
// terminal that went away ends the program.
void TerminalHost::ReadAvailableBytes() {
  for (int reads = 0; reads < kMaxReadsPerCollection; ++reads) {
    // A wait that just reported the terminal's state saves asking again.
    short events = input_events_;
    input_events_ = 0;
    if (events == 0) {
      pollfd poll_fd{input_fd_, POLLIN, 0};
      const int ready = poll(&poll_fd, 1, 0);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return;
      events = poll_fd.revents;
    }
    if ((events & POLLIN) == 0) EndByHangUp();  // POLLHUP, POLLERR, POLLNVAL
    char bytes[kReadSize];
    const ssize_t count = read(input_fd_, bytes, sizeof bytes);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (count <= 0) EndByHangUp();  // end of input, EIO, ENXIO
    for (ssize_t i = 0; i < count; ++i) decoder_.Add(static_cast<uint8_t>(bytes[i]));
    last_byte_ = std::chrono::steady_clock::now();
    // A terminal hands over all it holds at once: less than asked for
    // means nothing more has arrived.
    if (static_cast<size_t>(count) < sizeof bytes) return;
  }
}

// Sleeps until the terminal has input, a signal arrives or `timeout_ms`
// passes (-1: no limit); while output waits for the terminal, also until the
// terminal takes more, and then sends it.
void TerminalHost::WaitForInput(int timeout_ms) {
  pollfd fds[3] = {
      {input_fd_, POLLIN, 0}, {signal_state.wake_read, POLLIN, 0}, {output_fd_, POLLOUT, 0}};
  const nfds_t count = in_flight_.empty() ? 2 : 3;
  if (poll(fds, count, timeout_ms) <= 0) return;
  input_events_ = fds[0].revents;
  if (count == 3 && fds[2].revents != 0) CatchUp();
}

void TerminalHost::EndByHangUp() {
  // Nothing can be shown on a terminal that is gone.
  output_gone_ = true;
  EndBySignal(SIGHUP);
}

void TerminalHost::ExpireEscape() {
  if (decoder_.holds_partial() && std::chrono::steady_clock::now() - last_byte_ >= escape_delay_) {
    decoder_.Timeout();
  }
}

// Sends what the terminal lacks, as far as it takes output without waiting:
// first the rest of the output in flight, then, once that is gone, the
// latest screen and a bell if they are due. While the terminal takes
// nothing, screens in between are never drawn: only the latest one counts.
void TerminalHost::CatchUp() {
  if (!Flush() || (!screen_due_ && !bell_due_)) return;
  // Output held back at the start goes out together with the first frame.
  in_flight_ = std::exchange(held_output_, std::string());
  if (screen_due_) {
    if (last_screen_ != nullptr) renderer_->Render(*last_screen_, in_flight_);
    else renderer_->Start(in_flight_);
  }
  if (bell_due_) renderer_->Ring(in_flight_);
  screen_due_ = false;
  bell_due_ = false;
  Flush();
}

// Writes the output in flight as far as the terminal takes it without
// waiting; tells whether all of it went. A terminal that fails a write is
// gone, and its output with it.
bool TerminalHost::Flush() {
  while (!output_gone_ && flushed_ < in_flight_.size()) {
    const ssize_t count =
        write(output_fd_, in_flight_.data() + flushed_, in_flight_.size() - flushed_);
    if (count > 0) {
      flushed_ += static_cast<size_t>(count);
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return false;
    } else {
      output_gone_ = true;
    }
  }
  in_flight_.clear();
  flushed_ = 0;
  return true;
}

// Sends everything due, waiting for the terminal to take it until
// `deadline` at the latest.
void TerminalHost::DrainUntil(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    CatchUp();
    if (AllSent()) return;
    pollfd poll_fd{output_fd_, POLLOUT, 0};
    const int ready = poll(&poll_fd, 1, MillisecondsUntil(deadline));
    if (ready == 0 || (ready < 0 && errno != EINTR)) return;
  }
}

// Writes go through a descriptor that never blocks: the terminal's own when
// it can be opened again, else the shared one switched to not blocking
// until the end.
void TerminalHost::MakeOutputNonBlocking() {
  own_output_fd_ = OpenOwnOutput(output_fd_);
  if (own_output_fd_ >= 0) {
    output_fd_ = own_output_fd_;
    return;
  }
  const int flags = fcntl(output_fd_, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) == 0 &&
      fcntl(output_fd_, F_SETFL, flags | O_NONBLOCK) == 0) {
    shared_output_flags_ = flags;
  }
}

void TerminalHost::RestoreOutputMode() {
  if (shared_output_flags_ >= 0) fcntl(output_fd_, F_SETFL, shared_output_flags_);
  shared_output_flags_ = -1;
  if (own_output_fd_ >= 0) close(own_output_fd_);
  own_output_fd_ = -1;
}

void TerminalHost::ReadSize(int& rows, int& columns) const {
  winsize size{};
  if (ioctl(output_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows = size.ws_row;
    columns = size.ws_col;
  } else {
    rows = kDefaultRows;
    columns = kDefaultColumns;
  }
}

}  // namespace host
