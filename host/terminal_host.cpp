#include "host/terminal_host.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <utility>

#include "console/ascii.h"
#include "console/program_end.h"
#include "host/locale_charset.h"

namespace host {
namespace {

// How often a busy program looks whether the terminal is still there;
// signals it sees at once.
constexpr std::chrono::milliseconds kHangUpCheckInterval{50};
// How long a terminal's bell sounds; refusals that come faster ring once.
constexpr std::chrono::milliseconds kBellLength{100};
// The size assumed when the terminal does not tell its own.
constexpr int kDefaultRows = 24;
constexpr int kDefaultColumns = 80;
// How long the end of the program, or a stop, waits for the terminal to
// take the last output; one that does not take it by then is given up, so
// that an ending signal ends the program within a second.
constexpr std::chrono::milliseconds kFinalOutputTime{500};
// Ends an escape sequence that output cut off midway left unfinished.
constexpr char kCancel = 0x18;

// TERM as it may be shown in a message: it comes from outside.
std::string ShownTermName() {
  const char* term = std::getenv("TERM");
  return console::ascii::Printable(term != nullptr ? term : "");
}

termios ReadSettings(int fd) {
  termios settings{};
  if (tcgetattr(fd, &settings) != 0) {
    throw TerminalUnusable("cannot read the terminal's settings");
  }
  return settings;
}

}  // namespace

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

TerminalHost::TerminalHost(int input_fd, int output_fd, TerminalCapabilities caps,
                           ColourMode colours)
    : input_fd_(input_fd),
      saved_(ReadSettings(input_fd)),
      output_(output_fd),
      input_(input_fd, saved_.c_cc[VERASE]) {
  int rows = 0;
  int columns = 0;
  ReadSize(rows, columns);
  renderer_.emplace(std::move(caps), colours, EnvironmentUsesUtf8(), rows, columns);
  try {
    signals_.emplace(ReleaseForHandlers());
  } catch (const std::system_error& error) {
    throw TerminalUnusable(error.what());
  }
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
  // A terminal lent to the shell was handed back already.
  if (!lent_to_shell_) HandBack();
  signals_.reset();
  output_.Close();
}

// Brings the terminal up to date and hands it back with the settings it had,
// waiting a bounded time for a terminal that is slow to take the output.
// Nothing escapes before the settings are back.
void TerminalHost::HandBack() {
  output_.Restart();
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
    std::string release;
    if (ended_by_signal_) renderer_->FinishBelow(release);
    else renderer_->Finish(release);
    output_.Send(std::move(release));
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
  output_.Drop();
  screen_due_ = false;
  bell_due_ = false;
  if (!output_.gone()) TerminalSignals::SendRelease(true);
  renderer_->Invalidate();
}

bool TerminalHost::AllSent() const { return output_.empty() && !screen_due_ && !bell_due_; }

void TerminalHost::ConnectBreak(console::BreakFlag& flag) { break_ = &flag; }

void TerminalHost::Show(const console::TextScreen& screen) {
  last_screen_ = &screen;
  screen_due_ = true;
  if (signals_->TakeResize()) Redraw();
  else CatchUp();
}

void TerminalHost::CollectKeys(std::deque<std::string>& queue, bool wait) {
  busy_ = false;
  for (;;) {
    HandleSignals();
    // A wait asks the terminal only by sleeping on it. Any further call
    // between drawing and sleeping would hold back the kernel's delivery of
    // what was drawn, which runs on this processor once the program sleeps.
    if ((!wait || input_.has_events()) && !input_.ReadAvailable()) EndByHangUp();
    TakeTypedKeys(queue);
    if (!wait || !queue.empty() || (break_ != nullptr && break_->pending())) return;
    // Sleeps until input or a signal, or until the Escape pause runs out.
    WaitForInput(input_.MillisecondsToPauseEnd());
  }
}

// Moves the keys read so far to `queue`, an Escape whose pause is over
// among them.
void TerminalHost::TakeTypedKeys(std::deque<std::string>& queue) {
  input_.ExpireEscape();
  if (renderer_->too_small()) RefuseKeysWhileTooSmall(queue);
  else input_.TakeKeys(queue);
}

// Nothing should happen on a screen the player cannot see: while the
// terminal is too small, typed keys are refused with the refusal sound.
// Ctrl+C alone goes through where the break acts, so that it still ends
// the game there; anywhere else it would count as a key pressed unseen.
void TerminalHost::RefuseKeysWhileTooSmall(std::deque<std::string>& queue) {
  std::deque<std::string> typed;
  input_.TakeKeys(typed);
  bool refused = false;
  for (std::string& key : typed) {
    if (BreakActs() && key == std::string(1, static_cast<char>(console::keycode::kBreak))) {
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

void TerminalHost::AttendWhileBusy(std::deque<std::string>& queue) {
  busy_ = true;
  HandleSignals();
  const auto now = std::chrono::steady_clock::now();
  if (now - last_hang_up_check_ < kHangUpCheckInterval) return;
  last_hang_up_check_ = now;
  // Output that a stalled terminal held back goes out once it takes some
  // again, so the screen is up to date during a long read too.
  if (!AllSent()) CatchUp();
  // Keys typed meanwhile are taken, so that the break key is seen; a
  // terminal that is gone says so.
  if (!input_.ReadAvailable()) EndByHangUp();
  TakeTypedKeys(queue);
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

// What the signal handlers need to give the terminal back from where the
// program stands when a signal comes: a cancel that ends any sequence an
// interrupted frame left unfinished, then the renderer's release.
TerminalRelease TerminalHost::ReleaseForHandlers() {
  std::string release(1, kCancel);
  renderer_->AppendEmergencyRelease(release);
  return {input_fd_, output_.fd(), output_.shared_flags(), saved_, release};
}

// Acts on the signals that arrived since the last look; an ending signal
// ends the program from here, by exception.
void TerminalHost::HandleSignals() {
  const SignalNews news = signals_->TakeNews();
  // After a stop the input seen before may have gone to another reader.
  if (news.woken) input_.NoteEvents(0);
  if (news.ending_signal != 0) EndBySignal(news.ending_signal);
  if (news.stop) Stop();
  else if (news.continued) ResumeAfterStop();
  else if (news.resized) Redraw();
  // After a resize, so that the interrupt meets the terminal's new size.
  if (news.interrupted) TakeInterrupt();
}

// An interrupt from outside (kill -INT) is the break key, and is refused
// as that key is while the terminal is too small.
void TerminalHost::TakeInterrupt() {
  if (renderer_->too_small() && !BreakActs()) {
    Sound(console::Tone::kRefusal);
    return;
  }
  if (break_ != nullptr) break_->Raise();
}

// Where the break ends the game: while a line is typed, and while the
// program is busy reading the word list, where it ends the game as the
// answer's line entry that follows would.
bool TerminalHost::BreakActs() const { return line_typed_ || busy_; }

// Hands the terminal back while the program is stopped (by the suspend key
// or a stop sent from outside), and takes it again once it goes on.
void TerminalHost::Stop() {
  HandBack();
  output_.LendToShell();
  lent_to_shell_ = true;
  // An ending signal that came while the terminal was handed back (which
  // takes up to half a second on a terminal that takes its output slowly)
  // ends the program instead of the stop. One sent while it is stopped (a
  // shell's kill sends it, then SIGCONT to let it act) ends it at once with
  // the terminal left as the shell has it: the program is in the
  // background then, where a change to the terminal's modes would stop it
  // again.
  if (const int ending = signals_->StopProcess(); ending != 0) EndBySignal(ending);
  lent_to_shell_ = false;
  ResumeAfterStop();
}

// After a stop the terminal may hold other settings and other contents.
void TerminalHost::ResumeAfterStop() {
  // A resize while stopped is covered by the redraw.
  signals_->TakeNews();
  output_.TakeBackFromShell();
  EnterRawMode();
  Redraw();
}

void TerminalHost::Redraw() {
  int rows = 0;
  int columns = 0;
  ReadSize(rows, columns);
  renderer_->Resize(rows, columns);
  screen_due_ = true;
  CatchUp();
}

// Sleeps until the terminal has input, a signal arrives or `timeout_ms`
// passes (-1: no limit); while output waits for the terminal, also until the
// terminal takes more, and then sends it.
void TerminalHost::WaitForInput(int timeout_ms) {
  pollfd fds[3] = {
      {input_fd_, POLLIN, 0}, {signals_->wake_fd(), POLLIN, 0}, {output_.fd(), POLLOUT, 0}};
  const nfds_t count = output_.empty() ? 2 : 3;
  if (poll(fds, count, timeout_ms) <= 0) return;
  input_.NoteEvents(fds[0].revents);
  if (count == 3 && fds[2].revents != 0) CatchUp();
}

void TerminalHost::EndBySignal(int signal) {
  ended_by_signal_ = true;
  throw console::ProgramEnd{128 + signal, signal};
}

void TerminalHost::EndByHangUp() {
  // Nothing can be shown on a terminal that is gone.
  output_.MarkGone();
  // Started with hang-ups ignored, the program was asked to outlive its
  // terminal: it does not die by the signal it ignores, but ends on its
  // own with the status of a hang-up, which says why.
  if (signals_->IgnoredAtStart(SIGHUP)) throw console::ProgramEnd{128 + SIGHUP, 0};
  EndBySignal(SIGHUP);
}

// Sends what the terminal lacks, as far as it takes output without waiting:
// first the rest of the output in flight, then, once that is gone, the
// latest screen and a bell if they are due. While the terminal takes
// nothing, screens in between are never drawn: only the latest one counts.
void TerminalHost::CatchUp() {
  if (lent_to_shell_ || !output_.Flush() || (!screen_due_ && !bell_due_)) return;
  // Output held back at the start goes out together with the first frame.
  std::string batch = std::exchange(held_output_, std::string());
  if (screen_due_) {
    if (last_screen_ != nullptr) renderer_->Render(*last_screen_, batch);
    else renderer_->Start(batch);
  }
  if (bell_due_) renderer_->Ring(batch);
  screen_due_ = false;
  bell_due_ = false;
  output_.Send(std::move(batch));
}

// Sends everything due, waiting for the terminal to take it until
// `deadline` at the latest.
void TerminalHost::DrainUntil(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    CatchUp();
    if (AllSent() || !output_.WaitWritable(deadline)) return;
  }
}

void TerminalHost::ReadSize(int& rows, int& columns) const {
  winsize size{};
  if (ioctl(output_.fd(), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows = size.ws_row;
    columns = size.ws_col;
  } else {
    rows = kDefaultRows;
    columns = kDefaultColumns;
  }
}

}  // namespace host
