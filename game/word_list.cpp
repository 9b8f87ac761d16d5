#include "game/word_list.h"

#include <string>

#include "game/screen_style.h"

namespace game {
namespace {

constexpr int kWordFileNumber = 1;

// A word longer than its letter row is cut to the row, so every later step
// can rely on at most kLetterPositions letters.
std::string FitToLetterRow(std::string word) {
  if (word.size() > static_cast<size_t>(kLetterPositions)) word.resize(kLetterPositions);
  return word;
}

void ShowLoadingLines(console::TextScreen& screen) {
  UseColours(screen, colours::kLoadingScreen);
  screen.ClearScreen();
  screen.PrintLine("");
  UseColours(screen, colours::kLoadingLines);
  screen.PrintLine("MAKING THE WORD LIST READY.");
  screen.PrintLine("PLEASE WAIT.");
  UseColours(screen, colours::kLoadingReport);
}

}  // namespace

void LoadWordList(console::Console& console, GameState& state) {
  for (std::string& entry : state.WordList) entry.clear();
  ShowLoadingLines(console.screen);
  state.word_count = kWordCount;
  // The loading lines stand on the terminal while the file is read.
  console.host.Show(console.screen);

  console.files.OpenInputFile(kWordFileNumber, kWordFileName);
  for (int i = 1; i <= kWordCount; ++i) {
    state.WordList[i] = FitToLetterRow(console.files.ReadFileField(kWordFileNumber));
  }
  console.files.CloseFile(kWordFileNumber);
}

}  // namespace game
