#include "game/word_pick.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using game::GameState;

// Entry k (counted from 1) of the word list reads "E" and k, so a slot's
// word names its entry.
class WordPickTest : public ::testing::Test {
 protected:
  WordPickTest() {
    for (int k = 1; k <= game::kWordCount; ++k) state_.word_list[k - 1] = "E" + std::to_string(k);
  }

  std::vector<std::string> PickedWords() const {
    std::vector<std::string> words;
    for (const game::WordSlot& slot : state_.slots) words.push_back(slot.word);
    return words;
  }

  GameState state_;
  console::RandomSource random_;
};

TEST_F(WordPickTest, PicksFiveEntriesFromTheLowByteOfTheState) {
  struct Case {
    const char* name;
    uint32_t state;
    std::vector<std::string> words;
  } const kCases[] = {
      {"first game of a run",
       console::RandomSource::kStartState,
       {"E59", "E63", "E191", "E156", "E66"}},
      {"high bits are cleared by the reseed", 0xABCD05, {"E59", "E63", "E191", "E156", "E66"}},
      {"state 80 picks one entry twice", 80, {"E44", "E44", "E66", "E86", "E13"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    random_.set_state(c.state);
    game::PickWords(random_, state_);
    EXPECT_EQ(PickedWords(), c.words);
  }
}

// The random deal: every game's pick comes from the state the deal start
// gives, whatever the last game left; the fixed deal follows the low byte
// the last game left, so that its games come round in a loop.
TEST_F(WordPickTest, TheRandomDealPicksFromItsStartNotFromTheLastGame) {
  std::vector<uint32_t> starts = {80, 5};
  random_.set_deal_start([&]() -> std::optional<uint32_t> {
    const uint32_t start = starts.front();
    starts.erase(starts.begin());
    return start;
  });
  random_.set_state(5);  // would pick E59, E63, ... in the fixed deal
  game::PickWords(random_, state_);
  EXPECT_EQ(PickedWords(), (std::vector<std::string>{"E44", "E44", "E66", "E86", "E13"}));
  random_.set_state(80);  // would pick E44, E44, ... in the fixed deal
  game::PickWords(random_, state_);
  EXPECT_EQ(PickedWords(), (std::vector<std::string>{"E59", "E63", "E191", "E156", "E66"}));
}

TEST_F(WordPickTest, StartsEverySlotAfresh) {
  for (game::WordSlot& slot : state_.slots) slot = {"OLD", "DLO", "TYPED", true};
  game::PickWords(random_, state_);
  for (const game::WordSlot& slot : state_.slots) {
    SCOPED_TRACE(slot.word);
    EXPECT_EQ(slot.scrambled, "");
    EXPECT_EQ(slot.answer, "");
    EXPECT_FALSE(slot.missed);
  }
}

}  // namespace
