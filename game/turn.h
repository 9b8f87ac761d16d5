#pragma once

#include "console/console.h"
#include "game/game_state.h"

namespace game {

enum class TurnResult { kGoOn, kQuit };

// Plays slot `slot` (1..5): the scrambled letters in their frame, the
// answer, the verdict, and the choice between the next word and quitting.
TurnResult PlayTurn(console::Console& console, GameState& state, int slot);

// Plays slots 1 to 5 in order, stopping early when a turn returns quit.
void PlayTurns(console::Console& console, GameState& state);

}  // namespace game
