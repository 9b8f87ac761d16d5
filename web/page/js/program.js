// The program's constants the page needs (web/page_constants.h), as the
// build recorded them from the program (web/tools/record_first_screen.mjs):
// the frame's layout, a cell's attribute bits, the cursor shapes, the key
// table's packed answer and modifier bits, the tones' numbers, the 16
// colours of the palette, the code each character outside printable ASCII
// is typed or read as, the longest line that line entry keeps, the word
// file's name, how many words the game reads from it, the most letters a
// word has, how many words a game deals and the name the PC set's encoding
// goes by. The page takes each of them from here, so none is written
// twice.
/* global ANAGRAMOPHONE_CONSTANTS */

export const {
  frame: kFrameLayout,
  attribute: kAttribute,
  cursorShape: kCursorShapeNumber,
  keyAnswer: kKeyAnswer,
  modifier: kModifier,
  tone: kTone,
  palette: kPalette,
  typedCodes: kTypedCodes,
  longestLine: kLongestLine,
  wordFile: kWordFile,
  wordCount: kWordCount,
  longestWord: kLongestWord,
  slotCount: kSlotCount,
  pcEncoding: kPcEncoding,
} = ANAGRAMOPHONE_CONSTANTS;
