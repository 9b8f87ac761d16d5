#pragma once

namespace game {

// The colours the game's screens use, by their numbers in the PC palette.
constexpr int kBlack = 0;
constexpr int kBlue = 1;
constexpr int kWhite = 7;
constexpr int kYellow = 14;
constexpr int kBrightWhite = 15;

// The prompt of every line entry: one blank before the typed text.
inline constexpr char kFieldPrompt[] = " ";
// The key text of the space bar, which every "go on" wait takes.
inline constexpr char kSpaceBar[] = " ";

}  // namespace game
