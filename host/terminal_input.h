#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>

#include "host/key_decoder.h"

namespace host {

// The pause that tells a lone Escape from the start of a key's sequence,
// from the value of ESCDELAY (milliseconds; null when it is not set): a
// short default when it is not a number, at most ten seconds.
std::chrono::milliseconds EscapeDelayOf(const char* value);

// The terminal's keyboard: the bytes it holds, read without waiting,
// through the key decoder, and the pause after an Escape that tells a lone
// Escape from the start of a key's sequence (ESCDELAY). A terminal that is
// gone (end of input, an error, a hang-up) is reported, never taken for "no
// key".
class TerminalInput {
 public:
  // Reads the terminal on `fd`, whose erase character is `erase`, in the
  // character set the locale environment names.
  TerminalInput(int fd, uint8_t erase);

  int fd() const { return fd_; }

  // Reads what the terminal holds into the decoder, without waiting; a
  // flood of input is read in bounded portions. Tells whether the terminal
  // is still there.
  bool ReadAvailable();
  // Notes what a wait just saw on the terminal (poll's events), which saves
  // the next read from asking again; 0 forgets it.
  void NoteEvents(short events) { events_ = events; }
  bool has_events() const { return events_ != 0; }

  // Ends a lone Escape, or drops an unfinished sequence, once the pause
  // after its last byte has passed.
  void ExpireEscape();
  // How long a wait may sleep before the pause runs out, in milliseconds;
  // -1 when no pause runs.
  int MillisecondsToPauseEnd() const;

  // Moves the decoded keys, in arrival order, to the end of `queue`.
  void TakeKeys(std::deque<std::string>& queue) { decoder_.TakeKeys(queue); }

 private:
  int fd_;
  KeyDecoder decoder_;
  const std::chrono::milliseconds escape_delay_;
  std::chrono::steady_clock::time_point last_byte_{};
  // What the last wait saw on the terminal, until the bytes are read.
  short events_ = 0;
};

}  // namespace host
