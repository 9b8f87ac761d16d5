#pragma once

#include "console/console.h"
#include "game/game_state.h"

namespace game {

// The whole run: the title once, then games until the player chooses to
// stop. Ends the program through EndProgram; never returns normally.
void RunProgram(console::Console& console);

// The steps that precede every game: the game's colours, a cleared screen
// and the keyboard's lock state.
void StartGame(console::Console& console);

// Shows the play-again menu and returns the choice, "1" or "2".
std::string AskPlayAgain(console::Console& console);

}  // namespace game
