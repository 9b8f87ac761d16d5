#include "host/terminal_input.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace host {
namespace {

// A lone Escape is told from the start of a key's sequence by this pause,
// unless ESCDELAY names another, in milliseconds, up to the longest.
constexpr std::chrono::milliseconds kDefaultEscapeDelay{40};
constexpr std::chrono::milliseconds kLongestEscapeDelay{10'000};
constexpr const char* kEscapeDelayVariable = "ESCDELAY";
// Reads per collection, so that a flood of input cannot starve the game.
constexpr int kMaxReadsPerCollection = 64;
constexpr size_t kReadSize = 4096;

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

TerminalInput::TerminalInput(int fd, uint8_t erase)
    : fd_(fd),
      decoder_(erase, KeyboardCharset::OfEnvironment()),
      escape_delay_(EscapeDelayOf(std::getenv(kEscapeDelayVariable))) {}

bool TerminalInput::ReadAvailable() {
  for (int reads = 0; reads < kMaxReadsPerCollection; ++reads) {
    // A wait that just reported the terminal's state saves asking again.
    short events = events_;
    events_ = 0;
    if (events == 0) {
      pollfd poll_fd{fd_, POLLIN, 0};
      const int ready = poll(&poll_fd, 1, 0);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return true;
      events = poll_fd.revents;
    }
    if ((events & POLLIN) == 0) return false;  // POLLHUP, POLLERR, POLLNVAL
    char bytes[kReadSize];
    const ssize_t count = read(fd_, bytes, sizeof bytes);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (count <= 0) return false;  // end of input, EIO, ENXIO
    for (ssize_t i = 0; i < count; ++i) decoder_.Add(static_cast<uint8_t>(bytes[i]));
    last_byte_ = std::chrono::steady_clock::now();
    // A terminal hands over all it holds at once: less than asked for
    // means nothing more has arrived.
    if (static_cast<size_t>(count) < sizeof bytes) return true;
  }
  return true;
}

void TerminalInput::ExpireEscape() {
  if (decoder_.holds_partial() && std::chrono::steady_clock::now() - last_byte_ >= escape_delay_) {
    decoder_.Timeout();
  }
}

int TerminalInput::MillisecondsToPauseEnd() const {
  if (!decoder_.holds_partial()) return -1;
  const auto left = escape_delay_ - (std::chrono::steady_clock::now() - last_byte_);
  return static_cast<int>(
      std::max<int64_t>(1, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
}

}  // namespace host
