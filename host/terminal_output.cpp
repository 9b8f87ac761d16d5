/*
 * Writes one batch of bytes at a time to the terminal without blocking, keeping the unsent rest
 * for later. Flush sends as much as the terminal takes, and WaitWritable sleeps until it may take
 * more. Send replaces the batch in flight, so callers flush the old one to its end first.
 */
#include "host/terminal_output.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace host {
namespace {

// A descriptor of the program's own on the terminal of `fd` that does not
// block; -1 when the terminal cannot be opened again.
int OpenOwnOutput(int fd) {
  char name[256];
  if (ttyname_r(fd, name, sizeof name) != 0) return -1;
  const int own = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (own < 0) return -1;
  struct stat shared {};
  struct stat reopened {};
  // The name may lead to another device by now, so the device numbers must match.
  if (fstat(fd, &shared) != 0 || fstat(own, &reopened) != 0 || shared.st_rdev != reopened.st_rdev) {
    close(own);
    return -1;
  }
  return own;
}

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
  const auto left = deadline - std::chrono::steady_clock::now();
  // Rounds up: 0.3 ms left gives 1, since 0 would end the wait early; a deadline already past
  // gives 0.
  return static_cast<int>(
      std::max<int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
}

}  // namespace

OutputPump::OutputPump(int fd) : fd_(fd) {
  own_fd_ = OpenOwnOutput(fd);
  if (own_fd_ >= 0) {
    fd_ = own_fd_;
    return;
  }
  // O_NONBLOCK belongs to the open file description, which other processes may share, so the old
  // flags are kept for putting back.
  const int flags = fcntl(fd_, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) == 0 && fcntl(fd_, F_SETFL, flags | O_NONBLOCK) == 0) {
    shared_flags_ = flags;
  }
}

OutputPump::~OutputPump() { Close(); }

void OutputPump::Restart() const { tcflow(fd_, TCOON); }

void OutputPump::Send(std::string batch) {
  in_flight_ = std::move(batch);
  flushed_ = 0;
  Flush();
}

// True means nothing is left to send, also when the terminal is gone and the rest was discarded.
bool OutputPump::Flush() {
  while (!gone_ && flushed_ < in_flight_.size()) {
    const ssize_t count = write(fd_, in_flight_.data() + flushed_, in_flight_.size() - flushed_);
    if (count > 0) {
      flushed_ += static_cast<size_t>(count);
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return false;
    } else {
      gone_ = true;
    }
  }
  Drop();
  return true;
}

void OutputPump::Drop() {
  in_flight_.clear();
  flushed_ = 0;
}

bool OutputPump::WaitWritable(std::chrono::steady_clock::time_point deadline) const {
  for (;;) {
    pollfd poll_fd{fd_, POLLOUT, 0};
    const int ready = poll(&poll_fd, 1, MillisecondsUntil(deadline));
    // An error or hang-up counts as ready too; the next write then finds it out.
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

void OutputPump::LendToShell() const {
  if (shared_flags_ >= 0) fcntl(fd_, F_SETFL, shared_flags_);
}

void OutputPump::TakeBackFromShell() const {
  if (shared_flags_ >= 0) fcntl(fd_, F_SETFL, shared_flags_ | O_NONBLOCK);
}

void OutputPump::Close() {
  // Must come before the flags are forgotten; a second call changes nothing.
  LendToShell();
  shared_flags_ = -1;
  if (own_fd_ >= 0) close(own_fd_);
  own_fd_ = -1;
}

}  // namespace host
