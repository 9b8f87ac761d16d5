/*
 * Shows the opening text of a game, waits for the space bar, then asks for the player's name until
 * it is confirmed. Each part sets its colours before it draws, and the name ends up in the shared
 * GameState.
 */
#include "game/instructions.h"

#include <string>

#include "game/screen_style.h"

namespace game {
namespace {

constexpr int kTitleColumn = 15;
constexpr int kSpaceBarPromptColumn = 8;
constexpr int kRuleLength = 50;
constexpr int kHyphen = '-';

// Does not clear the screen itself: it draws from the cursor's row on and relies on StartGame
// having cleared the screen just before.
void ShowInstructions(console::Console& console) {
  console::TextScreen& screen = console.screen;
  UseColours(screen, colours::kInstructions);
  screen.TabTo(kTitleColumn);
  screen.PrintLine("ANAGRAMOPHONE");
  screen.PrintLine("");
  screen.PrintLine("");
  screen.PrintLine("This program will select certain words from its built-in");
  screen.PrintLine("lists and will scramble the letters.");
  screen.PrintLine("");
  screen.PrintLine("You should try to type in the correct word.");
  screen.PrintLine("");
  screen.PrintLine("");
  UseColours(screen, colours::kInstructionsPrompt);
  screen.TabTo(kSpaceBarPromptColumn);
  screen.PrintLine("Press the <SPACE BAR> to start.");
  // The screen's own colours stay current while it waits.
  UseColours(screen, colours::kInstructions);
  console.keyboard.WaitForKey({kSpaceBar});
}

// Asks for the name once; tells whether the player confirmed it.
bool AskName(console::Console& console, GameState& state) {
  console::TextScreen& screen = console.screen;
  UseColours(screen, colours::kNameEntry);
  screen.ClearScreen();
  screen.PrintLine("Type your name and press the <ENTER> key:");
  screen.PrintLine("");
  // Stored before the player confirms it, so a rejected name stays in the state until the next
  // pass overwrites it.
  state.player_name = console.keyboard.ReadField(kFieldPrompt);
  screen.PrintLine(console::RepeatChar(kRuleLength, kHyphen));
  screen.PrintLine("");
  screen.PrintLine("Did you type your name correctly?");
  screen.PrintLine("Press Y for YES or N for NO.");
  const std::string reply = console.keyboard.WaitForKey({"Y", "y", "N", "n"});
  return reply == "Y" || reply == "y";
}

}  // namespace

void ShowInstructionsAndName(console::Console& console, GameState& state) {
  ShowInstructions(console);
  // The body is empty because AskName does the whole round, clearing the screen each time; the
  // number of tries has no limit.
  while (!AskName(console, state)) {
  }
}

}  // namespace game
