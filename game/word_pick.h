#pragma once

#include "console/random_source.h"
#include "game/game_state.h"

namespace game {

// Reseeds the generator with 0, empties the slots' scrambled texts and
// answers, picks five words and splits them into their letter rows.
void PickWords(console::RandomSource& random, GameState& state);

}  // namespace game
