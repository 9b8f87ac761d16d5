/*
 * Pins the exact number sequence and seeding of a 24-bit random source. Each draw first advances
 * the state, then derives a fraction or a 1-based index from the new state, so the order of calls
 * decides the results. Cases place the state by hand to reach the edges, and the last test walks a
 * full period to count where single-precision rounding matters.
 */
#include "console/random_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>

namespace {

using console::RandomSource;

// Dividing a state by this gives a fraction from 0 up to, but not including, 1.
constexpr double kTwoTo24 = 16777216.0;

TEST(RandomSourceTest, FractionsFromTheStartStateAreTheNewStatesOverTwoTo24) {
  struct Step {
    uint32_t state;
    double fraction;
  } const kSteps[] = {
      {2814644, 0.16776585578918457},
      {2987687, 0.1780800223350525},
      {9123534, 0.5438050031661987},
  };
  RandomSource random;
  // The steps below hold only from this state, so a different start ends the test here.
  ASSERT_EQ(random.state(), 5u);
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.state);
    const float fraction = random.RandomFraction();
    EXPECT_EQ(random.state(), step.state);
    // Compared without tolerance: a state below 2^24 fits a float's 24-bit significand, and
    // dividing by a power of two loses nothing.
    EXPECT_EQ(static_cast<double>(fraction), step.fraction);
  }
}

TEST(RandomSourceTest, IndicesFromTheStartState) {
  RandomSource random;
  // The first draw gives 2814644 / 2^24 * 350 = 58.7, whose floor plus 1 is 59.
  for (int expected : {59, 63, 191, 156, 66}) EXPECT_EQ(random.RandomIndex(350), expected);
}

// The index is the floor of fraction times n, plus 1. From state 1965331 the exact product with
// 350 is about 40.9999996, which a float can only hold as 41.0, so the index is 42 where double
// precision gives 41.
TEST(RandomSourceTest, IndexCases) {
  struct Case {
    const char* name;
    uint32_t state;
    int n;
    int index;
    uint32_t next_state;
    double fraction;
  } const kCases[] = {
      {"advances to 0: the lowest index", 7140929, 350, 1, 0, 0.0},
      {"advances to 0 with n 1", 7140929, 1, 1, 0, 0.0},
      {"advances to the top state: never n + 1", 12174572, 350, 350, 16777215,
       1.0 - 1.0 / kTwoTo24},
      {"advances to the top state with n 25", 12174572, 25, 25, 16777215, 1.0 - 1.0 / kTwoTo24},
      {"single-precision product rounds up to 41.0", 1810576, 350, 42, 1965331, 1965331 / kTwoTo24},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RandomSource random;
    random.set_state(c.state);
    EXPECT_EQ(random.RandomIndex(c.n), c.index);
    EXPECT_EQ(random.state(), c.next_state);
    // The index draw moved the state, so it is put back for the fraction to come from the same
    // step.
    random.set_state(c.state);
    EXPECT_EQ(static_cast<double>(random.RandomFraction()), c.fraction);
  }
}

// The seed's 16 bits land above the low byte: 398422 is 0x061456, so seed 0 leaves 0x56, which is
// 86. A seed of -1 contributes 0xFFFF and must not spill past bit 23 by sign extension.
TEST(RandomSourceTest, ReseedOverwritesBits8To23AndKeepsTheLowByte) {
  struct Case {
    const char* name;
    uint32_t state;
    int16_t seed;
    uint32_t reseeded;
  } const kCases[] = {
      {"0 on 398422", 398422, 0, 86},
      {"0 on the start state", 5, 0, 5},
      {"-1 on the start state", 5, -1, 0xFFFF05},
      {"a pattern with both bytes set", 0xABCDEF, 0x1234, 0x1234EF},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RandomSource random;
    random.set_state(c.state);
    random.Reseed(c.seed);
    EXPECT_EQ(random.state(), c.reseeded);
  }
}

TEST(RandomSourceTest, ADealStartsFromTheDealStartOrTheFixedReseed) {
  struct Case {
    const char* name;
    // Tells a source with no function set from one whose function returns nothing; both end in the
    // fixed reseed.
    bool has_deal_start;
    std::optional<uint32_t> start;
    uint32_t dealt;
  } const kCases[] = {
      {"no deal start: the fixed reseed keeps the low byte", false, std::nullopt, 0xEF},
      {"a deal start that gives nothing: the fixed reseed", true, std::nullopt, 0xEF},
      {"a deal start's state replaces all 24 bits", true, 0x123456, 0x123456},
      {"a deal start's state beyond 24 bits is cut to them", true, 0xFF000007, 7},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RandomSource random;
    random.set_state(0xABCDEF);
    int calls = 0;
    if (c.has_deal_start) {
      random.set_deal_start([&] {
        ++calls;
        return c.start;
      });
    }
    random.StartDeal(0);
    EXPECT_EQ(random.state(), c.dealt);
    // The function runs exactly once per deal, even when it returns nothing.
    EXPECT_EQ(calls, c.has_deal_start ? 1 : 0);
  }
}

TEST(RandomSourceTest, ClockReadingsThatDifferInAnyPartGiveDifferentStates) {
  constexpr uint64_t kReading = 1'797'000'000'123'456'789;  // nanoseconds in 2026
  const uint32_t state = RandomSource::StateFromClock(kReading);
  EXPECT_LT(state, RandomSource::kModulus);
  for (int bit : {0, 7, 23, 24, 40, 48, 63}) {
    SCOPED_TRACE(bit);
    // Flips one bit of the reading. Bits 24 and up must influence the result too; merely cutting
    // the reading to 24 bits would give the same state for them.
    const uint64_t other = kReading ^ (uint64_t{1} << bit);
    EXPECT_NE(RandomSource::StateFromClock(other), state);
    EXPECT_LT(RandomSource::StateFromClock(other), RandomSource::kModulus);
  }
}

// Over the whole period, the single-precision product moves the index up by
// one, against a product kept in double precision, at exactly 130 states.
TEST(RandomSourceTest, SinglePrecisionRoundingDiffersFromDoubleAtExactly130States) {
  constexpr int kCount = 350;
  RandomSource random;
  int moved_up = 0;
  int other_differences = 0;
  for (uint32_t i = 0; i < RandomSource::kModulus; ++i) {
    const int index = random.RandomIndex(kCount);
    // Reads the state after the draw, the one the index came from, and repeats the calculation in
    // double precision.
    const int wide = static_cast<int>(std::floor(random.state() / kTwoTo24 * kCount)) + 1;
    if (index == wide + 1) {
      ++moved_up;
    } else if (index != wide) {
      ++other_differences;
    }
    // Assertions rather than expectations, so that a broken range stops at the first bad state
    // instead of reporting millions.
    ASSERT_GE(index, 1);
    ASSERT_LE(index, kCount);
  }
  EXPECT_EQ(moved_up, 130);
  EXPECT_EQ(other_differences, 0);
  // A full period brings the state back to where it began.
  EXPECT_EQ(random.state(), RandomSource::kStartState);
}

}  // namespace
