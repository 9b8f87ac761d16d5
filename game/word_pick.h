#pragma once

#include "console/random_source.h"
#include "game/game_state.h"

namespace game {

// Starts the game's deal (the fixed deal reseeds the generator with 0) and
// fills the five slots afresh, each with a word drawn from the word list.
void PickWords(console::RandomSource& random, GameState& state);

}  // namespace game
