#include "game/word_list.h"

#include <string>

#include "game/screen_style.h"

namespace game {
namespace {

constexpr int kWordFileNumber = 1;

// What went wrong with the word list, in plain words, for each run-time
// error the file services raise.
struct Failure {
  uint8_t code;
  const char* words;
};
constexpr Failure kFailures[] = {
    {console::error::kFileNotFound, "there is no such file"},
    {console::error::kInputPastEnd, "it holds fewer than 350 words"},
    {console::error::kDiskMediaError, "it cannot be read as a file"},
    {console::error::kDiskNotReady, "the device that holds it is not ready"},
    {console::error::kOutOfMemory, "there is no room left to open it"},
    {console::error::kOutOfStringSpace, "there is no room left for its words"},
};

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

namespace game {

std::string WordListFailureReason(uint8_t code) {
  std::string words(console::ErrorMessage(code));
  for (const Failure& failure : kFailures) {
    if (failure.code == code) words = failure.words;
  }
  return words + "; a word list needs at least " + std::to_string(kWordCount) +
         " words, one a line, each line ended by CR LF";
}

}  // namespace game
