#pragma once

#include "console/text_screen.h"

namespace game {

// The colours of the PC palette that the game uses, by their numbers.
namespace palette {
constexpr int kBlack = 0;
constexpr int kBlue = 1;
constexpr int kWhite = 7;
constexpr int kYellow = 14;
constexpr int kBrightWhite = 15;
}  // namespace palette

// What one kind of text is drawn in: its foreground and background, and the
// border around the screen meanwhile.
struct Colours {
  int foreground;
  int background;
  int border;
};

// Every screen of a game stands on blue inside a blue border.
constexpr Colours OnGameScreen(int foreground) {
  return {foreground, palette::kBlue, palette::kBlue};
}

// The colours of every screen, by the role of what is drawn in them. Each
// screen sets the colours of what it draws before drawing it, and clears in
// the colours of its first role, so a change here changes only its own text.
namespace colours {
// The title, on the screen the program starts with.
constexpr Colours kTitle = {palette::kWhite, palette::kBlack, palette::kBlack};
// The screen every game starts on.
constexpr Colours kGameStart = OnGameScreen(palette::kBrightWhite);
constexpr Colours kInstructions = OnGameScreen(palette::kBrightWhite);
constexpr Colours kInstructionsPrompt = OnGameScreen(palette::kWhite);
// The name entry: the question, the typed name and the confirmation.
constexpr Colours kNameEntry = OnGameScreen(palette::kBrightWhite);
constexpr Colours kLoadingScreen = OnGameScreen(palette::kBrightWhite);
constexpr Colours kLoadingLines = OnGameScreen(palette::kYellow);
// What stands on the loading screen after its lines: a failed read's report.
constexpr Colours kLoadingReport = OnGameScreen(palette::kBrightWhite);
// The turn: the heading above the frame, the frame, the scrambled letters,
// the answer's prompt and the typed answer, the verdict, the next-or-quit
// prompts.
constexpr Colours kTurnHeading = OnGameScreen(palette::kBrightWhite);
constexpr Colours kTurnFrame = OnGameScreen(palette::kBrightWhite);
constexpr Colours kScrambledLetters = OnGameScreen(palette::kBrightWhite);
constexpr Colours kAnswer = OnGameScreen(palette::kBrightWhite);
constexpr Colours kVerdict = OnGameScreen(palette::kBrightWhite);
constexpr Colours kNextOrQuitPrompt = OnGameScreen(palette::kBrightWhite);
// The summary: its heading and table of words, then its prompt.
constexpr Colours kSummary = OnGameScreen(palette::kBrightWhite);
constexpr Colours kSummaryPrompt = OnGameScreen(palette::kWhite);
constexpr Colours kMenu = OnGameScreen(palette::kWhite);
// The blank screen the player's shell gets back.
constexpr Colours kShell = {palette::kWhite, palette::kBlack, palette::kBlack};
}  // namespace colours

// Makes `colours` the screen's current colours for what is drawn next.
inline void UseColours(console::TextScreen& screen, const Colours& colours) {
  screen.SetColor(colours.foreground, colours.background, colours.border);
}

// The prompt of every line entry: one blank before the typed text.
inline constexpr char kFieldPrompt[] = " ";
// The key text of the space bar, which every "go on" wait takes.
inline constexpr char kSpaceBar[] = " ";

}  // namespace game
