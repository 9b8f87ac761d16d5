/*
 * Splits lines of text into cells and judges from a sample which separator they use and whether
 * the first row is a heading. SeparatorOf runs CellsOf with each candidate and compares the cell
 * counts; FirstRowNamesColumns takes rows already split and tests them column by column. Nothing
 * is kept between calls, so the results depend on the arguments alone.
 */
#include "game/table_cells.h"

#include <algorithm>
#include <map>

#include "console/ascii.h"

namespace game {
namespace {

namespace ascii = console::ascii;

// Most of a sample's lines: those of another shape may be notes or cut.
constexpr double kMostLines = 0.8;
constexpr size_t kFewestLines = 2;
constexpr size_t kFewestColumns = 2;

// The quoted cell that starts at `at` (its quote), moving `at` past its
// closing quote.
std::string QuotedCell(std::string_view line, size_t& at) {
  std::string cell;
  // The first step skips the opening quote. Without a closing one the cell runs to the line's end
  // and leaves `at` at line.size(), from where CellsOf can still search.
  for (++at; at < line.size(); ++at) {
    if (line[at] != ascii::kQuote) {
      cell += line[at];
    } else if (at + 1 < line.size() && line[at + 1] == ascii::kQuote) {
      cell += ascii::kQuote;
      ++at;
    } else {
      ++at;
      break;
    }
  }
  return cell;
}

// At least one digit is required: "-1,5" passes, "-" and an empty cell do not.
bool IsNumber(std::string_view cell) {
  bool digit = false;
  for (const char c : cell) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c != '.' && c != ',' && c != '-' && c != '+' && !ascii::IsBlankOrTab(c)) {
      return false;
    }
  }
  return digit;
}

bool HasSmallLetter(std::string_view cell) {
  return std::any_of(cell.begin(), cell.end(), ascii::IsLower);
}
bool HasCapital(std::string_view cell) {
  return std::any_of(cell.begin(), cell.end(), ascii::IsUpper);
}

// Whether the first cell `name` of a column stands apart from the cells
// `below` it as a column's name does.
bool NamesColumn(std::string_view name, const std::vector<std::string_view>& below) {
  const auto all = [&below](auto test) { return std::all_of(below.begin(), below.end(), test); };
  // all_of holds for an empty list, so a column with nothing below its name would otherwise count
  // as numbers.
  if (name.empty() || below.empty()) return false;
  if (all(IsNumber)) return !IsNumber(name);
  const auto capitals_only = [](std::string_view cell) {
    return HasCapital(cell) && !HasSmallLetter(cell);
  };
  const auto small_only = [](std::string_view cell) {
    return HasSmallLetter(cell) && !HasCapital(cell);
  };
  if (all(capitals_only)) return HasSmallLetter(name);
  if (all(small_only)) return HasCapital(name);
  return false;
}

}  // namespace

std::vector<std::string> CellsOf(std::string_view line, char separator) {
  std::vector<std::string> cells;
  size_t at = 0;
  for (;;) {
    std::string cell;
    size_t start = at;
    // This only looks ahead for a quote: without one `at` stays put, and the cell keeps its
    // leading blanks.
    while (start < line.size() && ascii::IsBlankOrTab(line[start]) && line[start] != separator)
      ++start;
    if (start < line.size() && line[start] == ascii::kQuote) {
      at = start;
      cell = QuotedCell(line, at);
    }
    // The search starts past any closing quote, so at ';' the line "a;b"x;c gives a;bx and c.
    const size_t end =
        separator == kNoSeparator ? std::string_view::npos : line.find(separator, at);
    cell += line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    cells.push_back(std::move(cell));
    if (end == std::string_view::npos) return cells;
    // After a separator at the line's end this equals line.size(), and the next pass adds an empty
    // last cell.
    at = end + 1;
  }
}

char SeparatorOf(const std::vector<std::string>& lines) {
  if (lines.size() < kFewestLines) return kNoSeparator;
  for (const char separator : kCellSeparators) {
    std::map<size_t, size_t> lines_of_width;
    for (const std::string& line : lines) ++lines_of_width[CellsOf(line, separator).size()];
    const auto most =
        std::max_element(lines_of_width.begin(), lines_of_width.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    // Of five lines four must agree (0.8 * 5); of two, both.
    if (most->first >= kFewestColumns && most->second >= kMostLines * lines.size())
      return separator;
  }
  return kNoSeparator;
}

bool FirstRowNamesColumns(const std::vector<std::vector<std::string>>& rows) {
  if (rows.size() < kFewestLines) return false;
  for (size_t column = 0; column < rows.front().size(); ++column) {
    std::vector<std::string_view> below;
    for (size_t row = 1; row < rows.size(); ++row) {
      // Rows too short for this column and empty cells are left out, so gaps do not spoil the
      // test.
      if (column < rows[row].size() && !rows[row][column].empty())
        below.push_back(rows[row][column]);
    }
    if (NamesColumn(rows.front()[column], below)) return true;
  }
  return false;
}

}  // namespace game
