#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

// No separator: each line is one cell.
inline constexpr char kNoSeparator = 0;
// The separators a table's lines may use, in the order they are tried.
inline constexpr char kCellSeparators[] = {'\t', ';', ','};

// The cells of the line `line` split at `separator` (kNoSeparator: the
// whole line is one cell), as a spreadsheet writes them: a cell that starts
// with a double quote (after blanks) runs to the next lone quote, holding
// separators, and two quotes in it stand for one; what follows the closing
// quote up to the separator is kept as it is. A line end always ends a row,
// even within quotes, so that one stray quote costs one line, not the rest
// of a list.
std::vector<std::string> CellsOf(std::string_view line, char separator);

// The separator whose cells give the lines `lines` (a sample of a text's
// first ones) one shape: two or more cells on most of them, the same number
// on each of those; kNoSeparator when none does, or there are fewer than
// two lines to tell.
char SeparatorOf(const std::vector<std::string>& lines);

// Whether the first of the rows `rows` (a sample of a table's first ones,
// split into cells) names the columns rather than holding words: some
// column holds numbers below a first cell that is none, or capitals only
// below a first cell with small letters, or small letters only below a
// capitalised first cell.
bool FirstRowNamesColumns(const std::vector<std::vector<std::string>>& rows);

}  // namespace game
