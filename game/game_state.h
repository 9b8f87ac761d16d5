#pragma once

#include <array>
#include <string>

namespace game {

constexpr int kWordCount = 350;
constexpr int kSlotCount = 5;
// Letter positions 1 to 25 of a word; position 0 is never used.
constexpr int kLetterPositions = 25;
// The mark of a letter position already shown.
constexpr char kUsedMarker = '0';

// One of the five words of a game, with the letters still to be shown.
struct WordSlot {
  std::string Word;       // the picked word; "* " in front once missed
  std::string Scrambled;  // the letters in the order shown
  std::string Answer;     // what the player typed
  // The slot's row of the letter table: cell p holds letter p of the word,
  // or the used marker once shown.
  std::array<std::string, kLetterPositions + 1> Letters;
  // Which positions have been shown. Kept apart from the letters, so a word
  // that holds the marker character itself still scrambles to its end.
  std::array<bool, kLetterPositions + 1> Shown{};
};

// Everything a run keeps from phase to phase.
struct GameState {
  std::string PlayerName;
  // Entries 1 to 350 hold the word file's first 350 fields; 0 stays empty.
  std::array<std::string, kWordCount + 1> WordList;
  int word_count = kWordCount;
  // Slots 1 to 5 are played; slot 0 is never used.
  std::array<WordSlot, kSlotCount + 1> Slots;
};

}  // namespace game
