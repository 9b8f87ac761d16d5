// Feeds arbitrary bytes to the field reader: every read must return a field
// of at most 255 bytes or end with "Input past end", and the stream must
// reach its end within one read per input byte plus the NUL padding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "console/fatal_error.h"
#include "console/file_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  console::FieldStream stream(std::make_unique<console::MemorySource>(bytes));
  const size_t max_reads = size + console::RecordStream::kRecordSize + 1;
  for (size_t i = 0; i < max_reads; ++i) {
    try {
      if (stream.ReadField().size() > console::FieldStream::kMaxField) std::abort();
    } catch (const console::RunTimeError& failure) {
      if (failure.code != console::error::kInputPastEnd) std::abort();
      return 0;
    }
  }
  std::abort();  // the stream never ended
}
