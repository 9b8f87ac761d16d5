/*
 * Converts between a key's product and its key text, and works out the scan code that Alt gives
 * with a letter or digit.
 */
#include "console/pc_key_codes.h"

#include <string_view>

#include "console/ascii.h"

namespace console {

std::string KeyTextOf(KeyProduct product) {
  if (product.scan) return std::string{'\0', static_cast<char>(product.code)};
  // Code 0 becomes the empty text, which KeyProductOf answers with nothing, so kNoKey does not
  // survive the round trip.
  if (product.code == 0) return std::string();
  return std::string(1, static_cast<char>(product.code));
}

std::optional<KeyProduct> KeyProductOf(std::string_view key_text) {
  if (key_text.size() == 2 && key_text[0] == '\0') return Scan(static_cast<uint8_t>(key_text[1]));
  if (key_text.size() == 1) return Character(static_cast<uint8_t>(key_text[0]));
  return std::nullopt;
}

uint8_t AltScanCode(char key) {
  // Each row is a run of keys in keyboard order and the scan code of its first.
  struct AltRun {
    std::string_view keys;
    uint8_t first_scan;
  };
  static constexpr AltRun kAltRuns[] = {
      {"QWERTYUIOP", 16}, {"ASDFGHJKL", 30}, {"ZXCVBNM", 44}, {"1234567890", 120}};
  const char upper = ascii::ToUpper(key);
  for (const AltRun& run : kAltRuns) {
    const size_t at = run.keys.find(upper);
    // For 'e' the first run matches at 2, giving 16 + 2 = 18; '0' stands last in its run, giving
    // 120 + 9 = 129.
    if (at != std::string_view::npos) return static_cast<uint8_t>(run.first_scan + at);
  }
  return 0;
}

}  // namespace console
