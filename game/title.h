#pragma once

#include "console/console.h"

namespace game {

// Clears the screen, draws the title box and returns after any key.
void ShowTitle(console::Console& console);

}  // namespace game
