#include "game/word_list.h"

#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "console/fatal_error.h"
#include "game/screen_style.h"

namespace game {
namespace {

constexpr int kWordFileNumber = 1;

// What went wrong with the word list, in plain words, for each run-time
// error the file services raise; a '#' stands for the words a list needs.
struct Failure {
  uint8_t code;
  std::string_view words;
};
constexpr Failure kFailures[] = {
    {console::error::kFileNotFound, "there is no such file"},
    {console::error::kInputPastEnd, "it holds fewer than # words"},
    {console::error::kDiskMediaError, "it cannot be read as a file"},
    {console::error::kDiskNotReady, "the device that holds it is not ready"},
    {console::error::kOutOfMemory, "there is no room left to open it"},
    {console::error::kOutOfStringSpace, "there is no room left for its words"},
};
constexpr char kWordCountMark = '#';

// `words` with the words a list needs in place of its mark.
std::string WithWordCount(std::string_view words) {
  const size_t mark = words.find(kWordCountMark);
  if (mark == std::string_view::npos) return std::string(words);
  return std::string(words.substr(0, mark)) + std::to_string(kWordCount) +
         std::string(words.substr(mark + 1));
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
    entry = WordOfField(console.files.ReadFileField(kWordFileNumber));
  }
  console.files.CloseFile(kWordFileNumber);
}

// A word longer than a slot scrambles is cut to that length, so every later
// step can rely on at most kMaxWordLength letters.
std::string WordOfField(std::string field) {
  if (field.size() > static_cast<size_t>(kMaxWordLength)) field.resize(kMaxWordLength);
  return field;
}

namespace {

// Reads every field of `stream` into `account` until the stream ends, as the
// game's file service reads them; the game's word list is its first
// kWordCount fields.
void ReadAllFields(console::FieldStream& stream, size_t keep, WordFileAccount& account) {
  for (;;) {
    std::string field = stream.ReadField();
    ++account.field_count;
    if (!field.empty()) ++account.word_count;
    if (account.words.size() < static_cast<size_t>(kWordCount)) {
      account.words.push_back(WordOfField(field));
      account.joined_lines = stream.joined_lines();
      if (account.words.size() == static_cast<size_t>(kWordCount))
        account.list_end = stream.bytes_taken();
    }
    if (account.fields.size() < keep && account.fields.size() < static_cast<size_t>(kWordCount))
      account.fields.push_back(std::move(field));
  }
}

}  // namespace

WordFileAccount ExamineWordFile(const console::FileOpener& open, size_t keep) {
  WordFileAccount account;
  std::unique_ptr<console::FieldStream> stream;
  try {
    stream = std::make_unique<console::FieldStream>(open(kWordFileName));
    ReadAllFields(*stream, keep, account);
  } catch (const console::RunTimeError& error) {
    // The stream's end is the end every reading comes to; anything else
    // ends the game as it reads.
    if (error.code != console::error::kInputPastEnd) account.failure = error.code;
  } catch (const std::bad_alloc&) {
    account.failure = console::error::kOutOfStringSpace;
  }
  if (stream) {
    account.stream_end = stream->bytes_taken();
    account.ended_at_mark = stream->ended_at_mark();
  }
  // The game reads no further than its word list: only a failure before
  // its end is the game's.
  if (account.words.size() == static_cast<size_t>(kWordCount)) {
    account.failure = 0;
  } else {
    if (account.failure == 0) account.failure = console::error::kInputPastEnd;
    account.words.clear();
  }
  return account;
}

std::string WordFileFault(uint8_t code) {
  for (const Failure& failure : kFailures) {
    if (failure.code == code) return WithWordCount(failure.words);
  }
  return std::string(console::ErrorMessage(code));
}

std::string WordListFailureReason(uint8_t code) {
  return WordFileFault(code) + "; a word list needs at least " + std::to_string(kWordCount) +
         " words, one a line, each line ended by CR LF";
}

}  // namespace game
