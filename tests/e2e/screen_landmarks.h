#pragma once

// Texts that tell which screen of the game stands on the terminal, for
// tests and benchmarks that drive the real program.
namespace testing_support::landmark {

inline constexpr const char* kTitle = "ANAGRAMOPHONE II";
inline constexpr const char* kTitleReady = "PRESS ANY KEY TO CONTINUE";
inline constexpr const char* kInstructions = "Press the <SPACE BAR> to start.";
inline constexpr const char* kNameEntry = "Type your name and press the <ENTER> key:";
inline constexpr const char* kConfirm = "Press Y for YES or N for NO.";
inline constexpr const char* kAnswerPrompt = "TYPE THE WORD THAT IS SCRAMBLED ABOVE:";
inline constexpr const char* kNextWord = "Press <SPACE BAR> for the next word.";
inline constexpr const char* kGameOver = "THE GAME IS OVER.";
inline constexpr const char* kSummaryPrompt = "Press the <SPACE BAR> to go on.";
inline constexpr const char* kMenu = "Press the number for your choice.";

}  // namespace testing_support::landmark
