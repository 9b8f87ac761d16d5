#pragma once

#include <cstdint>

namespace console {

// Carries the end of the program up to main, which restores the terminal
// and then exits with `status`, or re-raises `signal` when it is not 0.
struct ProgramEnd {
  int status = 0;
  int signal = 0;
  // The run-time error code whose report ended the program, or 0.
  uint8_t error = 0;
};

}  // namespace console
