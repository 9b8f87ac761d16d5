#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace testing_support {

// What a run of the game without a terminal printed, and how it ended.
struct Outcome {
  std::string output;  // standard output, or both when asked
  int status = -1;     // the exit status, or -1 when it did not exit
};

// Runs the game through the shell without a terminal: `arguments` after its
// name (redirections too), `before` ahead of it (a change of directory, the
// environment), standard input from /dev/null, standard output into a pipe.
inline Outcome RunWithoutTerminal(const std::string& arguments, const std::string& before = "") {
  Outcome run;
  const std::string command = before + ANAGRAMOPHONE_BINARY + " " + arguments + " </dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[512];
  while (size_t count = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, count);
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

}  // namespace testing_support
