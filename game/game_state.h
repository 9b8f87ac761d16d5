#pragma once

#include <array>
#include <string>

namespace game {

// The words a game draws from: the word file's first 350 fields.
constexpr int kWordCount = 350;
// The words of one game.
constexpr int kSlotCount = 5;
// The longest word a slot scrambles; the word list cuts longer ones.
constexpr int kMaxWordLength = 25;

// One of the five words of a game and how the player did with it.
struct WordSlot {
  std::string word;
  std::string scrambled;  // the word's letters in the order they were shown
  std::string answer;     // what the player typed
  bool missed = false;    // the answer was not the word
};

// Everything a run keeps from phase to phase.
struct GameState {
  std::string player_name;
  std::array<std::string, kWordCount> word_list;
  std::array<WordSlot, kSlotCount> slots;
};

}  // namespace game
