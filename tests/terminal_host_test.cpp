#include "host/terminal_host.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using std::chrono::milliseconds;

// ESCDELAY is read as other terminal programs read it: milliseconds, with
// the short default for anything that is not a plain number.
TEST(TerminalHostTest, ReadsTheEscapeDelayFromItsVariable) {
  struct Case {
    const char* value;
    milliseconds delay;
  } const kCases[] = {
      {nullptr, milliseconds(40)},    {"", milliseconds(40)},
      {"200", milliseconds(200)},     {"0", milliseconds(0)},
      {"1000", milliseconds(1000)},   {"-5", milliseconds(40)},
      {"20ms", milliseconds(40)},     {" 20", milliseconds(40)},
      {"10001", milliseconds(10000)}, {"99999999999999999999", milliseconds(10000)},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.value == nullptr ? "not set" : test.value);
    EXPECT_EQ(host::EscapeDelayOf(test.value), test.delay);
  }
}

}  // namespace
