#pragma once

#include <string>
#include <vector>

#include "console/text_screen.h"

namespace host {

// The smallest terminal that shows the game: the model's full width, and
// its first 24 rows, as the game never writes the last.
constexpr int kMinimumColumns = console::kColumns;
constexpr int kMinimumRows = console::kScrollRows;

// Tells whether a terminal of `rows` x `columns` is too small for the game,
// so that the notice stands in the screen's place.
constexpr bool TooSmallForTheGame(int rows, int columns) {
  return rows < kMinimumRows || columns < kMinimumColumns;
}

// The smallest size in words, "80 columns and 24 rows", as the help text
// and the notice say it.
std::string MinimumSizeInWords();

// The notice a terminal of `terminal_rows` x `terminal_columns` shows while
// it is too small for the screen: the fullest wording that fits, broken
// only between words.
std::vector<std::string> NoticeLines(int terminal_rows, int terminal_columns);

}  // namespace host
