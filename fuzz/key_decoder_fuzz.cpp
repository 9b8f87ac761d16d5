// Feeds the key decoder arbitrary terminal bytes, with a pause wherever the
// input holds byte 0xFF twice in a row: every key that comes out must be one
// character, or code 0 and a scan code. The first byte picks the erase
// character (8 or DEL) and the keyboard's character set: UTF-8, or, after
// 0xFE or 0xFD, a single-byte or a multi-byte set read through iconv.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>

#include "host/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t first = size > 0 ? data[0] : 0;
  const char* codeset = first == 0xFE ? "ISO-8859-1" : first == 0xFD ? "EUC-JP" : "UTF-8";
  host::KeyDecoder decoder(first == 8 ? 8 : 127, host::KeyboardCharset(codeset));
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
