#include "host/too_small_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The notice of a terminal too small for the game stays readable down to 20
// x 3: a shorter wording where the full one does not fit, lines broken only
// between words, never a word cut.
TEST(TooSmallNoticeTest, FitsInWholeWords) {
  struct Case {
    int rows;
    int columns;
    std::vector<std::string> lines;
  } const kCases[] = {
      {23,
       80,
       {"Please enlarge this terminal", "to at least 80 columns and 24 rows.",
        "It is now 80 x 23."}},
      {10,
       30,
       {"Please enlarge this terminal", "to at least 80 columns and 24", "rows.",
        "It is now 30 x 10."}},
      {3, 30, {"Please enlarge this terminal", "to 80 x 24.", "It is now 30 x 3."}},
      {3, 20, {"Enlarge to 80 x 24.", "Now 20 x 3."}},
      {1, 20, {"Enlarge to 80 x 24."}},
      {2, 10, {"Enlarge", "to"}},
      {1, 1, {}},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(std::to_string(test.columns) + " x " + std::to_string(test.rows));
    EXPECT_EQ(host::NoticeLines(test.rows, test.columns), test.lines);
  }
}

}  // namespace
