#pragma once

#include <string>

#include "console/console.h"
#include "game/game_state.h"

namespace game {

enum class TurnResult { kGoOn, kQuit };

// Plays one slot: the scrambled letters in their frame, the answer, the
// verdict, and the choice between the next word and quitting.
TurnResult PlayTurn(console::Console& console, const std::string& player_name, WordSlot& slot);

// Plays the five slots in order, stopping early when a turn returns quit.
void PlayTurns(console::Console& console, GameState& state);

}  // namespace game
