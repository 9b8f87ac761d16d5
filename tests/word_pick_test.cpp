#include "game/word_pick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::GameState;
using game::kSlotCount;

// Entry k of the word list reads "E" and k, so a slot's word names its entry.
class WordPickTest : public ::testing::Test {
 protected:
  WordPickTest() {
    for (int k = 1; k <= game::kWordCount; ++k) state_.WordList[k] = "E" + std::to_string(k);
  }

  std::vector<std::string> PickedWords() const {
    std::vector<std::string> words;
    for (int i = 1; i <= kSlotCount; ++i) words.push_back(state_.Slots[i].Word);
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

TEST_F(WordPickTest, EmptiesScrambledAndAnswerOfEverySlot) {
  for (int i = 1; i <= kSlotCount; ++i) {
    state_.Slots[i].Scrambled = "OLD";
    state_.Slots[i].Answer = "TYPED";
  }
  game::PickWords(random_, state_);
  for (int i = 1; i <= kSlotCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(state_.Slots[i].Scrambled, "");
    EXPECT_EQ(state_.Slots[i].Answer, "");
  }
}

// The row of slot `slot`: cells 1 to `last` joined by '|'.
std::string LetterRow(const GameState& state, int slot, int last) {
  std::string row;
  for (int p = 1; p <= last; ++p) row += (p > 1 ? "|" : "") + state.Slots[slot].Letters[p];
  return row;
}

TEST(WordPickLettersTest, SplitsEachWordIntoItsRowAndLeavesTheRestAlone) {
  struct Case {
    const char* name;
    std::string word;
    std::string row;  // cells 1 to 26 after the pick; old cells hold "x"
  } const kCases[] = {
      {"a short word", "CAT", "C|A|T|x|x|x|x|x|x|x|x|x|x|x|x|x|x|x|x|x|x|x|x|x|x"},
      {"an empty word fills no cell", "", "x|x|x|x|x|x|x|x|x|x|x|x|x|x|x|x|x|x|x|x|x|x|x|x|x"},
      {"a word holding the used marker", "B00K",
       "B|0|0|K|x|x|x|x|x|x|x|x|x|x|x|x|x|x|x|x|x|x|x|x|x"},
      {"25 letters fill the row", "ABCDEFGHIJKLMNOPQRSTUVWXY",
       "A|B|C|D|E|F|G|H|I|J|K|L|M|N|O|P|Q|R|S|T|U|V|W|X|Y"},
      {"letters past 25 have no cell", "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
       "A|B|C|D|E|F|G|H|I|J|K|L|M|N|O|P|Q|R|S|T|U|V|W|X|Y"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    GameState state;
    state.WordList.fill(c.word);
    for (int i = 1; i <= kSlotCount; ++i) {
      state.Slots[i].Letters.fill("x");
      state.Slots[i].Shown.fill(true);
    }
    console::RandomSource random;
    game::PickWords(random, state);
    for (int i = 1; i <= kSlotCount; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(state.Slots[i].Word, c.word);
      EXPECT_EQ(LetterRow(state, i, game::kLetterPositions), c.row);
      for (bool shown : state.Slots[i].Shown) EXPECT_FALSE(shown);
    }
  }
}

}  // namespace
