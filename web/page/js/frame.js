// The frame the game hands the page at every screen update, as the web
// host lays it out (web/frame.h): two bytes per cell (code, attribute),
// then the cursor's row, column and shape, the border colour, and the rows
// that changed since the frame before.

export const kRows = 25;
export const kColumns = 80;
export const kCellCount = kRows * kColumns;
export const kCursorRow = kCellCount * 2;
export const kCursorColumn = kCursorRow + 1;
export const kCursorShape = kCursorRow + 2;
export const kBorder = kCursorRow + 3;
export const kChangedRows = kCursorRow + 4;
const kChangedRowsBytes = 4; // least significant first
export const kFrameSize = kChangedRows + kChangedRowsBytes;
// Every row, as a mask of changed rows: bit r - 1 stands for row r.
export const kAllRows = 2 ** kRows - 1;

// The attribute bit of a blinking cell.
export const kBlinkBit = 0x80;

export const kCursorShapes = [null, 'underline', 'half-block'];

// The cell at 0-based `index`: {code, fg, bg, blink}.
export function cellOf(frame, index) {
  const attribute = frame[index * 2 + 1];
  return { code: frame[index * 2], fg: attribute & 0x0f, bg: (attribute >> 4) & 0x07, blink: (attribute & kBlinkBit) !== 0 };
}

// {row, col, visible, shape} with a 1-based row and column.
export function cursorOf(frame) {
  const shape = kCursorShapes[frame[kCursorShape]] ?? null;
  return { row: frame[kCursorRow], col: frame[kCursorColumn], visible: shape !== null, shape };
}

// The rows whose cells differ from the frame before, as a mask.
export function changedRowsOf(frame) {
  return (frame[kChangedRows] | (frame[kChangedRows + 1] << 8) | (frame[kChangedRows + 2] << 16) |
    (frame[kChangedRows + 3] << 24)) >>> 0;
}
