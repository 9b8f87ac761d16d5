#pragma once

#include "console/console.h"
#include "game/game_state.h"

namespace game {

// Shows the instructions, then reads the player's name until it is
// confirmed, and stores it in the state.
void ShowInstructionsAndName(console::Console& console, GameState& state);

}  // namespace game
