/*
 * Runs host::TakesNumberParameters over a table of terminfo capability strings and checks whether
 * each can be used with a given count of number parameters. The accepted strings draw only on
 * numbers within that count. The rejected ones include those that want a string, reach for a
 * parameter outside the count or break off in mid-operation.
 */
#include "host/terminfo.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminfoTest, TakesOnlyCapabilitiesThatFitTheirNumbers) {
  struct Case {
    const char* name;
    const char* text;
    // How many numbers are on offer. Using fewer is fine: "\x1b[H" fits 2, but %p3 with 2 does
    // not.
    int parameters;
    bool fits;
  } const kCases[] = {
      {"xterm cup", "\x1b[%i%p1%d;%p2%dH", 2, true},
      {"xterm setaf", "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", 1, true},
      {"padded digits and characters", "\x1b=%p1%' '%+%c%p2%02d%:-3x%.2X% o$<5>", 2, true},
      {"variables and a literal percent", "%p1%Pa%ga%gB%d%%s", 1, true},
      {"no parameters at all", "\x1b[H", 2, true},
      {"a string parameter", "\x1b[%p1%s;%p2%dH", 2, false},
      {"a formatted string", "\x1b[%p1%:-10sm", 1, false},
      {"a string length", "%p1%l%d", 1, false},
      {"a parameter beyond those given", "\x1b[%p1%d;%p3%dH", 2, false},
      {"parameter 0", "%p0%d", 1, false},
      {"an unknown operation", "%p1%z", 1, false},
      {"a percent at the end", "\x1b[%p1%d%", 1, false},
      {"an unfinished constant", "%{12", 1, false},
      {"an unfinished character", "%'a", 1, false},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(host::TakesNumberParameters(test.text, test.parameters), test.fits);
  }
}

}  // namespace
