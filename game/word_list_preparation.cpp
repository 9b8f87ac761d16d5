#include "game/word_list_preparation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <optional>
#include <utility>

#include "console/ascii.h"
#include "game/game_state.h"
#include "game/pc_letters.h"
#include "game/table_cells.h"
#include "glyphs/cp437.h"
#include "glyphs/utf8.h"

namespace game {
namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kComma = ',';
constexpr char kQuote = '"';
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr uint8_t kFirstNonAscii = 0x80;
// The longest line a word list's is taken to be: a list of thousands of
// words written along one line, or a table's row with long notes, still
// fits. A longer one is left out as it comes, so that a text of any length
// (one line of 100 MB, say) is held a piece at a time.
constexpr size_t kLongestLine = 64 * 1024;
// The first lines, which tell whether the text is a table, and its shape.
constexpr size_t kSampleLines = 20;
// How many words and letters the account names, and how much of a word.
constexpr size_t kNamedWords = 8;
constexpr size_t kNamedLetters = 8;
constexpr size_t kLongestShownWord = 40;
constexpr char32_t kEllipsis = U'…';
constexpr char32_t kHiddenCharacter = U'?';
// A word repeated in fewer games than this share is rare.
constexpr double kRareRepeat = 0.1;
// The control codes that text files hold: the bell, the backspace, the
// tabs, line and page ends, the end mark some editors write (Ctrl-Z) and a
// terminal's escapes. No text holds any other below the blank.
constexpr std::string_view kTextControls = "\a\b\t\n\v\f\r\x1A\x1B";
// A text in which at least one character in this many is a control code no
// text holds is the bytes of no text file (a picture's, an archive's, a
// program's) read as text; a stray one in a word list only leaves a word out.
constexpr uint64_t kNoTextOneIn = 100;

bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F; }
bool IsStrayControl(char c) {
  return static_cast<uint8_t>(c) < ' ' && kTextControls.find(c) == std::string_view::npos;
}
// The first byte of a character in UTF-8: any but a continuation byte.
bool StartsCharacter(char c) { return (static_cast<uint8_t>(c) & 0xC0) != 0x80; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && console::ascii::IsBlankOrTab(text.front())) text.remove_prefix(1);
  while (!text.empty() && console::ascii::IsBlankOrTab(text.back())) text.remove_suffix(1);
  return text;
}

// Characters a terminal or a page would not show as a mark of their own:
// blanks, controls, format marks.
bool IsInvisible(char32_t c) {
  return c <= 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD || (c >= 0x2000 && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202F) || (c >= 0x205F && c <= 0x206F) || c == 0x3000 ||
         c == kByteOrderMark;
}

// `text` (UTF-8) as it may be shown anywhere: at most kLongestShownWord
// characters, and every control or other invisible character but the
// blank as a question mark, so that a word from outside cannot act on a
// terminal.
std::string Shown(std::string_view text) {
  std::string shown;
  size_t characters = 0;
  for (size_t at = 0; at < text.size();) {
    const char32_t c = NextCharacter(text, at);
    if (++characters > kLongestShownWord) {
      glyphs::AppendUtf8(shown, kEllipsis);
      break;
    }
    glyphs::AppendUtf8(shown, c != U' ' && IsInvisible(c) ? kHiddenCharacter : c);
  }
  return shown;
}

// A character as the account names it: itself, or its code point when it
// would not show.
std::string Named(char32_t c) {
  std::string named;
  if (IsInvisible(c) || c == kReplacementCharacter) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return std::string("the character ") + code;
  }
  glyphs::AppendUtf8(named, c);
  return named;
}

std::string Plural(uint64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// How likely a game is to deal some word twice from a list of `different`
// words repeated in turn to fill kWordCount: each of a game's kSlotCount
// words is drawn from the whole list, on its own.
double ChanceOfRepeat(uint64_t different) {
  // Sums of products of the chances of `taken` different words.
  double sums[kSlotCount + 1] = {1};
  for (uint64_t word = 0; word < different; ++word) {
    const uint64_t copies = kWordCount / different + (word < kWordCount % different ? 1 : 0);
    const double chance = static_cast<double>(copies) / kWordCount;
    for (int taken = kSlotCount; taken >= 1; --taken) sums[taken] += sums[taken - 1] * chance;
  }
  double orders = 1;
  for (int slot = 2; slot <= kSlotCount; ++slot) orders *= slot;
  return 1 - orders * sums[kSlotCount];
}

}  // namespace

std::string WhyLeftOut(const LeftOutWord& word, const PreparedList& list) {
  switch (word.reason) {
    case LeftOutReason::kNoPcLetter: return Named(word.character) + " has no PC letter";
    case LeftOutReason::kTypedByNoKey: return Named(word.character) + " is typed by no key";
    case LeftOutReason::kNotText:
      return "it holds bytes that are not " + Shown(list.encoding) + " text";
    case LeftOutReason::kTooLong:
      return "it is longer than the " + std::to_string(kMaxWordLength) + " letters a game deals";
    case LeftOutReason::kComma: return "an answer holds a comma only between quotes";
    case LeftOutReason::kLeadingQuote: return "a word cannot begin with a double quote";
  }
  return {};
}

namespace {

std::string LeftOutWords(const PreparedList& list) {
  std::string words;
  for (const LeftOutWord& word : list.left_out) {
    if (!words.empty()) words += "; ";
    words += word.text + ", " + WhyLeftOut(word, list);
  }
  if (list.left_out_count > list.left_out.size())
    words += "; and " + std::to_string(list.left_out_count - list.left_out.size()) + " more";
  return words;
}

std::string ColumnName(const PreparedList& list, size_t column) {
  std::string name = "column " + std::to_string(column + 1);
  if (column < list.columns.size() && !list.columns[column].name.empty())
    name += ", " + list.columns[column].name;
  return name;
}

std::string SeparatorName(char separator) {
  switch (separator) {
    case '\t': return "tabs";
    case ';': return "semicolons";
    default: return "commas";
  }
}

// Whether `list` was read from a file that is no text.
bool HoldsNoText(const PreparedList& list) {
  return list.stray_controls > 0 && list.stray_controls * kNoTextOneIn >= list.characters;
}

// One problem a list can have: whether `list` has it, what a player reads
// of it, and whether preparing mends it. A list has none of them when it is
// in the game's form.
struct ProblemRow {
  ListProblem problem;
  std::string_view name;
  bool (*found)(const PreparedList& list);
  std::string (*sentence)(const PreparedList& list);
  bool mended;
};

const ProblemRow kProblems[] = {
    {ListProblem::kNotText, "notText", HoldsNoText,
     [](const PreparedList& l) {
       return std::string("It is not a text file (it holds ") +
              (l.nul ? "bytes no text holds, such as NUL" : "control codes no text holds") +
              "): the game cannot use it.";
     },
     false},
    {ListProblem::kLinesTooLong, "linesTooLong",
     [](const PreparedList& l) { return l.lines_too_long > 0; },
     [](const PreparedList& l) {
       return Plural(l.lines_too_long, "line is", "lines are") + " longer than " +
              std::to_string(kLongestLine) +
              " characters, too long to hold a word list's words: left out.";
     },
     true},
    {ListProblem::kOtherEncoding, "otherEncoding",
     [](const PreparedList& l) { return l.other_text; },
     [](const PreparedList& l) {
       return (l.encoding_guessed
                   ? "Nothing in it tells its encoding: it is read as " + Shown(l.encoding) +
                         ", which may not be the one it was written in"
                   : "It is written in " + Shown(l.encoding)) +
              ", where the game reads one byte a letter in the PC character set: its letters "
              "are written in the PC set.";
     },
     true},
    {ListProblem::kByteOrderMark, "byteOrderMark",
     [](const PreparedList& l) { return l.byte_order_mark; },
     [](const PreparedList&) -> std::string {
       return "It starts with a byte-order mark, an invisible mark some editors write first, "
              "which the game would deal as part of the first word: dropped.";
     },
     true},
    {ListProblem::kLineEnds, "lineEnds",
     [](const PreparedList& l) { return l.lf_line_ends + l.cr_line_ends > 0; },
     [](const PreparedList& l) {
       const uint64_t other = l.lf_line_ends + l.cr_line_ends;
       return std::string(l.lf_line_ends >= l.cr_line_ends
                              ? "Its lines end as Linux and Mac editors end them, with LF alone"
                              : "Its lines end with CR alone") +
              (other < l.lines ? " (" + Plural(other, "line", "lines") + ")" : "") +
              ": the game sees a new line only where Windows ends one (CR LF) and would run "
              "the lines together into long words; they are ended with CR LF.";
     },
     true},
    {ListProblem::kOneLine, "oneLine",
     [](const PreparedList& l) { return l.one_line_separator != kNoSeparator; },
     [](const PreparedList& l) {
       return "Its words stand on one line, separated by " + SeparatorName(l.one_line_separator) +
              ": each is played as a word of its own.";
     },
     true},
    {ListProblem::kColumns, "columns",
     [](const PreparedList& l) { return l.separator != kNoSeparator; },
     [](const PreparedList& l) {
       return "It is a table of " + std::to_string(l.columns.size()) + " columns separated by " +
              SeparatorName(l.separator) + ": the game plays the words of " +
              ColumnName(l, l.column) + ".";
     },
     true},
    {ListProblem::kHeader, "header", [](const PreparedList& l) { return l.header; },
     [](const PreparedList&) -> std::string {
       return "Its first row names the columns: it is not played.";
     },
     true},
    {ListProblem::kSmallLetters, "smallLetters",
     [](const PreparedList& l) { return l.small_letter_words > 0; },
     [](const PreparedList& l) {
       return Plural(l.small_letter_words, "word has", "words have") +
              " small letters: they are written in capitals, as the game deals its words.";
     },
     true},
    {ListProblem::kAccents, "accents", [](const PreparedList& l) { return !l.unaccented.empty(); },
     [](const PreparedList& l) {
       std::string letters;
       for (const auto& [letter, as] : l.unaccented) {
         if (!letters.empty()) letters += ", ";
         letters += Named(letter) + " as " + Named(as);
       }
       return "Letters the PC character set lacks are written as the nearest it has: " + letters +
              ".";
     },
     true},
    {ListProblem::kEmptyLines, "emptyLines",
     [](const PreparedList& l) { return l.empty_cells > 0; },
     [](const PreparedList& l) {
       return Plural(l.empty_cells, "line is", "lines are") +
              " empty, which the game would deal as words with no letters: left out.";
     },
     true},
    {ListProblem::kLeftOut, "leftOut", [](const PreparedList& l) { return l.left_out_count > 0; },
     [](const PreparedList& l) {
       return Plural(l.left_out_count, "word is", "words are") +
              " left out, which no answer could match: " + LeftOutWords(l) + ".";
     },
     true},
    {ListProblem::kFewWords, "fewWords",
     [](const PreparedList& l) { return l.usable_count > 0 && l.usable_count < kWordCount; },
     [](const PreparedList& l) {
       const long in_ten = std::lround(ChanceOfRepeat(l.played_count) * 10);
       const std::string often = in_ten >= 10 ? "nearly every game deals the same word twice"
                                 : in_ten > 0 ? "about " + Plural(in_ten, "game", "games") +
                                                    " in 10 deal the same word twice"
                                              : "fewer than 1 game in 10 deals the same word twice";
       uint64_t rare = 1;
       while (rare < kWordCount && ChanceOfRepeat(rare) >= kRareRepeat) ++rare;
       return "It has fewer than the " + std::to_string(kWordCount) +
              " words the game reads: they are repeated in turn to fill them, and " + often +
              "; from " + std::to_string(rare) + " different words on, fewer than 1 in 10 does.";
     },
     true},
    {ListProblem::kNoWords, "noWords",
     [](const PreparedList& l) { return l.usable_count == 0 && !HoldsNoText(l); },
     [](const PreparedList& l) -> std::string {
       if (l.word_count == 0 && l.lines_too_long > 0)
         return "Its lines are too long to be a word list: no word of it can be played.";
       return "No word of it can be played, so the game cannot use it.";
     },
     false},
};

const ProblemRow& RowOf(ListProblem problem) {
  return *std::find_if(std::begin(kProblems), std::end(kProblems),
                       [problem](const ProblemRow& row) { return row.problem == problem; });
}

std::string Headline(const PreparedList& list) {
  if (list.word_count == 0) return "Your list holds no words.";
  std::string line = "Your list: " + Plural(list.word_count, "word", "words");
  if (list.usable_count == 0) {
    line += "; the game can play none of them";
  } else if (list.usable_count == list.word_count && list.word_count <= kWordCount) {
    line += list.word_count == 1 ? "; the game plays it" : "; the game plays them all";
  } else {
    line += "; the game plays " + std::to_string(list.played_count) + " of them";
  }
  return line + ".";
}

}  // namespace

WordListPreparation::WordListPreparation(std::string encoding, size_t column, bool guessed)
    : chosen_column_(column) {
  list_.encoding = std::move(encoding);
  list_.encoding_guessed = guessed;
}

void WordListPreparation::Feed(std::string_view utf8) {
  for (const char c : utf8) {
    if (StartsCharacter(c)) ++list_.characters;
    if (IsStrayControl(c)) {
      ++list_.stray_controls;
      list_.nul = list_.nul || c == '\0';
    }
    if (c == kLF && after_cr_) {
      after_cr_ = false;  // the LF of a CR LF
      continue;
    }
    if (after_cr_) ++list_.cr_line_ends;
    after_cr_ = c == kCR;
    if (c == kCR || c == kLF) {
      if (c == kLF) ++list_.lf_line_ends;
      TakeLine(line_);
      line_.clear();
      line_too_long_ = false;
    } else if (line_.size() < kLongestLine) {
      line_ += c;
    } else {
      line_too_long_ = true;
    }
  }
}

void WordListPreparation::TakeLine(std::string_view line) {
  if (at_start_) {
    at_start_ = false;
    if (line.starts_with(kUtf8ByteOrderMark)) {
      list_.byte_order_mark = true;
      line.remove_prefix(kUtf8ByteOrderMark.size());
    }
  }
  ++list_.lines;
  if (line_too_long_) {
    ++list_.lines_too_long;
  } else if (Trimmed(line).empty()) {
    ++list_.empty_cells;
  } else if (!shape_known_) {
    sample_.emplace_back(line);
    if (sample_.size() == kSampleLines) DecideShape();
  } else {
    TakeRow(line);
  }
}

// Tells from the sample of first lines whether the text is a table and of
// which shape, then takes the sample's rows.
void WordListPreparation::DecideShape() {
  shape_known_ = true;
  list_.separator = SeparatorOf(sample_);
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : sample_) rows.push_back(CellsOf(line, list_.separator));
  if (list_.separator != kNoSeparator) {
    list_.header = FirstRowNamesColumns(rows);
    size_t width = 0;
    for (const auto& row : rows) width = std::max(width, row.size());
    for (size_t column = 0; column < width; ++column) {
      ListColumn entry;
      if (list_.header && column < rows.front().size())
        entry.name = Shown(Trimmed(rows.front()[column]));
      for (size_t row = list_.header ? 1 : 0; row < rows.size() && entry.example.empty(); ++row) {
        if (column < rows[row].size()) entry.example = Shown(Trimmed(rows[row][column]));
      }
      list_.columns.push_back(std::move(entry));
    }
  }
  // A text of one line with separators is a list written along it: the
  // separator that gives the most words.
  if (list_.separator == kNoSeparator && sample_.size() == 1) {
    size_t most = 1;
    for (const char separator : kCellSeparators) {
      const size_t words = CellsOf(sample_.front(), separator).size();
      if (words > most) most = words, list_.one_line_separator = separator;
    }
  }
  list_.column = chosen_column_ < list_.columns.size() ? chosen_column_ : 0;
  std::vector<std::string> sample = std::move(sample_);
  sample_.clear();
  for (size_t row = list_.header ? 1 : 0; row < sample.size(); ++row) TakeRow(sample[row]);
}

void WordListPreparation::TakeRow(std::string_view line) {
  if (list_.one_line_separator != kNoSeparator) {
    for (const std::string& cell : CellsOf(line, list_.one_line_separator)) TakeWord(cell);
    return;
  }
  const std::vector<std::string> cells = CellsOf(line, list_.separator);
  TakeWord(list_.column < cells.size() ? cells[list_.column] : std::string_view());
}

// Takes one word as written: left out with its reason, or kept in PC codes
// when its letters are the PC set's and keys type them.
void WordListPreparation::TakeWord(std::string_view cell) {
  const std::string_view written = Trimmed(cell);
  if (written.empty()) {
    ++list_.empty_cells;
    return;
  }
  ++list_.word_count;
  std::string codes;
  std::optional<LeftOutWord> left_out;
  const auto leave_out = [&](LeftOutReason reason, char32_t character = 0) {
    if (!left_out) left_out = LeftOutWord{Shown(written), reason, character};
  };
  bool small = false;
  std::vector<std::pair<char32_t, char32_t>> unaccented;
  for (size_t at = 0; at < written.size();) {
    const char32_t c = NextCharacter(written, at);
    if (c >= kFirstNonAscii) list_.other_text = list_.other_text || list_.encoding != kPcEncoding;
    const PcLetter letter = PcLetterOf(c);
    if (c == kReplacementCharacter) {
      leave_out(LeftOutReason::kNotText);
    } else if (IsControl(c)) {
      leave_out(LeftOutReason::kTypedByNoKey, c);
    } else if (letter.form == LetterForm::kLacking) {
      leave_out(LeftOutReason::kNoPcLetter, c);
    } else if (!KeyTypes(static_cast<uint8_t>(letter.code))) {
      leave_out(LeftOutReason::kTypedByNoKey, c);
    } else {
      small = small || letter.form == LetterForm::kCapital;
      if (letter.form == LetterForm::kWithoutAccents || letter.form == LetterForm::kSmall)
        unaccented.emplace_back(c, glyphs::GlyphOf(static_cast<uint8_t>(letter.code)).unicode);
      codes += static_cast<char>(letter.code);
    }
  }
  if (codes.find(kComma) != std::string::npos) leave_out(LeftOutReason::kComma);
  if (!codes.empty() && codes.front() == kQuote) leave_out(LeftOutReason::kLeadingQuote);
  if (codes.size() > static_cast<size_t>(kMaxWordLength)) leave_out(LeftOutReason::kTooLong);
  if (left_out) {
    ++list_.left_out_count;
    if (list_.left_out.size() < kNamedWords) list_.left_out.push_back(std::move(*left_out));
    return;
  }
  if (small) ++list_.small_letter_words;
  for (const auto& pair : unaccented) {
    const bool named =
        std::any_of(list_.unaccented.begin(), list_.unaccented.end(),
                    [&pair](const auto& entry) { return entry.first == pair.first; });
    if (!named && list_.unaccented.size() < kNamedLetters) list_.unaccented.push_back(pair);
  }
  ++list_.usable_count;
  if (words_.size() < static_cast<size_t>(kWordCount)) words_.push_back(std::move(codes));
}

PreparedList WordListPreparation::Finish() {
  if (after_cr_) ++list_.cr_line_ends;
  after_cr_ = false;
  if (!line_.empty() || line_too_long_) {
    // The last line, without a line end: ended as it should be.
    TakeLine(line_);
    line_.clear();
  }
  if (!shape_known_) DecideShape();
  if (HoldsNoText(list_)) {
    // The words that a file of no text makes are none: its account says
    // what it is and nothing of its bytes read as words, their columns or
    // their encoding.
    PreparedList no_text;
    no_text.encoding = std::move(list_.encoding);
    no_text.encoding_guessed = list_.encoding_guessed;
    no_text.characters = list_.characters;
    no_text.stray_controls = list_.stray_controls;
    no_text.nul = list_.nul;
    no_text.lines = list_.lines;
    list_ = std::move(no_text);
    words_.clear();
  }
  list_.played_count = words_.size();
  list_.repeated = !words_.empty() && words_.size() < static_cast<size_t>(kWordCount);
  if (!words_.empty()) {
    for (size_t line = 0; line < static_cast<size_t>(kWordCount); ++line) {
      list_.bytes += words_[line % words_.size()];
      list_.bytes += kLineEnd;
    }
  }
  for (const ProblemRow& row : kProblems) {
    if (row.found(list_)) list_.problems.push_back(row.problem);
  }
  list_.in_form = list_.problems.empty();
  return std::move(list_);
}

std::vector<std::string> AccountOf(const PreparedList& list) {
  std::vector<std::string> sentences = {Headline(list)};
  for (const ListProblem problem : list.problems)
    sentences.push_back(ProblemSentence(problem, list));
  return sentences;
}

std::string ProblemSentence(ListProblem problem, const PreparedList& list) {
  return RowOf(problem).sentence(list);
}

bool PreparingMends(ListProblem problem) { return RowOf(problem).mended; }

std::string_view ProblemName(ListProblem problem) { return RowOf(problem).name; }

PreparedList InFormList(const WordFileAccount& account, std::string encoding) {
  PreparedList list;
  list.encoding = std::move(encoding);
  list.in_form = true;
  list.word_count = account.word_count;
  list.usable_count = account.word_count;
  list.played_count = std::min<uint64_t>(account.word_count, kWordCount);
  return list;
}

bool ReadsInGameForm(const WordFileAccount& account) {
  if (account.failure != 0 || account.joined_lines != 0 ||
      account.words.size() != static_cast<size_t>(kWordCount) ||
      account.fields.size() < static_cast<size_t>(kWordCount))
    return false;
  for (size_t i = 0; i < account.words.size(); ++i) {
    const std::string& word = account.words[i];
    if (word.empty() || account.fields[i].size() != word.size()) return false;
    for (const char c : word) {
      const auto code = static_cast<uint8_t>(c);
      if (!KeyTypes(code) || IsSmallWithPcCapital(code)) return false;
      if (code >= kFirstNonAscii && !IsPcLetter(code)) return false;
    }
  }
  return true;
}

}  // namespace game
