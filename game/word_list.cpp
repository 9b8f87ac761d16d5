#include "game/word_list.h"

#include <string>

#include "game/screen_style.h"

namespace game {
namespace {

constexpr int kWordFileNumber = 1;

// A word longer than a slot scrambles is cut to that length, so every later
// step can rely on at most kMaxWordLength letters.
std::string FitToLetterRow(std::string word) {
  if (word.size() > static_cast<size_t>(kMaxWordLength)) word.resize(kMaxWordLength);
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
  for (std::string& entry : state.word_list) entry.clear();
  ShowLoadingLines(console.screen);
  // The loading lines stand on the terminal while the file is read.
  console.host.Show(console.screen);

  console.files.OpenInputFile(kWordFileNumber, kWordFileName);
  for (std::string& entry : state.word_list) {
    entry = FitToLetterRow(console.files.ReadFileField(kWordFileNumber));
  }
  console.files.CloseFile(kWordFileNumber);
}

}  // namespace game
