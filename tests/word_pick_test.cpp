#include "game/word_pick.h"

#include <gtest/gtest.h>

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
