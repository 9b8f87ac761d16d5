#include "game/program_flow.h"

#include <string>

#include "game/instructions.h"
#include "game/screen_style.h"
#include "game/summary.h"
#include "game/title.h"
#include "game/turn.h"
#include "game/word_list.h"
#include "game/word_pick.h"

namespace game {
namespace {

constexpr int kMenuIndent = 5;
inline constexpr char kPlayAgain[] = "1";
inline constexpr char kStop[] = "2";

// Plays one game from the instructions to the summary.
void PlayGame(console::Console& console, GameState& state) {
  StartGame(console);
  ShowInstructionsAndName(console, state);
  LoadWordList(console, state);
  PickWords(console.random, state);
  PlayTurns(console, state);
  ShowSummary(console, state);
}

// Leaves a blank screen in the shell's colours behind and ends the program.
[[noreturn]] void StopProgram(console::Console& console) {
  UseColours(console.screen, colours::kShell);
  console.screen.ClearScreen();
  console.screen.EndProgram();
}

}  // namespace

void StartGame(console::Console& console) {
  UseColours(console.screen, colours::kGameStart);
  console.screen.ClearScreen();
  console.keyboard.SetKeyboardLocks();
}

std::string AskPlayAgain(console::Console& console) {
  console::TextScreen& screen = console.screen;
  UseColours(screen, colours::kMenu);
  screen.ClearScreen();
  screen.PrintLine("What would you like to do now?");
  screen.PrintLine("");
  screen.TabTo(kMenuIndent);
  screen.PrintLine("1) UNSCRAMBLE MORE WORDS");
  screen.TabTo(kMenuIndent);
  screen.PrintLine("2) STOP ");
  screen.PrintLine("");
  screen.PrintLine("Press the number for your choice.");
  return console.keyboard.WaitForKey({kPlayAgain, kStop});
}

void RunProgram(console::Console& console) {
  // The whole run shares one state; each game overwrites what it uses.
  GameState state;
  ShowTitle(console);
  do {
    PlayGame(console, state);
  } while (AskPlayAgain(console) == kPlayAgain);
  StopProgram(console);
}

}  // namespace game
