#pragma once

#include "console/console.h"
#include "game/game_state.h"

namespace game {

// The name of the word file, looked up in the console's directory.
inline constexpr char kWordFileName[] = "WORD.LST";

// Reads the first 350 fields of the word file into the word list, showing
// the loading lines meanwhile. A failure ends the program with its report.
void LoadWordList(console::Console& console, GameState& state);

}  // namespace game
