#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include "e2e/screen_landmarks.h"
#include "e2e/terminal_session.h"

namespace testing_support {

// Goes from the title to the name entry of the first game.
inline void GoToNameEntry(TerminalSession& session) {
  using namespace landmark;
  ASSERT_TRUE(session.WaitFor(kTitle));
  session.Send("x");
  ASSERT_TRUE(session.WaitFor(kInstructions));
  session.Send(" ");
  ASSERT_TRUE(session.WaitFor(kNameEntry));
}

// At the name entry, types the name "ann" and confirms it, after which the
// word list is read.
inline void EnterName(TerminalSession& session) {
  session.Send("ann\r");
  ASSERT_TRUE(session.WaitFor(landmark::kConfirm));
  session.Send("y");
}

// Goes on from the title to confirm the name "ann".
inline void ConfirmName(TerminalSession& session) {
  ASSERT_NO_FATAL_FAILURE(GoToNameEntry(session));
  ASSERT_NO_FATAL_FAILURE(EnterName(session));
}

// Stops reading the terminal and makes the program redraw large screens
// until its output fills what the terminal holds.
inline void StopReadingAndFlood(TerminalSession& session) {
  constexpr int kLargeRows = 100;
  const int kLargeColumns[] = {300, 299};
  constexpr int kRedraws = 24;
  for (int i = 0; i < kRedraws; ++i) {
    session.Resize(kLargeRows, kLargeColumns[i % 2]);
    usleep(20'000);
  }
}

}  // namespace testing_support
