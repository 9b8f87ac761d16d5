#pragma once

#include <cstdint>

namespace console {

// The game's one source of chance: a 24-bit linear congruential generator
// whose arithmetic, single-precision rounding included, is part of the
// game's observable behaviour.
class RandomSource {
 public:
  static constexpr uint32_t kStartState = 5;
  static constexpr uint32_t kMultiplier = 214013;
  static constexpr uint32_t kIncrement = 1744579;
  static constexpr uint32_t kModulus = 1u << 24;

  // Advances the state once and returns state / 2^24.
  float RandomFraction();
  // Overwrites bits 8 to 23 of the state with the 16-bit pattern of `value`.
  void Reseed(int16_t value);
  // A whole number from 1 to n (n >= 1), from one fraction.
  int RandomIndex(int n);

  uint32_t state() const { return state_; }
  void set_state(uint32_t state) { state_ = state % kModulus; }

 private:
  uint32_t state_ = kStartState;
};

}  // namespace console
