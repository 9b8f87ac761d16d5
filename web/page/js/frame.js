// The frame the game hands the page at every screen update, as the web
// host lays it out (web/web_host.h): two bytes per cell (code, attribute),
// then the cursor's row, column and shape, then the border colour.

export const kRows = 25;
export const kColumns = 80;
export const kCellCount = kRows * kColumns;
export const kCursorRow = kCellCount * 2;
export const kCursorColumn = kCursorRow + 1;
export const kCursorShape = kCursorRow + 2;
export const kBorder = kCursorRow + 3;
export const kFrameSize = kCursorRow + 4;

export const kCursorShapes = [null, 'underline', 'half-block'];

// The cell at 0-based `index`: {code, fg, bg, blink}.
export function cellOf(frame, index) {
  const attribute = frame[index * 2 + 1];
  return { code: frame[index * 2], fg: attribute & 0x0f, bg: (attribute >> 4) & 0x07, blink: (attribute & 0x80) !== 0 };
}

// {row, col, visible, shape} with a 1-based row and column.
export function cursorOf(frame) {
  const shape = kCursorShapes[frame[kCursorShape]] ?? null;
  return { row: frame[kCursorRow], col: frame[kCursorColumn], visible: shape !== null, shape };
}
