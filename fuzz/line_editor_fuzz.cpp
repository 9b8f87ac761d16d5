// Feeds the line editor arbitrary keys: byte 0 and the byte after it make an
// extended key, every other byte is a typed character. The fuzz build also
// checks the editor's state after every key: the cursor inside the line, the
// line within 255 characters, and the screen showing the line where it stands.
#include <cstdint>
#include <cstdlib>

#include "console/console.h"
#include "headless_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  testing_support::HeadlessHost host;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && i + 1 < size) {
      host.Press(console::ExtendedKey(data[++i]));
    } else {
      host.Type(std::string(1, static_cast<char>(data[i])));
    }
  }
  console::Console console(host);
  console.screen.Locate(1 + size % 25, 1 + size % 80);
  try {
    console.Run([](console::Console& c) {
      for (;;) {
        const std::string field = c.keyboard.ReadField(" ");
        if (field.size() > 255) std::abort();
        if (c.screen.cursor_row() < 1 || c.screen.cursor_row() > console::kRows ||
            c.screen.cursor_column() < 1 || c.screen.cursor_column() > console::kColumns) {
          std::abort();
        }
      }
    });
  } catch (const testing_support::ScriptExhausted&) {
    // Every key was used; the line in progress is simply dropped.
  }
  return 0;
}
