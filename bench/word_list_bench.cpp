// Measures what preparing a player's word list costs: the program's
// --check-words on files of a few shapes and sizes, each run's time and
// peak memory. Prints a table; nothing is asserted.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "temp_dir.h"

namespace {

// The text comes from a function, so a large one exists only while its own file is written.
struct Shape {
  const char* name;
  std::string (*make)();
};

// Appends whole pieces, so the text may pass `bytes` by less than one piece: 6-byte pieces for
// 104857600 bytes give 104857602. `piece` must not be empty, or the loop never ends.
std::string Repeated(const std::string& piece, size_t bytes) {
  std::string text;
  text.reserve(bytes + piece.size());
  while (text.size() < bytes) text += piece;
  return text;
}

constexpr size_t kLarge = 100u << 20;

const Shape kShapes[] = {
    {"the shipped 350 words, CR LF", [] { return Repeated("CEILING\r\n", 350 * 9); }},
    {"100 MB on one line", [] { return std::string(kLarge, 'A'); }},
    {"100 MB of UTF-8 words, LF", [] { return Repeated("caf\xC3\xA9\n", kLarge); }},
    {"100 MB of a table with a quoted cell",
     [] { return Repeated("WORD,\"a meaning, with a comma\",3\r\n", kLarge); }},
    {"100 MB of UTF-16 LE words",
     [] { return Repeated(std::string("C\0A\0T\0\r\0\n\0", 10), kLarge); }},
};

}  // namespace

int main() {
  testing_support::TempDir dir;
  std::printf("| File | Seconds | Peak memory (MB) |\n|---|---|---|\n");
  for (const Shape& shape : kShapes) {
    const std::string path = (dir.path() / "list.txt").string();
    // The stream is a temporary, closed at the semicolon, so the file is complete before the child
    // opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << shape.make();
    // Rows still buffered at the fork would be printed twice, since the child's freopen flushes
    // its copy.
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
      freopen("/dev/null", "w", stdout);
      execl(ANAGRAMOPHONE_BINARY, ANAGRAMOPHONE_BINARY, "--check-words", path.c_str(), nullptr);
      // Reached only when execl fails; _exit skips the exit handlers inherited from the parent.
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    // Fills `usage` for this child alone, so an earlier shape's peak cannot carry over.
    wait4(child, &status, 0, &usage);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // Linux counts ru_maxrss in KiB: 2048 prints as 2.0.
    std::printf("| %s | %.2f | %.1f |\n", shape.name, took.count(), usage.ru_maxrss / 1024.0);
  }
  return 0;
}
