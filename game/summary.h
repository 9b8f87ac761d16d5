#pragma once

#include "console/console.h"
#include "game/game_state.h"

namespace game {

// Shows the table of the five words with the missed ones starred and
// returns after the space bar.
void ShowSummary(console::Console& console, const GameState& state);

}  // namespace game
