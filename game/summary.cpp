#include "game/summary.h"

#include <string>
#include <string_view>

#include "game/screen_style.h"

namespace game {
namespace {

// Heading columns and, a little to the right of each, its data column.
constexpr int kRightWordHeading = 20;
constexpr int kYourWordHeading = 40;
constexpr int kScrambledColumn = 5;
constexpr int kWordColumn = 25;
constexpr int kAnswerColumn = 45;

constexpr int kPromptRow = 20;
// Stands before a word the player missed.
constexpr std::string_view kMissMark = "* ";

void PrintHeading(console::TextScreen& screen, const std::string& player_name) {
  screen.PrintLine("THE GAME IS OVER.");
  screen.PrintLine("");
  screen.PrintText(player_name);
  screen.PrintLine(",  YOU DID THE FOLLOWING WORDS:");
  screen.PrintLine("");
  screen.PrintText("MIXED WORD");
  screen.TabTo(kRightWordHeading);
  screen.PrintText("RIGHT WORD");
  screen.TabTo(kYourWordHeading);
  screen.PrintLine("YOUR WORD");
  screen.PrintLine("");
}

// One row per slot; texts longer than their column push the rest along.
void PrintSlotRows(console::TextScreen& screen, const GameState& state) {
  for (const WordSlot& slot : state.slots) {
    screen.TabTo(kScrambledColumn);
    screen.PrintText(slot.scrambled);
    screen.TabTo(kWordColumn);
    screen.PrintText(slot.missed ? std::string(kMissMark) + slot.word : slot.word);
    screen.TabTo(kAnswerColumn);
    screen.PrintLine(slot.answer);
  }
}

}  // namespace

void ShowSummary(console::Console& console, const GameState& state) {
  console::TextScreen& screen = console.screen;
  UseColours(screen, colours::kSummary);
  screen.ClearScreen();
  PrintHeading(screen, state.player_name);
  PrintSlotRows(screen, state);
  screen.PrintLine("");
  screen.PrintLine("THE WORDS MARKED WITH STARS (*) WERE NOT CORRECT.");
  UseColours(screen, colours::kSummaryPrompt);
  screen.Locate(kPromptRow, 1);
  screen.PrintLine("Press the <SPACE BAR> to go on.");
  console.keyboard.WaitForKey({kSpaceBar});
}

}  // namespace game
