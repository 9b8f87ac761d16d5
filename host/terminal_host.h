#pragma once

#include <termios.h>

#include <chrono>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/host.h"
#include "console/keyboard.h"
#include "host/terminal_input.h"
#include "host/terminal_output.h"
#include "host/terminal_renderer.h"
#include "host/terminal_signals.h"

namespace host {

// The terminal cannot host the game (unknown type, no cursor addressing,
// settings that cannot be read); what() says why in one line.
struct TerminalUnusable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the description of the terminal that TERM names. Throws
// TerminalUnusable when the type is unknown or cannot place the cursor.
TerminalCapabilities LoadDrawableTerminal();

// The console's host on a real terminal: keys from the terminal's input,
// the screen model through the renderer and the output pump, the bell for
// both tones, and what the signals ask: a suspend, a resize, the end. The
// terminal is handed back at every end. The only terminal I/O of the
// program happens here and in the units it wires. There is one at a time.
class TerminalHost : public console::Host {
 public:
  // Takes over the terminal on `input_fd` and `output_fd`, described by
  // `caps`, its colours named as `colours` chooses: saves its settings,
  // switches to raw mode, installs the signal handlers and clears the
  // screen. Throws TerminalUnusable.
  TerminalHost(int input_fd, int output_fd, TerminalCapabilities caps, ColourMode colours);
  // Restores the terminal if Restore has not run.
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  // Hands the terminal back exactly as it was found, with the last screen
  // left standing and the cursor below it. Safe to call more than once.
  void Restore();

  void ConnectBreak(console::BreakFlag& flag) override;
  void Show(const console::TextScreen& screen) override;
  void CollectKeys(std::deque<std::string>& queue, bool wait) override;
  void Sound(console::Tone tone) override;
  void AttendWhileBusy(std::deque<std::string>& queue) override;
  void NoteLineEntry(bool typing) override { line_typed_ = typing; }

 private:
  void EnterRawMode();
  TerminalRelease ReleaseForHandlers();
  void HandleSignals();
  void TakeInterrupt();
  bool BreakActs() const;
  void Stop();
  void ResumeAfterStop();
  void TakeTypedKeys(std::deque<std::string>& queue);
  void RefuseKeysWhileTooSmall(std::deque<std::string>& queue);
  void WaitForInput(int timeout_ms);
  [[noreturn]] void EndBySignal(int signal);
  [[noreturn]] void EndByHangUp();
  void Redraw();
  void HandBack();
  bool SendFinalOutput();
  void ReleaseStuckTerminal();
  bool AllSent() const;
  void CatchUp();
  void DrainUntil(std::chrono::steady_clock::time_point deadline);
  void ReadSize(int& rows, int& columns) const;

  int input_fd_;
  termios saved_{};
  bool restored_ = false;
  bool ended_by_signal_ = false;  // by a signal that ends the program
  // Handed back while the program is stopped: nothing more goes to it.
  bool lent_to_shell_ = false;
  OutputPump output_;
  TerminalInput input_;
  std::optional<TerminalRenderer> renderer_;
  std::optional<TerminalSignals> signals_;
  const console::TextScreen* last_screen_ = nullptr;
  console::BreakFlag* break_ = nullptr;
  // The line editor waits for the keys of a line.
  bool line_typed_ = false;
  // The program is busy between key waits (reading the word list).
  bool busy_ = false;
  std::chrono::steady_clock::time_point last_bell_{};
  // When a busy program last looked whether the terminal is still there.
  std::chrono::steady_clock::time_point last_hang_up_check_{};
  // Output made before the first frame, sent together with it.
  std::string held_output_;
  // The latest screen, or a bell, waits to be sent.
  bool screen_due_ = false;
  bool bell_due_ = false;
};

}  // namespace host
