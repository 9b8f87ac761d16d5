#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "game/game_state.h"

namespace game {

// The name of the word file, looked up in the console's directory.
inline constexpr char kWordFileName[] = "WORD.LST";

// Reads the first 350 fields of the word file into the word list, showing
// the loading lines meanwhile. A failure ends the program with its report.
void LoadWordList(console::Console& console, GameState& state);

// What the game makes of a word file, read as LoadWordList reads it but on
// to the file's end: the fields the reader gives, and where and why it
// stopped. Lets a host tell a player what a list of theirs holds in the
// game's own terms.
struct WordFileAccount {
  uint64_t field_count = 0;         // every field up to the end of the stream
  uint64_t word_count = 0;          // those that hold at least one character
  std::vector<std::string> fields;  // the first `keep` fields' values, at most kWordCount, uncut
  std::vector<std::string> words;   // the game's word list; empty when it fails
  uint64_t list_end = 0;            // the bytes taken when the game's last word was read
  uint64_t stream_end = 0;          // the bytes taken when the stream ended
  bool ended_at_mark = false;       // the stream ended at a Ctrl-Z
  uint64_t joined_lines = 0;        // lines joined by a lone LF within the game's words
  uint8_t failure = 0;              // the run-time error that ends the game, or 0
};

// Examines the word file that `open` gives, keeping the values of its first
// `keep` fields, and never more than the game reads: a list of any length
// is examined in bounded memory, with counts for the rest.
WordFileAccount ExamineWordFile(const console::FileOpener& open, size_t keep);

// A field as the game keeps it in its word list: cut to kMaxWordLength.
std::string WordOfField(std::string field);

// What went wrong with a word file, in plain words, for the run-time error
// `code` that ended the game while it read the file ("there is no such
// file"), without a capital or full stop.
std::string WordFileFault(uint8_t code);

// Why a word list could not be used, in plain words, for the run-time error
// `code` that ended the game while it read the list, and what a word list
// needs: one sentence without its capital and full stop.
std::string WordListFailureReason(uint8_t code);

}  // namespace game
