#include "game/title.h"

#include <string>
#include <string_view>

#include "console/ascii.h"
#include "game/screen_style.h"

namespace game {
namespace {

constexpr int kFirstBoxRow = 6;
constexpr int kBoxIndent = 18;
constexpr int kInnerWidth = 42;
constexpr int kPromptIndent = 27;

// Code page 437 box characters: single vertical sides, double horizontal edges.
constexpr int kTopLeft = 213;
constexpr int kTopRight = 184;
constexpr int kBottomLeft = 212;
constexpr int kBottomRight = 190;
constexpr int kHorizontal = 205;
constexpr int kVertical = 179;
using console::ascii::kBlank;

// The inner texts of rows 7 to 16; an empty entry is a row of blanks.
constexpr std::string_view kInnerRows[] = {
    "",
    "ANAGRAMOPHONE II",
    "",
    "",
    "Revised and Distributed by",
    "",
    "The Anagramophone II team",
    "",
    "for today's terminals, 2026",
    "",
};

// `text` centred in the box's inner width; an odd leftover blank goes right.
std::string CentreInBox(std::string_view text) {
  const int padding = kInnerWidth - static_cast<int>(text.size());
  const int left = padding / 2;
  return console::RepeatChar(left, kBlank) + std::string(text) +
         console::RepeatChar(padding - left, kBlank);
}

// Writes one box row after the indent and ends the line.
void PrintBoxRow(console::TextScreen& screen, int left, const std::string& inner, int right) {
  screen.PrintSpaces(kBoxIndent);
  screen.PrintText(console::CharText(left));
  screen.PrintText(inner);
  screen.PrintText(console::CharText(right));
  screen.LineEnd();
}

void PrintBox(console::TextScreen& screen) {
  const std::string edge = console::RepeatChar(kInnerWidth, kHorizontal);
  PrintBoxRow(screen, kTopLeft, edge, kTopRight);
  for (std::string_view inner : kInnerRows) {
    const std::string text =
        inner.empty() ? console::RepeatChar(kInnerWidth, kBlank) : CentreInBox(inner);
    PrintBoxRow(screen, kVertical, text, kVertical);
  }
  PrintBoxRow(screen, kBottomLeft, edge, kBottomRight);
}

}  // namespace

void ShowTitle(console::Console& console) {
  console::TextScreen& screen = console.screen;
  UseColours(screen, colours::kTitle);
  screen.ClearScreen();
  screen.Locate(kFirstBoxRow, 1);
  PrintBox(screen);
  screen.PrintLine("");
  screen.PrintSpaces(kPromptIndent);
  screen.PrintLine("PRESS ANY KEY TO CONTINUE");
  console.keyboard.WaitForAnyKey();
}

}  // namespace game
