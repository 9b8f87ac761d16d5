#pragma once

#include "console/console.h"

namespace game {

// Draws the title box and returns after any key.
void ShowTitle(console::Console& console);

}  // namespace game
