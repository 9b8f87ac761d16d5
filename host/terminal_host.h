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
#include "host/key_decoder.h"
#include "host/terminal_renderer.h"

namespace host {

// The terminal cannot host the game (unknown type, no cursor addressing,
// settings that cannot be read); what() says why in one line.
struct TerminalUnusable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The pause that tells a lone Escape from the start of a key's sequence,
// from the value of ESCDELAY (milliseconds; null when it is not set): a
// short default when it is not a number, at most ten seconds.
std::chrono::milliseconds EscapeDelayOf(const char* value);

// Reads the description of the terminal that TERM names. Throws
// TerminalUnusable when the type is unknown or cannot place the cursor.
TerminalCapabilities LoadDrawableTerminal();

// The console's host on a real terminal: raw keyboard bytes through the key
// decoder, the screen model through the renderer, the bell for both tones,
// and the signals a terminal program meets. The only terminal I/O of the
// program happens here. There is one at a time.
class TerminalHost : public console::Host {
 public:
  // Takes over the terminal on `input_fd` and `output_fd`, described by
  // `caps`: saves its settings, switches to raw mode, installs the signal
  // handlers and clears the screen. Throws TerminalUnusable.
  TerminalHost(int input_fd, int output_fd, TerminalCapabilities caps);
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
  void AttendWhileBusy() override;

 private:
  void EnterRawMode();
  void InstallSignalHandlers();
  void OpenWakePipe();
  void ShareTerminalWithHandlers();
  void RemoveSignalHandlers();
  void HandleSignals();
  void Stop();
  void ResumeAfterStop();
  void ReadAvailableBytes();
  void RefuseKeysWhileTooSmall(std::deque<std::string>& queue);
  void WaitForInput(int timeout_ms);
  void EndByHangUp();
  void ExpireEscape();
  void Redraw();
  void HandBack();
  bool SendFinalOutput();
  void ReleaseStuckTerminal();
  bool AllSent() const;
  void CatchUp();
  bool Flush();
  void DrainUntil(std::chrono::steady_clock::time_point deadline);
  void MakeOutputNonBlocking();
  void RestoreOutputMode();
  void ReadSize(int& rows, int& columns) const;

  int input_fd_;
  int output_fd_;                 // never blocks
  int own_output_fd_ = -1;        // opened by the host, closed at the end
  int shared_output_flags_ = -1;  // to put back on the shared descriptor
  termios saved_{};
  bool restored_ = false;
  bool ended_by_signal_ = false;  // by a signal that ends the program
  bool output_gone_ = false;
  KeyDecoder decoder_;
  std::optional<TerminalRenderer> renderer_;
  const console::TextScreen* last_screen_ = nullptr;
  console::BreakFlag* break_ = nullptr;
  std::chrono::steady_clock::time_point last_byte_{};
  const std::chrono::milliseconds escape_delay_;
  std::chrono::steady_clock::time_point last_bell_{};
  // When a busy program last looked whether the terminal is still there.
  std::chrono::steady_clock::time_point last_hang_up_check_{};
  // What the last wait saw on the terminal, until the bytes are read.
  short input_events_ = 0;
  // Output made before the first frame, sent together with it.
  std::string held_output_;
  // Output the terminal has not taken yet, of which `flushed_` bytes went.
  std::string in_flight_;
  size_t flushed_ = 0;
  // The latest screen, or a bell, waits to be sent.
  bool screen_due_ = false;
  bool bell_due_ = false;
};

}  // namespace host
