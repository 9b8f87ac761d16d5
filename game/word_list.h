#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"
#include "game/game_state.h"

namespace game {

// The name of the word file, looked up in the console's directory.
inline constexpr char kWordFileName[] = "WORD.LST";

// Reads the first 350 fields of the word file into the word list, showing
// the loading lines meanwhile. A failure ends the program with its report.
void LoadWordList(console::Console& console, GameState& state);

// Why a word list could not be used, in plain words, for the run-time error
// `code` that ended the game while it read the list, and what a word list
// needs: one sentence without its capital and full stop.
std::string WordListFailureReason(uint8_t code);

}  // namespace game
