#include "game/word_pick.h"

#include <algorithm>
#include <string>

namespace game {
namespace {

constexpr int16_t kGameSeed = 0;

// Fills positions 1 to the word's length (at most the row's 25) with the
// word's letters and marks every position as not yet shown. Cells beyond the
// word keep what they held; nothing reads them.
void SplitIntoLetters(WordSlot& slot) {
  const int length = std::min(static_cast<int>(slot.Word.size()), kLetterPositions);
  for (int p = 1; p <= length; ++p) slot.Letters[p] = std::string(1, slot.Word[p - 1]);
  slot.Shown.fill(false);
}

}  // namespace

void PickWords(console::RandomSource& random, GameState& state) {
  random.Reseed(kGameSeed);
  for (int i = 1; i <= kSlotCount; ++i) {
    state.Slots[i].Scrambled.clear();
    state.Slots[i].Answer.clear();
  }
  // The word count is always 350; the clamp only keeps a draw inside the list.
  const int count = std::clamp(state.word_count, 1, kWordCount);
  // All five words are drawn before any is split, so the scrambles use the
  // values that follow the fifth draw.
  for (int i = 1; i <= kSlotCount; ++i)
    state.Slots[i].Word = state.WordList[random.RandomIndex(count)];
  for (int i = 1; i <= kSlotCount; ++i) SplitIntoLetters(state.Slots[i]);
}

}  // namespace game
