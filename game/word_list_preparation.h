#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/game_state.h"
#include "game/word_list.h"

namespace game {

// The problems a player's list can have on its way to the game's form, each
// a row of one table (in word_list_preparation.cpp): how it is found, what
// a player reads of it, and whether preparing mends it.
enum class ListProblem : uint8_t {
  kNotText,        // bytes no text holds: it is no text file, and no word of it a word
  kNoWords,        // no word of it can be played
  kLinesTooLong,   // lines too long to be a word list's
  kOtherEncoding,  // written in another encoding than the PC set's
  kByteOrderMark,  // an invisible mark first, which the game would deal
  kLineEnds,       // lines not ended by CR LF
  kOneLine,        // its words along one line, between separators
  kColumns,        // a table: the words are one column's
  kHeader,         // a first row that names the columns
  kSmallLetters,   // small letters where the game deals capitals
  kAccents,        // letters the PC set lacks, written without accents
  kEmptyLines,     // empty lines or cells, which the game deals as words
  kLeftOut,        // words no answer could match, named and left out
  kFewWords,       // fewer words than the game reads: repeated in turn
};

// Why a word is left out.
enum class LeftOutReason : uint8_t {
  kNoPcLetter,    // a character the PC set has no letter for
  kTypedByNoKey,  // a character of the set that no key types
  kNotText,       // bytes the decoder could not read as text
  kTooLong,       // more letters than a slot scrambles
  kComma,         // a comma, which an answer holds only in quotes
  kLeadingQuote,  // a double quote first, which would quote the field
};

struct LeftOutWord {
  std::string text;  // the word as written (UTF-8), cut when long
  LeftOutReason reason;
  char32_t character = 0;  // the character at fault, where one is
};

// A column of a table, as the account lists it for a choice.
struct ListColumn {
  std::string name;     // the header's cell, or empty without a header
  std::string example;  // its first word (UTF-8), cut when long
};

// What preparing a player's text gave: the list in the game's form, the
// counts the account gives, and only the few words it names, whatever the
// text's length.
struct PreparedList {
  std::string bytes;              // the list: PC set, one word a line, CR LF; empty when none plays
  std::string encoding;           // the name of the encoding the host decoded the text from
  bool encoding_guessed = false;  // nothing in the text told the encoding
  bool in_form = false;           // the text was in the game's form already
  uint64_t word_count = 0;        // words of the chosen column (the header's cell not one)
  uint64_t usable_count = 0;
  uint64_t played_count = 0;  // different words the list holds, at most kWordCount
  bool repeated = false;      // fewer than kWordCount: repeated in turn to fill it
  uint64_t left_out_count = 0;
  std::vector<LeftOutWord> left_out;  // the first few
  char separator = 0;                 // the table's separator, or 0 for one column
  char one_line_separator = 0;        // what separates the words of a list on one line, or 0
  bool header = false;
  size_t column = 0;  // the column played, from 0
  std::vector<ListColumn> columns;
  uint64_t small_letter_words = 0;
  uint64_t empty_cells = 0;
  uint64_t lines = 0;
  uint64_t lines_too_long = 0;
  uint64_t lf_line_ends = 0;  // lines ended by LF alone
  uint64_t cr_line_ends = 0;  // lines ended by CR alone
  bool byte_order_mark = false;
  bool other_text = false;      // characters outside ASCII read from another encoding
  uint64_t characters = 0;      // of the whole text, line ends included
  uint64_t stray_controls = 0;  // control codes among them that no text holds
  bool nul = false;             // a NUL among them
  std::vector<std::pair<char32_t, char32_t>> unaccented;  // the first few other letters, as what
  std::vector<ListProblem> problems;  // the rows of the table that the text matches
};

// The encoding names under which a text's bytes are the PC set's own:
// the game reads such a text as it stands.
inline constexpr std::string_view kPcEncoding = "IBM437";
inline constexpr std::string_view kAsciiEncoding = "US-ASCII";

// Turns a player's text, fed in pieces of UTF-8 as the host decodes it, into
// a list the game plays: the words of one column, in capitals, in the PC
// set (letters it lacks without their accents where it has them), one a
// line with CR LF ends; the words no answer could match left out and
// named; a list shorter than the game reads repeated in turn to fill it.
// Memory stays bounded whatever the text's length.
class WordListPreparation {
 public:
  // `encoding` names what the host decoded the text from, for the account,
  // and `guessed` says that nothing in the text told it, so the account
  // calls it a guess; `column` chooses the column of a table (from 0; the
  // first when it has fewer).
  explicit WordListPreparation(std::string encoding, size_t column = 0, bool guessed = false);
  // Takes the next piece of the text; a character may be cut between two.
  void Feed(std::string_view utf8);
  // Whether the list holds the game's count of words already: the rest of
  // the text changes only the account's counts.
  bool full() const { return words_.size() == static_cast<size_t>(kWordCount); }
  // Ends the text and gives what preparing made of it.
  PreparedList Finish();

 private:
  void TakeLine(std::string_view line);
  void DecideShape();
  void TakeRow(std::string_view line);
  void TakeWord(std::string_view cell);

  PreparedList list_;
  size_t chosen_column_;
  std::string line_;  // the line read so far, at most kLongestLine bytes
  bool line_too_long_ = false;
  bool after_cr_ = false;
  bool at_start_ = true;
  bool shape_known_ = false;
  std::vector<std::string> sample_;  // the first lines, before the table's shape is known
  std::vector<std::string> words_;   // the usable words in PC codes, at most kWordCount
};

// The account a player reads: the first sentence says how many words the
// list holds and how many of them the game plays; one more for each
// problem found (ProblemSentence), in the same words in both editions.
std::vector<std::string> AccountOf(const PreparedList& list);

// Why `word` of `list` is left out, in a player's words, without a capital
// or full stop ("Ł has no PC letter").
std::string WhyLeftOut(const LeftOutWord& word, const PreparedList& list);

// What a player reads of `problem` in `list`, as one sentence.
std::string ProblemSentence(ListProblem problem, const PreparedList& list);
// Whether preparing mends `problem`: the game then plays the list.
bool PreparingMends(ListProblem problem);
// The problem's name for a program that reads the account ("lineEnds").
std::string_view ProblemName(ListProblem problem);

// Whether the game, reading a file as it stands (`account` of
// ExamineWordFile, with the values of at least its first kWordCount
// fields), deals every one of its words as written: all kWordCount of them,
// none empty, cut short or run together over LF ends, all typed by keys and
// in capitals, and every character above ASCII a letter (text of another
// set, such as Windows' É, reads as a box line).
bool ReadsInGameForm(const WordFileAccount& account);

// What a file in the game's form (ReadsInGameForm of `account`) gives as it
// stands, for its account: its words, all of which the game can play, the
// first kWordCount of them played, and no problem.
PreparedList InFormList(const WordFileAccount& account, std::string encoding);

}  // namespace game
