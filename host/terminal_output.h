#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace host {

// The terminal's output through a descriptor that never blocks: bytes are
// handed over a batch at a time and sent as far as the terminal takes them;
// the rest waits for the next chance. A terminal that fails a write is gone,
// and its output with it.
class OutputPump {
 public:
  // Writes to the terminal of `fd`: through a descriptor of its own that
  // does not block, when the terminal can be opened again, so that the mode
  // of the descriptor it shares with the shell stays as it is; else through
  // `fd` itself, switched to not blocking until Close.
  explicit OutputPump(int fd);
  // Closes the output if Close has not run.
  ~OutputPump();
  OutputPump(const OutputPump&) = delete;
  OutputPump& operator=(const OutputPump&) = delete;

  // The descriptor written to.
  int fd() const { return fd_; }
  // The shared descriptor's file status flags to put back, or -1 when the
  // output goes through a descriptor of its own.
  int shared_flags() const { return shared_flags_; }
  // Whether every batch has gone.
  bool empty() const { return in_flight_.empty(); }
  // Whether a write failed: nothing more reaches the terminal.
  bool gone() const { return gone_; }
  void MarkGone() { gone_ = true; }

  // Restarts output that flow control (XOFF, Scroll Lock) stopped: the
  // terminal took nothing meanwhile, and the end must reach it.
  void Restart() const;
  // Starts sending `batch`; only when the last batch has gone.
  void Send(std::string batch);
  // Writes the batch in flight as far as the terminal takes it without
  // waiting; tells whether all of it went.
  bool Flush();
  // Forgets the batch in flight.
  void Drop();
  // Sleeps until the terminal takes output again or `deadline` passes;
  // tells whether it takes output.
  bool WaitWritable(std::chrono::steady_clock::time_point deadline) const;

  // While the program is stopped, the shell gets the shared descriptor back
  // in the mode it had; and the program takes it again after.
  void LendToShell() const;
  void TakeBackFromShell() const;

  // Puts the shared descriptor's mode back, or closes the program's own.
  void Close();

 private:
  int fd_;
  int own_fd_ = -1;        // opened here, closed at the end
  int shared_flags_ = -1;  // to put back on the shared descriptor
  bool gone_ = false;
  // The batch the terminal has not taken yet, of which `flushed_` bytes went.
  std::string in_flight_;
  size_t flushed_ = 0;
};

}  // namespace host
