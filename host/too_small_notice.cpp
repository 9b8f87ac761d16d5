#include "host/too_small_notice.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace host {
namespace {

// A size as "80 x 24", its words kept on one line.
std::string SizeText(int rows, int columns) {
  return std::to_string(columns) + "~x~" + std::to_string(rows);
}

// Breaks each paragraph into lines of at most `width` characters at its
// blanks; '~' joins words that stay on one line and shows as a blank. A
// word wider than a line leaves the paragraphs unbroken (nothing), or with
// `drop_wide` is left out.
std::optional<std::vector<std::string>> WrapWords(const std::vector<std::string>& paragraphs,
                                                  size_t width, bool drop_wide) {
  std::vector<std::string> wrapped;
  for (const std::string& paragraph : paragraphs) {
    std::string line;
    size_t start = 0;
    while (start < paragraph.size()) {
      size_t end = paragraph.find(' ', start);
      if (end == std::string::npos) end = paragraph.size();
      std::string word = paragraph.substr(start, end - start);
      start = end + 1;
      std::replace(word.begin(), word.end(), '~', ' ');
      if (word.size() > width) {
        if (!drop_wide) return std::nullopt;
        continue;
      }
      if (!line.empty() && line.size() + 1 + word.size() > width) {
        wrapped.push_back(std::move(line));
        line.clear();
      }
      line += line.empty() ? word : " " + word;
    }
    if (!line.empty()) wrapped.push_back(std::move(line));
  }
  return wrapped;
}

}  // namespace

std::string MinimumSizeInWords() {
  return std::to_string(kMinimumColumns) + " columns and " + std::to_string(kMinimumRows) + " rows";
}

std::vector<std::string> NoticeLines(int terminal_rows, int terminal_columns) {
  const std::string size = SizeText(terminal_rows, terminal_columns);
  const std::string minimum = SizeText(kMinimumRows, kMinimumColumns);
  // From the fullest wording to the shortest: the first that fits in whole
  // words is shown.
  const std::vector<std::vector<std::string>> wordings = {
      {"Please enlarge this terminal", "to at least " + MinimumSizeInWords() + ".",
       "It is now " + size + "."},
      {"Please enlarge this terminal to " + minimum + ".", "It is now " + size + "."},
      {"Enlarge to " + minimum + ".", "Now " + size + "."},
      {"Enlarge to " + minimum + "."},
  };
  // The last column stays free: writing it may wrap or scroll.
  const size_t width = static_cast<size_t>(std::max(1, terminal_columns - 1));
  const size_t height = static_cast<size_t>(std::max(1, terminal_rows));
  for (const std::vector<std::string>& wording : wordings) {
    std::optional<std::vector<std::string>> wrapped = WrapWords(wording, width, false);
    if (wrapped && wrapped->size() <= height) return *std::move(wrapped);
  }
  // Smaller still: the whole words of the shortest wording that fit.
  std::vector<std::string> wrapped = *WrapWords(wordings.back(), width, true);
  if (wrapped.size() > height) wrapped.resize(height);
  return wrapped;
}

}  // namespace host
