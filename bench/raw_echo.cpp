// The least a full-screen program can do to answer a key: the terminal in
// raw mode, then for every key one poll, one read and one write. The
// benchmark runs it as the floor for programs that echo keys themselves, as
// `cat` in cooked mode is the floor for the kernel's own echo.

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <string>

int main() {
  termios settings{};
  if (tcgetattr(STDIN_FILENO, &settings) != 0) return 1;
  cfmakeraw(&settings);
  if (tcsetattr(STDIN_FILENO, TCSANOW, &settings) != 0) return 1;
  char bytes[4096];
  std::string echo;
  for (;;) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, -1) < 0) continue;
    const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
    if (count <= 0) return 0;
    echo.clear();
    for (ssize_t i = 0; i < count; ++i) {
      // Backspace erases the character before the cursor, as the kernel does.
      if (bytes[i] == '\x7f') {
        echo += "\b \b";
      } else {
        echo += bytes[i];
      }
    }
    if (write(STDOUT_FILENO, echo.data(), echo.size()) < 0) return 1;
  }
}
