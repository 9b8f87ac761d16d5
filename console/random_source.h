#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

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

  // Where the random deal starts each game: a fresh state at every call
  // (the host takes it from the clock), or nothing for the fixed deal.
  using DealStart = std::function<std::optional<uint32_t>()>;
  void set_deal_start(DealStart start) { deal_start_ = std::move(start); }
  // Starts a game's deal: from the deal start's state when it gives one, so
  // that no game's deal follows from the last; otherwise Reseed(value), the
  // fixed deal, in which the state's low byte carries from game to game.
  void StartDeal(int16_t value);

  // A clock reading of any unit folded into the generator's 24 bits: its
  // fast-changing low bits and its high bits both reach the state, so that
  // two readings close together give different states.
  static uint32_t StateFromClock(uint64_t reading);

  uint32_t state() const { return state_; }
  void set_state(uint32_t state) { state_ = state % kModulus; }

 private:
  uint32_t state_ = kStartState;
  DealStart deal_start_;
};

}  // namespace console
