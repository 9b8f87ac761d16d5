#include "game/turn.h"

#include <algorithm>
#include <array>
#include <string>

#include "game/screen_style.h"

namespace game {
namespace {

// The double-line frame around the scrambled letters.
constexpr int kFrameTop = 12;
constexpr int kFrameBottom = 16;
constexpr int kFrameLeft = 14;
constexpr int kFrameRight = 37;
constexpr int kFrameInnerWidth = kFrameRight - kFrameLeft - 1;
constexpr int kFrameTopLeft = 201;
constexpr int kFrameTopRight = 187;
constexpr int kFrameBottomLeft = 200;
constexpr int kFrameBottomRight = 188;
constexpr int kFrameHorizontal = 205;
constexpr int kFrameVertical = 186;

// The i-th drawn letter stands in column kLettersColumn + i.
constexpr int kLettersRow = 14;
constexpr int kLettersColumn = 16;

constexpr int kPromptRow = 20;
constexpr int kSecondPromptRow = 21;
constexpr int kMissedScrambleRow = 11;
constexpr int kVerdictRow = 14;
constexpr int kVerdictColumn = 15;

// Clears the screen and writes the two lines above the frame.
void PrintHeader(console::TextScreen& screen, const std::string& player_name) {
  UseColours(screen, colours::kTurnHeading);
  screen.ClearScreen();
  screen.PrintText(player_name);
  screen.PrintLine(", type the word that is scrambled below.");
  screen.PrintLine("Be sure to press the <ENTER> key after you've typed it.");
}

// Draws one horizontal edge of the frame, corners included.
void PrintFrameEdge(console::TextScreen& screen, int row, int left, int right) {
  screen.Locate(row, kFrameLeft);
  screen.PrintText(console::CharText(left));
  for (int i = 0; i < kFrameInnerWidth; ++i) screen.PrintText(console::CharText(kFrameHorizontal));
  screen.PrintLine(console::CharText(right));
}

void PrintFrame(console::TextScreen& screen) {
  UseColours(screen, colours::kTurnFrame);
  PrintFrameEdge(screen, kFrameTop, kFrameTopLeft, kFrameTopRight);
  for (int row = kFrameTop + 1; row < kFrameBottom; ++row) {
    screen.Locate(row, kFrameLeft);
    screen.PrintLine(console::CharText(kFrameVertical));
    screen.Locate(row, kFrameRight);
    screen.PrintLine(console::CharText(kFrameVertical));
  }
  PrintFrameEdge(screen, kFrameBottom, kFrameBottomLeft, kFrameBottomRight);
}

// Shows the word's letters one at a time in a random order, each position
// once, and records them in the scrambled text. Which positions are shown is
// kept apart from the letters, so any letter may stand in the word.
void ScrambleWord(console::Console& console, WordSlot& slot) {
  // The word list keeps words within kMaxWordLength; never index past it.
  const int length = std::min<int>(static_cast<int>(slot.word.size()), kMaxWordLength);
  std::array<bool, kMaxWordLength> shown{};
  UseColours(console.screen, colours::kScrambledLetters);
  for (int i = 1; i <= length; ++i) {
    int position = console.random.RandomIndex(length) - 1;
    while (shown[position]) position = console.random.RandomIndex(length) - 1;
    shown[position] = true;
    const std::string letter(1, slot.word[position]);
    console.screen.Locate(kLettersRow, kLettersColumn + i);
    console.screen.PrintLine(letter);
    slot.scrambled += letter;
  }
}

std::string ReadAnswer(console::Console& console) {
  UseColours(console.screen, colours::kAnswer);
  console.screen.Locate(kPromptRow, 1);
  console.screen.PrintText("TYPE THE WORD THAT IS SCRAMBLED ABOVE: ");
  return console.keyboard.ReadField(kFieldPrompt);
}

void ShowRight(console::TextScreen& screen) {
  UseColours(screen, colours::kVerdict);
  screen.ClearScreen();
  screen.Locate(kVerdictRow, kVerdictColumn);
  screen.PrintLine("THAT'S RIGHT!");
}

// Shows the scrambled text and the correct word.
void ShowWrong(console::TextScreen& screen, const std::string& player_name, const WordSlot& slot) {
  UseColours(screen, colours::kVerdict);
  screen.ClearScreen();
  screen.Locate(kMissedScrambleRow, kVerdictColumn);
  screen.PrintLine(slot.scrambled);
  screen.Locate(kVerdictRow, kVerdictColumn);
  screen.PrintText(player_name);
  screen.PrintText(", THE CORRECT ANSWER IS: ");
  screen.PrintLine(slot.word);
}

// Shows the two prompts and waits for the space bar or Q.
TurnResult AskNextOrQuit(console::Console& console) {
  UseColours(console.screen, colours::kNextOrQuitPrompt);
  console.screen.Locate(kPromptRow, 1);
  console.screen.PrintLine("Press <SPACE BAR> for the next word.");
  console.screen.Locate(kSecondPromptRow, 1);
  console.screen.PrintLine("Press <Q> to quit");
  if (console.keyboard.WaitForKey({kSpaceBar, "Q", "q"}) != kSpaceBar) return TurnResult::kQuit;
  console.screen.ClearScreen();
  return TurnResult::kGoOn;
}

}  // namespace

TurnResult PlayTurn(console::Console& console, const std::string& player_name, WordSlot& slot) {
  console::TextScreen& screen = console.screen;
  PrintHeader(screen, player_name);
  PrintFrame(screen);
  ScrambleWord(console, slot);
  slot.answer = ReadAnswer(console);
  // Exact comparison: same length, same bytes, capitals distinct.
  slot.missed = slot.answer != slot.word;
  if (slot.missed) {
    ShowWrong(screen, player_name, slot);
  } else {
    ShowRight(screen);
  }
  return AskNextOrQuit(console);
}

void PlayTurns(console::Console& console, GameState& state) {
  for (WordSlot& slot : state.slots) {
    if (PlayTurn(console, state.player_name, slot) == TurnResult::kQuit) return;
  }
}

}  // namespace game
