// Plays the installed game, as a user would start it after installing:
// from a directory without a word list, in a terminal. The program to run
// is named by ANAGRAMOPHONE_INSTALLED, so the same test serves a package
// unpacked into a scratch root and a tree installed under any prefix.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/game_steps.h"
#include "e2e/screen_landmarks.h"
#include "e2e/terminal_session.h"

namespace {

using namespace testing_support;

std::string InstalledProgram() {
  const char* program = std::getenv("ANAGRAMOPHONE_INSTALLED");
  return program == nullptr ? "" : std::filesystem::absolute(program).string();
}

TEST(InstalledProgramTest, ShowsItsTitleAndPlaysWithTheInstalledWordList) {
  const std::string program = InstalledProgram();
  ASSERT_FALSE(program.empty()) << "ANAGRAMOPHONE_INSTALLED must name the installed program";
  ASSERT_TRUE(std::filesystem::is_regular_file(program)) << program;
  TerminalSession::Launch launch;
  launch.command = {program};
  launch.prepare = [](const std::filesystem::path&) {};  // no word list of its own
  TerminalSession session(launch);
  ASSERT_TRUE(session.WaitFor(landmark::kTitleReady)) << session.screen().Text();
  EXPECT_TRUE(session.screen().Shows(landmark::kTitle));
  // The first word is dealt only once the word list has been read.
  ASSERT_NO_FATAL_FAILURE(ConfirmName(session));
  EXPECT_TRUE(session.WaitFor(landmark::kAnswerPrompt)) << session.screen().Text();
}

}  // namespace
