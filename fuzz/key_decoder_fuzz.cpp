// Feeds the key decoder arbitrary terminal bytes, with a pause wherever the
// input holds byte 0xFF twice in a row: every key that comes out must be one
// character, or code 0 and a scan code.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>

#include "host/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  host::KeyDecoder decoder(size > 0 && data[0] == 8 ? 8 : 127);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0xFF && i + 1 < size && data[i + 1] == 0xFF) {
      decoder.Timeout();
      ++i;
      continue;
    }
    decoder.Add(data[i]);
  }
  decoder.Timeout();
  if (decoder.holds_partial()) std::abort();
  std::deque<std::string> keys;
  decoder.TakeKeys(keys);
  for (const std::string& key : keys) {
    const bool character = key.size() == 1;
    const bool extended = key.size() == 2 && key[0] == '\0';
    if (!character && !extended) std::abort();
  }
  return 0;
}
