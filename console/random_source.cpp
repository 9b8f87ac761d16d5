#include "console/random_source.h"

namespace console {

float RandomSource::RandomFraction() {
  // Only the low 24 bits of the product matter; 64 bits hold it whole.
  state_ = static_cast<uint32_t>((uint64_t{state_} * kMultiplier + kIncrement) % kModulus);
  // Both operands are exact in single precision, so the quotient is too.
  return static_cast<float>(state_) / static_cast<float>(kModulus);
}

void RandomSource::Reseed(int16_t value) {
  constexpr uint32_t kKeptBits = 0xFF;
  const uint32_t pattern = static_cast<uint16_t>(value);
  state_ = (state_ & kKeptBits) | (pattern << 8);
}

void RandomSource::StartDeal(int16_t value) {
  if (deal_start_) {
    if (const std::optional<uint32_t> start = deal_start_()) {
      set_state(*start);
      return;
    }
  }
  Reseed(value);
}

uint32_t RandomSource::StateFromClock(uint64_t reading) {
  return static_cast<uint32_t>((reading ^ (reading >> 24) ^ (reading >> 48)) % kModulus);
}

int RandomSource::RandomIndex(int n) {
  // The product is rounded to single precision before the floor; a product
  // kept wider gives a different index for some states. Storing it in a
  // volatile float forces the rounding on every compiler and target.
  // With n >= 1 the product is never negative, so the conversion's
  // truncation is the floor.
  volatile float product = RandomFraction() * static_cast<float>(n);
  return static_cast<int>(product) + 1;
}

}  // namespace console
