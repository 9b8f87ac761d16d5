#include "game/word_pick.h"

#include <string>

namespace game {
namespace {

constexpr int16_t kGameSeed = 0;

}  // namespace

void PickWords(console::RandomSource& random, GameState& state) {
  random.StartDeal(kGameSeed);
  // Each slot starts afresh: nothing of the last game's turn stays.
  for (WordSlot& slot : state.slots) {
    slot = WordSlot{};
    slot.word = state.word_list[random.RandomIndex(kWordCount) - 1];
  }
}

}  // namespace game
