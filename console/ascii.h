#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// The ASCII characters that the console, the game and the hosts all name,
// and the case of ASCII letters. Only A to Z and a to z have a case here:
// the accented letters of the code page are left as they are.
namespace console::ascii {

constexpr char kBell = 7;
constexpr char kTab = 9;
constexpr char kLineFeed = 10;
constexpr char kFormFeed = 12;
constexpr char kCarriageReturn = 13;
constexpr char kEscape = 27;
constexpr char kBlank = ' ';
constexpr char kQuote = '"';
constexpr char kComma = ',';
constexpr char kDelete = 127;

// The white space within a line: between a line's words or a table's cells.
constexpr bool IsBlankOrTab(char c) { return c == kBlank || c == kTab; }

constexpr bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsLetter(char c) { return IsUpper(c) || IsLower(c); }
constexpr char ToUpper(char c) { return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char ToLower(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
// Capitals become small letters and small letters capitals.
constexpr char SwapCase(char c) { return IsUpper(c) ? ToLower(c) : ToUpper(c); }

constexpr bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return ToUpper(x) == ToUpper(y);
         });
}

// A byte from 32 (blank) to 126 ('~'): shown as itself on any terminal.
constexpr bool IsPrintable(int code) { return code >= kBlank && code < kDelete; }

// `text` made safe to show: every byte that is not printable ASCII becomes
// '?', so that text from outside cannot act on the terminal it goes to.
inline std::string Printable(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    if (!IsPrintable(static_cast<unsigned char>(c))) c = '?';
  }
  return shown;
}

}  // namespace console::ascii
